#include "testing/TempAppData.h"

#include <QtCore/QStandardPaths>

#include <gtest/gtest.h>

TEST(TempAppData, RedirectsTheUsersDataFolderForItsLifetime)
{
    const QString before = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    QString during;
    {
        testing_kit::TempAppData appData;
        during = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
        EXPECT_EQ(during, appData.dataHome());
        EXPECT_EQ(appData.appDataDir(), appData.dataHome() + QStringLiteral("/ZEMI"));
    }
    EXPECT_NE(during, before);
    EXPECT_EQ(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation), before);
}
