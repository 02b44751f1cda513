#include "platform/controls/edits/LogEdit.h"
#include "platform/controls/tests/LogChunkRecorder.h"

#include <QtCore/QCoreApplication>

#include <gtest/gtest.h>

#include <memory>
#include <thread>
#include <vector>

using testing_kit::LogChunkRecorder;

TEST(LogEdit, IsReadOnlyAndShowsNothingUntilTheMainThreadRuns)
{
    CLogEdit edit(500);
    LogChunkRecorder log(edit);
    EXPECT_TRUE(edit.isReadOnly());

    edit.AppendText("first line\n");
    EXPECT_TRUE(edit.toPlainText().isEmpty());
    log.waitFor(1);
    EXPECT_EQ(edit.toPlainText(), "first line\n");
    ASSERT_EQ(log.chunks.size(), 1u);
    EXPECT_EQ(log.chunks[0], "first line\n");
}

// A chunk may end inside a character: its last byte arrives with the next chunk.
TEST(LogEdit, DecodesACharacterSplitAcrossChunksOnce)
{
    CLogEdit edit(500);
    LogChunkRecorder log(edit);
    const QByteArray euro = QString(QChar(0x20AC)).toUtf8(); // three bytes
    edit.AppendText(QByteArray("price ") + euro.left(1));
    edit.AppendText(euro.mid(1, 1));
    edit.AppendText(euro.mid(2) + " 5\n");
    log.waitFor(3);

    EXPECT_EQ(edit.toPlainText(), QString("price ") + QChar(0x20AC) + " 5\n");
}

// The construction number bounds the chunks put into the view at one turn of the event loop;
// the rest follow at the next turns.
TEST(LogEdit, ShowsAtMostItsNumberOfChunksPerTurn)
{
    CLogEdit edit(2);
    LogChunkRecorder log(edit);
    for (const char* chunk : {"1\n", "2\n", "3\n", "4\n", "5\n"})
        edit.AppendText(chunk);

    QCoreApplication::processEvents();
    EXPECT_EQ(log.chunks.size(), 2u);
    QCoreApplication::processEvents();
    EXPECT_EQ(log.chunks.size(), 4u);
    QCoreApplication::processEvents();
    EXPECT_EQ(edit.toPlainText(), "1\n2\n3\n4\n5\n");
}

TEST(LogEdit, ChunksOfManyThreadsArriveWholeAndInEachThreadsOrder)
{
    CLogEdit edit(500);
    LogChunkRecorder log(edit);
    constexpr int kThreads = 4;
    constexpr int kLines = 2000;
    std::vector<std::thread> writers;
    for (int t = 0; t < kThreads; ++t) {
        writers.emplace_back([&edit, t] {
            for (int i = 0; i < kLines; ++i)
                edit.AppendText(QByteArray::number(t) + ':' + QByteArray::number(i) + '\n');
        });
    }
    for (std::thread& writer : writers)
        writer.join();
    log.waitFor(kThreads * kLines);

    ASSERT_EQ(log.chunks.size(), static_cast<size_t>(kThreads * kLines));
    std::vector<int> next(kThreads, 0);
    for (const QByteArray& chunk : log.chunks) {
        const QList<QByteArray> parts = chunk.trimmed().split(':');
        ASSERT_EQ(parts.size(), 2) << chunk.constData();
        const int thread = parts[0].toInt();
        EXPECT_EQ(parts[1].toInt(), next[thread]) << "thread " << thread;
        next[thread] = parts[1].toInt() + 1;
    }
    EXPECT_EQ(edit.document()->blockCount(), kThreads * kLines + 1);
}

TEST(LogEdit, ClearLogDropsChunksNotYetShown)
{
    CLogEdit edit(500);
    LogChunkRecorder log(edit);
    edit.AppendText("shown\n");
    log.waitFor(1);
    edit.AppendText("queued\n");

    edit.ClearLog();
    QCoreApplication::processEvents();
    EXPECT_TRUE(edit.toPlainText().isEmpty());
    EXPECT_EQ(log.chunks.size(), 1u);
}

// Chunks still queued when the control goes are dropped with it, never delivered to it.
// The queued text must not reach the destroyed field: under AddressSanitizer, as the tests run,
// that would be a use after free and fail the test.
TEST(LogEdit, DestroyedWithChunksQueued)
{
    auto edit = std::make_unique<CLogEdit>(500);
    edit->AppendText("never shown\n");
    edit.reset();
    QCoreApplication::processEvents();
}
