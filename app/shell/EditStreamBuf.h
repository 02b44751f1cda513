#pragma once

#include "platform/controls/edits/LogEdit.h"

#include <QtCore/QByteArrayView>

#include <algorithm>
#include <cstring>
#include <memory>
#include <mutex>
#include <streambuf>

// A stream buffer that hands what is written to it to a log control, in chunks of at most
// BufferSize - 1 characters and at every line end, and each chunk also on to another buffer
// (the one the stream wrote to before). Any number of threads may write at once.
//
// Every write takes the lock, single characters included: the base class would put a single
// character straight into its put area without calling any virtual, and so without the lock, so
// this class keeps its put area to itself and shows the stream an empty one. The put area holds
// BufferSize - 2 characters, which leaves room for the one more character an overflow adds and a
// terminating zero. A chunk is handed over, and the put area emptied, under the lock, so two
// threads' text never mixes inside one chunk and a chunk is never torn.
template <class Elem, int BufferSize>
class basic_editstreambuf : public std::basic_streambuf<Elem>
{
    static_assert(sizeof(Elem) == 1, "the log control takes 8-bit text");
    static_assert(BufferSize >= 3, "room for one character, the overflow's and the zero");

public:
    using base_type = std::basic_streambuf<Elem>;
    using traits_type = typename base_type::traits_type;
    using int_type = typename base_type::int_type;

    static constexpr int kPutAreaSize = BufferSize - 2;

    basic_editstreambuf()
        : m_buffer(std::make_unique<Elem[]>(BufferSize))
        , m_put(m_buffer.get())
    {
    }
    ~basic_editstreambuf() override = default;
    basic_editstreambuf(const basic_editstreambuf&) = delete;
    basic_editstreambuf& operator=(const basic_editstreambuf&) = delete;

    // Connects the log control and the buffer every chunk also goes to; either may be null.
    // Both must stay alive until Detach or the next Attach.
    void Attach(CLogEdit* edit, base_type* next)
    {
        std::lock_guard lock(m_lock);
        m_edit = edit;
        m_next = next;
    }

    // Hands text still in the put area on to the next buffer, then forgets the control and the
    // next buffer. Under the lock, so no write is inside either of them when this returns.
    void Detach()
    {
        std::lock_guard lock(m_lock);
        if (m_next && m_put != m_buffer.get()) {
            m_next->sputn(m_buffer.get(), m_put - m_buffer.get());
            m_next->pubsync();
        }
        m_put = m_buffer.get();
        m_edit = nullptr;
        m_next = nullptr;
    }

    bool IsAttachedTo(const CLogEdit* edit) const
    {
        std::lock_guard lock(m_lock);
        return m_edit == edit;
    }

    base_type* Next() const
    {
        std::lock_guard lock(m_lock);
        return m_next;
    }

protected:
    // One character, or end-of-file to hand over what is there: the character goes into the put
    // area while it has room; a full area is handed over together with the character.
    int_type overflow(int_type c) override
    {
        std::lock_guard lock(m_lock);
        if (traits_type::eq_int_type(c, traits_type::eof()))
            HandOver(nullptr);
        else
            PutCharacter(traits_type::to_char_type(c));
        return traits_type::not_eof(c);
    }

    int sync() override
    {
        std::lock_guard lock(m_lock);
        HandOver(nullptr);
        return 0;
    }

    // A block: copied into the put area as it fits; a copied part that holds a line end hands
    // the text over at once; a full area is handed over with the next character.
    std::streamsize xsputn(const Elem* s, std::streamsize n) override
    {
        std::lock_guard lock(m_lock);
        std::streamsize taken = 0;
        while (taken < n) {
            const std::streamsize room = Room();
            if (room == 0) {
                PutCharacter(s[taken]);
                ++taken;
                continue;
            }
            const std::streamsize count = std::min(room, n - taken);
            std::memcpy(m_put, s + taken, static_cast<size_t>(count));
            m_put += count;
            if (std::memchr(s + taken, '\n', static_cast<size_t>(count)))
                HandOver(nullptr);
            taken += count;
        }
        return n;
    }

private:
    std::streamsize Room() const { return m_buffer.get() + kPutAreaSize - m_put; }

    // Lock held.
    void PutCharacter(Elem c)
    {
        if (Room() > 0)
            *m_put++ = c;
        else
            HandOver(&c);
    }

    // Lock held. Hands the put area, and the extra character when there is one, to the control
    // and the next buffer, and empties the area.
    void HandOver(const Elem* extra)
    {
        if (extra)
            *m_put++ = *extra;
        const std::streamsize length = m_put - m_buffer.get();
        *m_put = Elem(0);
        m_put = m_buffer.get();
        if (length == 0)
            return;
        const auto* text = reinterpret_cast<const char*>(m_buffer.get());
        if (m_edit)
            m_edit->AppendText(QByteArrayView(text, length), true);
        if (m_next) {
            m_next->sputn(m_buffer.get(), length);
            m_next->pubsync();
        }
    }

    mutable std::mutex m_lock;
    const std::unique_ptr<Elem[]> m_buffer;
    Elem* m_put;
    CLogEdit* m_edit = nullptr;
    base_type* m_next = nullptr;
};

using editstreambuf = basic_editstreambuf<char, 512>;

// The process's one log stream buffer. It is never freed: a thread may have taken it from
// std::cout just before the stream was given back, and may still be writing into it.
editstreambuf& LogStreamBuffer();
