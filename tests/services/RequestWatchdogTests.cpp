#include "services/updates/RequestWatchdog.h"

#include <gtest/gtest.h>

#include <atomic>
#include <climits>
#include <future>
#include <memory>
#include <system_error>

using quarle::updates::RequestWatchdog;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

namespace
{
// Long enough that no test ever reaches it by waiting.
constexpr int farDeadlineMs = 60'000;

// Counts the action's runs and lets a test wait for the first one.
struct ActionProbe
{
    std::atomic<int> runs { 0 };
    std::promise<Clock::time_point> firstRun;

    std::function<void()> action()
    {
        return [this]
        {
            if (runs.fetch_add (1) == 0)
                firstRun.set_value (Clock::now());
        };
    }
};
} // namespace

TEST (RequestWatchdog, StoppedBeforeItsDeadlineNeverRunsTheAction)
{
    ActionProbe probe;
    const auto started = Clock::now();

    {
        RequestWatchdog watchdog (farDeadlineMs, probe.action());
        watchdog.stop();
        EXPECT_LT (Clock::now() - started, 5s) << "stop must wake the thread, not wait for the deadline";
    }

    EXPECT_EQ (probe.runs.load(), 0);
}

TEST (RequestWatchdog, ActionStaysUnrunPastTheDeadlineOnceStopped)
{
    ActionProbe probe;
    RequestWatchdog watchdog (50, probe.action());
    watchdog.stop();

    std::this_thread::sleep_for (150ms);
    EXPECT_EQ (probe.runs.load(), 0);
}

TEST (RequestWatchdog, RunsTheActionOnceAtTheDeadline)
{
    constexpr int timeoutMs = 120;
    ActionProbe probe;
    auto firstRun = probe.firstRun.get_future();

    const auto started = Clock::now();
    RequestWatchdog watchdog (timeoutMs, probe.action());

    ASSERT_EQ (firstRun.wait_for (10s), std::future_status::ready);
    EXPECT_GE (firstRun.get() - started, std::chrono::milliseconds (timeoutMs));

    watchdog.stop();
    EXPECT_EQ (probe.runs.load(), 1);
}

TEST (RequestWatchdog, ATimeoutOfZeroOrLessRunsTheActionAtOnce)
{
    for (const int timeoutMs : { 0, -1, INT_MIN })
    {
        SCOPED_TRACE (timeoutMs);
        ActionProbe probe;
        auto firstRun = probe.firstRun.get_future();
        RequestWatchdog watchdog (timeoutMs, probe.action());

        EXPECT_EQ (firstRun.wait_for (10s), std::future_status::ready);
    }
}

TEST (RequestWatchdog, StopIsHarmlessTwiceAndAfterTheActionRan)
{
    ActionProbe probe;
    auto firstRun = probe.firstRun.get_future();
    RequestWatchdog watchdog (0, probe.action());
    ASSERT_EQ (firstRun.wait_for (10s), std::future_status::ready);

    EXPECT_NO_THROW (watchdog.stop());
    EXPECT_NO_THROW (watchdog.stop());
    EXPECT_EQ (probe.runs.load(), 1);
}

TEST (RequestWatchdog, ReleasesTheActionWhenItsThreadEnds)
{
    for (const int timeoutMs : { 0, farDeadlineMs })
    {
        SCOPED_TRACE (timeoutMs);
        auto capture = std::make_shared<int> (0);

        {
            RequestWatchdog watchdog (timeoutMs, [capture] {});
            watchdog.stop();
            EXPECT_EQ (capture.use_count(), 1);
        }
    }
}

TEST (RequestWatchdog, StoppingFromItsOwnActionIsRefused)
{
    std::promise<RequestWatchdog*> self;
    std::promise<std::error_code> refusal;

    RequestWatchdog watchdog (0,
                              [watched = self.get_future().share(), &refusal]
                              {
                                  try
                                  {
                                      watched.get()->stop();
                                      refusal.set_value ({});
                                  }
                                  catch (const std::system_error& error)
                                  {
                                      refusal.set_value (error.code());
                                  }
                              });
    self.set_value (&watchdog);

    auto code = refusal.get_future();
    ASSERT_EQ (code.wait_for (10s), std::future_status::ready);
    EXPECT_EQ (code.get(), std::errc::resource_deadlock_would_occur);
}

TEST (RequestWatchdog, DeadlineSaturatesInsteadOfOverflowing)
{
    const auto now = Clock::now();
    EXPECT_EQ (RequestWatchdog::deadlineAfter (now, 250), now + 250ms);
    EXPECT_EQ (RequestWatchdog::deadlineAfter (now, 0), now);
    EXPECT_EQ (RequestWatchdog::deadlineAfter (now, -5), now);

    const auto nearTheEnd = Clock::time_point::max() - 1ms;
    EXPECT_EQ (RequestWatchdog::deadlineAfter (nearTheEnd, INT_MAX), Clock::time_point::max());
    EXPECT_EQ (RequestWatchdog::deadlineAfter (nearTheEnd, 1), Clock::time_point::max());
}
