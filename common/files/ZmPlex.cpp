/*
 * Allocates and frees chained blocks of raw memory, in which their owner builds and destroys the
 * elements.
 */
#include "common/files/ZmPlex.h"

#include <new>

CZmPlex* CZmPlex::Create(CZmPlex*& head, std::size_t count, std::size_t elementSize)
{
    void* memory = ::operator new(sizeof(CZmPlex) + count * elementSize);
    auto* block = new (memory) CZmPlex{head};
    head = block;
    return block;
}

void CZmPlex::FreeDataChain()
{
    CZmPlex* block = this;
    while (block) {
        // Read first, because the link lies inside the block being freed.
        CZmPlex* next = block->pNext;
        ::operator delete(block);
        block = next;
    }
}
