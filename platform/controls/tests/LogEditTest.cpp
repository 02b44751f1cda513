#include "platform/controls/edits/LogEdit.h"

#include <QtCore/QCoreApplication>

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace {

// Every piece the control put into its view, in order.
struct PieceLog
{
    explicit PieceLog(CLogEdit& edit)
    {
        QObject::connect(&edit, &CLogEdit::TextAppended, &edit,
                         [this](const QByteArray& piece) { pieces.push_back(piece); });
    }
    std::vector<QByteArray> pieces;
};

// Runs the main thread's event loop until the log shows `count` pieces; each turn shows at least
// one queued piece, so the bound only stops a test whose pieces never come.
void showPieces(const PieceLog& log, size_t count)
{
    for (size_t turn = 0; turn <= count && log.pieces.size() < count; ++turn)
        QCoreApplication::processEvents();
}

} // namespace

TEST(LogEdit, IsReadOnlyAndShowsNothingUntilTheMainThreadRuns)
{
    CLogEdit edit(500);
    PieceLog log(edit);
    EXPECT_TRUE(edit.isReadOnly());

    edit.AppendText("first line\n");
    EXPECT_TRUE(edit.toPlainText().isEmpty());
    showPieces(log, 1);
    EXPECT_EQ(edit.toPlainText(), "first line\n");
    ASSERT_EQ(log.pieces.size(), 1u);
    EXPECT_EQ(log.pieces[0], "first line\n");
}

// A piece may end inside a character: its last byte arrives with the next piece.
TEST(LogEdit, DecodesACharacterSplitAcrossPiecesOnce)
{
    CLogEdit edit(500);
    PieceLog log(edit);
    const QByteArray euro = QString(QChar(0x20AC)).toUtf8(); // three bytes
    edit.AppendText(QByteArray("price ") + euro.left(1));
    edit.AppendText(euro.mid(1, 1));
    edit.AppendText(euro.mid(2) + " 5\n");
    showPieces(log, 3);

    EXPECT_EQ(edit.toPlainText(), QString("price ") + QChar(0x20AC) + " 5\n");
}

// The construction number bounds the pieces put into the view at one turn of the event loop;
// the rest follow at the next turns.
TEST(LogEdit, ShowsAtMostItsNumberOfPiecesPerTurn)
{
    CLogEdit edit(2);
    PieceLog log(edit);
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
    PieceLog log(edit);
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
    showPieces(log, kThreads * kLines);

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
    PieceLog log(edit);
    edit.AppendText("shown\n");
    showPieces(log, 1);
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
