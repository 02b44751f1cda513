/*
 * Builds a small three-entry archive with libzip before each test and drives CZmZip through it:
 * listing, reading into memory, extracting to disk and failing to load. Entries are addressed by
 * their zero-based position in the archive, so the order in which the fixture writes them decides
 * the expected indexes. Every test also checks what the scripted prompt recorded, which separates
 * failures that are reported to the user from those told only by a return value.
 */
#include "common/files/ZmZip.h"
#include "testing/TestFiles.h"
#include "testing/ScriptedPrompt.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

#include <zip.h>

#include <utility>
#include <vector>

namespace {

using Entries = std::vector<std::pair<const char*, QByteArray>>;

using testing_kit::readFile;

class ZmZipTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        base = dir.filePath(QStringLiteral("base"));
        ASSERT_TRUE(QDir().mkpath(base));
        archive = dir.filePath(QStringLiteral("three.zip"));
        writeArchive(archive, entries);
    }

    // Static and void because the ASSERT macros return from the enclosing function; a fatal
    // failure during SetUp keeps the test body from running.
    static void writeArchive(const QString& path, const Entries& content)
    {
        int error = 0;
        zip_t* zip = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
        ASSERT_NE(zip, nullptr);
        for (const auto& [name, bytes] : content) {
            // The last argument 0 leaves the bytes owned by the caller. libzip reads them only in
            // zip_close, so the content must outlive that call.
            zip_source_t* source =
                zip_source_buffer(zip, bytes.constData(), static_cast<zip_uint64_t>(bytes.size()), 0);
            ASSERT_GE(zip_file_add(zip, name, source, ZIP_FL_ENC_UTF_8), 0);
        }
        ASSERT_EQ(zip_close(zip), 0);
    }

    // The sizes are 15, 12 and 0 bytes, and the tests below rely on these numbers.
    const Entries entries{
        {"readme.txt", QByteArray("Read me first.\n")},
        {"data/values.csv", QByteArray("1,2,3\n4,5,6\n")},
        {"empty.bin", QByteArray()},
    };
    testing_kit::ScriptedPrompt::Installation prompt = testing_kit::ScriptedPrompt::install();
    // Removes the folder and everything extracted into it when the fixture is destroyed.
    QTemporaryDir dir;
    QString base;
    QString archive;
};

TEST_F(ZmZipTest, ListsEntriesInOrder)
{
    CZmZip zip;
    ASSERT_TRUE(zip.LoadFile(archive, base));
    EXPECT_EQ(zip.GetFileCount(), 3u);

    QString name;
    EXPECT_EQ(zip.GetNextFile(name), 0) << "nothing is current before MoveFirstFile";
    EXPECT_EQ(zip.MoveFirstFile(), 1);
    QStringList names;
    std::vector<int> results;
    // The result tells whether another entry follows, not whether a name was delivered: the third
    // call still fills in "empty.bin" but returns 0. A loop that stops on 0 before using the name
    // would lose the last entry.
    for (int i = 0; i < 3; ++i) {
        results.push_back(zip.GetNextFile(name));
        names.append(name);
    }
    EXPECT_EQ(results, (std::vector<int>{1, 1, 0}));
    EXPECT_EQ(names, (QStringList{"readme.txt", "data/values.csv", "empty.bin"}));

    const ZIPENTRY entry = zip.GetItem(1);
    EXPECT_EQ(entry.index, 1);
    EXPECT_EQ(entry.name, QStringLiteral("data/values.csv"));
    EXPECT_EQ(entry.uncompressedSize, 12u);
    EXPECT_TRUE(entry.modifyTime.isValid());
    EXPECT_EQ(zip.GetFileUnCompSize(0), 15u);
    // Index 3 is one past the end and gives 0, the same size as the real but empty entry 2, so
    // size alone does not prove that an entry exists.
    EXPECT_EQ(zip.GetFileUnCompSize(3), 0u);
    EXPECT_TRUE(zip.GetItem(3).name.isEmpty());
    EXPECT_TRUE(prompt->asked().isEmpty());
}

