// The command-line scanner's heap: the C library's allocator, marked for
// huge pages before main. The blocks a scan makes, on the walk's threads as
// on the main one, from a few hundred KiB to the tens of MiB of a large
// drive's lists, must lie in marked memory, or each of their pages costs a
// fault of its own.
#include <gtest/gtest.h>
#include <sys/mman.h>

#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include "tests/platform/HugePageMapping.h"

namespace {

std::string WhyMarksDoNotShow() {
#if !defined(CQ_HUGE_PAGE_HEAP)
    return "built without the huge-page heaps (a sanitizer build)";
#endif
    if (HugePageKernelMode().find("[madvise]") == std::string::npos)
        return "the kernel's huge pages are not in madvise mode";
    return {};
}

TEST(HugePageMainHeap, BlocksOfEveryThreadLieInMarkedMemory) {
    if (const std::string why = WhyMarksDoNotShow(); !why.empty())
        GTEST_SKIP() << why;
    const std::size_t kib = 1024;
    const std::vector<std::size_t> sizes{1 * kib * kib, 300 * kib, 12 * kib * kib, 30 * kib * kib};
    std::vector<std::vector<char>> mainBlocks, threadBlocks;
    // The first block after start: on the 2 MiB boundary the heap was
    // brought to, not in the unmarked part before it.
    for (std::size_t size : sizes)
        mainBlocks.emplace_back(size, 'm');
    std::thread([&] {
        for (std::size_t size : sizes)
            threadBlocks.emplace_back(size, 't');
    }).join();
    for (std::size_t i = 0; i < sizes.size(); ++i) {
        SCOPED_TRACE(sizes[i]);
        EXPECT_EQ(HugePageEligible(mainBlocks[i].data()), 1);
        EXPECT_EQ(HugePageEligible(threadBlocks[i].data()), 1);
    }
    // Memory nobody marked is not eligible: the flag read is the mark's.
    const std::size_t size = 8 * kib * kib;
    void* plain = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(plain, MAP_FAILED);
    static_cast<char*>(plain)[0] = 1;
    EXPECT_EQ(HugePageEligible(plain), 0);
    munmap(plain, size);
}

}  // namespace
