#include "services/updates/RequestWatchdog.h"

#include <juce_core/juce_core.h>

#include <system_error>

namespace quarle::updates
{
// What the watchdog thread owns: it frees the action when it ends, whichever way it ends.
struct RequestWatchdog::Watch
{
    RequestWatchdog& watchdog;
    int timeoutMs;
    std::function<void()> onTimeout;
};

RequestWatchdog::RequestWatchdog (int timeoutMs, std::function<void()> onTimeout)
{
    jassert (onTimeout != nullptr);

    // std::thread destroys its arguments when it cannot start, so a failure releases the action.
    thread = std::thread (&RequestWatchdog::watch,
                          std::make_unique<Watch> (Watch { *this, timeoutMs, std::move (onTimeout) }));
}

RequestWatchdog::~RequestWatchdog()
{
    stop();
}

void RequestWatchdog::stop()
{
    {
        const std::lock_guard<std::mutex> lock (mutex);
        stopRequested = true;
    }

    condition.notify_one();

    if (! thread.joinable())
        return;

    // Refused before joining: a thread that joins itself would wait forever.
    if (thread.get_id() == std::this_thread::get_id())
        throw std::system_error (std::make_error_code (std::errc::resource_deadlock_would_occur));

    thread.join();
}

std::chrono::steady_clock::time_point RequestWatchdog::deadlineAfter (std::chrono::steady_clock::time_point now,
                                                                      int timeoutMs) noexcept
{
    using Clock = std::chrono::steady_clock;

    if (timeoutMs <= 0)
        return now;

    const auto timeout = std::chrono::duration_cast<Clock::duration> (std::chrono::milliseconds (timeoutMs));

    if (now > Clock::time_point::max() - timeout)
        return Clock::time_point::max();

    return now + timeout;
}

void RequestWatchdog::watch (std::unique_ptr<Watch> watch)
{
    auto& self = watch->watchdog;

    {
        std::unique_lock<std::mutex> lock (self.mutex);
        const auto deadline = deadlineAfter (std::chrono::steady_clock::now(), watch->timeoutMs);

        if (self.condition.wait_until (lock, deadline, [&self]
                                       { return self.stopRequested; }))
            return;
    }

    // Outside the lock: the action takes locks of its own and may take a while.
    watch->onTimeout();
}
} // namespace quarle::updates
