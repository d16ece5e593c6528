// The heap of the command-line scanner: the C library's own allocator, set
// up before main so that the memory a scan fills lies in one region marked
// for the kernel's transparent huge pages.
//
// A scan of 100 000 files touches about 2 300 fresh pages (its folder tree,
// the collectors' tables, the sorted lists and their texts, the write
// buffers), and in a virtual machine each first touch costs a fault of ten
// microseconds or more: a tenth of the whole scan, which a bare walk of the
// same tree does not pay. Backed by 2 MiB pages the same memory faults a few
// times; the scan takes about 0.23 s instead of 0.26 s there.
//
// The desktop program gets the same from jemalloc (HugePageHeap.cpp). Here
// the C library's heap does better: with jemalloc the scanner still faulted
// 1 650 times (its size classes spread the tree's growing vectors and the
// tables over extents of their own) and peaked 8 MiB higher, and it loads
// one more library at every start.
//
// Debian's kernels back only memory marked with madvise(MADV_HUGEPAGE) with
// huge pages. The C library marks its heap only when told before the program
// is loaded (glibc.malloc.hugetlb), so this marks it from inside:
// - one heap for every thread (M_ARENA_MAX 1): the walk's threads would each
//   get a heap of their own, unmarked; each keeps its cache of small blocks;
// - blocks up to 32 MiB from the heap instead of mappings of their own
//   (M_MMAP_THRESHOLD), freed memory kept for reuse (M_TRIM_THRESHOLD);
// - the heap grown at once by 256 MiB of address space (M_TOP_PAD), which
//   is then marked. Only the pages touched take memory, as before; past
//   those 256 MiB the heap grows unmarked, as it would without this.
// - the rest of the 2 MiB block the heap has reached is taken and never
//   freed: the kernel gives a huge page only to a whole aligned block of a
//   marked region, so the heap's next block starts on a boundary. That costs
//   address space only (less than 2 MiB) and the one page already touched.
//
// If any step finds the heap other than expected (no room to grow it, a
// block not taken from its end) the scanner runs with the heap as it is; a
// kernel that makes huge pages always or never is not changed by the mark.
// Linked as an object of its own into each program that wants it, like the
// desktop's heap, and never into a sanitizer build.
#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>

namespace {

constexpr std::uintptr_t kHugePage = std::uintptr_t{2} << 20;
constexpr int kLargestFromHeap = 32 << 20;  // the C library's upper limit
constexpr int kKeepFreed = 1 << 30;
constexpr int kGrowBy = 256 << 20;
// A block larger than any the program has freed before main, so that it is
// cut from the heap's end.
constexpr std::size_t kProbe = 256 << 10;
// The bytes the allocator keeps in front of a block it hands out.
constexpr std::uintptr_t kBlockHeader = 16;

std::uintptr_t RoundUp(std::uintptr_t at) {
    return (at + kHugePage - 1) & ~(kHugePage - 1);
}

void MarkHeapForHugePages() {
    if (mallopt(M_ARENA_MAX, 1) == 0 || mallopt(M_MMAP_THRESHOLD, kLargestFromHeap) == 0 ||
        mallopt(M_TRIM_THRESHOLD, kKeepFreed) == 0 || mallopt(M_TOP_PAD, kGrowBy) == 0)
        return;
    // volatile: an allocation that is freed unused may be left out.
    void* volatile probe = std::malloc(kProbe);
    if (probe == nullptr)
        return;
    const auto at = reinterpret_cast<std::uintptr_t>(probe);
    std::free(probe);
    const auto end = reinterpret_cast<std::uintptr_t>(sbrk(0));
    const std::uintptr_t from = RoundUp(at + kBlockHeader);
    const std::uintptr_t to = end & ~(kHugePage - 1);
    // The probe lay in the heap's top part when the heap ends past it.
    if (at >= end || to <= from)
        return;
    if (madvise(reinterpret_cast<void*>(from), to - from, MADV_HUGEPAGE) != 0)
        return;
    // Up to the boundary, never freed (see above).
    void* volatile filler = std::malloc(from - at - kBlockHeader);
    (void)filler;
}

struct TMainHeapSetUp {
    TMainHeapSetUp() { MarkHeapForHugePages(); }
};

const TMainHeapSetUp setUp;

}  // namespace
