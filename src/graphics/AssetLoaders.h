#pragma once
// AssetLoaders: the loader threads of the renderer's asset tables. Each Start queues the
// load of one record; at most the thread limit run at once, on threads started as loads
// queue up and kept until Join, so threads exist only between a request and the next Join.
// - A load owns its one record until the main thread has waited for it (Wait) or for all
//   loads (Join); nothing here touches GL or the tables.
// - Wait on a load that no thread has taken yet runs it on the calling thread instead.
// - Start, Wait and Join are called from the main thread only; the destructor joins.
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <vector>

class AssetLoaders
{
public:
    explicit AssetLoaders(int maxThreads_);
    ~AssetLoaders();
    AssetLoaders(const AssetLoaders&) = delete;
    AssetLoaders& operator=(const AssetLoaders&) = delete;

    // Queues load for record (its key); a record has one load in its life.
    void Start(const void* record, std::function<void()> load);
    // Returns once the record's load has run (at once when it has none or it is done).
    void Wait(const void* record);
    // Every queued load runs, every thread is joined, and the list of loads empties.
    void Join();
    // True while the record's load has been started and not yet waited for or joined.
    bool Pending(const void* record) const;
    int MaxThreads() const { return maxThreads; }

private:
    enum class LoadState
    {
        Queued,
        Running,
        Done,
    };
    struct Load
    {
        std::function<void()> run;
        LoadState state = LoadState::Queued;
    };

    void Work(); // One thread's loop: queued loads until Join stops it
    // Runs entry's load with the lock released, then marks it done; lock is held on entry
    // and on return.
    void Run(std::unique_lock<std::mutex>& lock, Load& entry);

    mutable std::mutex mutex;                    // Guards everything below but maxThreads
    std::condition_variable changed;             // A load queued or done, or Join began
    std::unordered_map<const void*, Load> loads; // By record; nodes never move
    std::deque<const void*> queue;               // Queued records, oldest first
    std::vector<std::thread> threads;            // Started since the last Join
    int idle = 0;                                // Threads waiting for a load
    bool stopping = false;                       // Join has begun
    const int maxThreads;                        // Loads running at once, at most
};
