#pragma once

#include <juce_core/juce_core.h>

namespace quarle::updates
{
/** Registers a request's network stream in the slot through which another thread may cancel
    it, and unregisters it again when the scope ends, however it ends. Both happen under the
    slot's lock, so a cancel from another thread never reaches a destroyed stream: the stream
    must outlive the guard.
*/
class ActiveStreamGuard
{
public:
    ActiveStreamGuard (const juce::CriticalSection& lock,
                       juce::WebInputStream*& slot,
                       juce::WebInputStream& stream);
    ~ActiveStreamGuard();

private:
    const juce::CriticalSection& lock;
    juce::WebInputStream*& slot;

    JUCE_DECLARE_NON_COPYABLE (ActiveStreamGuard)
};
} // namespace quarle::updates
