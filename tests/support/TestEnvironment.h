#pragma once

#include <juce_events/juce_events.h>

#include <cstdlib>
#include <functional>
#include <optional>
#include <string>

#if JUCE_WINDOWS
    #include <windows.h>
#endif

namespace testing_support
{
/** Sets (or removes) an environment variable for its lifetime, then restores what was there. */
class ScopedEnvironmentVariable
{
public:
    ScopedEnvironmentVariable (const char* variableName, const std::optional<std::string>& value) :
        name (variableName),
        previous (read (variableName))
    {
        write (name, value);
    }

    ~ScopedEnvironmentVariable() { write (name, previous); }

    ScopedEnvironmentVariable (const ScopedEnvironmentVariable&) = delete;
    ScopedEnvironmentVariable& operator= (const ScopedEnvironmentVariable&) = delete;

private:
#if JUCE_WINDOWS
    // The system's own UTF-16 environment, which the code under test reads: the C library's
    // copy converts through the ANSI code page and cannot hold an empty value.
    static std::optional<std::string> read (const char* variableName)
    {
        const juce::String name (variableName);
        const auto needed = GetEnvironmentVariableW (name.toWideCharPointer(), nullptr, 0);

        if (needed == 0)
            return std::nullopt;

        std::wstring value (needed, L'\0');
        const auto length = GetEnvironmentVariableW (name.toWideCharPointer(), value.data(), needed);
        return juce::String (value.c_str(), (size_t) length).toStdString();
    }

    static void write (const char* variableName, const std::optional<std::string>& value)
    {
        const juce::String name (variableName);

        if (value.has_value())
            SetEnvironmentVariableW (name.toWideCharPointer(), juce::String::fromUTF8 (value->data(), (int) value->size()).toWideCharPointer());
        else
            SetEnvironmentVariableW (name.toWideCharPointer(), nullptr);
    }
#else
    static std::optional<std::string> read (const char* variableName)
    {
        if (const auto* value = std::getenv (variableName))
            return std::string (value);

        return std::nullopt;
    }

    static void write (const char* variableName, const std::optional<std::string>& value)
    {
        if (value.has_value())
            setenv (variableName, value->c_str(), 1);
        else
            unsetenv (variableName);
    }
#endif

    const char* name;
    std::optional<std::string> previous;
};

/** The variable that names the user's application-data folder. */
#if JUCE_WINDOWS
inline constexpr const char* applicationDataVariable = "APPDATA";
#else
inline constexpr const char* applicationDataVariable = "XDG_CONFIG_HOME";
#endif

/** Leaves the environment naming no application-data folder at all while it exists. */
class ScopedNoApplicationDataFolder
{
#if JUCE_WINDOWS
    const ScopedEnvironmentVariable appData { "APPDATA", std::nullopt };
#else
    const ScopedEnvironmentVariable configHome { "XDG_CONFIG_HOME", std::nullopt };
    const ScopedEnvironmentVariable home { "HOME", std::nullopt };
#endif
};

/** The program to which the platform hands a folder to show (see platform/Desktop.h). */
#if JUCE_WINDOWS
inline constexpr const char* folderOpener = "explorer";
#else
inline constexpr const char* folderOpener = "xdg-open";
#endif

/** Pumps the message loop until the condition holds or the time is up; true when it held. */
inline bool runMessagesUntil (const std::function<bool()>& condition, int timeoutMs)
{
    const auto deadline = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;

    while (! condition())
    {
        if (juce::Time::getMillisecondCounter() > deadline)
            return false;

        juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
    }

    return true;
}

/** Pumps the message loop for a while, delivering whatever is queued. */
inline void runMessagesFor (int milliseconds)
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds);
}
} // namespace testing_support
