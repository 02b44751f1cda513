/*
 * Checks the bus's send functions in a process that has no data manager: each call must report
 * failure through false, an empty string or null, and must leave the caller's record untouched.
 */
#include "common/bus/ZEMISend.h"

#include <QtCore/QObject>

#include <gtest/gtest.h>

TEST(SendWithoutDataManager, EverySendFailsAndDeliversNothing)
{
    // The expectations below rest on this, so the test stops here if a manager exists.
    ASSERT_EQ(ZEMIGetDataManager(), nullptr);
    QObject window;
    int record = 0;
    EXPECT_FALSE(ZEMISubscribe(&window));
    EXPECT_FALSE(ZEMISendMessage("X", &record));
    EXPECT_FALSE(ZEMISendCmdMessage("X", QStringLiteral("go"), &record));
    EXPECT_FALSE(ZEMISendSingleCmdMessage(&window, "X", QStringLiteral("go"), &record));
    EXPECT_FALSE(ZEMISendSingleMessage(&window, "X", &record));
    EXPECT_FALSE(ZEMISendRequest("X", &record));
    EXPECT_FALSE(ZEMISendSingleRequest(&window, "X", &record));
    EXPECT_EQ(ZEMISendMsg(QStringLiteral("X"), &record), QString());
    EXPECT_EQ(ZEMISendSingleMsg(&window, QStringLiteral("X"), &record), QString());
    EXPECT_EQ(ZEMIGetMainWnd(), nullptr);
    EXPECT_EQ(ZEMIGetSubDlgItem(1000), nullptr);
    EXPECT_EQ(record, 0);
}
