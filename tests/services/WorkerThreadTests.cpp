/*
 * Checks that a WorkerThread runs only the task of its first start, refuses a second start, waits
 * for its running task when destroyed, and accepts join with no thread or called twice.
 */
#include "services/updates/WorkerThread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>

using quarle::updates::WorkerThread;
using namespace std::chrono_literals;

TEST (WorkerThread, StartsOnlyOnce)
{
    std::atomic<int> runs { 0 };
    WorkerThread worker ("test worker");

    EXPECT_TRUE (worker.start ([&runs]
                               { ++runs; }));
    // The second start returns false and its task must never run, so runs stays at 1 after join.
    EXPECT_FALSE (worker.start ([&runs]
                                { ++runs; }));

    worker.join();
    EXPECT_EQ (runs.load(), 1);
}

TEST (WorkerThread, DeletingTheRecordWaitsForItsThread)
{
    std::promise<void> release;
    std::atomic<bool> finished { false };

    auto worker = std::make_unique<WorkerThread> ("test worker");
    worker->start ([gate = release.get_future().share(), &finished]
                   {
                       // The task waits for the gate and then sleeps 20 ms, so finished is true at
                       // the check only if destroying the worker waited for its thread.
                       gate.wait();
                       std::this_thread::sleep_for (20ms);
                       finished = true; });

    release.set_value();
    // The gate is opened before reset, so the task can finish while the destructor waits for it.
    worker.reset();
    EXPECT_TRUE (finished.load());
}

TEST (WorkerThread, JoinIsHarmlessWithoutAThreadAndWhenRepeated)
{
    WorkerThread neverStarted ("test worker");
    EXPECT_NO_THROW (neverStarted.join());

    WorkerThread worker ("test worker");
    worker.start ([] {});
    EXPECT_NO_THROW (worker.join());
    EXPECT_NO_THROW (worker.join());
}
