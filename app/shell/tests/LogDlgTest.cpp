#include "app/shell/EditStreamBuf.h"
#include "app/shell/LogDlg.h"
#include "config/ZemiConfig.h"
#include "links/LinkTrace.h"
#include "platform/controls/edits/LogEdit.h"
#include "platform/controls/tests/LogChunkRecorder.h"
#include "testing/ResourceBundle.h"
#include "testing/Screenshots.h"
#include "testing/TempAppData.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtGui/QTextBlock>
#include <QtGui/QTextCursor>
#include <QtWidgets/QPushButton>

#include <gtest/gtest.h>

#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

using testing_kit::LogChunkRecorder;

namespace {

// A log window made as the main dialog makes it (created, hidden) over a string buffer that
// stands for the stream's previous target; its placement goes to a temporary configuration.
class LogDlgTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SetSession(QStringLiteral("ZEMI"));
        ASSERT_TRUE(QDir().mkpath(m_appData.appDataDir()));
        m_original = std::cout.rdbuf(&previous);
        dialog = std::make_unique<CLogDlg>();
        ASSERT_TRUE(dialog->Create());
        recorder = std::make_unique<LogChunkRecorder>(*dialog->LogControl());
    }

    void TearDown() override
    {
        recorder.reset();
        dialog.reset();
        std::cout.rdbuf(m_original);
        UninitializeConfig();
        SetSession(QString());
    }

    QString logText() const { return dialog->LogControl()->toPlainText(); }

    // A few turns of the main thread, enough to show every chunk already queued.
    static void runEvents()
    {
        for (int turn = 0; turn < 5; ++turn)
            QCoreApplication::processEvents();
    }

    std::stringbuf previous;
    std::unique_ptr<CLogDlg> dialog;
    std::unique_ptr<LogChunkRecorder> recorder;

private:
    testing_kit::TempAppData m_appData;
    std::streambuf* m_original = nullptr;
};

// Writers of whole lines of one letter each, started together.
void writeLines(std::vector<std::thread>& writers, const std::string& letters, int lines, int length)
{
    for (char letter : letters) {
        writers.emplace_back([=] {
            const std::string line = std::string(static_cast<size_t>(length), letter) + '\n';
            for (int i = 0; i < lines; ++i)
                std::cout << line;
        });
    }
}

} // namespace

TEST_F(LogDlgTest, StartsHiddenWithItsControlsAndIcon)
{
    const testing_kit::ScopedResourceBundle bundle;
    CLogDlg shown;
    ASSERT_TRUE(shown.Create());
    EXPECT_FALSE(shown.isVisible());
    EXPECT_NE(shown.findChild<CLogEdit*>("ctl1009"), nullptr);
    EXPECT_NE(shown.findChild<QPushButton*>("ctl1273"), nullptr);
    EXPECT_TRUE(shown.LogControl()->isReadOnly());
    EXPECT_FALSE(shown.windowIcon().isNull());
    EXPECT_FALSE(dialog->isVisible());
}

// The log takes all spare room; the scroll button sits under it on the left, OK on the right.
TEST_F(LogDlgTest, LogFillsTheWindowAboveTheButtonRow)
{
    std::cout << "SENDING:   | *RST\nRECEIVING: | OK\n";
    recorder->waitFor(1);
    dialog->resize(500, 300);
    testing_kit::saveScreenshot(*dialog, "log_window");

    const QRect log = dialog->LogControl()->geometry();
    const QRect scroll = dialog->findChild<QPushButton*>("ctl1273")->geometry();
    const QRect ok = dialog->findChild<QPushButton*>("ctl1")->geometry();
    EXPECT_EQ(log.topLeft(), QPoint(7, 7));
    EXPECT_EQ(log.right(), 500 - 8);
    EXPECT_GT(log.height(), 300 - 2 * 7 - 4 - scroll.height() - 2);
    EXPECT_GT(scroll.top(), log.bottom());
    EXPECT_EQ(scroll.left(), 7);
    EXPECT_EQ(ok.right(), 500 - 8);
    EXPECT_EQ(ok.bottom(), 300 - 8);
}

TEST_F(LogDlgTest, WordShowsAtTheFlushLineAtOnce)
{
    std::cout << "abc";
    runEvents();
    EXPECT_TRUE(logText().isEmpty());
    std::cout.flush();
    recorder->waitFor(1);
    EXPECT_EQ(logText(), "abc");

    std::cout << "def\n";
    recorder->waitFor(2);
    EXPECT_EQ(logText(), "abcdef\n");
    // The buffer the stream had before gets the same text.
    EXPECT_EQ(previous.str(), "abcdef\n");
}

TEST_F(LogDlgTest, LongTextComesInChunksOf511AndTheRestAtTheFlush)
{
    std::cout << std::string(2000, 'x');
    runEvents();
    std::vector<qsizetype> sizes;
    for (const QByteArray& chunk : recorder->chunks)
        sizes.push_back(chunk.size());
    EXPECT_EQ(sizes, (std::vector<qsizetype>{511, 511, 511}));

    std::cout.flush();
    recorder->waitFor(4);
    ASSERT_EQ(recorder->chunks.size(), 4u);
    EXPECT_EQ(recorder->chunks[3].size(), 467);
    EXPECT_EQ(logText().size(), 2000);
}

