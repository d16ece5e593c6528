#include "engine/LargestFiles.h"

#include <algorithm>
#include <limits>
#include <map>

#include "platform/DriveForm.h"

bool LargerFile(const TLargeFile& a, const TLargeFile& b) {
    if (a.Size != b.Size)
        return a.Size > b.Size;
    return a.Path < b.Path;
}

std::int64_t TLargestFiles::Core::Least() const {
    const std::int64_t aboveFloor =
        Floor == std::numeric_limits<std::int64_t>::max() ? Floor : Floor + 1;
    return Heap.size() < Capacity ? aboveFloor : std::max(aboveFloor, Heap.front().Size);
}

void TLargestFiles::Add(std::int64_t size, std::int64_t allocated, std::int64_t mtime,
                        std::uint32_t folder, std::string_view rawName) {
    if (!shared_) {
        if (core_.Capacity != 0 && core_.Wants(size))
            core_.Add(size, allocated, mtime, folder, rawName);
        return;
    }
    std::lock_guard<std::mutex> guard(shared_->Lock);
    Core& list = shared_->List;
    if (list.Capacity == 0 || !list.Wants(size))
        return;  // another thread's file got there first
    list.Add(size, allocated, mtime, folder, rawName);
    shared_->Least.store(list.Least(), std::memory_order_relaxed);
}

void TLargestFiles::Core::Add(std::int64_t size, std::int64_t allocated, std::int64_t mtime,
                              std::uint32_t folder, std::string_view rawName) {
    Pending& file = TakeSlot(size);
    file.Allocated = allocated;
    file.MTime = mtime;
    file.Folder = folder;
    file.Name.assign(rawName);
    Prune();
}

TLargestFiles::Pending& TLargestFiles::Core::TakeSlot(std::int64_t size) {
    std::uint32_t slot = 0;
    if (FreeSlots.empty()) {
        slot = static_cast<std::uint32_t>(Slots.size());
        Slots.emplace_back();
    } else {
        slot = FreeSlots.back();
        FreeSlots.pop_back();
    }
    if (Heap.empty() || size < Heap.front().Size)
        TopCount = 1;
    else if (size == Heap.front().Size)
        ++TopCount;
    Heap.push_back({size, slot});
    std::push_heap(Heap.begin(), Heap.end(), LaterOut);
    return Slots[slot];
}

void TLargestFiles::Core::DropSmallest() {
    const std::int64_t size = Heap.front().Size;
    while (!Heap.empty() && Heap.front().Size == size) {
        std::pop_heap(Heap.begin(), Heap.end(), LaterOut);
        FreeSlots.push_back(Heap.back().Slot);
        Heap.pop_back();
    }
    TopCount = Heap.empty() ? 0 : CountFrom(0, Heap.front().Size);
}

std::size_t TLargestFiles::Core::CountFrom(std::size_t i, std::int64_t size) const {
    // Every file of the smallest size is reached from the top through files
    // of that size: no file in a heap is smaller than the one above it.
    if (i >= Heap.size() || Heap[i].Size != size)
        return 0;
    return 1 + CountFrom(2 * i + 1, size) + CountFrom(2 * i + 2, size);
}

void TLargestFiles::Join(TLargestFiles& first) {
    if (!first.shared_) {
        first.shared_ = std::make_shared<Shared>(std::move(first.core_));
        first.shared_->Least.store(first.shared_->List.Least(), std::memory_order_relaxed);
    }
    shared_ = first.shared_;
}

// Sizes that Capacity larger files leave out go; then, while the files of
// the smallest size kept overflow the bound (Tied), that size is given up.
void TLargestFiles::Core::Prune() {
    while (!Heap.empty()) {
        const bool beaten = Heap.size() - TopCount >= Capacity;
        const bool overflowing = Heap.size() > Capacity + Tied;
        if (!beaten && !overflowing)
            return;
        if (!beaten)
            Floor = std::max(Floor, Heap.front().Size);
        DropSmallest();
    }
}

void TLargestFiles::Merge(TLargestFiles&& other) {
    if (shared_ && shared_ == other.shared_)
        return;  // its files are in this very list
    Core& mine = shared_ ? shared_->List : core_;
    mine.Merge(other.shared_ ? std::move(other.shared_->List) : std::move(other.core_));
    if (shared_)
        shared_->Least.store(mine.Least(), std::memory_order_relaxed);
}

void TLargestFiles::Core::Merge(Core&& other) {
    Floor = std::max(Floor, other.Floor);
    while (!Heap.empty() && Heap.front().Size <= Floor)
        DropSmallest();
    // The other list's sizes one after another, smallest first, and the
    // list pruned after each size: where a tie overflows, the floor it
    // leaves depends on when the list is pruned.
    std::vector<Kept> theirs = std::move(other.Heap);
    std::sort(theirs.begin(), theirs.end(),
              [](const Kept& a, const Kept& b) { return a.Size < b.Size; });
    for (std::size_t i = 0; i < theirs.size();) {
        const std::int64_t size = theirs[i].Size;
        const bool kept = size > Floor;
        for (; i < theirs.size() && theirs[i].Size == size; ++i)
            if (kept)
                TakeSlot(size) = std::move(other.Slots[theirs[i].Slot]);
        if (kept)
            Prune();
    }
    other.Heap.clear();
    other.TopCount = 0;
    other.Slots.clear();
    other.FreeSlots.clear();
}

std::vector<TLargeFile> TLargestFiles::Finish(const TFolderPath& folderPath,
                                              std::int64_t& floor) const {
    const Core& list = List();
    std::vector<TLargeFile> files;
    files.reserve(list.Heap.size());
    std::map<std::uint32_t, std::string> paths;
    for (const Kept& kept : list.Heap) {
        const Pending& f = list.Slots[kept.Slot];
        auto known = paths.find(f.Folder);
        if (known == paths.end())
            known = paths.emplace(f.Folder, folderPath(f.Folder)).first;
        files.push_back(
            {known->second + "\\" + EscapeName(f.Name), kept.Size, f.Allocated, f.MTime});
    }
    std::sort(files.begin(), files.end(), LargerFile);
    if (files.size() > list.Capacity)
        files.resize(list.Capacity);
    floor = list.Floor;
    return files;
}
