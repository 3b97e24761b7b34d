#pragma once

#include <juce_core/juce_core.h>

#if JUCE_WINDOWS
    #include <windows.h>
#endif

namespace testing_support
{
/** True when this Windows program runs under Wine rather than Windows. A test that meets a
    difference of Wine's skips itself there and says which. */
inline bool runningUnderWine()
{
#if JUCE_WINDOWS
    const auto ntdll = GetModuleHandleW (L"ntdll.dll");
    return ntdll != nullptr && GetProcAddress (ntdll, "wine_get_version") != nullptr;
#else
    return false;
#endif
}
} // namespace testing_support
