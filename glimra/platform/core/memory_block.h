// Layer-internal view of memory blocks: how far a pointer into a block may be
// read, so that transfers of image data never run past the block.
#ifndef GLIMRA_PLATFORM_CORE_MEMORY_BLOCK_H
#define GLIMRA_PLATFORM_CORE_MEMORY_BLOCK_H

#include <cstddef>

namespace glimra::platform {

// wanted, or fewer when p lies inside a memory block that ends sooner.
size_t boundedLength(const void *p, size_t wanted);

}  // namespace glimra::platform

#endif
