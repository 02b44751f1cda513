/*
 * Checks CFileNameVerify's naming rules and runs CShellFileOp on real files in temporary folders.
 * The fixture lays out a small tree for each test, and its run helper builds a new CShellFileOp
 * for each call, so successive calls in a test are linked by the files on disk and not by state in
 * the object. The last test drives the object directly, to cover the setups that Go must refuse.
 */
#include "testing/TestFiles.h"

#include "common/os/FileOperations.h"
#include "testing/TempAppData.h"

#include <QtCore/QDir>
#include <QtCore/QDirIterator>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

using testing_kit::readFile;
using testing_kit::writeFile;

namespace {

// Every file below the folder, relative to it.
QStringList filesBelow(const QString& folder)
{
    QStringList files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        files.append(QDir(folder).relativeFilePath(it.next()));
    files.sort();
    return files;
}

TEST(FileNameVerify, MakeUniqueNumbersTakenNames)
{
    QTemporaryDir dir;
    for (const char* name : {"report.txt", "report (1).txt", "notes"})
        writeFile(dir.filePath(QString::fromLatin1(name)));

    // With "report.txt" and "report (1).txt" both taken, the first free number is 2. A name that
    // already ends in a number gets a second one, "report (1) (1).txt", instead of being counted
    // up. ".txt" is refused and left as it is although no such file exists.
    const struct
    {
        const char* name;
        bool result;
        const char* expected;
    } cases[] = {
        {"report.txt", true, "report (2).txt"},
        {"notes", true, "notes (1)"},
        {"fresh.txt", true, "fresh.txt"},
        {".txt", false, ".txt"},
        {"report (1).txt", true, "report (1) (1).txt"},
    };
    for (const auto& c : cases) {
        QString name = QString::fromLatin1(c.name);
        EXPECT_EQ(CFileNameVerify::MakeUnique(dir.path(), name), c.result) << c.name;
        EXPECT_EQ(name, QString::fromLatin1(c.expected)) << c.name;
    }
}

TEST(FileNameVerify, MakeUniqueGivesUpAfterTheLastNumber)
{
    QTemporaryDir dir;
    writeFile(dir.filePath(QStringLiteral("full.txt")));
    // The plain name and the numbers up to the limit are taken, yet one number past the limit is
    // still handed out. The expected 1001 therefore also pins m_nMaxUniqueCount at 1000. Once 1001
    // is taken too, MakeUnique fails and must leave the name unchanged.
    for (int n = 1; n <= CFileNameVerify::m_nMaxUniqueCount; ++n)
        writeFile(dir.filePath(QStringLiteral("full (%1).txt").arg(n)));

    QString name = QStringLiteral("full.txt");
    EXPECT_TRUE(CFileNameVerify::MakeUnique(dir.path(), name));
    EXPECT_EQ(name, QStringLiteral("full (1001).txt"));

    writeFile(dir.filePath(name));
    name = QStringLiteral("full.txt");
    EXPECT_FALSE(CFileNameVerify::MakeUnique(dir.path(), name));
    EXPECT_EQ(name, QStringLiteral("full.txt"));
}

TEST(FileNameVerify, RemoveIllegalDropsReservedCharactersAndTrims)
{
    EXPECT_EQ(CFileNameVerify::RemoveIllegal(QStringLiteral(" a:b?c ")), QStringLiteral("abc"));
    // A digit stands between each two of the nine reserved characters, so a character left in or a
    // digit lost shows up in the result. The tab and the line feed sit at the ends.
    EXPECT_EQ(CFileNameVerify::RemoveIllegal(QStringLiteral("\t1\\2/3:4*5?6\"7<8>9|0\n")),
              QStringLiteral("1234567890"));
    EXPECT_EQ(CFileNameVerify::RemoveIllegal(QStringLiteral("x (1).txt")), QStringLiteral("x (1).txt"));
}

// googletest builds a new fixture object for each test, so each starts with its own folder.
// out/a.txt has the name of a.txt but other content, which lets a test tell whether it was
// overwritten.
class ShellFileOpTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        writeFile(path("a.txt"), "A");
        writeFile(path("b.txt"), "B");
        writeFile(path("tree/one.txt"), "1");
        writeFile(path("tree/sub/two.txt"), "2");
        writeFile(path("out/a.txt"), "old A");
    }

    QString path(const char* relative) const { return dir.filePath(QString::fromLatin1(relative)); }

    bool run(unsigned operation, unsigned flags, std::initializer_list<const char*> sources,
             std::initializer_list<const char*> destinations, int* result = nullptr)
    {
        CShellFileOp op;
        for (const char* source : sources)
            op.AddSourceFile(path(source));
        for (const char* destination : destinations)
            op.AddDestFile(path(destination));
        op.SetOperationFlags(operation, nullptr, flags);
        // Starts as false so that the check below proves Go has set it.
        bool started = false;
        const bool done = op.Go(&started, result);
        EXPECT_TRUE(started);
        return done;
    }

    QTemporaryDir dir;
};

