// Entry blocks: pieces are aligned, never overlap, keep what was written into them while
// other pieces come and go on other threads, and large pieces stand alone.
#include "items/entryblocks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <thread>
#include <vector>

namespace {

struct Piece {
    unsigned char* at;
    std::size_t size;
    unsigned char fill;
};

// Places pieces of many sizes, releases every third at once, and checks the rest.
void Churn(int seed, std::vector<Piece>& kept)
{
    // Now and then a piece too large to share a block.
    const std::size_t sizes[] = {1, 7, 8, 66, 88, 200, 4096, 70000};
    for (int i = 0; i < 3000; ++i) {
        const std::size_t size = i % 500 == 0 ? 300000 : sizes[(i + seed) % 8];
        auto* at = static_cast<unsigned char*>(EntryBlockPlace(size));
        ASSERT_NE(at, nullptr) << "size " << size;
        ASSERT_EQ(reinterpret_cast<std::uintptr_t>(at) % 8, 0u) << "size " << size;
        const auto fill = static_cast<unsigned char>(i * 31 + seed);
        std::memset(at, fill, size);
        if (i % 3 == 0)
            EntryBlockRelease(at);
        else
            kept.push_back({at, size, fill});
    }
}

TEST(EntryBlocks, PiecesKeepTheirBytesAcrossThreads)
{
    std::vector<Piece> kept[4];
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([t, &kept] { Churn(t, kept[t]); });
    for (std::thread& thread : threads)
        thread.join();
    // Released on another thread than the one that placed them, after that thread has ended.
    for (int t = 0; t < 4; ++t) {
        for (const Piece& piece : kept[t]) {
            const unsigned char* begin = piece.at;
            const unsigned char* end = begin + piece.size;
            const unsigned char* wrong =
                std::find_if(begin, end, [&piece](unsigned char c) { return c != piece.fill; });
            ASSERT_EQ(wrong, end) << "thread " << t << " size " << piece.size << " byte " << (wrong - begin);
            EntryBlockRelease(piece.at);
        }
    }
    EntryBlockRelease(nullptr);
}

}  // namespace
