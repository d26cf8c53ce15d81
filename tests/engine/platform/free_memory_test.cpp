#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "platform/free_memory.h"

namespace {

#if defined(__GLIBC__) && !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)

size_t heapBytes()
{
    return mallinfo2().arena;
}

// A frame of thousands of quads frees and takes again some MiB at the heap's
// top: they stay with the process between frames, and go back when a load
// asks.
TEST(HeapPolicy, AFrameSizedFreedTopStaysUntilALoadHandsItBack)
{
    VQ::chooseHeapPolicy();
    VQ::releaseFreeHeapPages();
    // Larger than any gap a trimmed heap keeps, so they grow its top.
    std::vector<void*> blocks;
    for (int i = 0; i < 64; ++i)
        blocks.push_back(std::malloc(64 * 1024));
    const size_t grown = heapBytes();
    for (auto it = blocks.rbegin(); it != blocks.rend(); ++it)
        std::free(*it);
    EXPECT_EQ(heapBytes(), grown);

    VQ::releaseFreeHeapPages();
    EXPECT_LT(heapBytes(), grown);
}

#endif

}  // namespace
