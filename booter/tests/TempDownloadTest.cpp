// A pending update in "TempDownload" of a temporary program folder, applied as the booter's first
// step: what moves, what stays, and what the program folder holds afterwards.
#include "booter/TempDownload.h"

#include "testing/FileSizeLimit.h"

#include <QtCore/QDir>
#include <QtCore/QDirIterator>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// A program folder "program/" with its "TempDownload/", and a file "outside" beside it, in a
// temporary folder of their own.
class UpdateFolders
{
public:
    // The modes are set explicitly because those that mkpath gives depend on the process's umask.
    // With a umask of 0002 the folders would be writable by the group, and the cases about foreign
    // write access would no longer start from a known state. The chain stops at the first step
    // that fails.
    UpdateFolders()
    {
        m_ready = m_root.isValid() && QDir().mkpath(program(QStringLiteral("TempDownload")))
            && setMode(program(QString()), 0755) && setMode(program(QStringLiteral("TempDownload")), 0755)
            && write(m_root.filePath(QStringLiteral("outside")), "outside's bytes", 0644);
    }

    bool ready() const { return m_ready; }
    // A path in the program folder.
    QString program(const QString& relative) const { return m_root.filePath(QStringLiteral("program/") + relative); }
    QString outside() const { return m_root.filePath(QStringLiteral("outside")); }

    // A file of the program folder, with the folders it needs (mode 0755).
    bool file(const QString& relative, const QByteArray& bytes, unsigned mode = 0644) const
    {
        const QString path = program(relative);
        // Only the file's immediate parent gets mode 0755, and it gets it on every call. A case
        // that wants another mode on that folder has to set it after its last file() there.
        return QDir().mkpath(QFileInfo(path).absolutePath()) && setMode(QFileInfo(path).absolutePath(), 0755)
            && write(path, bytes, mode);
    }
    bool folder(const QString& relative, unsigned mode = 0755) const
    {
        return QDir().mkpath(program(relative)) && setMode(program(relative), mode);
    }
    // `relative` is where the link is made and `target` what it points to, which need not exist.
    // The call fails if something already has the link's name.
    bool link(const QString& relative, const QString& target) const
    {
        return ::symlink(QFile::encodeName(target).constData(), QFile::encodeName(program(relative)).constData()) == 0;
    }
    // chmod follows a symbolic link, so for a link this changes the entry it points to.
    static bool setMode(const QString& path, unsigned mode)
    {
        return ::chmod(QFile::encodeName(path).constData(), mode) == 0;
    }