TEST_F(LogDlgTest, LinesOfTwoThreadsNeverMixInsideAChunk)
{
    std::vector<std::thread> writers;
    writeLines(writers, "AB", 1000, 40);
    for (std::thread& writer : writers)
        writer.join();
    recorder->waitFor(2000);

    ASSERT_EQ(recorder->chunks.size(), 2000u);
    for (const QByteArray& chunk : recorder->chunks) {
        ASSERT_EQ(chunk.size(), 41);
        EXPECT_EQ(chunk, QByteArray(40, chunk[0]) + '\n');
    }
}

TEST_F(LogDlgTest, CharacterSplitByAFullPutAreaShowsOnce)
{
    std::cout << std::string(510, 'a') << "\xC3\xA9" << std::flush;
    recorder->waitFor(2);
    EXPECT_EQ(logText(), QString(510, 'a') + QChar(0xE9));
}

TEST_F(LogDlgTest, TracesOfTheLinkReachTheLog)
{
    LinkTrace("x");
    recorder->waitFor(1);
    EXPECT_EQ(logText(), "x\n");
}

// Writers never wait for the main thread: with it busy elsewhere they all finish, and the log
// shows every line afterwards, each thread's in the order written.
TEST_F(LogDlgTest, WritersFinishWhileTheMainThreadIsBlocked)
{
    constexpr int kLines = 10000;
    const std::string letters = "ABCD";
    std::vector<std::thread> writers;
    for (char letter : letters) {
        writers.emplace_back([letter] {
            for (int i = 0; i < kLines; ++i)
                std::cout << (std::string(1, letter) + std::to_string(i) + '\n');
        });
    }
    // The main thread does not run events until every writer is done.
    for (std::thread& writer : writers)
        writer.join();

    recorder->waitFor(letters.size() * kLines);
    QTextDocument* log = dialog->LogControl()->document();
    ASSERT_EQ(log->blockCount(), static_cast<int>(letters.size()) * kLines + 1);
    std::vector<int> next(letters.size(), 0);
    for (QTextBlock line = log->begin(); line.isValid() && !line.text().isEmpty(); line = line.next()) {
        const auto writer = letters.find(line.text()[0].toLatin1());
        ASSERT_NE(writer, std::string::npos) << line.text().toStdString();
        EXPECT_EQ(line.text().mid(1).toInt(), next[writer]++);
    }
    EXPECT_EQ(next, std::vector<int>(letters.size(), kLines));
    EXPECT_EQ(previous.str().size(), static_cast<size_t>(log->characterCount() - 1));
}

TEST_F(LogDlgTest, DestroyedWindowGivesTheStreamBack)
{
    std::cout << "pending";
    dialog.reset();
    EXPECT_EQ(std::cout.rdbuf(), &previous);
    // Text that waited in the log buffer went on; later text goes straight to the buffer.
    std::cout << " later\n";
    EXPECT_EQ(previous.str(), "pending later\n");
}

// A second log window takes the stream over; the first one's end leaves it with the second.
TEST_F(LogDlgTest, SecondWindowTakesTheStreamOver)
{
    auto second = std::make_unique<CLogDlg>();
    ASSERT_TRUE(second->Create());
    LogChunkRecorder secondRecorder(*second->LogControl());
    dialog.reset();

    std::cout << "to the second\n";
    secondRecorder.waitFor(1);
    EXPECT_EQ(second->LogControl()->toPlainText(), "to the second\n");
    EXPECT_EQ(previous.str(), "to the second\n");

    second.reset();
    EXPECT_EQ(std::cout.rdbuf(), &previous);
}

TEST_F(LogDlgTest, ScrollButtonPutsTheCaretAfterTheLastCharacter)
{
    for (int i = 0; i < 200; ++i)
        std::cout << "line " << i << std::endl;
    recorder->waitFor(200);
    CLogEdit* log = dialog->LogControl();
    log->moveCursor(QTextCursor::Start);

    dialog->findChild<QPushButton*>("ctl1273")->click();
    EXPECT_EQ(log->textCursor().position(), log->document()->characterCount() - 1);
    EXPECT_TRUE(log->textCursor().atEnd());
}

TEST_F(LogDlgTest, OkHidesTheWindowAndKeepsTheLog)
{
    dialog->show();
    std::cout << "kept\n";
    recorder->waitFor(1);
    dialog->findChild<QPushButton*>("ctl1")->click();
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(std::cout.rdbuf(), static_cast<std::streambuf*>(&LogStreamBuffer()));
    std::cout << "still logged\n";
    recorder->waitFor(2);
    EXPECT_EQ(logText(), "kept\nstill logged\n");
}
