#pragma once

#include <cstddef>

// A chain of raw memory blocks: each block is this header followed by its data. Blocks are
// allocated and freed whole; what lives in the data is the owner's business.
struct alignas(std::max_align_t) CZmPlex
{
    CZmPlex* pNext;

    void* data() { return this + 1; }

    // Allocates count * elementSize bytes of data, puts the block at the front of the chain
    // and returns it.
    static CZmPlex* Create(CZmPlex*& head, std::size_t count, std::size_t elementSize);
    // Frees this block and all that follow it.
    void FreeDataChain();
};
