// Entry blocks; see entryblocks.h. Every block starts at a multiple of its size, so the block
// of a piece is found from the piece's address alone. A block counts its live pieces plus one
// for the thread that places into it; whoever brings the count to zero frees the block. Blocks
// are large so that the allocator's own cost of an aligned block (a page around its start)
// stays small beside it; only the part of a block that pieces have used is ever touched.
#include "items/entryblocks.h"

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <new>

namespace {

constexpr std::size_t kBlockSize = 1024 * 1024;  // also the alignment of every block
constexpr std::size_t kAlignment = 8;

struct Block {
    std::atomic<std::uint32_t> references;  // live pieces, plus one while a thread places here
    std::uint32_t used;                     // bytes given out after the header
};

constexpr std::size_t kHeader = (sizeof(Block) + kAlignment - 1) / kAlignment * kAlignment;
constexpr std::size_t kRoom = kBlockSize - kHeader;

std::size_t Rounded(std::size_t size, std::size_t unit)
{
    return (size + unit - 1) / unit * unit;
}

Block* NewBlock(std::size_t bytes)
{
    void* memory = std::aligned_alloc(kBlockSize, Rounded(bytes, kBlockSize));
    if (memory == nullptr)
        return nullptr;
    return new (memory) Block{{1}, 0};
}

void Drop(Block* block)
{
    if (block != nullptr && block->references.fetch_sub(1, std::memory_order_acq_rel) == 1) {
        block->~Block();
        std::free(block);
    }
}

char* PieceAt(Block* block, std::size_t offset)
{
    return reinterpret_cast<char*>(block) + kHeader + offset;
}

// The block this thread places into; handed back when the thread ends.
struct CurrentBlock {
    Block* block = nullptr;
    ~CurrentBlock() { Drop(block); }
};

thread_local CurrentBlock current;

}  // namespace

void* EntryBlockPlace(std::size_t size) noexcept
{
    size = Rounded(size == 0 ? 1 : size, kAlignment);
    if (size > kRoom / 4) {
        // A large piece (a long tree-view path) has a block of its own, given back with it.
        // The block's own reference is dropped at once: the piece is then the only one.
        Block* own = NewBlock(kHeader + size);
        if (own == nullptr)
            return nullptr;
        own->references.store(1, std::memory_order_relaxed);
        return PieceAt(own, 0);
    }
    Block* block = current.block;
    if (block == nullptr || block->used + size > kRoom) {
        Block* fresh = NewBlock(kBlockSize);
        if (fresh == nullptr)
            return nullptr;
        Drop(block);
        current.block = block = fresh;
    }
    void* piece = PieceAt(block, block->used);
    block->used += static_cast<std::uint32_t>(size);
    block->references.fetch_add(1, std::memory_order_relaxed);
    return piece;
}

void EntryBlockRelease(void* piece) noexcept
{
    if (piece == nullptr)
        return;
    auto address = reinterpret_cast<std::uintptr_t>(piece);
    Drop(reinterpret_cast<Block*>(address & ~static_cast<std::uintptr_t>(kBlockSize - 1)));
}
