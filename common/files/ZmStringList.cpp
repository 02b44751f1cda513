/*
 * Keeps texts in a doubly linked list whose nodes are built by hand in memory blocks from CZmPlex.
 * NewNode takes a slot from the free chain and adds a block when the chain is empty; FreeNode
 * returns the slot, and RemoveAll releases the blocks together. The adding functions link the new
 * node to its neighbours themselves, and the removing ones must unlink a node before they call
 * FreeNode. A POSITION is a node's address in another type, so it stays valid while other elements
 * come and go, until its own is removed.
 */
#include "common/files/ZmStringList.h"

#include "common/files/ZmPlex.h"

#include <algorithm>
#include <new>

struct CZmStringList::CNode
{
    CNode* next;
    CNode* prev;
    QString text;
};

// What a node's memory holds while it waits in the free chain.
struct CZmStringList::CFreeSlot
{
    CFreeSlot* next;
};

namespace {

// A template because CNode is private to the list: a free function cannot name it, but the members
// can pass it in. A null position gives a null node, and the other way round.
template <class Node>
Node* nodeAt(POSITION position)
{
    return reinterpret_cast<Node*>(position);
}

template <class Node>
POSITION positionOf(Node* node)
{
    return reinterpret_cast<POSITION>(node);
}

} // namespace

CZmStringList::CZmStringList(int blockSize)
    : m_blockSize(std::max(blockSize, 1))
{
}

CZmStringList::CZmStringList(const CZmStringList& other)
    : m_blockSize(other.m_blockSize)
{
    AddTail(other);
}

CZmStringList& CZmStringList::operator=(const CZmStringList& other)
{
    // Assigning a list to itself must do nothing, as RemoveAll would empty the source before it is
    // copied. The target keeps its own block size.
    if (this != &other) {
        RemoveAll();
        AddTail(other);
    }
    return *this;
}

CZmStringList::~CZmStringList()
{
    RemoveAll();
}

CZmStringList::CNode* CZmStringList::NewNode(CNode* prev, CNode* next, const QString& text)
{
    if (!m_free) {
        CZmPlex* block = CZmPlex::Create(m_blocks, m_blockSize, sizeof(CNode));
        auto* memory = static_cast<CNode*>(block->data());
        // Runs backwards because each slot is put in front of the chain: with 3 slots the chain
        // ends up as 0, 1, 2, and nodes are handed out in memory order.
        for (int i = m_blockSize - 1; i >= 0; --i)
            m_free = new (&memory[i]) CFreeSlot{m_free};
    }
    CFreeSlot* slot = m_free;
    // The link must be read before the node is built, since both use the same memory.
    m_free = slot->next;
    slot->~CFreeSlot();
    ++m_count;
    // Sets only the new node's own links; the caller still has to point the neighbours, or m_head
    // and m_tail, at it.
    return new (slot) CNode{next, prev, text};
}

void CZmStringList::FreeNode(CNode* node)
{
    node->~CNode();
    m_free = new (node) CFreeSlot{m_free};
    // The last element gives all blocks back. The caller must have unlinked the node by now, so
    // that m_head is null; otherwise RemoveAll would destroy it a second time.
    if (--m_count == 0)
        RemoveAll();
}

void CZmStringList::RemoveAll()
{
    for (CNode* node = m_head; node;) {
        CNode* next = node->next;
        // FreeDataChain frees raw memory and runs no destructors, so each text has to be destroyed
        // here first.
        node->~CNode();
        node = next;
    }
    if (m_blocks)
        m_blocks->FreeDataChain();
    m_blocks = nullptr;
    // The free slots lie inside the blocks just released, so the chain must be dropped with them.
    m_free = nullptr;
    m_head = m_tail = nullptr;
    m_count = 0;
}

int CZmStringList::GetCount() const
{
    return m_count;
}

int CZmStringList::GetSize() const
{
    return m_count;
}

bool CZmStringList::IsEmpty() const
{
    return m_count == 0;
}

QString& CZmStringList::EmptyText() const
{
    // The list has one such object for all these calls, so clearing it also empties what a caller
    // wrote through an earlier reference.
    m_empty.clear();
    return m_empty;
}

QString& CZmStringList::GetHead()
{
    return m_head ? m_head->text : EmptyText();
}

const QString& CZmStringList::GetHead() const
{
    return m_head ? m_head->text : EmptyText();
}

QString& CZmStringList::GetTail()
{
    return m_tail ? m_tail->text : EmptyText();
}

const QString& CZmStringList::GetTail() const
{
    return m_tail ? m_tail->text : EmptyText();
}

QString CZmStringList::RemoveHead()
{
    if (!m_head)
        return {};
    CNode* node = m_head;
    // Copied before FreeNode, which destroys the node and its text.
    QString text = node->text;
    m_head = node->next;
    if (m_head)
        m_head->prev = nullptr;
    else
        m_tail = nullptr;
    // Comes after the relinking: for the only element m_head and m_tail are then both null, as
    // FreeNode needs.
    FreeNode(node);
    return text;
}

QString CZmStringList::RemoveTail()
{
    if (!m_tail)
        return {};
    CNode* node = m_tail;
    QString text = node->text;
    m_tail = node->prev;
    if (m_tail)
        m_tail->next = nullptr;
    else
        m_head = nullptr;
    FreeNode(node);
    return text;
}

POSITION CZmStringList::AddHead(const QString& text)
{
    CNode* node = NewNode(nullptr, m_head, text);
    if (m_head)
        m_head->prev = node;
    else
        m_tail = node;
    m_head = node;
    return positionOf(node);
}

