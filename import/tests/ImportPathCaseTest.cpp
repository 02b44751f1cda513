// The file that a path in lower case stands for, on a file system that tells letter cases apart.
#include "import/ImportPathCase.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

TEST(ImportPathOnDisk, FindsTheFileWhoseLettersTheLowerCasePathLost)
{
    QTemporaryDir folder(QDir::tempPath() + QStringLiteral("/PathCase-XXXXXX"));
    ASSERT_TRUE(folder.isValid());
    ASSERT_TRUE(QDir(folder.path()).mkpath(QStringLiteral("Sub Folder/ÄÖ")));
    for (const char* name : {"Sub Folder/ÄÖ/Test.XML", "Sub Folder/a.xfra", "Sub Folder/A.xfra"}) {
        QFile file(folder.filePath(QString::fromUtf8(name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    const QString root = folder.path();
    const struct
    {
        QString asked;
        QString found;
    } cases[] = {
        {(root + "/sub folder/äö/test.xml").toLower(), root + "/Sub Folder/ÄÖ/Test.XML"},
        // Of two names that differ in case only, the exact one.
        {(root + "/sub folder/a.xfra").toLower(), root + "/Sub Folder/a.xfra"},
        {root + "/Sub Folder/a.xfra", root + "/Sub Folder/a.xfra"},
        {(root + "/sub folder/none.xml").toLower(), (root + "/sub folder/none.xml").toLower()},
        {QString(), QString()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.asked.toStdString());
        EXPECT_EQ(ImportPathOnDisk(c.asked), c.found);
    }

    // A relative path is resolved from the working folder.
    const QString previous = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(root));
    EXPECT_EQ(ImportPathOnDisk(QStringLiteral("sub folder/a.xfra")), QStringLiteral("Sub Folder/a.xfra"));
    EXPECT_EQ(ImportPathOnDisk(QStringLiteral("sub folder/none")), QStringLiteral("sub folder/none"));
    QDir::setCurrent(previous);
}
