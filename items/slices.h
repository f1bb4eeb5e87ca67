// Module ITEMS: work on a large listing shared out among threads. The sort and the measuring
// of a listing of a million entries each take far longer on one thread than the read that
// feeds them; below some tens of thousands of entries a thread costs more to start than it
// saves, and everything runs on the caller's thread.
#pragma once

#include <algorithm>
#include <cstddef>
#include <system_error>
#include <thread>
#include <vector>

constexpr std::size_t kSlicedFrom = 32768;  // entries from which work is shared out
constexpr unsigned kMaxSlices = 8;

// How many slices `count` entries are worked in: 1 below kSlicedFrom, else one per core up
// to kMaxSlices, none of fewer than kSlicedFrom / 2 entries.
inline unsigned SlicesFor(std::size_t count)
{
    if (count < kSlicedFrom)
        return 1;
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    return static_cast<unsigned>(std::min<std::size_t>({cores, kMaxSlices, count / (kSlicedFrom / 2)}));
}

// Calls work(slice, begin, end) for `slices` consecutive slices of [0, count), each on a
// thread of its own but the first, which runs on the caller's; a slice no thread can be had
// for runs on the caller's too. Returns when every slice is done.
template <typename Work> void ForSlices(std::size_t count, unsigned slices, Work work)
{
    slices = std::max(1u, slices);
    const std::size_t size = (count + slices - 1) / slices;
    std::vector<std::thread> helpers;
    std::vector<unsigned> leftOver;
    for (unsigned slice = 1; slice < slices; ++slice) {
        const std::size_t begin = std::min(count, slice * size);
        const std::size_t end = std::min(count, begin + size);
        try {
            helpers.emplace_back([&work, slice, begin, end] { work(slice, begin, end); });
        } catch (const std::system_error&) {
            leftOver.push_back(slice);
        }
    }
    work(0u, std::size_t{0}, std::min(count, size));
    for (unsigned slice : leftOver) {
        const std::size_t begin = std::min(count, slice * size);
        work(slice, begin, std::min(count, begin + size));
    }
    for (std::thread& helper : helpers)
        helper.join();
}
