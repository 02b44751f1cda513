// Whether a file's folder can be reached, and marking the files under a folder offline.
#include "plugins/indexer/tests/IndexerFixture.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>

namespace {

class IndexerOffline : public IndexerTest
{
protected:
    void SetUp() override
    {
        IndexerTest::SetUp();
        openIndex();
    }

    // The path with "<tmp>" standing for the test's folder of files.
    QString inFiles(const char* text) const
    {
        return QString::fromUtf8(text).replace(QStringLiteral("<tmp>"), filesFolder());
    }

    void writeFile(const QString& file) const
    {
        ASSERT_TRUE(QDir().mkpath(QFileInfo(file).absolutePath()));
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write("x");
    }
};

// Here a path is offline when the folder that holds it is gone, or is an empty folder on its
// parent's device (a mount point whose file system is not mounted); a path of the system's own
// form names a drive or share that does not exist here.
TEST_F(IndexerOffline, APathIsOfflineWhenItsFolderCannotBeReached)
{
    writeFile(inFiles("<tmp>/full/a.zemi"));
    writeFile(inFiles("<tmp>/full/b.zemi"));
    ASSERT_TRUE(QDir().mkpath(inFiles("<tmp>/empty")));
    struct Case
    {
        const char* path;
        bool offline;
    };
    const Case cases[] = {
        {"<tmp>/full/a.zemi", false},      // an existing file
        {"<tmp>/full/missing.zemi", false}, // a missing file in a folder that holds others
        {"<tmp>/gone/a.zemi", true},       // its folder removed
        {"<tmp>/empty/a.zemi", true},      // its folder present but empty
        {"C:\\data\\a.zemi", true},
        {"\\\\srv\\share\\a.zemi", true},
        {"<tmp>/full/", false},            // an existing folder ending in "/"
    };
    for (const Case& c : cases)
        EXPECT_EQ(index.IsOffline(inFiles(c.path)), c.offline) << c.path;
}

// The folder is the whole first part of the name: "_" is no wildcard, letter case counts, and
// a longer folder name that begins with the same letters is another folder.
TEST_F(IndexerOffline, SetOfflineByPrefixMarksOnlyTheFilesOfThatFolder)
{
    const char* files[] = {"<tmp>/data_1/a.zemi", "<tmp>/dataX1/b.zemi", "<tmp>/data_1x/c.zemi", "<tmp>/DATA_1/d.zemi",
                           "<tmp>/data_1/sub/e.zemi"};
    for (const char* file : files) {
        const QString written = writeSample(inFiles(file).mid(filesFolder().size() + 1),
                                            sampleWith({{QStringLiteral("Company"), QStringLiteral("ACME")}}));
        index.AddFile(written);
    }
    const QString offlineOf = QStringLiteral("SELECT substr(filename, %1) || '=' || offline FROM file ORDER BY id")
                                  .arg(filesFolder().size() + 2);

    index.SetOfflineByPrefix(inFiles("<tmp>/data_1"), true);
    EXPECT_EQ(rows(offlineOf),
              QStringList({"data_1/a.zemi=1", "dataX1/b.zemi=0", "data_1x/c.zemi=0", "DATA_1/d.zemi=0", "data_1/sub/e.zemi=1"}));

    index.SetOfflineByPrefix(inFiles("<tmp>/data_1/"), false);
    EXPECT_EQ(rows(offlineOf),
              QStringList({"data_1/a.zemi=0", "dataX1/b.zemi=0", "data_1x/c.zemi=0", "DATA_1/d.zemi=0", "data_1/sub/e.zemi=0"}));
}

} // namespace