TEST_F(ShellFileOpTest, CopiesMovesAndRenames)
{
    // The order matters: b.txt and tree are copied while they still have their first names, and
    // the last copy reads the file the move has made. Two sources with the one destination "out"
    // both go into that folder, while two destinations are paired with the sources in order. The
    // folders moved and pair do not exist before, so the operations have to create them.
    EXPECT_TRUE(run(CShellFileOp::Copy, 0, {"b.txt", "tree"}, {"out"}));
    EXPECT_TRUE(run(CShellFileOp::Move, 0, {"b.txt"}, {"moved/b2.txt"}));
    EXPECT_TRUE(run(CShellFileOp::Rename, 0, {"tree"}, {"renamed"}));
    EXPECT_TRUE(run(CShellFileOp::Copy, 0, {"a.txt", "moved/b2.txt"}, {"pair/x.txt", "pair/y.txt"}));
    EXPECT_EQ(filesBelow(dir.path()),
              (QStringList{"a.txt", "moved/b2.txt", "out/a.txt", "out/b.txt", "out/tree/one.txt",
                           "out/tree/sub/two.txt", "pair/x.txt", "pair/y.txt", "renamed/one.txt",
                           "renamed/sub/two.txt"}));
    // The content "B" proves that the second source went to the second destination.
    EXPECT_EQ(readFile(path("pair/y.txt")), QByteArray("B"));
}

TEST_F(ShellFileOpTest, TakenTargetFailsUnlessRenamedOnCollision)
{
    int result = 0;
    // Suppressing the questions is no leave to overwrite: without RenameOnCollision the taken name
    // makes the copy fail.
    EXPECT_FALSE(run(CShellFileOp::Copy, CShellFileOp::NoConfirmation | CShellFileOp::Silent, {"a.txt"}, {"out"},
                     &result));
    EXPECT_NE(result, 0);
    EXPECT_EQ(readFile(path("out/a.txt")), QByteArray("old A"));

    // result still holds the error of the copy above, so the 0 expected next shows that success
    // writes it as well.
    EXPECT_TRUE(run(CShellFileOp::Move, CShellFileOp::RenameOnCollision, {"a.txt"}, {"out"}, &result));
    EXPECT_EQ(result, 0);
    EXPECT_EQ(readFile(path("out/a.txt")), QByteArray("old A"));
    EXPECT_EQ(readFile(path("out/a (1).txt")), QByteArray("A"));
    EXPECT_FALSE(QFile::exists(path("a.txt")));
}

TEST_F(ShellFileOpTest, DeletesForGoodOrIntoTheTrash)
{
    // Has to exist before the delete with AllowUndo, as the trash is looked for below its data
    // folder.
    const testing_kit::TempAppData home;
    EXPECT_TRUE(run(CShellFileOp::Delete, 0, {"a.txt", "tree"}, {}));
    EXPECT_FALSE(QFileInfo::exists(path("a.txt")));
    EXPECT_FALSE(QFileInfo::exists(path("tree")));

    EXPECT_TRUE(run(CShellFileOp::Delete, CShellFileOp::AllowUndo, {"b.txt"}, {}));
    EXPECT_FALSE(QFileInfo::exists(path("b.txt")));
    // b.txt alone in the trash also shows that the deletes without AllowUndo did not pass through
    // it.
    EXPECT_EQ(filesBelow(home.dataHome() + QStringLiteral("/Trash/files")), QStringList{"b.txt"});

    int result = 0;
    EXPECT_FALSE(run(CShellFileOp::Delete, 0, {"missing.txt"}, {}, &result));
    EXPECT_NE(result, 0);
}

TEST_F(ShellFileOpTest, RunsOnlyWhenSetUpWithSourcesAndMatchingDestinations)
{
    // Each setup has one defect: no operation set, no source, an operation number that is not
    // accepted, a copy without a destination, and two sources against three destinations.
    const std::function<void(CShellFileOp&)> setups[] = {
        [](CShellFileOp& op) { op.AddSourceFile(QStringLiteral("x")); },
        [](CShellFileOp& op) { op.SetOperationFlags(CShellFileOp::Delete, nullptr, 0u); },
        [](CShellFileOp& op) {
            op.AddSourceFile(QStringLiteral("x"));
            op.SetOperationFlags(5, nullptr, 0u);
        },
        [](CShellFileOp& op) {
            op.AddSourceFile(QStringLiteral("x"));
            op.SetOperationFlags(CShellFileOp::Copy, nullptr, 0u);
        },
        [](CShellFileOp& op) {
            op.AddSourceFile(QStringLiteral("x"));
            op.AddSourceFile(QStringLiteral("y"));
            op.AddDestFile(QStringLiteral("1"));
            op.AddDestFile(QStringLiteral("2"));
            op.AddDestFile(QStringLiteral("3"));
            op.SetOperationFlags(CShellFileOp::Move, nullptr, false, false, false, true, true, false, false);
        },
    };
    for (size_t i = 0; i < std::size(setups); ++i) {
        CShellFileOp op;
        setups[i](op);
        // Starts as true so that the check below proves Go has cleared it.
        bool started = true;
        EXPECT_FALSE(op.Go(&started)) << i;
        EXPECT_FALSE(started) << i;
    }

    CShellFileOp op;
    op.AddSourceFile(path("a.txt"));
    op.SetOperationFlags(CShellFileOp::Delete, nullptr, 0u);
    // Had the source or the operation survived Reset, Go could still delete a.txt.
    op.Reset();
    EXPECT_TRUE(op.GetSourceFileList().isEmpty());
    EXPECT_FALSE(op.Go());
    EXPECT_TRUE(QFile::exists(path("a.txt")));
}

} // namespace
