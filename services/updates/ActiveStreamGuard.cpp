/*
 * Sets the shared stream slot to the given stream on construction and back to null on destruction,
 * each under the slot's lock.
 */
#include "services/updates/ActiveStreamGuard.h"

namespace quarle::updates
{
ActiveStreamGuard::ActiveStreamGuard (const juce::CriticalSection& streamLock,
                                      juce::WebInputStream*& streamSlot,
                                      juce::WebInputStream& stream) :
    lock (streamLock),
    slot (streamSlot)
{
    const juce::ScopedLock scope (lock);
    slot = &stream;
}

ActiveStreamGuard::~ActiveStreamGuard()
{
    const juce::ScopedLock scope (lock);
    slot = nullptr;
}
} // namespace quarle::updates
