/*
 * Checks which widgets the two window iterators yield: parentless ones, shown or hidden, but no
 * child widget. The second iterator narrows this by process id, visibility and a maximum count.
 */
#include "common/os/WindowIterators.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QList>
#include <QtWidgets/QWidget>

#include <gtest/gtest.h>

namespace {

TEST(WindowIterators, SeeOnlyThisProcesssTopLevelWindows)
{
    QWidget shown;
    QWidget hidden;
    QWidget child(&shown);
    shown.show();

    auto collect = [](CWindowIterator& windows) {
        QList<QWidget*> found;
        for (QWidget* window = windows.First(); window != nullptr; window = windows.Next())
            found.append(window);
        EXPECT_EQ(found.size(), windows.GetCount());
        return found;
    };
    CWindowIterator all;
    const QList<QWidget*> everything = collect(all);
    EXPECT_TRUE(everything.contains(&shown));
    EXPECT_TRUE(everything.contains(&hidden));
    EXPECT_FALSE(everything.contains(&child));

    const qint64 self = QCoreApplication::applicationPid();
    CMainWindowIterator visible(self, true);
    EXPECT_TRUE(collect(visible).contains(&shown));
    // Walks the same iterator again, so First has to start over for the count check in collect to
    // hold.
    EXPECT_FALSE(collect(visible).contains(&hidden));
    CMainWindowIterator any(self, false);
    EXPECT_TRUE(collect(any).contains(&hidden));
    CMainWindowIterator other(self + 1, false);
    EXPECT_TRUE(collect(other).isEmpty());
    // Two parentless widgets exist here, so a result of one comes from the limit.
    CMainWindowIterator one(self, false, 1);
    EXPECT_EQ(collect(one).size(), 1);
}

} // namespace
