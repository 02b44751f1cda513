/*
 * Exercises a data item on its own, without a bus or windows: its reference count, its copies of
 * texts, its result and the contest between taking and cancelling it. An item starts with one
 * reference and deletes itself when that is released, so the tests create it with new and end with
 * Release.
 */
#include "datamanager/router/ZEMIDataItem.h"

#include "platform/Event.h"

#include <gtest/gtest.h>

#include <memory>

TEST(DataItem, FirstReleaseOfACountOfOneDeletesIt)
{
    auto event = std::make_shared<platform::Event>();
    auto* item = new CZEMIDataItem(1, 0, nullptr, nullptr, QStringLiteral("N"), nullptr);
    item->SetDoneEvent(event);
    EXPECT_EQ(item->GetRefCount(), 1);
    // One share is the test's and one the item's. The drop to 1 after Release proves the deletion
    // without touching the item.
    EXPECT_EQ(event.use_count(), 2);
    item->Release();
    EXPECT_EQ(event.use_count(), 1);
}

TEST(DataItem, NameAndCommandAreCopies)
{
    CZEMIDataItem* item = new CZEMIDataItem(1, 3, nullptr, nullptr, QStringLiteral("Name"), nullptr);
    item->SetCommand(QStringLiteral("cmd"));
    QString name = item->GetName();
    name[0] = QLatin1Char('X');
    EXPECT_EQ(item->GetName(), QStringLiteral("Name"));
    EXPECT_EQ(item->GetCommand(), QStringLiteral("cmd"));
    EXPECT_EQ(item->GetParam(), 3);
    EXPECT_EQ(item->GetResult(), 0);
    item->Release();
}

TEST(DataItem, WithoutEventsSignallingDoesNothing)
{
    CZEMIDataItem* item = new CZEMIDataItem(1, 0, nullptr, nullptr, QStringLiteral("N"), nullptr);
    item->SetReceived();
    item->SetHandled();
    item->SetDone();
    EXPECT_EQ(item->SetResult(9), 9);
    EXPECT_EQ(item->GetResult(), 9);
    item->Release();
}

TEST(DataItem, CancelWinsOnlyBeforeTheReceiverTakesTheItem)
{
    CZEMIDataItem* taken = new CZEMIDataItem(1, 0, nullptr, nullptr, QStringLiteral("N"), nullptr);
    taken->SetReceived();
    // Taking the item first makes Cancel fail, so a sender must go on waiting.
    EXPECT_FALSE(taken->Cancel());
    EXPECT_FALSE(taken->IsCancelled());
    taken->Release();

    CZEMIDataItem* abandoned = new CZEMIDataItem(1, 0, nullptr, nullptr, QStringLiteral("N"), nullptr);
    EXPECT_TRUE(abandoned->Cancel());
    // Taking it after a successful Cancel does not revive it.
    abandoned->SetReceived();
    EXPECT_TRUE(abandoned->IsCancelled());
    abandoned->Release();
}
