/*
 * Hands out blocks of memory behind handles, where a handle is the address of a small record that
 * owns the bytes. Two tables are kept in step: the set of live records, against which a handle is
 * checked before use, and a map from the start of each block's bytes to its record. Allocating,
 * growing and freeing update them, and boundedLength searches the map to cut a read short at the
 * end of a block.
 */
#include "glimra/platform/core/memory_block.h"

#include <cstring>
#include <map>
#include <memory>
#include <new>
#include <unordered_set>

#include "glimra/platform/core/kernel.h"

struct MemoryBlockObject {
  std::unique_ptr<uint8_t[]> bytes;
  DWORD size = 0;
  int locks = 0;
};

namespace {

struct BlockTable {
  std::unordered_set<MemoryBlockObject *> live;
  std::map<const uint8_t *, MemoryBlockObject *> byAddress;
};

BlockTable &blocks() {
  static BlockTable table;
  return table;
}

// Only looks the pointer up and never follows it, so a handle that was already freed can be asked
// about.
bool isLive(HGLOBAL block) { return block && blocks().live.count(block) != 0; }

// Room for size bytes (at least one, so that every block has an address).
std::unique_ptr<uint8_t[]> allocateBytes(DWORD size) {
  return std::unique_ptr<uint8_t[]>(new (std::nothrow) uint8_t[size ? size : 1]);
}

}  // namespace

namespace glimra::platform {

size_t boundedLength(const void *p, size_t wanted) {
  const auto *address = static_cast<const uint8_t *>(p);
  auto &byAddress = blocks().byAddress;
  // Steps back from the first block that starts after p to the last one starting at or before it,
  // the only block that could contain p.
  auto it = byAddress.upper_bound(address);
  if (it == byAddress.begin()) return wanted;
  --it;
  const MemoryBlockObject *block = it->second;
  size_t offset = static_cast<size_t>(address - it->first);
  // A block of size 0 still has an address, but none of its bytes may be read.
  if (offset == 0 && block->size == 0) return 0;
  if (offset >= block->size) return wanted;
  size_t left = block->size - offset;
  // At offset 90 of a block of 100, a wish for 30 bytes is cut to 10.
  return wanted < left ? wanted : left;
}

}  // namespace glimra::platform

HGLOBAL GlobalAlloc(UINT flags, DWORD size) {
  auto *block = new (std::nothrow) MemoryBlockObject;
  if (!block) return nullptr;
  block->bytes = allocateBytes(size);
  if (!block->bytes) {
    delete block;
    return nullptr;
  }
  block->size = size;
  if (flags & GMEM_ZEROINIT) std::memset(block->bytes.get(), 0, size);
  blocks().live.insert(block);
  blocks().byAddress[block->bytes.get()] = block;
  return block;
}

HGLOBAL GlobalReAlloc(HGLOBAL block, DWORD size, UINT flags) {
  if (!isLive(block)) return nullptr;
  if (flags & GMEM_MODIFY) return block;
  // Shrinking changes only the recorded size, so the address stays valid even while locked.
  if (size <= block->size) {
    block->size = size;
    return block;
  }
  // A locked block keeps its address unless the caller allows it to move.
  if (block->locks > 0 && !(flags & GMEM_MOVEABLE)) return nullptr;
  std::unique_ptr<uint8_t[]> bytes = allocateBytes(size);
  if (!bytes) return nullptr;
  DWORD kept = size < block->size ? size : block->size;
  std::memcpy(bytes.get(), block->bytes.get(), kept);
  if (size > kept && (flags & GMEM_ZEROINIT)) std::memset(bytes.get() + kept, 0, size - kept);
  // The old address must leave the map before the next line frees those bytes.
  blocks().byAddress.erase(block->bytes.get());
  block->bytes = std::move(bytes);
  block->size = size;
  blocks().byAddress[block->bytes.get()] = block;
  return block;
}

void *GlobalLock(HGLOBAL block) {
  if (!isLive(block)) return nullptr;
  ++block->locks;
  return block->bytes.get();
}

BOOL GlobalUnlock(HGLOBAL block) {
  if (!isLive(block) || block->locks == 0) return FALSE;
  --block->locks;
  // TRUE means that locks remain, so the last successful unlock returns FALSE.
  return block->locks > 0 ? TRUE : FALSE;
}

HGLOBAL GlobalFree(HGLOBAL block) {
  // Success returns null; a handle that isn't live comes back unchanged.
  if (!isLive(block)) return block;
  blocks().byAddress.erase(block->bytes.get());
  blocks().live.erase(block);
  delete block;
  return nullptr;
}

DWORD GlobalSize(HGLOBAL block) { return isLive(block) ? block->size : 0; }