POSITION CZmStringList::AddTail(const QString& text)
{
    CNode* node = NewNode(m_tail, nullptr, text);
    if (m_tail)
        m_tail->next = node;
    else
        m_head = node;
    m_tail = node;
    return positionOf(node);
}

// Both walk a counted number of elements, so a list may be added to itself.
void CZmStringList::AddHead(const CZmStringList& list)
{
    // Starts from the tail because each text goes in front of the one before: adding x, y to a
    // list holding a puts in y, then x, which gives x, y, a.
    POSITION position = list.GetTailPosition();
    for (int left = list.GetCount(); left > 0; --left)
        AddHead(list.GetPrev(position));
}

void CZmStringList::AddTail(const CZmStringList& list)
{
    POSITION position = list.GetHeadPosition();
    for (int left = list.GetCount(); left > 0; --left)
        AddTail(list.GetNext(position));
}

void CZmStringList::AddHead(const QStringList& list)
{
    // Backwards for the same reason as with the other list type.
    for (auto it = list.crbegin(); it != list.crend(); ++it)
        AddHead(*it);
}

void CZmStringList::AddTail(const QStringList& list)
{
    for (const QString& text : list)
        AddTail(text);
}

POSITION CZmStringList::InsertBefore(POSITION position, const QString& text)
{
    if (!position)
        return AddHead(text);
    CNode* old = nodeAt<CNode>(position);
    // The new node already points at both neighbours; what remains is to turn their links, or
    // m_head when it is now first, towards it.
    CNode* node = NewNode(old->prev, old, text);
    if (old->prev)
        old->prev->next = node;
    else
        m_head = node;
    old->prev = node;
    return positionOf(node);
}

POSITION CZmStringList::InsertAfter(POSITION position, const QString& text)
{
    if (!position)
        return AddTail(text);
    CNode* old = nodeAt<CNode>(position);
    CNode* node = NewNode(old, old->next, text);
    if (old->next)
        old->next->prev = node;
    else
        m_tail = node;
    old->next = node;
    return positionOf(node);
}

void CZmStringList::RemoveAt(POSITION position)
{
    if (!position)
        return;
    CNode* node = nodeAt<CNode>(position);
    // Each side is joined to the other, and at an end of the list m_head or m_tail takes the
    // neighbour's place. Removing the only element leaves both null.
    if (node->prev)
        node->prev->next = node->next;
    else
        m_head = node->next;
    if (node->next)
        node->next->prev = node->prev;
    else
        m_tail = node->prev;
    FreeNode(node);
}

POSITION CZmStringList::GetHeadPosition() const
{
    return positionOf(m_head);
}

POSITION CZmStringList::GetTailPosition() const
{
    return positionOf(m_tail);
}

QString& CZmStringList::GetNext(POSITION& position)
{
    if (!position)
        return EmptyText();
    CNode* node = nodeAt<CNode>(position);
    // Moved on before the text is returned, so a loop that kept the old position may remove that
    // element and still go on. After the last element the position is null, which ends the loop.
    position = positionOf(node->next);
    return node->text;
}

const QString& CZmStringList::GetNext(POSITION& position) const
{
    // The cast lets both forms share one body; the call changes the caller's position and at most
    // m_empty, not the elements.
    return const_cast<CZmStringList*>(this)->GetNext(position);
}

QString& CZmStringList::GetPrev(POSITION& position)
{
    if (!position)
        return EmptyText();
    CNode* node = nodeAt<CNode>(position);
    position = positionOf(node->prev);
    return node->text;
}

const QString& CZmStringList::GetPrev(POSITION& position) const
{
    return const_cast<CZmStringList*>(this)->GetPrev(position);
}

QString& CZmStringList::GetAt(POSITION position)
{
    return position ? nodeAt<CNode>(position)->text : EmptyText();
}

const QString& CZmStringList::GetAt(POSITION position) const
{
    return position ? nodeAt<CNode>(position)->text : EmptyText();
}

void CZmStringList::SetAt(POSITION position, const QString& text)
{
    if (position)
        nodeAt<CNode>(position)->text = text;
}

POSITION CZmStringList::FindFrom(POSITION startAfter, const QString& text, Qt::CaseSensitivity sensitivity) const
{
    // The starting element itself is not compared, so passing a hit back finds the next one. A
    // loop has to stop on null, since that would begin again at the head.
    CNode* node = startAfter ? nodeAt<CNode>(startAfter)->next : m_head;
    for (; node; node = node->next) {
        if (node->text.compare(text, sensitivity) == 0)
            return positionOf(node);
    }
    return nullptr;
}

POSITION CZmStringList::Find(const QString& text, POSITION startAfter) const
{
    return FindFrom(startAfter, text, Qt::CaseSensitive);
}

POSITION CZmStringList::FindNoCase(const QString& text, POSITION startAfter) const
{
    return FindFrom(startAfter, text, Qt::CaseInsensitive);
}

POSITION CZmStringList::FindIndex(int index) const
{
    if (index < 0 || index >= m_count)
        return nullptr;
    CNode* node = m_head;
    // Walks from the head, index 2 taking two steps, so going through a long list by index costs
    // far more than using GetNext.
    while (index-- > 0)
        node = node->next;
    return positionOf(node);
}

QString& CZmStringList::FindStringIndex(int index)
{
    // An index out of range needs no test here: FindIndex gives null, and GetAt turns that into
    // the empty text.
    return GetAt(FindIndex(index));
}

const QString& CZmStringList::FindStringIndex(int index) const
{
    return GetAt(FindIndex(index));
}
