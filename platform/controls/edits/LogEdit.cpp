#include "platform/controls/edits/LogEdit.h"

#include <QtCore/QMetaObject>
#include <QtGui/QFontDatabase>
#include <QtGui/QTextCursor>
#include <QtGui/QTextDocument>
#include <QtWidgets/QScrollBar>

#include <algorithm>

CLogEdit::CLogEdit(int chunksPerTurn, QWidget* parent)
    : QPlainTextEdit(parent)
    , m_chunksPerTurn(std::max(chunksPerTurn, 1))
    , m_decoder(QStringDecoder::Utf8)
{
    setReadOnly(true);
    // A log is never edited, so an undo history would only hold a second copy of it.
    setUndoRedoEnabled(false);
    setLineWrapMode(QPlainTextEdit::NoWrap);
    // Log lines line up in columns ("SENDING:   | ", "RECEIVING: | "), which only a fixed pitch keeps.
    setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
}

// Chunks still queued go with the control; a turn already posted is dropped by Qt together with
// the object it was posted to.
CLogEdit::~CLogEdit() = default;

void CLogEdit::AppendText(QByteArrayView text, bool scrollToEnd)
{
    if (text.isEmpty())
        return;
    std::lock_guard lock(m_queueLock);
    m_queue.push_back(Chunk{text.toByteArray(), scrollToEnd});
    if (m_turnRequested)
        return;
    m_turnRequested = true;
    // Posting is safe from any thread and returns at once.
    QMetaObject::invokeMethod(this, &CLogEdit::ShowQueuedChunks, Qt::QueuedConnection);
}

void CLogEdit::ClearLog()
{
    {
        std::lock_guard lock(m_queueLock);
        m_queue.clear();
    }
    m_decoder.resetState();
    clear();
}

void CLogEdit::ShowQueuedChunks()
{
    std::deque<Chunk> batch;
    {
        std::lock_guard lock(m_queueLock);
        const auto count = std::min(m_queue.size(), static_cast<size_t>(m_chunksPerTurn));
        batch.insert(batch.end(), std::make_move_iterator(m_queue.begin()),
                     std::make_move_iterator(m_queue.begin() + static_cast<std::ptrdiff_t>(count)));
        m_queue.erase(m_queue.begin(), m_queue.begin() + static_cast<std::ptrdiff_t>(count));
        m_turnRequested = !m_queue.empty();
        if (m_turnRequested)
            QMetaObject::invokeMethod(this, &CLogEdit::ShowQueuedChunks, Qt::QueuedConnection);
    }
    for (const Chunk& chunk : batch)
        ShowChunk(chunk);
}

void CLogEdit::ShowChunk(const Chunk& chunk)
{
    const bool follow = chunk.scrollToEnd && ViewShowsEnd();
    const QString text = m_decoder(chunk.text);
    if (!text.isEmpty()) {
        QTextCursor end(document());
        end.movePosition(QTextCursor::End);
        end.insertText(text);
    }
    if (follow)
        verticalScrollBar()->setValue(verticalScrollBar()->maximum());
    emit TextAppended(chunk.text);
}

bool CLogEdit::ViewShowsEnd() const
{
    const QScrollBar* bar = verticalScrollBar();
    return bar->value() >= bar->maximum();
}
