#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

namespace quarle::updates
{
/** Runs an action on a thread of its own once a deadline passes, unless it is stopped first.

    A network request blocks the thread that waits for it; the watchdog is how such a request
    is ended from outside. It lives for exactly one request.
*/
class RequestWatchdog
{
public:
    /** Starts the watchdog thread at once; the deadline is timeoutMs from then (now, for 0 or
        less). Throws std::system_error (resource_unavailable_try_again) when no thread can be
        created, releasing the action. */
    RequestWatchdog (int timeoutMs, std::function<void()> onTimeout);

    /** Stops the watchdog and waits for its thread. */
    ~RequestWatchdog();

    /** Ends the wait without running the action (unless it already ran) and waits for the
        thread to end. Harmless when called again. Called from inside the action it throws
        std::system_error (resource_deadlock_would_occur): a watchdog must not be stopped or
        destroyed from its own action. */
    void stop();

    /** The time point timeoutMs after now: now itself for 0 or less, and the clock's largest
        time point where the sum would pass it. */
    static std::chrono::steady_clock::time_point deadlineAfter (std::chrono::steady_clock::time_point now,
                                                                int timeoutMs) noexcept;

private:
    struct Watch;
    static void watch (std::unique_ptr<Watch>);

    std::mutex mutex;
    std::condition_variable condition;
    bool stopRequested = false;
    std::thread thread;

    RequestWatchdog (const RequestWatchdog&) = delete;
    RequestWatchdog& operator= (const RequestWatchdog&) = delete;
};
} // namespace quarle::updates
