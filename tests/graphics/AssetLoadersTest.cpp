// The loader threads: a bounded number run at once, a wait on a load no thread has taken
// runs it on the waiting thread, a wait on a running load returns after it ends, Join runs
// every queued load and joins, and the loads' console lines reach the sink on the main thread.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "core/Console.h"
#include "graphics/AssetLoaders.h"

namespace
{
// A door that loads wait at until the test opens it.
class Gate
{
public:
    void Pass()
    {
        std::unique_lock<std::mutex> lock(mutex);
        ++waiting;
        changed.notify_all();
        changed.wait(lock, [this] { return open; });
    }
    void WaitForOneWaiting()
    {
        std::unique_lock<std::mutex> lock(mutex);
        changed.wait(lock, [this] { return waiting > 0; });
    }
    void Open()
    {
        std::lock_guard<std::mutex> lock(mutex);
        open = true;
        changed.notify_all();
    }

private:
    std::mutex mutex;
    std::condition_variable changed;
    int waiting = 0;
    bool open = false;
};
} // namespace

TEST(AssetLoaders, RunsAtMostItsLimitAtOnceAndJoinRunsEveryLoad)
{
    constexpr int LIMIT = 3;
    constexpr int LOADS = 40;
    std::atomic<int> running{0}, most{0}, done{0};
    int records[LOADS] = {};
    AssetLoaders loaders(LIMIT);
    for (int& record : records)
    {
        loaders.Start(&record, [&] {
            const int now = ++running;
            int seen = most.load();
            while (now > seen && !most.compare_exchange_weak(seen, now))
            {
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            --running;
            ++done;
        });
    }
    loaders.Join();
    EXPECT_EQ(done.load(), LOADS);
    EXPECT_LE(most.load(), LIMIT);
    EXPECT_GT(most.load(), 1) << "the loads never overlapped";
    for (const int& record : records) EXPECT_FALSE(loaders.Pending(&record));
}

TEST(AssetLoaders, WaitRunsAQueuedLoadHereAndWaitsForARunningOne)
{
    Gate gate;
    int busy = 0, queued = 0, never = 0;
    std::thread::id queuedRanOn;
    std::atomic<bool> busyDone{false};
    AssetLoaders loaders(1);
    loaders.Start(&busy, [&] {
        gate.Pass();
        busyDone = true;
    });
    loaders.Start(&queued, [&] { queuedRanOn = std::this_thread::get_id(); });
    gate.WaitForOneWaiting();
    EXPECT_TRUE(loaders.Pending(&busy));

    // The only thread is held: the queued load runs on the waiting thread.
    loaders.Wait(&queued);
    EXPECT_EQ(queuedRanOn, std::this_thread::get_id());
    EXPECT_FALSE(loaders.Pending(&queued));

    // The running one: Wait returns only once it has ended.
    std::thread opener([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        gate.Open();
    });
    loaders.Wait(&busy);
    EXPECT_TRUE(busyDone.load());
    opener.join();
    loaders.Wait(&never); // No load: returns at once
    loaders.Join();
}

// Lines the sink was given, each with the thread that gave it.
struct SinkRecord
{
    std::vector<std::string> lines;
    std::vector<std::thread::id> threads;
};

TEST(AssetLoaders, LoaderLinesReachTheSinkOnTheMainThreadAtWaitOrJoinInStartOrder)
{
    SinkRecord sunk;
    std::mutex sinkMutex; // A line printed off the main thread must not race the record either
    Console::SetSink([&](const std::string& line) {
        std::lock_guard<std::mutex> lock(sinkMutex);
        sunk.lines.push_back(line);
        sunk.threads.push_back(std::this_thread::get_id());
    });
    Gate gate;
    std::atomic<int> printed{0};
    int first = 0, second = 0, third = 0, waited = 0, later = 0;
    {
        AssetLoaders loaders(3);
        // The first load ends last: Join still prints its lines first.
        loaders.Start(&first, [&] {
            gate.Pass();
            Console::FileNotFound("models/first.obj");
            Console::Error("Mesh not found");
            ++printed;
        });
        loaders.Start(&second, [&] {
            Console::FileNotFound("textures/second.png");
            ++printed;
        });
        loaders.Start(&third, [&] { ++printed; });
        loaders.Start(&waited, [&] {
            Console::Warning("waited for");
            ++printed;
        });
        gate.WaitForOneWaiting();
        while (printed.load() < 2) std::this_thread::yield(); // The second and third, on the other threads
        {
            std::lock_guard<std::mutex> lock(sinkMutex);
            EXPECT_TRUE(sunk.lines.empty()) << sunk.lines.front();
        }
        loaders.Wait(&waited);
        EXPECT_EQ(sunk.lines, std::vector<std::string>{"waited for"});
        gate.Open();
        loaders.Join();
        EXPECT_EQ(sunk.lines,
                  (std::vector<std::string>{"waited for", "Error | File : models/first.obj not found", "Mesh not found",
                                            "Error | File : textures/second.png not found"}));
        // A later batch starts from an empty list.
        loaders.Start(&later, [] { Console::Info("again"); });
        loaders.Join();
    }
    Console::SetSink({});
    ASSERT_EQ(sunk.lines.size(), 5u);
    EXPECT_EQ(sunk.lines.back(), "again");
    for (const std::thread::id& id : sunk.threads) EXPECT_EQ(id, std::this_thread::get_id());
}
