#pragma once

#include <QtCore/QString>
#include <QtCore/QStringList>

struct CZmPlex;

// An opaque place in a list; null names no element.
struct ZmListPosition;
using POSITION = ZmListPosition*;

// A doubly linked list of texts whose nodes come from blocks of blockSize nodes. A position or
// index that names no element gives the list's empty text; the changeable form of that text is
// emptied again each time it is handed out.
class CZmStringList
{
public:
    explicit CZmStringList(int blockSize = 10);
    CZmStringList(const CZmStringList& other);
    CZmStringList& operator=(const CZmStringList& other);
    virtual ~CZmStringList();

    int GetCount() const;
    int GetSize() const;
    bool IsEmpty() const;

    // Head and tail of an empty list are the empty text.
    QString& GetHead();
    const QString& GetHead() const;
    QString& GetTail();
    const QString& GetTail() const;
    QString RemoveHead();
    QString RemoveTail();

    // Lists are added keeping their order.
    POSITION AddHead(const QString& text);
    void AddHead(const CZmStringList& list);
    void AddHead(const QStringList& list);
    POSITION AddTail(const QString& text);
    void AddTail(const CZmStringList& list);
    void AddTail(const QStringList& list);

    // A null position inserts at the head, respectively the tail.
    POSITION InsertBefore(POSITION position, const QString& text);
    POSITION InsertAfter(POSITION position, const QString& text);

    void RemoveAt(POSITION position);
    void RemoveAll();

    POSITION GetHeadPosition() const;
    POSITION GetTailPosition() const;
    // The text at the position, which then moves to the next (previous) element.
    QString& GetNext(POSITION& position);
    const QString& GetNext(POSITION& position) const;
    QString& GetPrev(POSITION& position);
    const QString& GetPrev(POSITION& position) const;
    QString& GetAt(POSITION position);
    const QString& GetAt(POSITION position) const;
    void SetAt(POSITION position, const QString& text);

    // Searches start after startAfter, or at the head when it is null.
    POSITION Find(const QString& text, POSITION startAfter = nullptr) const;
    POSITION FindNoCase(const QString& text, POSITION startAfter = nullptr) const;
    // Null when the index is out of range.
    POSITION FindIndex(int index) const;
    QString& FindStringIndex(int index);
    const QString& FindStringIndex(int index) const;

private:
    struct CNode;
    struct CFreeSlot;

    CNode* NewNode(CNode* prev, CNode* next, const QString& text);
    void FreeNode(CNode* node);
    POSITION FindFrom(POSITION startAfter, const QString& text, Qt::CaseSensitivity sensitivity) const;
    QString& EmptyText() const;

    CNode* m_head = nullptr;
    CNode* m_tail = nullptr;
    int m_count = 0;
    int m_blockSize;
    CZmPlex* m_blocks = nullptr;
    // Nodes carved from the blocks and not in use.
    CFreeSlot* m_free = nullptr;
    mutable QString m_empty;
};
