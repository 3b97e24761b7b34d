#include "platform/Environment.h"

#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

#if JUCE_WINDOWS
    #include <windows.h>
#else
    #include <cstdlib>
#endif

namespace
{
// Sets a variable of the process's environment, the way the parent process would have, through
// the operating system's own call, and removes it at the end of the test.
class ScopedVariable
{
public:
    ScopedVariable (const char* variableName, const std::string& utf8Value) :
        name (variableName)
    {
#if JUCE_WINDOWS
        const auto wideValue = juce::String::fromUTF8 (utf8Value.data(), (int) utf8Value.size());
        SetEnvironmentVariableW (name.toWideCharPointer(), wideValue.toWideCharPointer());
#else
        setenv (name.toRawUTF8(), utf8Value.c_str(), 1);
#endif
    }

    ~ScopedVariable()
    {
#if JUCE_WINDOWS
        SetEnvironmentVariableW (name.toWideCharPointer(), nullptr);
#else
        unsetenv (name.toRawUTF8());
#endif
    }

private:
    juce::String name;
};
} // namespace

TEST (Environment, UnsetVariableGivesNothing)
{
    EXPECT_FALSE (platform::environmentVariable ("DORVAN_TEST_NEVER_SET").has_value());
}

TEST (Environment, ValuesComeBackAsUtf8)
{
    const std::string values[] = {
        "",
        "1",
        "C:\\Users\\Chlo\xc3\xab\\AppData\\Roaming",
        "\xe6\x97\xa5\xe6\x9c\xac \xf0\x9d\x84\x9e \xe2\x9c\x93", // CJK, a character beyond the BMP, a check mark
        std::string (30000, 'x'),
    };

    for (const auto& value : values)
    {
        SCOPED_TRACE (value.substr (0, 40));
        const ScopedVariable variable ("DORVAN_TEST_VALUE", value);
        EXPECT_EQ (platform::environmentVariable ("DORVAN_TEST_VALUE"), std::optional<std::string> (value));
    }
}

TEST (Environment, RemovedVariableGivesNothing)
{
    {
        const ScopedVariable variable ("DORVAN_TEST_REMOVED", "set");
        ASSERT_TRUE (platform::environmentVariable ("DORVAN_TEST_REMOVED").has_value());
    }

    EXPECT_FALSE (platform::environmentVariable ("DORVAN_TEST_REMOVED").has_value());
}

// What each system's environment can hold that is not text.
#if JUCE_WINDOWS
TEST (Environment, AnUnpairedSurrogateComesBackAsTheReplacementCharacter)
{
    SetEnvironmentVariableW (L"DORVAN_TEST_UNPAIRED", L"a\xd800z");
    EXPECT_EQ (platform::environmentVariable ("DORVAN_TEST_UNPAIRED"), std::optional<std::string> ("a\xef\xbf\xbdz"));
    SetEnvironmentVariableW (L"DORVAN_TEST_UNPAIRED", nullptr);
}
#else
TEST (Environment, BytesThatAreNotUtf8ComeBackAsTheyAre)
{
    const ScopedVariable variable ("DORVAN_TEST_BYTES", "a\xffz");
    EXPECT_EQ (platform::environmentVariable ("DORVAN_TEST_BYTES"), std::optional<std::string> ("a\xffz"));
}
#endif
