#pragma once

#include "platform/SpinLock.h"

#include <memory>

namespace platform
{
/** One instance of T for the whole process, alive while somebody holds it: a weak reference
    behind a spin lock. When nobody holds the instance, the next request makes a fresh one. */
template <typename T>
class ProcessWideInstance
{
public:
    /** The live instance, or the one that make() returns when none is alive. The new instance
        is made while the lock is held, so that two threads asking at once share one. */
    template <typename MakeInstance>
    std::shared_ptr<T> getOrMake (MakeInstance&& make)
    {
        const ScopedSpinLock hold (lock);

        if (auto live = instance.lock())
            return live;

        std::shared_ptr<T> fresh = make();
        instance = fresh;
        return fresh;
    }

private:
    juce::SpinLock lock;
    std::weak_ptr<T> instance;
};
} // namespace platform
