#pragma once
// Memory hooks of the application: the Lua interpreter, the sound library and the online kit get
// these as their memory functions, so all their memory comes from the program's allocator.
// Rules: any thread; each thread allocates small blocks from its own allocator slot; a block may be
// released on any thread. Failures return null and leave the caller's block valid.
#include <cstddef>

// A block of size bytes: below 64 KB from the calling thread's pool, to 512 KB - 1 from the shared
// pool, larger (or when the pool has nothing) straight from the system. Null on failure.
void* AppAlloc(size_t size);

// Returns a block to the allocator; null does nothing.
void AppFree(void* block);

// Moves a block to a new size keeping min(old, new) bytes; a null block allocates. On failure (or
// for a block the allocator did not hand out) returns null and leaves the old block untouched.
void* AppRealloc(void* block, size_t size);

// The Lua interpreter's memory function over the hooks: a new size of 0 releases with AppFree and
// returns null; anything else reallocates.
void* AppLuaAlloc(void* userData, void* block, size_t oldSize, size_t newSize);
