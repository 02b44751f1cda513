#include "app/shell/EditStreamBuf.h"
#include "platform/controls/tests/LogChunkRecorder.h"

#include <QtCore/QCoreApplication>

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

using testing_kit::LogChunkRecorder;

namespace {

// A stream over its own log buffer that feeds a log control and a string buffer behind it.
struct LogStreamFixture
{
    LogStreamFixture() { buffer.Attach(&edit, &next); }
    ~LogStreamFixture() { buffer.Detach(); }

    std::vector<qsizetype> chunkSizes() const
    {
        std::vector<qsizetype> sizes;
        for (const QByteArray& chunk : recorder.chunks)
            sizes.push_back(chunk.size());
        return sizes;
    }

    CLogEdit edit{500};
    LogChunkRecorder recorder{edit};
    std::stringbuf next;
    editstreambuf buffer;
    std::ostream stream{&buffer};
};

struct HandOverCase
{
    const char* name;
    std::function<void(std::ostream&)> write;
    std::vector<qsizetype> chunksBeforeFlush;
    std::vector<qsizetype> chunksAfterFlush;
};

// Runs the main thread long enough to show every chunk already queued, and a few turns more, so
// that a chunk that should not be there would show.
void showQueued(const LogChunkRecorder& recorder)
{
    for (int turn = 0; turn < 5; ++turn)
        QCoreApplication::processEvents();
}

} // namespace

// Text reaches the control at line ends, at a flush and when the put area is full (its 510
// characters with the one that did not fit), never character by character.
TEST(EditStreamBuf, HandsTextOverAtLineEndsFlushesAndFullAreas)
{
    const std::vector<HandOverCase> cases = {
        {"word without a line end", [](std::ostream& s) { s << "abc"; }, {}, {3}},
        {"word with a line end in one write", [](std::ostream& s) { s << "abc\n"; }, {4}, {4}},
        {"line end in the middle of a write", [](std::ostream& s) { s << "ab\ncd"; }, {5}, {5}},
        {"2000 characters", [](std::ostream& s) { s << std::string(2000, 'x'); }, {511, 511, 511},
         {511, 511, 511, 467}},
        {"exactly the put area", [](std::ostream& s) { s << std::string(510, 'x'); }, {}, {510}},
        {"single characters and endl", [](std::ostream& s) { s.put('a').put('b') << std::endl; }, {3},
         {3}},
        {"a number", [](std::ostream& s) { s << 12345; }, {}, {5}},
        {"single characters past the area",
         [](std::ostream& s) {
             for (int i = 0; i < 515; ++i)
                 s.put('c');
         },
         {511},
         {511, 4}},
    };
    for (const HandOverCase& c : cases) {
        SCOPED_TRACE(c.name);
        LogStreamFixture log;
        c.write(log.stream);
        showQueued(log.recorder);
        EXPECT_EQ(log.chunkSizes(), c.chunksBeforeFlush);
        log.stream.flush();
        showQueued(log.recorder);
        EXPECT_EQ(log.chunkSizes(), c.chunksAfterFlush);
        EXPECT_TRUE(log.stream.good());
        // The buffer behind gets the same text.
        EXPECT_EQ(log.next.str(), log.recorder.joined().toStdString());
    }
}

// The put area fills up inside a two-byte character: its first byte goes with the full area,
// the second with the flush, and the control shows the character once.
TEST(EditStreamBuf, CharacterSplitByAFullAreaShowsOnce)
{
    LogStreamFixture log;
    log.stream << std::string(510, 'a') << "\xC3\xA9" << std::flush;
    log.recorder.waitFor(2);

    EXPECT_EQ(log.chunkSizes(), (std::vector<qsizetype>{511, 1}));
    EXPECT_EQ(log.edit.toPlainText(), QString(510, 'a') + QChar(0xE9));
}

// Characters put one by one from several threads are all kept: each goes through the lock, none
// straight into a put area another thread is handing over.
TEST(EditStreamBuf, NoCharacterOfConcurrentSingleWritesIsLost)
{
    LogStreamFixture log;
    constexpr int kCount = 20000;
    auto putMany = [&log](char letter) {
        for (int i = 0; i < kCount; ++i)
            log.stream.put(letter);
    };
    std::thread a(putMany, 'A');
    std::thread b(putMany, 'B');
    a.join();
    b.join();
    log.stream.flush();
    log.recorder.waitFor(2 * kCount / 511 + 1);

    const QByteArray all = log.recorder.joined();
    EXPECT_EQ(all.count('A'), kCount);
    EXPECT_EQ(all.count('B'), kCount);
    for (const QByteArray& chunk : log.recorder.chunks)
        EXPECT_LE(chunk.size(), 511);
}

// Text still in the put area when the control is detached goes on to the buffer behind; after
// that the log buffer writes nowhere.
TEST(EditStreamBuf, DetachHandsPendingTextToTheBufferBehind)
{
    LogStreamFixture log;
    log.stream << "pending";
    log.buffer.Detach();
    EXPECT_EQ(log.next.str(), "pending");

    log.stream << "lost\n" << std::flush;
    showQueued(log.recorder);
    EXPECT_EQ(log.next.str(), "pending");
    EXPECT_TRUE(log.recorder.chunks.empty());
    EXPECT_TRUE(log.stream.good());
}
