/*
 * Tests the update checker against a scripted HTTP server on this machine, with fake wall and
 * steady clocks and a recording random source passed in through Checker::Options. The fixture
 * points the settings folder at a fresh temporary directory through an environment variable. Most
 * tests make a checker, configure it with product, version and endpoint, call startIfDue, and then
 * pump the message loop until isRunning turns false. Outcomes are read from the count of change
 * messages, getCachedInfo, the settings file's text and the requests the server recorded. Back-off
 * is tested by moving the fake steady clock to either side of each retry time, while the watchdog
 * tests measure real time and are skipped under Wine.
 */
#include "services/updates/Checker.h"

#include "platform/Identity.h"
#include "tests/support/ScriptedHttpServer.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/Wine.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <vector>

using quarle::updates::Checker;
using testing_support::runMessagesFor;
using testing_support::runMessagesUntil;
using testing_support::ScopedEnvironmentVariable;
using Reply = testing_support::ScriptedHttpServer::Reply;
using namespace std::chrono_literals;

namespace
{
// 24 × 60 × 60 × 1000 milliseconds; used both to age cached answers and to advance the fake wall
// clock past the daily check.
constexpr juce::int64 day = 86'400'000;

// Long enough for a request to a server on this machine from a thread of the lowest priority.
constexpr int requestTimeoutMs = 10'000;

// How long a test listens for a change message that must not come.
constexpr int quietPeriodMs = 50;

// JUCE cancels a stream by closing its WinINet handles from another thread, which on Windows
// aborts the request that the worker is blocked in; Wine's WinINet leaves it blocked until its
// own timeouts.
constexpr const char* wineCannotAbortARequest =
    "under Wine, closing a WinINet handle does not abort a request blocked on it, as it does on Windows";

// Product and version reach the server in the query, e.g.
// "product=Dvrn&platform=…&version=0.2.10", and the product also names the cache keys.
const juce::String product = "Dvrn";
const juce::String version = "0.2.10";

// For example, cacheKey ("latest") gives "updates.Dvrn.latest"; storedCache picks these entries
// out by their "updates." prefix.
juce::String cacheKey (const char* field)
{
    return "updates." + product + "." + field;
}

// Every value is padded with spaces, so the expected "1.4.0" and the trimmed addresses show that
// the checker trims them. The download is keyed by this machine's platform word, so the same reply
// suits whichever platform runs the test.
juce::String goodReplyText()
{
    return R"({"latest":" 1.4.0 ","page":" https://example.com/release ","download":{")"
           + juce::String (platform::platformWord()) + R"(":" https://example.com/setup "}})";
}

// Only counts; tests reset messages to zero themselves when a case reuses the fixture.
struct ChangeCounter : juce::ChangeListener
{
    void changeListenerCallback (juce::ChangeBroadcaster*) override { ++messages; }
    int messages = 0;
};

// The clocks and the random source the checker sees, set by the test.
struct FakeSources
{
    // The checker takes checkedAt from this clock, so tests age a cached answer by writing wallMs
    // minus an age.
    std::atomic<juce::int64> wallMs { 1'750'000'000'000 };
    // Back-off is measured on this clock, and tests move it by hand, so no test waits out a real
    // delay.
    std::atomic<juce::int64> steadyMs { 3'600'000 };

    // none makes every draw 0; most makes it bound - 1, the largest value randomBelow may return.
    enum class Jitter
    {
        none,
        most
    };
    std::atomic<Jitter> jitter { Jitter::none };

    // The lock lets the test read randomBounds while the checker may still be appending to it from
    // another thread.
    std::mutex boundsMutex;
    // Every bound the checker asked for, in order, so a test can check both how many draws were
    // made and their range.
    std::vector<int> randomBounds;

