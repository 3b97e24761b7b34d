/*
 * Decides which addresses the update check may use by splitting each into scheme, host and port
 * with splitAddress, then testing the parts. Every public test goes through that one split, so an
 * address it refuses is refused everywhere. That covers a character outside the allowed set, a
 * missing scheme, a user name (its '@' fails the host test) and a port that is not all digits.
 */
#include "services/updates/UpdateAddresses.h"

#include <optional>

namespace quarle::updates
{
namespace
{
// Unreserved and reserved characters of an address, and '%' for escapes: no white space,
// no quotes, nothing outside ASCII.
constexpr const char* addressCharacters = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789"
                                          "-._~:/?#[]@!$&'()*+,;=%";
constexpr const char* hostNameCharacters = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-.";
constexpr const char* ipv6Characters = "0123456789abcdefABCDEF:.";

struct AddressParts
{
    juce::String scheme; // lower case
    juce::String host; // an IPv6 address keeps its brackets
    juce::String origin; // scheme, "://", host and port, as written
};

bool isHost (const juce::String& host)
{
    if (host.startsWithChar ('['))
        return host.length() > 2 && host.endsWithChar (']')
               && host.substring (1, host.length() - 1).containsOnly (ipv6Characters);

    return host.isNotEmpty() && host.containsOnly (hostNameCharacters);
}

std::optional<AddressParts> splitAddress (const juce::String& address)
{
    const auto schemeEnd = address.indexOf ("://");

    // A scheme end of 0 means an empty scheme, and -1 means none.
    if (schemeEnd <= 0 || ! address.containsOnly (addressCharacters))
        return std::nullopt;

    const auto authorityStart = schemeEnd + 3;
    auto authorityEnd = address.indexOfAnyOf ("/?#", authorityStart);

    if (authorityEnd < 0)
        authorityEnd = address.length();

    const auto authority = address.substring (authorityStart, authorityEnd);
    const auto hostEnd = authority.startsWithChar ('[') ? authority.indexOfChar (']') + 1
                                                        : authority.indexOfChar (':');
    const auto host = hostEnd < 0 ? authority : authority.substring (0, hostEnd);
    const auto portPart = authority.substring (host.length());

    if (! isHost (host))
        return std::nullopt;

    if (portPart.isNotEmpty()
        && ! (portPart.startsWithChar (':') && portPart.length() > 1 && portPart.substring (1).containsOnly ("0123456789")))
        return std::nullopt;

    return AddressParts { address.substring (0, schemeEnd).toLowerCase(), host, address.substring (0, authorityEnd) };
}

bool isLoopbackIPv4 (const juce::String& host)
{
    const auto parts = juce::StringArray::fromTokens (host, ".", "");

    if (parts.size() != 4)
        return false;

    for (const auto& part : parts)
        if (part.isEmpty() || part.length() > 3 || ! part.containsOnly ("0123456789") || part.getIntValue() > 255)
            return false;

    return parts[0] == "127";
}

bool isLoopbackHost (const juce::String& host)
{
    return host.equalsIgnoreCase ("localhost") || host == "[::1]" || isLoopbackIPv4 (host);
}
} // namespace

bool isHttpsAddress (const juce::String& address)
{
    const auto parts = splitAddress (address);
    return parts.has_value() && parts->scheme == "https";
}

juce::String httpsAddressOrNothing (const juce::String& address)
{
    return isHttpsAddress (address) ? address : juce::String();
}

bool mayRequest (const juce::String& address)
{
    const auto parts = splitAddress (address);

    if (! parts.has_value())
        return false;

    return parts->scheme == "https" || (parts->scheme == "http" && isLoopbackHost (parts->host));
}

juce::String redirectTarget (const juce::String& sender, const juce::String& location)
{
    const auto target = location.trim();

    if (splitAddress (target).has_value())
        return target;

    // A path starting "//" would name another host without a scheme, so only a single leading
    // slash is read against the sender's origin.
    if (target.startsWithChar ('/') && ! target.startsWith ("//"))
        if (const auto parts = splitAddress (sender))
            return parts->origin + target;

    return {};
}
} // namespace quarle::updates
