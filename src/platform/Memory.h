#pragma once
// Memory: what the process holds from the system. After a level is cleared the allocator
// keeps the freed pages of its objects and components for later, so a game that reloads
// levels grows by several megabytes per reload although its live heap does not; giving them
// back keeps the resident size flat across reloads.
namespace Memory
{
// Returns the free memory the allocator holds to the system. Costs a walk over the heap's
// free lists: call it at a level clear, not per frame.
void ReleaseFreed();
// The process's resident size in bytes, 0 when the system does not say.
long long ResidentBytes();
} // namespace Memory