    // Starts from the standard options and replaces only the clocks, the random source and the
    // deadline. The lambdas capture this, so the FakeSources must outlive any checker made with
    // them.
    Checker::Options options (int requestDeadlineMs)
    {
        auto fakeOptions = Checker::Options::standard();
        fakeOptions.wallClockMs = [this]
        { return wallMs.load(); };
        fakeOptions.steadyClockMs = [this]
        { return steadyMs.load(); };
        fakeOptions.randomBelow = [this] (int bound)
        {
            const std::lock_guard<std::mutex> lock (boundsMutex);
            randomBounds.push_back (bound);
            // For example, a bound of 15'001 gives 15'000 under most and 0 under none.
            return jitter == Jitter::most ? bound - 1 : 0;
        };
        fakeOptions.requestDeadlineMs = requestDeadlineMs;
        return fakeOptions;
    }
};

/** A checker against a scripted server on 127.0.0.1, with the shared settings file in a fresh
    folder and fake clocks. */
class UpdateChecker : public ::testing::Test
{
protected:
    // The settings file lives under configHome, so the folder must exist before any test writes to
    // it.
    void SetUp() override { ASSERT_TRUE (configHome.createDirectory()); }

    // The checker is dropped, and its pending messages get a chance to run, before the folder it
    // writes to is deleted.
    void TearDown() override
    {
        checker.reset();
        runMessagesFor (10);
        configHome.deleteRecursively();
    }

    // The path under the application data folder where the checker keeps its settings, as the
    // reload test confirms by reading an answer back.
    juce::File settingsFile() const
    {
        return configHome.getChildFile ("Quarle Audio").getChildFile ("QuarleUI.settings");
    }

    // Replaces the whole file with a PROPERTIES element holding one VALUE per key, the layout that
    // storedCache parses. A failed ASSERT here ends only this helper, not the calling test.
    void writeSettings (const juce::StringPairArray& values) const
    {
        juce::XmlElement root ("PROPERTIES");

        for (const auto& key : values.getAllKeys())
        {
            auto* value = root.createNewChildElement ("VALUE");
            value->setAttribute ("name", key);
            value->setAttribute ("val", values[key]);
        }

        ASSERT_TRUE (settingsFile().getParentDirectory().createDirectory());
        ASSERT_TRUE (root.writeTo (settingsFile()));
    }

    // An answer from two days ago, so that a check is due.
    void writeEarlierAnswer() const
    {
        // With the default wall clock, checkedAt is 1'750'000'000'000 - 172'800'000 =
        // 1'749'827'200'000, which is older than a day.
        juce::StringPairArray values;
        values.set (cacheKey ("latest"), "1.0.0");
        values.set (cacheKey ("page"), "https://example.com/old");
        values.set (cacheKey ("download"), "https://example.com/old-setup");
        values.set (cacheKey ("checkedAt"), juce::String (sources.wallMs - 2 * day));
        writeSettings (values);
    }

    // The update cache keys and their values, in the order the file holds them.
    std::vector<std::pair<juce::String, juce::String>> storedCache() const
    {
        // Stays empty when the file is missing or fails to parse.
        std::vector<std::pair<juce::String, juce::String>> cache;

        if (const auto root = juce::parseXML (settingsFile()))
            for (const auto* value : root->getChildWithTagNameIterator ("VALUE"))
                if (value->getStringAttribute ("name").startsWith ("updates."))
                    cache.emplace_back (value->getStringAttribute ("name"), value->getStringAttribute ("val"));

        return cache;
    }