TEST_F(ZmZipTest, ExtractsIntoABufferOnlyWhenItFits)
{
    CZmZip zip;
    ASSERT_TRUE(zip.LoadFile(archive, base));
    char buffer[32] = {};
    // A capacity equal to the entry's 12 bytes is enough; no room for a terminator is needed.
    EXPECT_EQ(zip.GetFileCont(1, buffer, 12), 12u);
    EXPECT_EQ(QByteArray(buffer, 12), QByteArray("1,2,3\n4,5,6\n"));

    // One byte short: the call returns 0 and leaves the buffer untouched instead of copying a
    // part.
    char small[11] = {};
    EXPECT_EQ(zip.GetFileCont(1, small, sizeof small), 0u);
    EXPECT_EQ(QByteArray(small, sizeof small), QByteArray(sizeof small, '\0'));
    EXPECT_EQ(zip.GetFileCont(7, buffer, sizeof buffer), 0u);
    EXPECT_TRUE(prompt->asked().isEmpty());
}

TEST_F(ZmZipTest, FindsNamesWithoutCaseButExtractsOnlyTheExactName)
{
    CZmZip zip;
    ASSERT_TRUE(zip.LoadFile(archive, base));
    EXPECT_TRUE(zip.FindItem(QStringLiteral("README.TXT")));
    EXPECT_TRUE(zip.FindItem(QStringLiteral("Data/Values.CSV")));
    EXPECT_FALSE(zip.FindItem(QStringLiteral("missing.txt")));

    const QString out = QDir(base).filePath(QStringLiteral("out.txt"));
    // A name that FindItem accepts can still fail here, and the refused call leaves no output file
    // behind.
    EXPECT_FALSE(zip.UnzipToPath(QStringLiteral("README.TXT"), QStringLiteral("out.txt")));
    EXPECT_FALSE(QFile::exists(out));
    EXPECT_TRUE(zip.UnzipToPath(QStringLiteral("readme.txt"), QStringLiteral("out.txt")));
    EXPECT_EQ(readFile(out), QByteArray("Read me first.\n"));

    // Relative destinations lie below the base folder, absolute ones where they say.
    EXPECT_TRUE(zip.UnzipToFile(1, QStringLiteral("tables/values.csv")));
    EXPECT_EQ(readFile(QDir(base).filePath(QStringLiteral("tables/values.csv"))), QByteArray("1,2,3\n4,5,6\n"));
    const QString absolute = dir.filePath(QStringLiteral("elsewhere.bin"));
    // Extracting zero bytes counts as success.
    EXPECT_TRUE(zip.UnzipToFile(2, absolute));
    EXPECT_EQ(readFile(absolute), QByteArray());
    EXPECT_FALSE(zip.UnzipToFile(3, QStringLiteral("none.bin")));
    EXPECT_TRUE(prompt->asked().isEmpty());
}

TEST_F(ZmZipTest, ArchiveErrorsAreShownWithTheLibrarysText)
{
    const QString text = dir.filePath(QStringLiteral("notes.txt"));
    QFile file(text);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("just some text, long enough to be looked at as an archive\n");
    // Closing flushes the buffered text to disk before the archive code reads it.
    file.close();

    CZmZip zip;
    EXPECT_FALSE(zip.LoadFile(text, base));
    // Fatal, because front() on an empty list would be undefined.
    ASSERT_EQ(prompt->asked().size(), 1);
    EXPECT_EQ(prompt->asked().front().text, QStringLiteral("Not a zip archive"));
    EXPECT_EQ(prompt->asked().front().type, 0x10u);
    EXPECT_EQ(prompt->asked().front().buttons, QStringList{"OK"});

    EXPECT_FALSE(zip.LoadFile(dir.filePath(QStringLiteral("missing.zip")), base));
    ASSERT_EQ(prompt->asked().size(), 2);
    EXPECT_FALSE(prompt->asked().back().text.isEmpty());

    // Without an archive nothing is found and nothing is said.
    QString name;
    EXPECT_EQ(zip.GetFileCount(), 0u);
    EXPECT_EQ(zip.MoveFirstFile(), 0);
    EXPECT_EQ(zip.GetNextFile(name), 0);
    EXPECT_FALSE(zip.FindItem(QStringLiteral("readme.txt")));
    EXPECT_EQ(prompt->asked().size(), 2);

    // The object stays usable.
    ASSERT_TRUE(zip.LoadFile(archive, base));
    EXPECT_EQ(zip.GetFileCount(), 3u);
    zip.CloseFile();
    EXPECT_EQ(zip.GetFileCount(), 0u);
    EXPECT_FALSE(zip.FindItem(QStringLiteral("readme.txt")));
}

} // namespace
