/*
 * Checks the path and folder functions against real files in temporary folders, so the results
 * depend on the file system and on the rights of the user running them. Two helper classes change
 * something outside the test's own data, a file's deletability and an environment variable, and
 * undo it in their destructors. The fixtures build a fresh tree for each test, and treeOf turns
 * what is left on disk into a sorted list to compare. Where the machine cannot provide a
 * condition, the check is skipped instead of failing.
 */
#include "testing/TestFiles.h"

#include "common/files/ZEMIPaths.h"
#include "testing/TempAppData.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <optional>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/statfs.h>
#include <linux/magic.h>
#include <unistd.h>

using testing_kit::readFile;
using testing_kit::writeFile;

namespace {

// Every entry below the folder, relative to it.
QStringList treeOf(const QString& folder)
{
    // The iterator lists a symbolic link but does not descend into it, so a linked folder shows up
    // as one entry at most. Its order is unspecified, hence the sort before lists are compared.
    QStringList entries;
    const std::filesystem::path root(folder.toStdString());
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root))
        entries.append(QString::fromStdString(entry.path().lexically_relative(root).string()));
    entries.sort();
    return entries;
}

// A file that even root cannot delete: the immutable flag, or a read-only folder for other users.
class UndeletableFile
{
public:
    // Tries the immutable flag first. If that cannot be set, it takes the write permission from
    // the folder, because deleting a file needs write access to its folder and not to the file.
    // Root ignores permission bits, so for root the second way is not tried and holds() stays
    // false.
    explicit UndeletableFile(const QString& path)
        : m_path(path)
    {
        writeFile(path);
        // The descriptor stays open for the object's whole life: the destructor clears the flag
        // through it.
        m_descriptor = ::open(QFile::encodeName(path).constData(), O_RDONLY);
        int flags = 0;
        if (m_descriptor >= 0 && ::ioctl(m_descriptor, FS_IOC_GETFLAGS, &flags) == 0) {
            flags |= FS_IMMUTABLE_FL;
            m_immutable = ::ioctl(m_descriptor, FS_IOC_SETFLAGS, &flags) == 0;
        }
        if (!m_immutable && ::geteuid() != 0) {
            m_folder = QFileInfo(path).path();
            m_readOnlyFolder = QFile::setPermissions(*m_folder, QFile::ReadOwner | QFile::ExeOwner);
        }
    }

    // Has to run before the temporary folder is removed, or that removal would fail as well. The
    // flags are read again so that only the immutable bit changes.
    ~UndeletableFile()
    {
        if (m_immutable) {
            int flags = 0;
            ::ioctl(m_descriptor, FS_IOC_GETFLAGS, &flags);
            flags &= ~FS_IMMUTABLE_FL;
            ::ioctl(m_descriptor, FS_IOC_SETFLAGS, &flags);
        }
        if (m_readOnlyFolder)
            QFile::setPermissions(*m_folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        if (m_descriptor >= 0)
            ::close(m_descriptor);
    }

    // False means the file can be deleted after all, and a test that expects a failure has to be
    // skipped.
    bool holds() const { return m_immutable || m_readOnlyFolder; }

private:
    QString m_path;
    int m_descriptor = -1;
    bool m_immutable = false;
    // Set only when the folder's permissions were to be changed, so the destructor knows which
    // folder to restore.
    std::optional<QString> m_folder;
    bool m_readOnlyFolder = false;
};

// Sets an environment variable for the length of a scope and then puts the earlier state back, so
// later tests in the same process see what they would have seen without it.
class ScopedVariable
{
public:
    ScopedVariable(const char* name, const QString& value)
        : m_name(name)
        , m_wasSet(qEnvironmentVariableIsSet(name))
        , m_previous(qgetenv(name))
    {
        qputenv(name, QFile::encodeName(value));
    }

