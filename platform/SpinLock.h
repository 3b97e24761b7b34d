#pragma once

#include "platform/Threads.h"

#include <juce_core/juce_core.h>

namespace platform
{
/** Holds a juce::SpinLock for its lifetime. Entering follows JUCE's own policy (one attempt,
    twenty more straight away, then a yield of the time slice between attempts), with the yield
    made through the platform layer so that it is the system's own call on every platform. */
class ScopedSpinLock
{
public:
    explicit ScopedSpinLock (const juce::SpinLock& lockToHold) noexcept :
        lock (lockToHold)
    {
        constexpr int immediateRetries = 20;

        for (int attempt = 0; attempt <= immediateRetries; ++attempt)
            if (lock.tryEnter())
                return;

        while (! lock.tryEnter())
            yieldThread();
    }

    ~ScopedSpinLock() { lock.exit(); }

    ScopedSpinLock (const ScopedSpinLock&) = delete;
    ScopedSpinLock& operator= (const ScopedSpinLock&) = delete;

private:
    const juce::SpinLock& lock;
};
} // namespace platform
