/*
 * Runs load functions on up to maxThreads worker threads, each load keyed by its record's address.
 * Start queues a load, Work takes loads from the front of the queue, and Wait returns once a given
 * one is done. One mutex guards the shared state and is released while a load runs. Console lines
 * from workers are held and printed later by Wait or Join.
 */
#include "graphics/AssetLoaders.h"

#include <algorithm>
#include <utility>

#include "core/Console.h"

AssetLoaders::AssetLoaders(int maxThreads_) : maxThreads(std::max(1, maxThreads_)) {}

AssetLoaders::~AssetLoaders() { Join(); }

void AssetLoaders::Start(const void* record, std::function<void()> load)
{
    std::lock_guard<std::mutex> lock(mutex);
    Load& entry = loads[record];
    entry.run = std::move(load);
    entry.state = LoadState::Queued;
    queue.push_back(record);
    started.push_back(record);
    // A new thread only while the queue is longer than the threads waiting for work.
    if (static_cast<int>(queue.size()) > idle && static_cast<int>(threads.size()) < maxThreads)
        threads.emplace_back(&AssetLoaders::Work, this);
    changed.notify_one();
}

void AssetLoaders::Wait(const void* record)
{
    std::unique_lock<std::mutex> lock(mutex);
    const auto found = loads.find(record);
    if (found == loads.end()) return;
    Load& entry = found->second;
    // A load that no worker has taken yet is run on the calling thread instead of waited for. Its
    // lines are not held, so they print directly.
    if (entry.state == LoadState::Queued)
    {
        queue.erase(std::find(queue.begin(), queue.end(), record));
        Run(lock, entry, false);
        return;
    }
    changed.wait(lock, [&entry] { return entry.state == LoadState::Done; });
    const std::vector<std::string> lines = std::move(entry.lines);
    entry.lines.clear();
    lock.unlock();
    Console::PrintHeld(lines);
}

// Expects the lock held and returns with it held. Unlocking around run() lets other loads proceed
// and lets a load call Start itself.
void AssetLoaders::Run(std::unique_lock<std::mutex>& lock, Load& entry, bool hold)
{
    entry.state = LoadState::Running;
    const std::function<void()> run = std::move(entry.run);
    lock.unlock();
    std::vector<std::string> lines;
    if (hold) Console::BeginHold(lines);
    run();
    if (hold) Console::EndHold();
    lock.lock();
    entry.lines = std::move(lines);
    entry.state = LoadState::Done;
}

void AssetLoaders::Join()
{
    {
        std::lock_guard<std::mutex> lock(mutex);
        stopping = true;
    }
    changed.notify_all();
    for (std::thread& thread : threads) thread.join();
    std::vector<std::string> lines;
    {
        std::lock_guard<std::mutex> lock(mutex);
        // Goes by start order, so the held lines print in the same order whichever thread finished
        // first.
        for (const void* record : started)
        {
            std::vector<std::string>& held = loads[record].lines;
            lines.insert(lines.end(), held.begin(), held.end());
        }
        threads.clear();
        loads.clear();
        started.clear();
        stopping = false;
    }
    Console::PrintHeld(lines);
}

bool AssetLoaders::Pending(const void* record) const
{
    std::lock_guard<std::mutex> lock(mutex);
    const auto found = loads.find(record);
    return found != loads.end() && found->second.state != LoadState::Done;
}

void AssetLoaders::Work()
{
    std::unique_lock<std::mutex> lock(mutex);
    for (;;)
    {
        if (!queue.empty())
        {
            Load& entry = loads[queue.front()];
            queue.pop_front();
            Run(lock, entry, true);
            changed.notify_all();
            continue;
        }
        // Checked only once the queue is empty, so Join lets queued loads finish before the
        // threads end.
        if (stopping) return;
        ++idle;
        changed.wait(lock);
        --idle;
    }
}
