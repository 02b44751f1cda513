/*
 * Checks two test helpers: one that redirects the user's data folder while it lives, and one that
 * saves a widget as an image file. Each test compares the helper's effect with what Qt itself
 * reports afterwards.
 */
#include "testing/Screenshots.h"
#include "testing/TempAppData.h"

#include <QtCore/QStandardPaths>
#include <QtGui/QImage>
#include <QtWidgets/QWidget>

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
    // The helper's scope has ended here, so its destructor must have put the old folder back.
    EXPECT_NE(during, before);
    EXPECT_EQ(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation), before);
}

TEST(Screenshots, AWidgetIsSavedAsItWouldShow)
{
    QWidget widget;
    widget.resize(12, 8);
    widget.setAutoFillBackground(true);
    QPalette palette = widget.palette();
    palette.setColor(QPalette::Window, Qt::red);
    widget.setPalette(palette);

    const QString path = testing_kit::saveScreenshot(widget, QStringLiteral("testkit-red-widget"));
    ASSERT_FALSE(path.isEmpty());
    const QImage saved(path);
    ASSERT_EQ(saved.size(), QSize(12, 8));
    // The point (6, 4) is the middle of the 12 by 8 widget, away from its edges.
    EXPECT_EQ(saved.pixelColor(6, 4), QColor(Qt::red));
}
