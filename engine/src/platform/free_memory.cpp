#include "platform/free_memory.h"

#include <cstdlib>  // names the C library (__GLIBC__)

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace VQ {

void chooseHeapPolicy()
{
#if defined(__GLIBC__)
    // A fixed threshold: left to itself the allocator raises it to the size
    // of each large block freed, and from then on serves blocks of that size
    // from the heap, whose freed pages it keeps. Pictures are blocks of a
    // mebibyte and more; smaller ones stay on the heap, where the frames'
    // own buffers come and go without a system call.
    mallopt(M_MMAP_THRESHOLD, 1024 * 1024);
    // The GL driver takes and frees again, at the heap's top, what it bins a
    // frame into: a few hundred KiB for a frame that changed little, some MiB
    // for thousands of quads. Trimmed back at the default 128 KiB, each frame
    // pays system calls, page faults, zeroed pages and a flush of every
    // core's address cache (the rasteriser's threads share the address
    // space). Loads hand their pages back explicitly (releaseFreeHeapPages),
    // so the top keeps only what frames reuse.
    mallopt(M_TRIM_THRESHOLD, 16 * 1024 * 1024);
#endif
}

void releaseFreeHeapPages()
{
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

}  // namespace VQ
