#pragma once

#include "services/updates/UpdateInfo.h"
#include "services/updates/WorkerThread.h"
#include "ui_kit/SharedSettingsFile.h"

#include <juce_events/juce_events.h>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>

namespace quarle::updates
{
/** Asks the maker's update service, at most once a day, which version of the product is the
    newest, and keeps the answer.

    One checker serves the whole process (getShared). Each check runs on a worker thread of its
    own at the lowest priority and is cut off by a watchdog. A failure is never shown: the
    checker only waits longer before the next try (exponential back-off with jitter). A
    successful answer is kept in memory and in the shared settings file, so that it and the
    daily rhythm survive a restart, and then announced with a change message, which listeners
    receive on the message thread.

    The checker compares no versions and shows nothing, and checks only when asked to
    (startIfDue). The user turns checks off with the setting "checkForUpdates", or for the
    whole process with the environment variable QUARLE_NO_UPDATE_CHECK.
*/
class Checker : public juce::ChangeBroadcaster
{
public:
    /** Where the checker takes its time and chance from. */
    struct Options
    {
        /** Milliseconds since 1970: the time of a check, and whether the next one is due. */
        std::function<juce::int64()> wallClockMs;

        /** Milliseconds of a steady clock: when a retry after a failure may start. */
        std::function<juce::int64()> steadyClockMs;

        /** A whole number from 0 up to, but not including, the bound: the back-off's jitter. */
        std::function<int (int bound)> randomBelow;

        /** How long one request may take, redirects included, before it is cancelled. */
        int requestDeadlineMs = 12'000;

        /** The system's wall clock and steady clock, JUCE's system random source and a
            12-second request deadline. */
        static Options standard();
    };

    Checker();
    explicit Checker (Options);

    /** Cancels a check in flight and waits for its worker to end. A change message still
        queued is not delivered. */
    ~Checker() override;

    /** The live process-wide checker, or a new one when none is alive. It lives as long as
        someone holds it. */
    static std::shared_ptr<Checker> getShared();

    /** Sets what to check for and where to ask, and reloads the cached answer for that
        product from the shared settings file. The endpoint is the service's complete address,
        an https address whose path is "/api/updates"; plain http is accepted only for a
        loopback address. */
    void configure (const juce::String& productCode, const juce::String& currentVersion, const juce::String& endpointUrl);

    /** Starts a check on a new worker thread when checks are enabled, the checker is
        configured and idle, a day has passed since the last successful check (or it lies in
        the future) and any back-off has run out. True when a worker was launched. */
    bool startIfDue();

    /** The last successful answer, or the one loaded from the settings file. */
    UpdateInfo getCachedInfo() const;

    /** True from the launch of a check until its worker has recorded the result. */
    bool isRunning() const noexcept { return running; }

    /** Asks the running check to stop and closes its network stream. Callable from any thread. */
    void cancel();

private:
    class ExitListener;

    struct Request
    {
        juce::String productCode;
        juce::String currentVersion;
        juce::String endpointUrl;
    };

    void threadMain();
    bool run();
    std::optional<juce::String> fetchReply (juce::String address);
    std::optional<juce::String> readReply (juce::WebInputStream&);
    void storeCachedInfo (const UpdateInfo&);
    void recordResult (bool success);
    bool isDue() const;
    bool stopRequested() const noexcept;
    juce::int64 nowMs() const;
    juce::String settingsKey (const juce::String& product, const char* field) const;
    void loadCachedInfo();

    const Options options;

    juce::CriticalSection stateLock;
    juce::CriticalSection streamLock;
    juce::WebInputStream* activeStream = nullptr;
    juce::String productCode;
    juce::String currentVersion;
    juce::String endpointUrl;
    const juce::String keyPrefix;
    juce::int64 nextRetryAtMs = 0;
    int failureCount = 0;
    UpdateInfo cached;
    std::shared_ptr<tamble4::ui::detail::SharedSettingsFile> settings;
    std::atomic<bool> running { false };
    std::unique_ptr<WorkerThread> worker;

    JUCE_DECLARE_NON_COPYABLE (Checker)
};
} // namespace quarle::updates
