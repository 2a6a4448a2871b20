#include "graphics/AssetLoaders.h"

#include <algorithm>

AssetLoaders::AssetLoaders(int maxThreads_) : maxThreads(std::max(1, maxThreads_)) {}

AssetLoaders::~AssetLoaders() { Join(); }

void AssetLoaders::Start(const void* record, std::function<void()> load)
{
    std::lock_guard<std::mutex> lock(mutex);
    Load& entry = loads[record];
    entry.run = std::move(load);
    entry.state = LoadState::Queued;
    queue.push_back(record);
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
    if (entry.state == LoadState::Queued)
    {
        queue.erase(std::find(queue.begin(), queue.end(), record));
        Run(lock, entry);
        return;
    }
    changed.wait(lock, [&entry] { return entry.state == LoadState::Done; });
}

void AssetLoaders::Run(std::unique_lock<std::mutex>& lock, Load& entry)
{
    entry.state = LoadState::Running;
    const std::function<void()> run = std::move(entry.run);
    lock.unlock();
    run();
    lock.lock();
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
    std::lock_guard<std::mutex> lock(mutex);
    threads.clear();
    loads.clear();
    stopping = false;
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
            Run(lock, entry);
            changed.notify_all();
            continue;
        }
        if (stopping) return;
        ++idle;
        changed.wait(lock);
        --idle;
    }
}
