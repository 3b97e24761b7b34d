#pragma once

#include <atomic>
#include <functional>
#include <thread>

namespace quarle::updates
{
/** The record of one update-check thread: its name, its stop flag, whether it was started,
    and the thread. Each check gets a fresh record, so a stop request for one check never
    reaches the next. Deleting the record waits for its thread.
*/
class WorkerThread
{
public:
    explicit WorkerThread (const char* threadName) noexcept;

    /** Waits for the thread when it is still running. */
    ~WorkerThread();

    /** Launches the thread, which names itself and runs the body. Returns false, launching
        nothing, when this record was started before. Throws std::system_error
        (resource_unavailable_try_again) when no thread can be created. */
    bool start (std::function<void()> body);

    /** Waits for the thread to end, when there is one to wait for. */
    void join();

    /** Asks the body to stop; it reads the flag at its checkpoints. */
    void requestStop() noexcept { stopRequested = true; }

    bool stopWasRequested() const noexcept { return stopRequested; }

private:
    const char* name;
    std::atomic<bool> stopRequested { false };
    bool started = false;
    std::thread thread;

    WorkerThread (const WorkerThread&) = delete;
    WorkerThread& operator= (const WorkerThread&) = delete;
};
} // namespace quarle::updates
