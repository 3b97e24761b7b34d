#include "services/updates/UpdateAddresses.h"

#include <gtest/gtest.h>

using namespace quarle::updates;

namespace
{
struct AddressCase
{
    const char* address;
    bool https;
    bool requestable;
};

const AddressCase addressCases[] = {
    { "https://updates.example.com/api/updates", true, true },
    { "HTTPS://updates.example.com:8443/api/updates?x=1#top", true, true },
    { "https://[2001:db8::1]/release", true, true },
    { "https://example.com", true, true },
    { "http://127.0.0.1:8080/api/updates", false, true },
    { "http://127.45.0.9/api/updates", false, true },
    { "http://localhost:9/api/updates", false, true },
    { "http://[::1]:9/api/updates", false, true },
    { "http://updates.example.com/api/updates", false, false },
    { "http://0.0.0.0:8080/api/updates", false, false },
    { "http://128.0.0.1/api/updates", false, false },
    { "http://127.0.0.256/", false, false },
    { "http://127.0.0.1.example.com/", false, false },
    { "http://127.0.0.1@example.com/", false, false },
    { "https://user:secret@example.com/", false, false },
    { "https://example.com:/", false, false },
    { "https://example.com:80a/", false, false },
    { "https:///path", false, false },
    { "https://exa mple.com/", false, false },
    { "https://example.com/\"; rm -rf ~", false, false },
    { "https://example.com/`id`", false, false },
    { "ftp://example.com/file", false, false },
    { "file:///etc/passwd", false, false },
    { "javascript:alert(1)", false, false },
    { "example.com/release", false, false },
    { "", false, false },
};
} // namespace

TEST (UpdateAddresses, HttpsEverywhereAndPlainHttpOnlyToLoopback)
{
    for (const auto& c : addressCases)
    {
        SCOPED_TRACE (c.address);
        EXPECT_EQ (isHttpsAddress (c.address), c.https);
        EXPECT_EQ (mayRequest (c.address), c.requestable);
    }
}

TEST (UpdateAddresses, RedirectTargets)
{
    const juce::String sender = "http://127.0.0.1:8080/api/updates?product=Dvrn";

    EXPECT_EQ (redirectTarget (sender, "https://mirror.example.com/api/updates"), "https://mirror.example.com/api/updates");
    EXPECT_EQ (redirectTarget (sender, " /moved?x=1 "), "http://127.0.0.1:8080/moved?x=1");
    EXPECT_EQ (redirectTarget ("https://[2001:db8::1]:444/a/b", "/c"), "https://[2001:db8::1]:444/c");

    // Nothing that could not be read against the sender is followed.
    EXPECT_EQ (redirectTarget (sender, "//example.com/api"), "");
    EXPECT_EQ (redirectTarget (sender, "moved"), "");
    EXPECT_EQ (redirectTarget (sender, ""), "");
    EXPECT_EQ (redirectTarget ("not an address", "/moved"), "");
}
