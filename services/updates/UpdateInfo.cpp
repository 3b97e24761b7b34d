#include "services/updates/UpdateInfo.h"

#include "platform/Identity.h"
#include "services/updates/UpdateAddresses.h"

namespace quarle::updates
{
namespace
{
// A member's text: strings as they are, numbers and booleans as their text; nothing for
// a missing member, null, an object or an array (JUCE would name an object by its address).
juce::String memberText (const juce::DynamicObject& object, const juce::Identifier& name)
{
    const auto& value = object.getProperty (name);

    if (value.isObject() || value.isArray())
        return {};

    return value.toString();
}

// The first of the version members that is not empty; a member of only spaces ends the
// search and trims to nothing.
juce::String latestVersion (const juce::DynamicObject& reply, const juce::String& platformWord)
{
    for (const auto& name : { juce::String ("latest"), platformWord + "Version", juce::String ("version") })
        if (const auto text = memberText (reply, name); text.isNotEmpty())
            return text.trim();

    return {};
}
} // namespace

UpdateInfo parseUpdateReply (const juce::String& replyText,
                             const juce::String& productCode,
                             const juce::String& currentVersion)
{
    UpdateInfo info;
    info.productCode = productCode;
    info.currentVersion = currentVersion;

    const auto parsed = juce::JSON::parse (replyText);
    const auto* reply = parsed.getDynamicObject();

    if (reply == nullptr)
        return info;

    const juce::String platformWord = platform::platformWord();
    info.latest = latestVersion (*reply, platformWord);
    info.page = httpsAddressOrNothing (memberText (*reply, "page").trim());

    if (const auto* downloads = reply->getProperty ("download").getDynamicObject())
        info.download = httpsAddressOrNothing (memberText (*downloads, platformWord).trim());

    return info;
}
} // namespace quarle::updates
