// The path an importer opens when the manager handed it in lower case.
#include "import/ImportPathCase.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

TEST(ImportPathCase, ALowerCasePathFindsTheFileOfAnyCase)
{
    QTemporaryDir folder(QDir::tempPath() + QStringLiteral("/PathCase-XXXXXX"));
    ASSERT_TRUE(folder.isValid());
    const QString root = folder.path();
    ASSERT_TRUE(QDir(root).mkpath(QStringLiteral("Mixed/Sub")));
    for (const char* name : {"Mixed/Sub/Data.CSV", "Mixed/twin.txt", "Mixed/Twin.txt"}) {
        QFile file(root + QLatin1Char('/') + QLatin1String(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    const struct
    {
        QString asked;
        QString found;
    } cases[] = {
        {root + "/Mixed/Sub/Data.CSV", root + "/Mixed/Sub/Data.CSV"},
        // The temporary folder's own letters are lower-cased along with the rest.
        {(root + "/Mixed/Sub/Data.CSV").toLower(), root + "/Mixed/Sub/Data.CSV"},
        // Where two names differ in case alone, the one that matches exactly is taken.
        {root + "/mixed/twin.txt", root + "/Mixed/twin.txt"},
        {root + "/Mixed/Twin.txt", root + "/Mixed/Twin.txt"},
        {root + "/mixed/missing.csv", root + "/mixed/missing.csv"},
        {QString(), QString()},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ExistingPathIgnoringCase(c.asked), c.found) << c.asked.toStdString();

    // A relative path from the working folder.
    const QString previous = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(root));
    EXPECT_EQ(ExistingPathIgnoringCase(QStringLiteral("mixed/sub/data.csv")), "Mixed/Sub/Data.CSV");
    EXPECT_EQ(ExistingPathIgnoringCase(QStringLiteral("mixed/none")), "mixed/none");
    QDir::setCurrent(previous);
}
