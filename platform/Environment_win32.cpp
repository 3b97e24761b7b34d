/*
 * Converts the variable's name to UTF-16, reads the value with GetEnvironmentVariableW and
 * converts it back to UTF-8. Each local converter first asks for the size it needs and then fills
 * a buffer of that size.
 */
#include "platform/Environment.h"

#include <windows.h>

namespace platform
{
namespace
{
std::wstring wideFromUtf8 (const char* text)
{
    // With -1 as the length, the count includes the terminating null, so "A" gives 2; zero means
    // the text could not be converted.
    const auto length = MultiByteToWideChar (CP_UTF8, 0, text, -1, nullptr, 0);
    if (length <= 0)
        return {};

    std::wstring wide ((size_t) length, L'\0');
    MultiByteToWideChar (CP_UTF8, 0, text, -1, wide.data(), length);
    wide.resize ((size_t) length - 1); // the terminator
    return wide;
}

std::string utf8FromWide (const std::wstring& wide)
{
    if (wide.empty())
        return {};

    const auto length = WideCharToMultiByte (CP_UTF8, 0, wide.data(), (int) wide.size(), nullptr, 0, nullptr, nullptr);
    if (length <= 0)
        return {};

    std::string text ((size_t) length, '\0');
    WideCharToMultiByte (CP_UTF8, 0, wide.data(), (int) wide.size(), text.data(), length, nullptr, nullptr);
    return text;
}
} // namespace

std::optional<std::string> environmentVariable (const char* name)
{
    const auto wideName = wideFromUtf8 (name);
    // A name that could not be converted, or an empty one, is treated as a variable that is not
    // set.
    if (wideName.empty())
        return std::nullopt;

    // Another thread may change the variable between asking for its size and reading it; a
    // value that no longer fits is read again.
    for (;;)
    {
        // Asked with no buffer, the call returns the size needed including the terminator, so an
        // empty value gives 1; zero means the variable is not set.
        const auto needed = GetEnvironmentVariableW (wideName.c_str(), nullptr, 0);
        if (needed == 0)
            return std::nullopt;

        std::wstring value (needed, L'\0');
        SetLastError (ERROR_SUCCESS);
        const auto length = GetEnvironmentVariableW (wideName.c_str(), value.data(), needed);

        // Zero can also be the length of an empty value, so the variable counts as unset only when
        // the last error, cleared just before, is ERROR_ENVVAR_NOT_FOUND.
        if (length == 0 && GetLastError() == ERROR_ENVVAR_NOT_FOUND)
            return std::nullopt;

        // On success the length excludes the terminator and so is below needed; a larger answer is
        // the new size, and the loop asks again.
        if (length < needed)
        {
            value.resize (length);
            return utf8FromWide (value);
        }
    }
}
} // namespace platform
