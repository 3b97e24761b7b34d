/*
 * Runs one body on a std::thread that names itself first and then runs the body. Deleting or
 * joining the record waits for that thread, so the body must end before its owner can go on.
 */
#include "services/updates/WorkerThread.h"

#include <juce_core/juce_core.h>

namespace quarle::updates
{
WorkerThread::WorkerThread (const char* threadName) noexcept :
    name (threadName)
{
}

WorkerThread::~WorkerThread()
{
    join();
}

bool WorkerThread::start (std::function<void()> body)
{
    if (started)
        return false;

    // This is set before the thread is made, so a record whose launch threw stays spent.
    started = true;

    thread = std::thread ([threadName = name, body = std::move (body)]
                          {
                              // The name only helps debuggers and profilers; the check runs without it.
                              try
                              {
                                  juce::Thread::setCurrentThreadName (threadName);
                              }
                              catch (...)
                              {
                              }

                              body(); });
    return true;
}

void WorkerThread::join()
{
    if (thread.joinable())
        thread.join();
}
} // namespace quarle::updates
