#pragma once
// StableVector<T>: an append-only sequence whose elements never move.
//
// Elements live in fixed-size chunks; a chunk, once allocated, stays where it is until the
// vector is destroyed, so a reference to an element stays valid across any number of
// appends. This is what lets a component create objects (or components of its own class)
// from inside its own Load or Update without pulling the ground from under itself or
// under the pass that is walking its pool.
//
// Guarantees:
// - Index order = append order; indices are dense from 0.
// - Clear() destroys every element in index order and keeps the allocated chunks, so the
//   capacity never shrinks (a level clear followed by a smaller level reuses the memory).
// - Capacity() is the largest of every Reserve(n) and every size reached: it only grows.
// - Index access is not range checked; use Size() first. A stale index after Clear() is
//   a programmer error.
#include <cassert>
#include <cstddef>
#include <memory>
#include <new>
#include <utility>
#include <vector>

template <typename T, int CHUNK_SHIFT = 8>
class StableVector
{
public:
    static constexpr int CHUNK_SIZE = 1 << CHUNK_SHIFT; // Elements per chunk

    StableVector() = default;
    ~StableVector() { Clear(); }
    StableVector(const StableVector&) = delete;
    StableVector& operator=(const StableVector&) = delete;

    int Size() const { return count; }
    bool Empty() const { return count == 0; }
    int Capacity() const { return capacity; }

    T& operator[](int i)
    {
        assert(i >= 0 && i < count && "StableVector index out of range");
        return *Slot(i);
    }
    const T& operator[](int i) const
    {
        assert(i >= 0 && i < count && "StableVector index out of range");
        return *const_cast<StableVector*>(this)->Slot(i);
    }

    // Makes room for n elements (allocates the chunks now); never shrinks.
    void Reserve(int n)
    {
        if (n <= capacity) return;
        while (static_cast<int>(chunks.size()) * CHUNK_SIZE < n) AllocateChunk();
        capacity = n;
    }

    template <typename... Args>
    T& EmplaceBack(Args&&... args)
    {
        if (count == static_cast<int>(chunks.size()) * CHUNK_SIZE) AllocateChunk();
        T* slot = Slot(count);
        new (slot) T(std::forward<Args>(args)...);
        ++count;
        if (count > capacity) capacity = count;
        return *slot;
    }

    // Destroys every element, in index order; the chunks stay allocated.
    void Clear()
    {
        for (int i = 0; i < count; ++i) Slot(i)->~T();
        count = 0;
    }

private:
    struct alignas(T) Storage
    {
        unsigned char bytes[sizeof(T)]; // Raw room for one element
    };

    T* Slot(int i)
    {
        Storage* chunk = chunks[static_cast<size_t>(i >> CHUNK_SHIFT)].get();
        return std::launder(reinterpret_cast<T*>(&chunk[i & (CHUNK_SIZE - 1)]));
    }

    void AllocateChunk() { chunks.emplace_back(new Storage[CHUNK_SIZE]); }

    std::vector<std::unique_ptr<Storage[]>> chunks; // Chunks never move once allocated
    int count = 0;                                  // Live elements
    int capacity = 0;                               // High-water mark of Reserve and Size
};