    QByteArray bytes(const QString& relative) const { return contentsOf(program(relative)); }
    // A file that cannot be opened reads as empty, just like an empty one. Comparing with text
    // that is not empty therefore proves that the file exists as well.
    static QByteArray contentsOf(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // The entry itself, a link not followed.
    bool exists(const QString& relative) const
    {
        struct stat entry{};
        // With lstat a link whose target is gone still counts as existing, which QFileInfo::exists
        // would deny.
        return ::lstat(QFile::encodeName(program(relative)).constData(), &entry) == 0;
    }
    bool isPlainFile(const QString& relative) const
    {
        struct stat entry{};
        // A link to a regular file is not a plain file here, since lstat reports the link itself.
        return ::lstat(QFile::encodeName(program(relative)).constData(), &entry) == 0 && S_ISREG(entry.st_mode);
    }
    unsigned mode(const QString& relative) const
    {
        struct stat entry{};
        // The mask drops the file type and keeps the permission bits with setuid, setgid and
        // sticky: 0100755 becomes 0755. A missing entry gives 0.
        return ::lstat(QFile::encodeName(program(relative)).constData(), &entry) == 0 ? entry.st_mode & 07777 : 0;
    }
    // Files the replacement wrote under a temporary name and left behind.
    QStringList leftoverTemporaries() const
    {
        QStringList found;
        // Hidden and System bring in dot files and broken links, so that a leftover cannot escape
        // the search by its name or kind. Linked folders are not entered.
        QDirIterator entries(program(QString()), QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                             QDirIterator::Subdirectories);
        while (entries.hasNext()) {
            const QString path = entries.next();
            if (QFileInfo(path).fileName().contains(QLatin1String(".update-")))
                found.append(path);
        }
        return found;
    }

private:
    static bool write(const QString& path, const QByteArray& bytes, unsigned mode)
    {
        // The flush makes a failed write show here and not unnoticed when the file is closed. The
        // mode comes last, so that neither the umask nor the mode of an existing file decides the
        // result.
        QFile target(path);
        return target.open(QIODevice::WriteOnly | QIODevice::Truncate) && target.write(bytes) == bytes.size()
            && target.flush() && setMode(path, mode);
    }

    // Removes the whole tree when it is destroyed, including whatever a case puts beside the
    // program folder.
    QTemporaryDir m_root;
    bool m_ready = false;
};

// One update from start to end: `prepare` builds the folders, the update runs, and `check` looks
// at what is left. The numbers are compared by runCases itself.
struct UpdateCase
{
    const char* name;
    std::function<bool(const UpdateFolders&)> prepare;
    // Counts files only: a file in a sub-folder adds one, the sub-folder itself nothing.
    int moved;
    // Each entry left behind is named in one line.
    int linesOnStandardError;
    std::function<void(const UpdateFolders&)> check;
    // The most a file may grow to while the update is applied (0: no limit): a write past it
    // fails part-way, as on a full disk.
    rlim_t fileSizeLimit = 0;
};

// Gives each case fresh folders, so the cases cannot affect one another. A failed assertion here
// leaves the function and skips the cases after it, while failed expectations let them go on.
void runCases(const std::vector<UpdateCase>& cases)
{
    for (const UpdateCase& c : cases) {
        SCOPED_TRACE(c.name);
        UpdateFolders folders;
        ASSERT_TRUE(folders.ready());
        ASSERT_TRUE(c.prepare(folders));
        // Lowered only after `prepare`, whose files may be larger than the limit, and held in an
        // optional because most cases run without one.
        std::optional<testing_kit::FileSizeLimit> limit;
        if (c.fileSizeLimit != 0) {
            limit.emplace(c.fileSizeLimit);
            ASSERT_TRUE(limit->lowered());
        }
        ::testing::internal::CaptureStderr();
        const int moved = ApplyPendingUpdate(folders.program(QString()));
        // Ends the capture, so the messages of the checks below reach the real standard error
        // again.
        const QString errors = QString::fromStdString(::testing::internal::GetCapturedStderr());
        // Lifted before anything is compared, so that the limit covers the update alone.
        limit.reset();
        EXPECT_EQ(moved, c.moved);
        EXPECT_EQ(errors.count(QLatin1Char('\n')), c.linesOnStandardError) << errors.toStdString();
        // Holds for every case, also those where the copy fails: a temporary file must not outlive
        // the update, neither in the program folder nor in "TempDownload".
        EXPECT_EQ(folders.leftoverTemporaries(), QStringList());
        c.check(folders);
    }
}

// Ends with a slash so that a file's name can be appended directly.
const QString kUpdate = QStringLiteral("TempDownload/");

// Files go only into folders that the program folder already has. Whatever does not fit, such as a
// missing sub-folder or a file and a folder of the same name, stays in "TempDownload" and costs
// one line on standard error.
TEST(PendingUpdate, MovesFilesIntoTheProgramFoldersOwnFolders)
{
    runCases({
        {"a file and a sub-folder's file, the sub-folder there",
         [](const UpdateFolders& f) {
             return f.file(kUpdate + "a.txt", "new a") && f.file(kUpdate + "sub/b.txt", "new b") && f.folder("sub")
                 && f.file("a.txt", "old a");
         },
         2, 0,
         [](const UpdateFolders& f) {
             EXPECT_EQ(f.bytes("a.txt"), "new a");
             EXPECT_EQ(f.bytes("sub/b.txt"), "new b");
             // With nothing left behind the update folder itself goes too.
             EXPECT_FALSE(f.exists("TempDownload"));
         }},
        {"the same, the sub-folder missing: it is not made",
         [](const UpdateFolders& f) { return f.file(kUpdate + "a.txt", "new a") && f.file(kUpdate + "sub/b.txt", "new b"); },
         1, 1,
         [](const UpdateFolders& f) {
             EXPECT_EQ(f.bytes("a.txt"), "new a");
             EXPECT_FALSE(f.exists("sub"));
             // The refused file keeps its place and bytes, while a.txt beside it has moved: one
             // entry that cannot move does not hold up the others.
             EXPECT_EQ(f.bytes(kUpdate + "sub/b.txt"), "new b");
             EXPECT_FALSE(f.exists(kUpdate + "a.txt"));
         }},
        {"new bytes and mode 0755 over an older file of mode 0644",
         [](const UpdateFolders& f) { return f.file(kUpdate + "a.txt", "new a", 0755) && f.file("a.txt", "older a, longer", 0644); },
         1, 0,
         [](const UpdateFolders& f) {
             // The old file has 15 bytes and the new one 5, so a remainder of the old text would
             // show if the file were overwritten without being cut.
             EXPECT_EQ(f.bytes("a.txt"), "new a");
             // The mode comes from the new file, not from the one it replaces.
             EXPECT_EQ(f.mode("a.txt"), 0755u);
         }},
        {"a file where the program folder has a folder of its name",
         [](const UpdateFolders& f) { return f.file(kUpdate + "lib", "a file") && f.file("lib/inside", "kept"); },
         0, 1,
         [](const UpdateFolders& f) {
             EXPECT_EQ(f.bytes("lib/inside"), "kept");
             EXPECT_EQ(f.bytes(kUpdate + "lib"), "a file");
         }},
        {"a folder where the program folder has a file of its name",
         [](const UpdateFolders& f) { return f.file(kUpdate + "notes/b.txt", "new b") && f.file("notes", "a file"); },
         0, 1,
         [](const UpdateFolders& f) {
             EXPECT_EQ(f.bytes("notes"), "a file");
             EXPECT_EQ(f.bytes(kUpdate + "notes/b.txt"), "new b");
         }},
    });
}

// A link in the update is left where it is, and a link in the program folder is not written
// through. Each case also looks at the far side of the link, where nothing may have changed.
TEST(PendingUpdate, NeitherFollowsNorMovesSymbolicLinks)
{
    runCases({
        {"a link to a file outside",
         [](const UpdateFolders& f) { return f.link(kUpdate + "a.txt", f.outside()); },
         0, 1,
         [](const UpdateFolders& f) {
             EXPECT_FALSE(f.exists("a.txt"));
             // The entry must still be the link itself, not a copy of the file it points to.
             EXPECT_FALSE(f.isPlainFile(kUpdate + "a.txt"));
             EXPECT_TRUE(f.exists(kUpdate + "a.txt"));
             EXPECT_EQ(UpdateFolders::contentsOf(f.outside()), "outside's bytes");
         }},
        {"a file whose destination is a link to a file outside",
         [](const UpdateFolders& f) { return f.file(kUpdate + "a.txt", "new a") && f.link("a.txt", f.outside()); },
         1, 0,
         [](const UpdateFolders& f) {
             // The link is replaced by a regular file. Had the update opened the destination and
             // written to it, the bytes would have ended up in "outside".
             EXPECT_TRUE(f.isPlainFile("a.txt"));
             EXPECT_EQ(f.bytes("a.txt"), "new a");
             EXPECT_EQ(UpdateFolders::contentsOf(f.outside()), "outside's bytes");
         }},
        {"a sub-folder whose destination is a link to a folder outside",
         [](const UpdateFolders& f) {
             return f.file(kUpdate + "sub/b.txt", "new b") && QDir().mkpath(f.outside() + "-folder")
                 && f.link("sub", f.outside() + "-folder");
         },
         0, 1,
         [](const UpdateFolders& f) {
             // A linked folder does not count as the program folder's own, so nothing may arrive
             // in the folder it points to.
             EXPECT_FALSE(QFileInfo::exists(f.outside() + "-folder/b.txt"));
             EXPECT_EQ(f.bytes(kUpdate + "sub/b.txt"), "new b");
         }},
        {"\"TempDownload\" a link to a folder with an update",
         [](const UpdateFolders& f) {
             // The real "TempDownload" has to go first, since a link cannot be made over an
             // existing folder. The linked folder holds a real file, so following the link would
             // have something to move.
             return QDir(f.program(kUpdate)).removeRecursively() && QDir().mkpath(f.outside() + "-update")
                 && QFile(f.outside()).copy(f.outside() + "-update/a.txt") && f.link("TempDownload", f.outside() + "-update");
         },
         0, 1,
         [](const UpdateFolders& f) {
             EXPECT_FALSE(f.exists("a.txt"));
             EXPECT_TRUE(QFileInfo::exists(f.outside() + "-update/a.txt"));
             EXPECT_TRUE(f.exists("TempDownload"));
         }},
        {"\"TempDownload\" a plain file",
         [](const UpdateFolders& f) { return QDir(f.program(kUpdate)).removeRecursively() && f.file("TempDownload", "a file"); },
         0, 1,
         [](const UpdateFolders& f) { EXPECT_EQ(f.bytes("TempDownload"), "a file"); }},
    });
}

// Write permission for the group or for others is enough to refuse an entry. On "TempDownload" it
// stops the whole update, on a sub-folder or a file only that entry.
TEST(PendingUpdate, TakesNothingThatOthersThanTheOwnerMayHaveWritten)
{
    runCases({
        {"\"TempDownload\" writable by others: one line for the whole update",
         [](const UpdateFolders& f) {
             // The mode is loosened last because file() sets the parent folder back to 0755. 0757
             // gives others the write bit and leaves the group without it, so this case tests that
             // bit alone.
             return f.file(kUpdate + "a.txt", "new a") && f.file(kUpdate + "sub/b.txt", "new b") && f.folder("sub")
                 && UpdateFolders::setMode(f.program(kUpdate), 0757);
         },
         0, 1,
         [](const UpdateFolders& f) {
             EXPECT_FALSE(f.exists("a.txt"));
             EXPECT_FALSE(f.exists("sub/b.txt"));
             EXPECT_TRUE(f.exists(kUpdate + "a.txt"));
         }},
        {"a file writable by the group, beside one that is not",
         [](const UpdateFolders& f) { return f.file(kUpdate + "a.txt", "new a", 0664) && f.file(kUpdate + "c.txt", "new c"); },
         1, 1,
         [](const UpdateFolders& f) {
             EXPECT_FALSE(f.exists("a.txt"));
             EXPECT_EQ(f.bytes(kUpdate + "a.txt"), "new a");
             // Its mode is the default 0644, which only the owner may write, so it moves although
             // its neighbour is refused.
             EXPECT_EQ(f.bytes("c.txt"), "new c");
         }},
        {"a sub-folder writable by others",
         [](const UpdateFolders& f) {
             // The matching folder exists in the program folder, so the open mode 0777 is the only
             // thing that can keep b.txt back.
             return f.file(kUpdate + "sub/b.txt", "new b") && f.folder("sub") && UpdateFolders::setMode(f.program(kUpdate + "sub"), 0777);
         },
         0, 1,
         [](const UpdateFolders& f) {
             EXPECT_FALSE(f.exists("sub/b.txt"));
             EXPECT_EQ(f.bytes(kUpdate + "sub/b.txt"), "new b");
         }},
    });
}

// Only root can give an entry to another user.
TEST(PendingUpdate, TakesNothingOfAnotherUser)
{
    // The effective user decides what chown allows, so that is the one asked for.
    if (::geteuid() != 0)
        GTEST_SKIP() << "giving a file to another user needs root";
    constexpr uid_t kNobody = 65534;
    // lchown changes the entry itself and would not touch the target of a link. Both owner and
    // group are given away.
    const auto giveAway = [](const QString& path) { return ::lchown(QFile::encodeName(path).constData(), kNobody, kNobody) == 0; };
    runCases({
        {"a file of another user, beside one of the owner",
         [&](const UpdateFolders& f) {
             // Only a.txt changes hands. Both files keep mode 0644, so the owner is the only
             // difference between the one that stays and the one that moves.
             return f.file(kUpdate + "a.txt", "new a") && f.file(kUpdate + "c.txt", "new c") && giveAway(f.program(kUpdate + "a.txt"));
         },
         1, 1,
         [](const UpdateFolders& f) {
             EXPECT_FALSE(f.exists("a.txt"));
             EXPECT_EQ(f.bytes(kUpdate + "a.txt"), "new a");
             EXPECT_EQ(f.bytes("c.txt"), "new c");
         }},
        {"\"TempDownload\" of another user",
         [&](const UpdateFolders& f) { return f.file(kUpdate + "a.txt", "new a") && giveAway(f.program(kUpdate)); },
         0, 1,
         [](const UpdateFolders& f) { EXPECT_FALSE(f.exists("a.txt")); }},
    });
}

TEST(PendingUpdate, AFileThatCannotBeCopiedStaysAndTheProgramFolderKeepsTheOldBytes)
{
    // The new file is larger than the process may write: its copy fails part-way.
    const QByteArray larger(64 * 1024, 'n');
    // The new file has 65536 bytes and the limit is 16384, so the copy can get through a quarter
    // of it at most. `prepare` runs before the limit is lowered and writes the file whole.
    runCases({
        {"a copy cut short as on a full disk",
         [&](const UpdateFolders& f) { return f.file(kUpdate + "a.txt", larger) && f.file("a.txt", "old a"); },
         0, 1,
         [&](const UpdateFolders& f) {
             // The old bytes survive only if the copy is made under another name and takes the
             // file's place once it is complete.
             EXPECT_EQ(f.bytes("a.txt"), "old a");
             // The source must not be shortened or removed, so that the update can be tried again.
             EXPECT_EQ(f.bytes(kUpdate + "a.txt"), larger);
         },
         16 * 1024},
    });
}

} // namespace
