#include "platform/controls/edits/LogEdit.h"
#include "platform/controls/tests/LogPieceRecorder.h"

#include <QtCore/QCoreApplication>

#include <gtest/gtest.h>

#include <memory>
#include <thread>
#include <vector>

using testing_kit::LogPieceRecorder;

TEST(LogEdit, IsReadOnlyAndShowsNothingUntilTheMainThreadRuns)
{
    CLogEdit edit(500);
    LogPieceRecorder log(edit);
    EXPECT_TRUE(edit.isReadOnly());

    edit.AppendText("first line\n");
    EXPECT_TRUE(edit.toPlainText().isEmpty());
    log.waitFor(1);
    EXPECT_EQ(edit.toPlainText(), "first line\n");
    ASSERT_EQ(log.pieces.size(), 1u);
    EXPECT_EQ(log.pieces[0], "first line\n");
}

// A piece may end inside a character: its last byte arrives with the next piece.
TEST(LogEdit, DecodesACharacterSplitAcrossPiecesOnce)
{
    CLogEdit edit(500);
    LogPieceRecorder log(edit);
    const QByteArray euro = QString(QChar(0x20AC)).toUtf8(); // three bytes
    edit.AppendText(QByteArray("price ") + euro.left(1));
    edit.AppendText(euro.mid(1, 1));
    edit.AppendText(euro.mid(2) + " 5\n");
    log.waitFor(3);

    EXPECT_EQ(edit.toPlainText(), QString("price ") + QChar(0x20AC) + " 5\n");
}

// The construction number bounds the pieces put into the view at one turn of the event loop;
// the rest follow at the next turns.
TEST(LogEdit, ShowsAtMostItsNumberOfPiecesPerTurn)
{
    CLogEdit edit(2);
    LogPieceRecorder log(edit);
    for (const char* piece : {"1\n", "2\n", "3\n", "4\n", "5\n"})
        edit.AppendText(piece);

    QCoreApplication::processEvents();
    EXPECT_EQ(log.pieces.size(), 2u);
    QCoreApplication::processEvents();
    EXPECT_EQ(log.pieces.size(), 4u);
    QCoreApplication::processEvents();
    EXPECT_EQ(edit.toPlainText(), "1\n2\n3\n4\n5\n");
}

TEST(LogEdit, PiecesOfManyThreadsArriveWholeAndInEachThreadsOrder)
{
    CLogEdit edit(500);
    LogPieceRecorder log(edit);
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

    ASSERT_EQ(log.pieces.size(), static_cast<size_t>(kThreads * kLines));
    std::vector<int> next(kThreads, 0);
    for (const QByteArray& piece : log.pieces) {
        const QList<QByteArray> parts = piece.trimmed().split(':');
        ASSERT_EQ(parts.size(), 2) << piece.constData();
        const int thread = parts[0].toInt();
        EXPECT_EQ(parts[1].toInt(), next[thread]) << "thread " << thread;
        next[thread] = parts[1].toInt() + 1;
    }
    EXPECT_EQ(edit.document()->blockCount(), kThreads * kLines + 1);
}

TEST(LogEdit, ClearLogDropsPiecesNotYetShown)
{
    CLogEdit edit(500);
    LogPieceRecorder log(edit);
    edit.AppendText("shown\n");
    log.waitFor(1);
    edit.AppendText("queued\n");

    edit.ClearLog();
    QCoreApplication::processEvents();
    EXPECT_TRUE(edit.toPlainText().isEmpty());
    EXPECT_EQ(log.pieces.size(), 1u);
}

// Pieces still queued when the control goes are dropped with it, never delivered to it.
TEST(LogEdit, DestroyedWithPiecesQueued)
{
    auto edit = std::make_unique<CLogEdit>(500);
    edit->AppendText("never shown\n");
    edit.reset();
    QCoreApplication::processEvents();
}
