// Movable memory blocks of the window-system layer, the store of every image
// and clipboard datum; they need no window or device.
#ifndef GLIMRA_PLATFORM_CORE_MEMORY_BLOCKS_H
#define GLIMRA_PLATFORM_CORE_MEMORY_BLOCKS_H

#include "glimra/platform/core/types.h"

// A block owns its bytes; its address stays the same while it is locked and
// until it is resized or freed. Sizes may exceed 64 KB.

constexpr UINT GMEM_FIXED = 0x0000;
constexpr UINT GMEM_MOVEABLE = 0x0002;
constexpr UINT GMEM_NOCOMPACT = 0x0010;
constexpr UINT GMEM_NODISCARD = 0x0020;
constexpr UINT GMEM_ZEROINIT = 0x0040;
constexpr UINT GMEM_MODIFY = 0x0080;
constexpr UINT GMEM_DISCARDABLE = 0x0100;
constexpr UINT GMEM_SHARE = 0x2000;
constexpr UINT GMEM_DDESHARE = 0x2000;
constexpr UINT GHND = GMEM_MOVEABLE | GMEM_ZEROINIT;
constexpr UINT GPTR = GMEM_FIXED | GMEM_ZEROINIT;

// A new block of size bytes (zero-filled with GMEM_ZEROINIT); null when the
// memory cannot be had.
HGLOBAL GlobalAlloc(UINT flags, DWORD size);
// The block resized to size bytes, contents kept up to the smaller size and
// added bytes zeroed with GMEM_ZEROINIT; null (block unchanged) on failure,
// for a null block, or when a locked block would have to move and flags lack
// GMEM_MOVEABLE. The handle stays the same; shrinking never moves the bytes.
HGLOBAL GlobalReAlloc(HGLOBAL block, DWORD size, UINT flags);
// The block's first byte, counting one more lock; null for a null block.
void *GlobalLock(HGLOBAL block);
// Drops one lock; TRUE while locks remain, FALSE when none is left.
BOOL GlobalUnlock(HGLOBAL block);
// Releases the block; null on success, the block itself when it is no live
// block (null or already freed).
HGLOBAL GlobalFree(HGLOBAL block);
// The block's size in bytes; 0 for a null block.
DWORD GlobalSize(HGLOBAL block);

#endif
