#pragma once
// AssetLoaders: the loader threads of the renderer's asset tables. Each Start queues the
// load of one record; at most the thread limit run at once, on threads started as loads
// queue up and kept until Join, so threads exist only between a request and the next Join.
// - A load owns its one record until the main thread has waited for it (Wait) or for all
//   loads (Join); nothing here touches GL or the tables.
// - Wait on a load that no thread has taken yet runs it on the calling thread instead.
// - Start, Wait and Join are called from the main thread only; the destructor joins.
// - A loader thread's console lines are held with its load and printed by the main thread:
//   by Wait for that load, by Join for the rest in the order the loads were started.
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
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
        std::vector<std::string> lines; // Console lines a loader thread held, not yet printed
    };

    void Work(); // One thread's loop: queued loads until Join stops it
    // Runs entry's load with the lock released, then marks it done; lock is held on entry
    // and on return. With hold the load's console lines stay in the entry.
    void Run(std::unique_lock<std::mutex>& lock, Load& entry, bool hold);

    mutable std::mutex mutex;                    // Guards everything below but maxThreads
    std::condition_variable changed;             // A load queued or done, or Join began
    std::unordered_map<const void*, Load> loads; // By record; nodes never move
    std::deque<const void*> queue;               // Queued records, oldest first
    std::vector<const void*> started;            // Records in the order of their Start since the last Join
    std::vector<std::thread> threads;            // Started since the last Join
    int idle = 0;                                // Threads waiting for a load
    bool stopping = false;                       // Join has begun
    const int maxThreads;                        // Loads running at once, at most
};