    ~ScopedVariable()
    {
        if (m_wasSet)
            qputenv(m_name, m_previous);
        else
            qunsetenv(m_name);
    }

private:
    // Only the pointer is kept, so the name must outlive the object; the tests pass literals.
    const char* m_name;
    // Tells a variable that was set but empty from one that was not set: qgetenv gives an empty
    // array for both, yet the first must be restored and the second removed.
    bool m_wasSet;
    QByteArray m_previous;
};

constexpr const char* noUndeletableFile =
    "running as root on a file system without the immutable flag (or without CAP_LINUX_IMMUTABLE): "
    "nothing here makes a deletion fail";

} // namespace

// The extension runs from the last dot of the whole path, so a dot in a folder name counts
// ("C:\old.2\readme" gives ".2\readme") and a path without a dot comes back whole. The name part
// is cut at the last dot of the file name alone: "c.tar.gz" gives "c.tar", and a name without a
// dot gives nothing.
TEST(PathParts, SplitAtEitherSeparator)
{
    struct Case
    {
        QString path, ext, name, part, folder;
    };
    const Case cases[] = {
        {"C:\\data\\test.zemi", ".zemi", "test.zemi", "test", "C:\\data"},
        {"/data/test.zemi", ".zemi", "test.zemi", "test", "/data"},
        {"C:\\data\\readme", "C:\\data\\readme", "readme", "", "C:\\data"},
        {"readme.txt", ".txt", "readme.txt", "readme", ""},
        {"C:\\old.2\\readme", ".2\\readme", "readme", "", "C:\\old.2"},
        {"/a/b\\c.tar.gz", ".gz", "c.tar.gz", "c.tar", "/a/b"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        EXPECT_EQ(ZEMIExtractFileExt(c.path), c.ext);
        EXPECT_EQ(ZEMIExtractFileName(c.path), c.name);
        EXPECT_EQ(ZEMIExtractFilePart(c.path), c.part);
        EXPECT_EQ(ZEMIExtractFilePath(c.path), c.folder);
    }
}

// A free name comes back unchanged. A number in brackets at the end of the name is counted on,
// with or without the space before it, and empty brackets count as 0. Anything else in brackets
// belongs to the name, so "a (x)" becomes "a (x) (1)". The dot in "old.2" starts no extension, and
// "%2" must survive although QString::arg would take it for a placeholder.
TEST(UniqueFileName, CountsOnFromTheTakenName)
{
    struct Case
    {
        QStringList existing;
        QString given;
        QString expected;
    };
    const Case cases[] = {
        {{}, "free.txt", "free.txt"},
        {{"report.txt"}, "report.txt", "report (1).txt"},
        {{"report.txt", "report (1).txt", "report (2).txt"}, "report.txt", "report (3).txt"},
        {{"report (4).txt"}, "report (4).txt", "report (5).txt"},
        {{"report(4).txt"}, "report(4).txt", "report (5).txt"},
        {{"report ().txt"}, "report ().txt", "report (1).txt"},
        {{"a (x).txt"}, "a (x).txt", "a (x) (1).txt"},
        {{"notes"}, "notes", "notes (1)"},
        {{"old.2/readme"}, "old.2/readme", "old.2/readme (1)"},
        {{"100%2.txt"}, "100%2.txt", "100%2 (1).txt"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.given.toStdString());
        QTemporaryDir dir;
        for (const QString& name : c.existing)
            writeFile(dir.filePath(name));
        EXPECT_EQ(ZEMIGetUniqueFileName(dir.filePath(c.given)), dir.filePath(c.expected));
    }

    // A folder takes a name just as a file does.
    QTemporaryDir dir;
    QDir(dir.path()).mkdir("data");
    EXPECT_EQ(ZEMIGetUniqueFileName(dir.filePath("data")), dir.filePath("data (1)"));
}

TEST(FileTests, ExistenceFoldersAndDeletion)
{
    QTemporaryDir dir;
    const QString file = dir.filePath("file.txt");
    const QString folder = dir.filePath("folder");
    writeFile(file);
    QDir(dir.path()).mkdir("folder");

    EXPECT_TRUE(ZEMIFileExists(file));
    EXPECT_TRUE(ZEMIFileExists(folder));
    EXPECT_FALSE(ZEMIFileExists(dir.filePath("missing")));

    EXPECT_TRUE(ZEMIIsDirectory(folder));
    // Trailing separators of both kinds are ignored, but "/" has to remain a folder although it
    // consists of nothing else.
    EXPECT_TRUE(ZEMIIsDirectory(folder + "///"));
    EXPECT_TRUE(ZEMIIsDirectory(folder + "\\\\"));
    EXPECT_TRUE(ZEMIIsDirectory("/"));
    EXPECT_FALSE(ZEMIIsDirectory(file));
    EXPECT_FALSE(ZEMIIsDirectory(dir.filePath("missing")));

    EXPECT_FALSE(ZEMIDeleteFile(dir.filePath("missing")));
    // Deleting a file must refuse a folder, even an empty one, and leave it in place.
    EXPECT_FALSE(ZEMIDeleteFile(folder));
    EXPECT_TRUE(ZEMIFileExists(folder));
    EXPECT_TRUE(ZEMIDeleteFile(file));
    EXPECT_FALSE(ZEMIFileExists(file));
}

TEST(CreateDirectory, MakesMissingParents)
{
    QTemporaryDir dir;
    writeFile(dir.filePath("file"));

    EXPECT_TRUE(ZEMICreateDirectory(dir.filePath("a/b/c")));
    EXPECT_TRUE(QFileInfo(dir.filePath("a/b/c")).isDir());
    // A folder that already exists counts as success, so callers need not check first.
    EXPECT_TRUE(ZEMICreateDirectory(dir.filePath("a/b/c")));
    EXPECT_TRUE(ZEMICreateDirectory(dir.filePath("d/e/")));
    EXPECT_TRUE(QFileInfo(dir.filePath("d/e")).isDir());
    EXPECT_TRUE(ZEMICreateDirectory(dir.path() + "\\f\\g"));
    EXPECT_TRUE(QFileInfo(dir.filePath("f/g")).isDir());

    // A file in the place of a parent folder cannot be passed, and an empty path names nothing to
    // create.
    EXPECT_FALSE(ZEMICreateDirectory(dir.filePath("file/sub")));
    EXPECT_FALSE(ZEMICreateDirectory(QString()));
}

// A source tree with files on three levels, a hidden file and a link to a folder outside it. The
// target "copy" does not exist at first, so the copy has to create it.
class CopyDirectory : public ::testing::Test
{
protected:
    void SetUp() override
    {
        writeFile(source("a.txt"), "a");
        writeFile(source("b.xml"), "b");
        writeFile(source(".hidden"), "h");
        writeFile(source("sub/c.xml"), "c");
        writeFile(source("sub/deeper/d.txt"), "d");
        writeFile(m_outside.filePath("outside.txt"));
        // The first argument is what the link points to, the second is the link itself.
        QFile::link(m_outside.path(), source("link"));
    }

    QString source(const QString& name) const { return m_source.filePath(name); }
    QString target(const QString& name = QString()) const { return m_target.filePath("copy/" + name); }

    QTemporaryDir m_source;
    QTemporaryDir m_target;
    QTemporaryDir m_outside;
};

TEST_F(CopyDirectory, CopiesTheTreeButNeverWalksIntoALink)
{
    ZEMICopyDirectory(m_source.path(), target(), QString());

    // Neither the link nor outside.txt appears: links are left out altogether, not copied as
    // links. The hidden file is included.
    const QStringList expected{".hidden", "a.txt", "b.xml", "sub", "sub/c.xml", "sub/deeper", "sub/deeper/d.txt"};
    EXPECT_EQ(treeOf(target()), expected);
    EXPECT_EQ(readFile(target("sub/deeper/d.txt")), "d");
    EXPECT_EQ(readFile(target("b.xml")), "b");
}

TEST_F(CopyDirectory, MaskSelectsFilesOnEveryLevel)
{
    ZEMICopyDirectory(m_source.path(), target(), "*.xml");

    // The mask applies to files only. Folders are made regardless, so "sub/deeper" exists but is
    // empty because d.txt does not match.
    const QStringList expected{"b.xml", "sub", "sub/c.xml", "sub/deeper"};
    EXPECT_EQ(treeOf(target()), expected);
}

TEST_F(CopyDirectory, SecondCopyChangesNothingInTheTarget)
{
    ZEMICopyDirectory(m_source.path(), target(), QString());
    // An old time on every target entry shows any rewrite, however quick.
    const auto old = std::filesystem::file_time_type::clock::now() - std::chrono::hours(24 * 365);
    std::map<QString, std::filesystem::file_time_type> times;
    // The empty name stands for the target folder itself, whose time would change if an entry were
    // added or removed.
    const QStringList entries = treeOf(target()) << QString();
    for (const QString& entry : entries) {
        std::filesystem::last_write_time(target(entry).toStdString(), old);
        // The time is read back because the file system may store it more coarsely than it was
        // given.
        times[entry] = std::filesystem::last_write_time(target(entry).toStdString());
    }
    // The source now differs, which shows that an existing target file is kept and not updated.
    writeFile(source("a.txt"), "changed");

    ZEMICopyDirectory(m_source.path(), target(), QString());

    for (const auto& [entry, time] : times)
        EXPECT_EQ(std::filesystem::last_write_time(target(entry).toStdString()), time) << entry.toStdString();
    EXPECT_EQ(readFile(target("a.txt")), "a");
    // The map holds the seven entries and the target folder, eight in all; treeOf does not list
    // the folder itself.
    EXPECT_EQ(treeOf(target()).size(), times.size() - 1);
}

// Two files at the top and one on each of two levels below, so the tests can tell how deep a
// deletion went.
class DeleteDirectory : public ::testing::Test
{
protected:
    void SetUp() override
    {
        writeFile(path("top1.txt"));
        writeFile(path("top2.txt"));
        writeFile(path("sub/inner.txt"));
        writeFile(path("sub/deeper/deepest.txt"));
    }

    QString path(const QString& name = QString()) const { return m_dir.filePath("tree/" + name); }

    QTemporaryDir m_dir;
};

TEST_F(DeleteDirectory, WithoutRecursionOnlyTheTopFilesGo)
{
    // Folders that stay behind do not make the result false.
    EXPECT_TRUE(ZEMIDeleteDirectory(path(), false));
    const QStringList expected{"sub", "sub/deeper", "sub/deeper/deepest.txt", "sub/inner.txt"};
    EXPECT_EQ(treeOf(path()), expected);
}

TEST_F(DeleteDirectory, RecursionEmptiesTheTreeAndLeavesALinkedFolderAlone)
{
    QTemporaryDir outside;
    writeFile(outside.filePath("keep.txt"));
    // Without the link the test would pass and prove nothing, so its creation is asserted.
    ASSERT_TRUE(QFile::link(outside.path(), path("sub/link")));

    EXPECT_TRUE(ZEMIDeleteDirectory(path(), true));

    // Recursion removes files and the link itself but keeps the folders, including the top one.
    const QStringList expected{"sub", "sub/deeper"};
    EXPECT_EQ(treeOf(path()), expected);
    EXPECT_TRUE(QFileInfo::exists(outside.filePath("keep.txt")));
}

TEST_F(DeleteDirectory, AFileThatCannotBeDeletedGivesFalse)
{
    // The nested file checks that a failure two levels down reaches the caller. By then the first
    // file can be deleted again, so false can only come from "sub/deeper".
    for (const QString& name : {QStringLiteral("stuck.txt"), QStringLiteral("sub/deeper/stuck.txt")}) {
        SCOPED_TRACE(name.toStdString());
        UndeletableFile stuck(path(name));
        if (!stuck.holds())
            GTEST_SKIP() << noUndeletableFile;
        EXPECT_FALSE(ZEMIDeleteDirectory(path(), true));
        EXPECT_TRUE(QFileInfo::exists(path(name)));
    }
}

// Each part of the path is matched without regard to case and replaced by the spelling on disk.
// Doubled and trailing separators disappear, and backslashes become slashes.
TEST(TransformPath, FindsTheStoredSpelling)
{
    QTemporaryDir dir;
    writeFile(dir.filePath("data/test.zemi"));
    // Two folders that differ only in case: an exact match must win over the other one. This needs
    // a case-sensitive file system.
    writeFile(dir.filePath("Both/x"));
    writeFile(dir.filePath("both/x"));

    EXPECT_EQ(ZmTransformPath(dir.path() + "/DATA/Test.ZEMI"), dir.filePath("data/test.zemi"));
    EXPECT_EQ(ZmTransformPath(dir.path() + "\\DATA\\\\Test.ZEMI\\"), dir.filePath("data/test.zemi"));
    EXPECT_EQ(ZmTransformPath(dir.path() + "/Both/x"), dir.filePath("Both/x"));
    EXPECT_EQ(ZmTransformPath(dir.path() + "/both/x"), dir.filePath("both/x"));
}

TEST(DriveType, AnswersForTheFileSystemOfThePath)
{
    QTemporaryDir dir;
    const DriveType type = getDriveType(dir.path());
    // The temporary folder may lie on different kinds of file system, so only the answers that
    // mean no result are excluded.
    EXPECT_NE(type, DriveType::NoRootDir);
    EXPECT_NE(type, DriveType::Unknown);
    // A path that does not exist yet gets the answer of the folder it would be created in.
    EXPECT_EQ(getDriveType(dir.filePath("not/yet/there")), type);

    // The word struct is needed because a function has the same name. The RAM disk is checked only
    // where /dev/shm really is a tmpfs.
    struct statfs shm = {};
    if (::statfs("/dev/shm", &shm) == 0 && shm.f_type == TMPFS_MAGIC) {
        EXPECT_EQ(getDriveType("/dev/shm"), DriveType::RamDisk);
    }
}

TEST(KnownFolders, ProgramDataDocumentsAndTemporary)
{
    EXPECT_EQ(ZmGetModulePath(), QCoreApplication::applicationDirPath());
    EXPECT_EQ(ZEMIGetModulePath(), ZmGetModulePath());

    testing_kit::TempAppData appData;
    EXPECT_EQ(ZmGetAppDataPath(), appData.dataHome());

    EXPECT_EQ(ZmGetTempPath(), QDir::tempPath() + "/");

    // The documents folder follows the home folder when no user folders are configured.
    QTemporaryDir home;
    // Both variables are declared after the folder they point into, so they are restored before it
    // is removed.
    const ScopedVariable homeVariable("HOME", home.path());
    const ScopedVariable configVariable("XDG_CONFIG_HOME", home.filePath(".config"));
    const QString documents = home.filePath("Documents");
    EXPECT_EQ(ZmGetMyDocumentsPath(), documents);
    // The path is returned even though its parent is missing and nothing could be created. Only
    // the call after the mkdir creates "ZEMI", so the returned text alone does not tell whether
    // the folder exists.
    EXPECT_EQ(ZmGetZemiDocumentsPath(), documents + "/ZEMI/");
    EXPECT_FALSE(QFileInfo::exists(documents)) << "only the last level is created";
    QDir(home.path()).mkdir("Documents");
    EXPECT_EQ(ZmGetZemiDocumentsPath(), documents + "/ZEMI/");
    EXPECT_TRUE(QFileInfo(documents + "/ZEMI").isDir());
}
