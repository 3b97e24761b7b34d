#pragma once

#include <juce_core/juce_core.h>

// The update check takes addresses from the network (the reply, a redirect) and from a file
// the user can edit (the cache). These rules decide which of them the system may use.
namespace quarle::updates
{
/** True for an absolute https address: a host name or IP address without user name or
    password, an optional numeric port, and nothing but characters that addresses may hold. */
bool isHttpsAddress (const juce::String& address);

/** The address when it is an https address, else the empty text. */
juce::String httpsAddressOrNothing (const juce::String& address);

/** True for an address the update check may request: an https address, or a plain http one
    whose host is a loopback address (127.0.0.0/8, localhost or [::1]), which no other machine
    can answer or overhear. */
bool mayRequest (const juce::String& address);

/** The address that a redirect's Location names, read against the address that sent it: an
    absolute address as it is, one starting with "/" on the sender's scheme, host and port.
    Empty for anything else. */
juce::String redirectTarget (const juce::String& sender, const juce::String& location);
} // namespace quarle::updates
