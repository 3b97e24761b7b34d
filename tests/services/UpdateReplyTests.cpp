#include "services/updates/UpdateInfo.h"

#include "platform/Identity.h"

#include <gtest/gtest.h>

using quarle::updates::parseUpdateReply;

namespace
{
struct ReplyCase
{
    const char* name;
    juce::String reply;
    juce::String latest;
    juce::String page;
    juce::String download;
};

// The platform's own members are named after its word ("win", "linux").
juce::String versionMember()
{
    return juce::String (platform::platformWord()) + "Version";
}

juce::String downloadMember()
{
    return platform::platformWord();
}

std::vector<ReplyCase> replyCases()
{
    const auto platformVersion = versionMember();
    const auto platformDownload = downloadMember();

    return {
        { "all members",
          R"({"latest":" 1.2.3 ","page":" https://example.com/r ","download":{")" + platformDownload + R"(":" https://example.com/d "}})",
          "1.2.3",
          "https://example.com/r",
          "https://example.com/d" },
        { "latest empty falls back to the platform's version",
          R"({"latest":"",")" + platformVersion + R"(":"  2.0.1  ","version":"9"})",
          "2.0.1",
          "",
          "" },
        { "then to version",
          R"({")" + platformVersion + R"(":null,"version":"3.1"})",
          "3.1",
          "",
          "" },
        { "spaces end the search",
          R"({"latest":"   ","version":"3.1"})",
          "",
          "",
          "" },
        { "numbers and booleans give their text",
          R"({"latest":2})",
          "2",
          "",
          "" },
        { "an object is no version",
          R"({"latest":{"major":2},"version":"3"})",
          "3",
          "",
          "" },
        { "download as text is ignored",
          R"({"latest":"1.0","page":"https://example.com/r","download":"https://example.com/d"})",
          "1.0",
          "https://example.com/r",
          "" },
        { "another platform's download is ignored",
          R"({"latest":"1.0","download":{"otherPlatform":"https://example.com/d"}})",
          "1.0",
          "",
          "" },
        { "addresses that are not https are dropped",
          R"({"latest":"1.0","page":"http://example.com/r","download":{")" + platformDownload + R"(":"file:///tmp/x"}})",
          "1.0",
          "",
          "" },
        { "an array", R"([{"latest":"1.0"}])", "", "", "" },
        { "a string", R"("1.0")", "", "", "" },
        { "a number", "7", "", "", "" },
        { "not JSON", "<html>1.0</html>", "", "", "" },
        { "cut short", R"({"latest":"1.0","page":"https://exa)", "", "", "" },
        { "empty", "", "", "", "" },
    };
}
} // namespace

TEST (UpdateReply, ReadsTheMembersItKnows)
{
    for (const auto& c : replyCases())
    {
        SCOPED_TRACE (c.name);
        const auto info = parseUpdateReply (c.reply, "Dvrn", "0.2.10");

        EXPECT_EQ (info.productCode, "Dvrn");
        EXPECT_EQ (info.currentVersion, "0.2.10");
        EXPECT_EQ (info.latest, c.latest);
        EXPECT_EQ (info.page, c.page);
        EXPECT_EQ (info.download, c.download);
        EXPECT_EQ (info.checkedAt, 0);
    }
}
