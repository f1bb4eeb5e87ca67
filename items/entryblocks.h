// The memory of listing entries: items and file records are placed one after another in
// blocks of 1 MiB instead of one allocation each. A listing of a million entries then costs
// no allocator header and no rounding per piece (about a sixth of its memory). Any thread may
// place and release a piece; a block goes back when the last piece in it is released and its
// thread has moved on to a new block. Used by items/item.cpp and items/fileitem.cpp.
#pragma once

#include <cstddef>

// Room for size bytes aligned to 8, or null when no memory is to be had. Pieces larger than
// a block's room get a block of their own.
void* EntryBlockPlace(std::size_t size) noexcept;
// Releases a piece EntryBlockPlace gave; nothing for null.
void EntryBlockRelease(void* piece) noexcept;
