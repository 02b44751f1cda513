#pragma once

#include <memory>

// The graph's annotations (labels, range markers) live in singly linked lists that own their
// elements: each element holds the next one, the list holds the first. Elements derive from
// CKChainLink<T>; the list of them is CKChainList<T>.
template <class T>
class CKChainList;

template <class T>
class CKChainLink
{
public:
    // The element after this one in its list; null for the last one or outside a list. Valid
    // while both stay in the list.
    T* GetNext() const { return m_next.get(); }

protected:
    CKChainLink() = default;
    // A copy is outside every list: it never takes the original's successor.
    CKChainLink(const CKChainLink&) {}
    CKChainLink& operator=(const CKChainLink&) { return *this; }
    ~CKChainLink() = default;

private:
    friend class CKChainList<T>;
    std::unique_ptr<T> m_next;
};

template <class T>
class CKChainList
{
public:
    CKChainList() = default;
    CKChainList(const CKChainList&) = delete;
    CKChainList& operator=(const CKChainList&) = delete;
    virtual ~CKChainList() { RemoveAll(); }

    // Appends the element and takes it over; answers it (null for a null element).
    T* Add(std::unique_ptr<T> element)
    {
        if (!element)
            return nullptr;
        std::unique_ptr<T>& link = m_tail ? m_tail->m_next : m_head;
        link = std::move(element);
        m_tail = link.get();
        ++m_count;
        return m_tail;
    }

    T* GetHead() const { return m_head.get(); }
    int GetCount() const { return m_count; }
    bool IsEmpty() const { return m_count == 0; }

    // The element at the position, or null outside the list.
    T* GetAt(int index) const
    {
        if (index < 0)
            return nullptr;
        T* element = m_head.get();
        for (; element && index > 0; --index)
            element = element->m_next.get();
        return element;
    }

    // The position of the element, or -1 when it is not in this list.
    int IndexOf(const T* element) const
    {
        int index = 0;
        for (const T* walk = m_head.get(); walk; walk = walk->m_next.get(), ++index) {
            if (walk == element)
                return index;
        }
        return -1;
    }

    // Unlinks and deletes the element at the position; a position outside the list removes
    // nothing.
    void RemoveAt(int index) { Remove(GetAt(index)); }

    // Unlinks and deletes the element (the next one takes its place); an element that is not
    // in this list is left alone. Answers whether it was removed.
    bool Remove(const T* element)
    {
        if (!element)
            return false;
        T* previous = nullptr;
        for (std::unique_ptr<T>* link = &m_head; *link; link = &(*link)->m_next) {
            if (link->get() == element) {
                std::unique_ptr<T> removed = std::move(*link);
                *link = std::move(removed->m_next);
                if (m_tail == element)
                    m_tail = previous;
                --m_count;
                return true;
            }
            previous = link->get();
        }
        return false;
    }

    // Deletes every element, one after the other rather than through a chain of destructors,
    // so that a long list cannot exhaust the stack.
    void RemoveAll()
    {
        while (m_head) {
            std::unique_ptr<T> first = std::move(m_head);
            m_head = std::move(first->m_next);
        }
        m_tail = nullptr;
        m_count = 0;
    }

private:
    std::unique_ptr<T> m_head;
    // The last element, where Add appends.
    T* m_tail = nullptr;
    int m_count = 0;
};
