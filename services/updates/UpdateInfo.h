#pragma once

#include <juce_core/juce_core.h>

namespace quarle::updates
{
/** The answer of one update check. */
struct UpdateInfo
{
    juce::String productCode; // the product the check was made for
    juce::String currentVersion; // the installed version it was made with
    juce::String latest; // the newest version the service names; empty = no answer
    juce::String page; // the release page, an https address or empty
    juce::String download; // the download for this platform, an https address or empty
    juce::int64 checkedAt = 0; // wall-clock milliseconds since 1970 of the check; 0 = never
};

/** Reads the update service's reply: a JSON object with the newest version in "latest" (else
    in the platform's "<platform>Version", else in "version"), the release page in "page", and
    in "download" an object whose member named after the platform is the download address.
    Other members are ignored. Anything else leaves latest, page and download empty; an
    address that is not an https address is dropped. */
UpdateInfo parseUpdateReply (const juce::String& replyText,
                             const juce::String& productCode,
                             const juce::String& currentVersion);
} // namespace quarle::updates