    // Replaces any earlier checker held by the fixture. The default deadline of 12'000 ms is the
    // twelve seconds the slow watchdog test waits for.
    Checker& makeChecker (int requestDeadlineMs = 12'000)
    {
        checker = std::make_shared<Checker> (sources.options (requestDeadlineMs));
        checker->addChangeListener (&changes);
        return *checker;
    }

    // The endpoint is the fixture's own server; tests that need a server per case call makeChecker
    // and configure it themselves.
    Checker& makeConfiguredChecker (int requestDeadlineMs = 12'000)
    {
        auto& made = makeChecker (requestDeadlineMs);
        made.configure (product, version, server.addressOf ("/api/updates"));
        return made;
    }

    // Waits until the running check has recorded its result and its messages are delivered.
    void waitForTheCheck()
    {
        // Fails the test if the check is still running after requestTimeoutMs.
        ASSERT_TRUE (runMessagesUntil ([this]
                                       { return ! checker->isRunning(); },
                                       requestTimeoutMs));
        // The check may post its change message as it finishes, so the loop runs a little longer
        // before anyone counts messages.
        runMessagesFor (quietPeriodMs);
    }

    // A failed check: no message, the settings file as it was, and no retry straight away.
    void expectFailedCheck (const juce::String& fileBefore, const testing_support::ScriptedHttpServer& answeredBy)
    {
        // The file is compared text for text, so even rewriting the same values would fail here.
        EXPECT_EQ (changes.messages, 0);
        EXPECT_EQ (settingsFile().loadFileAsString(), fileBefore);

        // A failure must set a back-off: starting again straight away is refused, and the server
        // sees no new request.
        const auto requestsBefore = answeredBy.getRequests().size();
        EXPECT_FALSE (checker->startIfDue());
        runMessagesFor (quietPeriodMs);
        EXPECT_EQ (answeredBy.getRequests().size(), requestsBefore);
    }

    // Unique across the test programs that run side by side, not only within this one.
    const juce::File configHome { juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("update-checker-" + juce::Uuid().toString()) };
    // Points the checker's settings at the temporary folder, away from the user's real settings.
    const ScopedEnvironmentVariable applicationData { testing_support::applicationDataVariable, configHome.getFullPathName().toStdString() };
    // Setting no value clears any switch-off left in the environment of the test run, so checks
    // are allowed.
    const ScopedEnvironmentVariable checksAllowed { "QUARLE_NO_UPDATE_CHECK", std::nullopt };
    // Keeps a proxy set in the environment from taking the requests meant for the local server.
    const ScopedEnvironmentVariable noProxyForTheTestServer { "no_proxy", "127.0.0.1,localhost" };

    testing_support::ScriptedHttpServer server;
    FakeSources sources;
    ChangeCounter changes;
    std::shared_ptr<Checker> checker;
};
} // namespace

//==============================================================================
TEST_F (UpdateChecker, GoodReplyIsAnnouncedOnceCachedInOrderAndReloaded)
{
    // The server has a single good reply scripted, and the test checks that the checker sent
    // exactly one request.
    server.serve ({ Reply::json (goodReplyText()) });
    auto& first = makeConfiguredChecker();

    ASSERT_TRUE (first.startIfDue());
    waitForTheCheck();
    EXPECT_EQ (changes.messages, 1);

    const auto requests = server.getRequests();
    ASSERT_EQ (requests.size(), 1u);
    EXPECT_EQ (requests[0].method, "GET");
    EXPECT_EQ (requests[0].path, "/api/updates");
    // The fields are expected in this order: product, platform, version.
    EXPECT_EQ (requests[0].query, "product=Dvrn&platform=" + juce::String (platform::platformWord()) + "&version=0.2.10");
    EXPECT_EQ (requests[0].headers["Accept"], "application/json");

    const auto info = first.getCachedInfo();
    EXPECT_EQ (info.productCode, product);
    EXPECT_EQ (info.currentVersion, version);
    EXPECT_EQ (info.latest, "1.4.0");
    EXPECT_EQ (info.page, "https://example.com/release");
    EXPECT_EQ (info.download, "https://example.com/setup");
    // The stamp comes from the fake wall clock, not from the real time.
    EXPECT_EQ (info.checkedAt, sources.wallMs.load());

    // Saved at once, in this order, without waiting for the file's save timer.
    const std::vector<std::pair<juce::String, juce::String>> expectedCache {
        { cacheKey ("latest"), "1.4.0" },
        { cacheKey ("page"), "https://example.com/release" },
        { cacheKey ("download"), "https://example.com/setup" },
        { cacheKey ("checkedAt"), juce::String (sources.wallMs.load()) },
    };
    EXPECT_EQ (storedCache(), expectedCache);

    // A new checker after every holder has gone reads the answer back from the file.
    checker.reset();
    // Lets the dropped checker's remaining messages run, so the next checker starts with nothing
    // left behind.
    runMessagesFor (10);
    auto& fresh = makeConfiguredChecker();
    const auto reloaded = fresh.getCachedInfo();
    EXPECT_EQ (reloaded.latest, info.latest);
    EXPECT_EQ (reloaded.page, info.page);
    EXPECT_EQ (reloaded.download, info.download);
    EXPECT_EQ (reloaded.checkedAt, info.checkedAt);

    // The wall clock has not moved since the answer, so its age is zero and no check is due.
    EXPECT_FALSE (fresh.startIfDue()) << "the next check is a day away";
    EXPECT_EQ (server.getRequests().size(), 1u);
}

TEST_F (UpdateChecker, DownloadGivenAsTextStillGivesAnAnswer)
{
    // The download is plain text rather than an object keyed by platform: latest and page are
    // still taken, and the download is left empty.
    server.serve ({ Reply::json (R"({"latest":"1.4.0","page":"https://example.com/release","download":"https://example.com/setup"})") });
    auto& made = makeConfiguredChecker();

    ASSERT_TRUE (made.startIfDue());
    waitForTheCheck();

    EXPECT_EQ (changes.messages, 1);
    EXPECT_EQ (made.getCachedInfo().latest, "1.4.0");
    EXPECT_EQ (made.getCachedInfo().page, "https://example.com/release");
    EXPECT_EQ (made.getCachedInfo().download, "");
}

TEST_F (UpdateChecker, FollowsTwoRedirects)
{
    // The first redirect gives a relative path and the second gives a full address with status
    // 307. Both are followed, and the Accept header is still sent after the second.
    server.serve ({ Reply::redirect ("/first-move"), Reply::redirect (server.addressOf ("/second-move"), 307), Reply::json (goodReplyText()) });
    auto& made = makeConfiguredChecker();

    ASSERT_TRUE (made.startIfDue());
    waitForTheCheck();

    EXPECT_EQ (changes.messages, 1);
    const auto requests = server.getRequests();
    ASSERT_EQ (requests.size(), 3u);
    EXPECT_EQ (requests[1].path, "/first-move");
    EXPECT_EQ (requests[2].path, "/second-move");
    EXPECT_EQ (requests[2].headers["Accept"], "application/json");
}

//==============================================================================
namespace
{
// requests is how many requests the case server should have seen by the time the checker gives up.
struct BadReplyCase
{
    const char* name;
    std::vector<Reply> replies;
    size_t requests;
};

// Takes a server only for its port, which goes into the address of the off-machine redirect.
std::vector<BadReplyCase> badReplyCases (const testing_support::ScriptedHttpServer& server)
{
    const auto goodText = goodReplyText();

    // A good answer followed by more than the reply limit: cut at the limit, it would still parse.
    const auto oversized = goodText + juce::String::repeatedString (" ", 20'000 - goodText.length());

    // The padding is spaces, so the oversized text is still valid JSON; only its size can make it
    // fail.
    return {
        { "status 204", { Reply::json (goodText, 204) }, 1 },
        { "status 304", { Reply::json (goodText, 304) }, 1 },
        { "status 500", { Reply::json (goodText, 500) }, 1 },
        { "not JSON", { Reply::json ("<html><body>1.4.0</body></html>") }, 1 },
        { "an array", { Reply::json (R"([{"latest":"1.4.0"}])") }, 1 },
        { "a blank latest", { Reply::json (R"({"latest":"   ","version":"1.4.0"})") }, 1 },
        { "an empty reply", { Reply::json ("") }, 1 },
        { "over the size limit", { Reply::json (oversized) }, 1 },
        { "too many redirects", { Reply::redirect ("/a"), Reply::redirect ("/b"), Reply::redirect ("/c"), Reply::json (goodText) }, 3 },
        { "a redirect to plain http off this machine", { Reply::redirect ("http://0.0.0.0:" + juce::String (server.getPort()) + "/api/updates"), Reply::json (goodText) }, 1 },
        { "a redirect without a location", { Reply::json (goodText, 302) }, 1 },
    };
}
} // namespace

// Every case starts from the same two-day-old answer, and each gets its own server, so its request
// count starts at zero.
TEST_F (UpdateChecker, BadRepliesChangeNothingAndBackOff)
{
    writeEarlierAnswer();
    const auto fileBefore = settingsFile().loadFileAsString();

    // With three redirects in a row the count is 3: the checker stops after the third without
    // asking for the fourth reply.
    for (auto& c : badReplyCases (server))
    {
        SCOPED_TRACE (c.name);
        testing_support::ScriptedHttpServer caseServer;
        caseServer.serve (c.replies);

        changes.messages = 0;
        auto& made = makeChecker();
        made.configure (product, version, caseServer.addressOf ("/api/updates"));

        ASSERT_TRUE (made.startIfDue());
        waitForTheCheck();

        EXPECT_EQ (caseServer.getRequests().size(), c.requests);
        // A bad reply leaves the earlier cached answer in place.
        EXPECT_EQ (made.getCachedInfo().latest, "1.0.0");
        expectFailedCheck (fileBefore, caseServer);

        // Each case's checker is dropped and its messages run before the next checker is made.
        checker.reset();
        runMessagesFor (10);
    }
}

// startIfDue still returns true. The refusal happens inside the check, is handled as a failure
// with back-off, and no request reaches the server.
TEST_F (UpdateChecker, RefusesAnEndpointOnPlainHttpOffThisMachine)
{
    writeEarlierAnswer();
    const auto fileBefore = settingsFile().loadFileAsString();
    server.serve ({ Reply::json (goodReplyText()) });

    auto& made = makeChecker();
    made.configure (product, version, "http://0.0.0.0:" + juce::String (server.getPort()) + "/api/updates");

    ASSERT_TRUE (made.startIfDue());
    waitForTheCheck();
    EXPECT_TRUE (server.getRequests().empty());
    expectFailedCheck (fileBefore, server);
}

//==============================================================================
TEST_F (UpdateChecker, WaitsADayAfterTheLastAnswer)
{
    // The four ages test both sides of the one-day boundary and a stamp in the future.
    struct AgeCase
    {
        const char* name;
        juce::int64 ageMs;
        bool due;
    };

    // day - 1 is not yet due while exactly a day is, and a checkedAt sixty seconds ahead of the
    // clock also counts as due.
    const AgeCase cases[] = {
        { "a millisecond short of a day", day - 1, false },
        { "a day", day, true },
        { "an hour", 3'600'000, false },
        { "ahead of the clock", -60'000, true },
    };

    // A stalled reply keeps any check that starts from finishing, so only startIfDue's answer is
    // tested; dropping the checker ends the check.
    server.serve ({ Reply::stalled() });

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        juce::StringPairArray values;
        values.set (cacheKey ("latest"), "1.0.0");
        // A negative age puts checkedAt after the wall clock: wallMs + 60'000 in the last case.
        values.set (cacheKey ("checkedAt"), juce::String (sources.wallMs - c.ageMs));
        writeSettings (values);

        auto& made = makeConfiguredChecker();
        EXPECT_EQ (made.startIfDue(), c.due);

        checker.reset();
        runMessagesFor (10);
    }
}

// None of these ways of switching off or leaving the checker unconfigured may send a request to
// the server.
TEST_F (UpdateChecker, StaysQuietWhenSwitchedOffOrNotConfigured)
{
    server.serve ({ Reply::json (goodReplyText()) });

    {
        juce::StringPairArray values;
        values.set ("checkForUpdates", "0");
        writeSettings (values);
        EXPECT_FALSE (makeConfiguredChecker().startIfDue()) << "switched off in the settings";
        checker.reset();
        runMessagesFor (10);
        // The switch-off is removed so that it cannot explain the cases that follow.
        settingsFile().deleteFile();
    }

    // Values that read as false, and an empty value too, still switch checks off.
    for (const char* value : { "0", "false", "" })
    {
        SCOPED_TRACE (value);
        const ScopedEnvironmentVariable switchedOff ("QUARLE_NO_UPDATE_CHECK", value);
        EXPECT_FALSE (makeConfiguredChecker().startIfDue());
    }

    EXPECT_FALSE (makeChecker().startIfDue()) << "not configured";

    // A checker configured with an empty version does not start a check.
    makeChecker().configure (product, "", server.addressOf ("/api/updates"));
    EXPECT_FALSE (checker->startIfDue()) << "no version";

    runMessagesFor (quietPeriodMs);
    EXPECT_TRUE (server.getRequests().empty());
}

// A second startIfDue while the first check is still running is refused, and no second request
// goes out.
TEST_F (UpdateChecker, OneCheckAtATime)
{
    server.serve ({ Reply::stalled() });
    auto& made = makeConfiguredChecker();

    EXPECT_TRUE (made.startIfDue());
    EXPECT_FALSE (made.startIfDue());

    ASSERT_TRUE (server.waitForRequests (1, requestTimeoutMs));
    runMessagesFor (quietPeriodMs);
    EXPECT_EQ (server.getRequests().size(), 1u);
}

// getShared hands every caller the same checker, so one running check blocks a second editor's
// start.
TEST_F (UpdateChecker, EveryEditorSharesOneCheckerAndOneCheck)
{
    server.serve ({ Reply::stalled() });
    auto firstEditor = Checker::getShared();
    auto secondEditor = Checker::getShared();
    ASSERT_EQ (firstEditor, secondEditor);

    firstEditor->configure (product, version, server.addressOf ("/api/updates"));
    secondEditor->configure (product, version, server.addressOf ("/api/updates"));
    EXPECT_TRUE (firstEditor->startIfDue());
    EXPECT_FALSE (secondEditor->startIfDue());

    ASSERT_TRUE (server.waitForRequests (1, requestTimeoutMs));
    const std::weak_ptr<Checker> shared = firstEditor;
    firstEditor.reset();
    secondEditor.reset();
    // getShared keeps no holder of its own: once both editors let go, the checker is gone.
    EXPECT_TRUE (shared.expired());
    EXPECT_NE (Checker::getShared(), nullptr) << "a new checker once all have gone";
}

// On load, a page on plain http and a file: download are dropped, while latest and checkedAt are
// kept as stored.
TEST_F (UpdateChecker, CachedAddressesMustBeHttps)
{
    juce::StringPairArray values;
    values.set (cacheKey ("latest"), "1.3.0");
    values.set (cacheKey ("page"), "http://example.com/release");
    values.set (cacheKey ("download"), "file:///tmp/setup");
    values.set (cacheKey ("checkedAt"), juce::String (sources.wallMs - 1000));
    writeSettings (values);

    const auto info = makeConfiguredChecker().getCachedInfo();
    EXPECT_EQ (info.latest, "1.3.0");
    EXPECT_EQ (info.page, "");
    EXPECT_EQ (info.download, "");
    EXPECT_EQ (info.checkedAt, sources.wallMs - 1000);
}

//==============================================================================
TEST_F (UpdateChecker, BacksOffExponentiallyWithJitterUpToSixHours)
{
    // 1, 2, 4, ... minutes, then six hours from the tenth failure on.
    const int expectedDelays[] = { 60'000, 120'000, 240'000, 480'000, 960'000, 1'920'000, 3'840'000, 7'680'000, 15'360'000, 21'600'000, 21'600'000, 21'600'000 };

    // The whole sequence with the most jitter, its start without any.
    const std::pair<FakeSources::Jitter, size_t> passes[] = { { FakeSources::Jitter::most, std::size (expectedDelays) },
                                                              { FakeSources::Jitter::none, 3 } };

    // Each pass makes a fresh checker with a clean back-off; the pass without jitter checks only
    // the first three delays.
    for (const auto& [jitter, failures] : passes)
    {
        SCOPED_TRACE (jitter == FakeSources::Jitter::none ? "no jitter" : "the most jitter");
        server.serve ({ Reply::json ({}, 500) });
        sources.jitter = jitter;
        sources.randomBounds.clear();
        auto& made = makeConfiguredChecker();
        ASSERT_TRUE (made.startIfDue());

        for (size_t failure = 0; failure < failures; ++failure)
        {
            SCOPED_TRACE (failure);
            // The fake steady clock does not move during a check, so its value now is also the
            // time of the failure.
            const auto failedAt = sources.steadyMs.load();
            waitForTheCheck();

            const auto delay = expectedDelays[failure];
            // With the most jitter the first wait is 60'000 + 15'000 = 75'000 ms, since
            // randomBelow (15'001) returns 15'000.
            const auto wait = delay + (jitter == FakeSources::Jitter::most ? delay / 4 : 0);

            // The check is refused one millisecond before the wait ends and must start exactly
            // when it ends.
            sources.steadyMs = failedAt + wait - 1;
            EXPECT_FALSE (made.startIfDue());
            sources.steadyMs = failedAt + wait;
            ASSERT_TRUE (made.startIfDue());

            const std::lock_guard<std::mutex> lock (sources.boundsMutex);
            // One draw per failure, with bound delay / 4 + 1, so the jitter ranges from 0 to a
            // quarter of the delay inclusive.
            ASSERT_EQ (sources.randomBounds.size(), failure + 1);
            EXPECT_EQ (sources.randomBounds.back(), delay / 4 + 1) << "jitter from 0 to a quarter of the delay";
        }

        waitForTheCheck();
        EXPECT_EQ (changes.messages, 0);
        // The next pass must start from a new checker, not from one carrying this pass's failures.
        checker.reset();
    }
}

// Uses the real random source: whatever it draws, the first retry falls between 60'000 and 75'000
// ms after the failure.
TEST_F (UpdateChecker, SystemJitterStaysWithinAQuarterOfTheDelay)
{
    server.serve ({ Reply::json ({}, 500) });
    auto options = sources.options (12'000);
    options.randomBelow = Checker::Options::standard().randomBelow;
    checker = std::make_shared<Checker> (options);
    checker->configure (product, version, server.addressOf ("/api/updates"));

    const auto failedAt = sources.steadyMs.load();
    ASSERT_TRUE (checker->startIfDue());
    waitForTheCheck();

    sources.steadyMs = failedAt + 60'000 - 1;
    EXPECT_FALSE (checker->startIfDue());
    // 75'000 is the first delay plus its largest jitter, so any draw makes the check due by then.
    sources.steadyMs = failedAt + 75'000;
    EXPECT_TRUE (checker->startIfDue());
    waitForTheCheck();
}

TEST_F (UpdateChecker, SuccessClearsTheBackOff)
{
    // Two failures, a success, and then a failure again.
    server.serve ({ Reply::json ({}, 500), Reply::json ({}, 500), Reply::json (goodReplyText()), Reply::json ({}, 500) });
    auto& made = makeConfiguredChecker();

    for (const int delay : { 60'000, 120'000 })
    {
        ASSERT_TRUE (made.startIfDue());
        waitForTheCheck();
        // The jitter is none here, so advancing by exactly the delay makes the next check due:
        // 60'000, then 120'000.
        sources.steadyMs += delay;
    }

    ASSERT_TRUE (made.startIfDue());
    waitForTheCheck();
    EXPECT_EQ (changes.messages, 1);

    // Moving the wall clock a day ahead makes the cached answer old enough for the next check.
    sources.wallMs += day;
    const auto failedAt = sources.steadyMs.load();
    ASSERT_TRUE (made.startIfDue());
    waitForTheCheck();

    // Had the back-off carried on from before the success, the wait here would be the third delay,
    // 240'000 ms.
    sources.steadyMs = failedAt + 60'000;
    EXPECT_TRUE (made.startIfDue()) << "the first delay again, not the third";
    waitForTheCheck();
}

//==============================================================================
TEST_F (UpdateChecker, WatchdogEndsAStalledReply)
{
    // The test needs a cancelled request to end at once, and under Wine it would only end at the
    // network layer's own timeouts.
    if (testing_support::runningUnderWine())
        GTEST_SKIP() << wineCannotAbortARequest;

    // Long enough for the request to reach the server first, even under a sanitizer.
    constexpr int deadlineMs = 1'500;
    writeEarlierAnswer();
    const auto fileBefore = settingsFile().loadFileAsString();

    // A stalled reply sends nothing, while a trickled one keeps sending and never ends; the
    // watchdog must end both.
    for (auto reply : { Reply::stalled(), Reply::trickled() })
    {
        SCOPED_TRACE (reply.delivery == Reply::Delivery::stall ? "no reply at all" : "a reply that never ends");
        testing_support::ScriptedHttpServer caseServer;
        caseServer.serve ({ reply });
        auto& made = makeChecker (deadlineMs);
        made.configure (product, version, caseServer.addressOf ("/api/updates"));

        // Real time is measured, since the watchdog deadline is not driven by the fake clocks.
        const auto started = std::chrono::steady_clock::now();
        ASSERT_TRUE (made.startIfDue());
        waitForTheCheck();
        const auto took = std::chrono::steady_clock::now() - started;

        // The check ran at least as long as the 1'500 ms deadline.
        EXPECT_GE (took, std::chrono::milliseconds (deadlineMs));
        // The network layer gives up on a silent server after five seconds by itself; the
        // watchdog must come first.
        EXPECT_LT (took, 4500ms);
        // The watchdog ends the one request and does not retry it.
        EXPECT_EQ (caseServer.getRequests().size(), 1u);
        expectFailedCheck (fileBefore, caseServer);

        checker.reset();
        runMessagesFor (10);
    }
}

TEST_F (UpdateChecker, DroppingTheLastHolderEndsAStalledCheckPromptlyAndSilently)
{
    if (testing_support::runningUnderWine())
        GTEST_SKIP() << wineCannotAbortARequest;

    writeEarlierAnswer();
    const auto fileBefore = settingsFile().loadFileAsString();

    for (auto reply : { Reply::stalled(), Reply::trickled() })
    {
        SCOPED_TRACE (reply.delivery == Reply::Delivery::stall ? "waiting for the reply" : "reading the reply");
        server.serve ({ reply });
        changes.messages = 0;
        const auto requestsBefore = server.getRequests().size();

        makeConfiguredChecker();
        ASSERT_TRUE (checker->startIfDue());
        // Waiting for the request to reach the server ensures the worker is blocked inside it when
        // the checker is dropped.
        ASSERT_TRUE (server.waitForRequests (requestsBefore + 1, requestTimeoutMs));
        runMessagesFor (quietPeriodMs);

        const auto started = std::chrono::steady_clock::now();
        // The fixture holds the only pointer, so this reset destroys the checker; destruction must
        // end the blocked request in under two seconds, well short of the 12'000 ms deadline.
        checker.reset();
        EXPECT_LT (std::chrono::steady_clock::now() - started, 2s);

        runMessagesFor (quietPeriodMs);
        // Ending the check this way posts no change message and leaves the settings file as it
        // was.
        EXPECT_EQ (changes.messages, 0);
        EXPECT_EQ (settingsFile().loadFileAsString(), fileBefore);
    }
}

// Real time, so kept apart from the suite's fast cases (and out of the sanitizer runs).
using UpdateCheckerSlow = UpdateChecker;

// The watchdog's own twelve seconds, against a reply that never ends but keeps
// coming fast enough that the network layer never sees it as stalled.
TEST_F (UpdateCheckerSlow, WatchdogEndsANeverEndingReplyAfterTwelveSeconds)
{
    // Trickling data keeps the network layer from ever seeing a stall, so only the default 12'000
    // ms deadline can end the check.
    if (testing_support::runningUnderWine())
        GTEST_SKIP() << wineCannotAbortARequest;

    server.serve ({ Reply::trickled() });
    auto& made = makeConfiguredChecker();

    const auto started = std::chrono::steady_clock::now();
    ASSERT_TRUE (made.startIfDue());
    // Twenty seconds leaves room past the deadline before the loop gives up.
    ASSERT_TRUE (runMessagesUntil ([&made]
                                   { return ! made.isRunning(); },
                                   20'000));
    const auto took = std::chrono::steady_clock::now() - started;

    // The check ended within three seconds after the deadline, and it gave no answer.
    EXPECT_GE (took, 12s);
    EXPECT_LT (took, 15s);
    EXPECT_EQ (changes.messages, 0);
}
