#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QByteArrayView>
#include <QtCore/QStringDecoder>
#include <QtWidgets/QPlainTextEdit>

#include <deque>
#include <memory>
#include <mutex>

// A read-only log view that takes 8-bit text (UTF-8) from any thread.
//
// AppendText may be called from any thread and never waits for the main thread: Qt allows a
// widget to be touched on the main thread only, and a caller on the main thread may hold a lock
// that a writer on another thread is waiting for. Each chunk is therefore queued and the main
// thread puts it into the view at its next turn of the event loop, in the order the chunks were
// queued. A chunk may end inside a UTF-8 character; the rest of it arrives with the next chunk,
// so the view decodes with state carried from chunk to chunk.
//
// The construction number is the most queued chunks the main thread puts into the view at one
// turn of its event loop. A flood of log lines from workers then reaches the view in batches
// between which the main thread keeps handling input and painting, instead of freezing until the
// whole backlog is in. Every chunk is kept: the view itself has no limit on its text.
class CLogEdit : public QPlainTextEdit
{
    Q_OBJECT

public:
    explicit CLogEdit(int chunksPerTurn, QWidget* parent = nullptr);
    ~CLogEdit() override;

    // Queues a chunk of UTF-8 text for the end of the log (a plain zero-terminated text converts
    // to the view). With scrollToEnd set, the view follows the new text when it showed the end
    // before, so a reader who scrolled back is not pulled away. Safe from any thread for as
    // long as the control exists; whoever may call it from another thread must stop doing so
    // before the control is destroyed.
    void AppendText(QByteArrayView text, bool scrollToEnd = true);

    // Empties the log, also of chunks queued but not yet shown.
    void ClearLog();

    int ChunksPerTurn() const { return m_chunksPerTurn; }

signals:
    // A chunk has just been put at the end of the view: its bytes as they were queued.
    void TextAppended(const QByteArray& chunk);

private:
    struct Chunk
    {
        QByteArray text;
        bool scrollToEnd = true;
    };

    // Runs on the main thread: puts up to m_chunksPerTurn queued chunks into the view and asks
    // for another turn when more are waiting.
    void ShowQueuedChunks();
    void ShowChunk(const Chunk& chunk);
    bool ViewShowsEnd() const;

    const int m_chunksPerTurn;
    // Guards the queue and the flag only; held for a push or a take, never while the view works.
    std::mutex m_queueLock;
    std::deque<Chunk> m_queue;
    bool m_turnRequested = false;
    // Used on the main thread only.
    QStringDecoder m_decoder;
};
