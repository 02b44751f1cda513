/*
 * Checks sending and posting of numbered messages between Qt objects. A receiver records what its
 * event handler gets, so a test can tell delivery at once from delivery through the event loop. A
 * payload with shared ownership shows when an undelivered message lets go of its data.
 */
#include "platform/WindowMessage.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QObject>
#include <QtCore/QThread>

#include <gtest/gtest.h>

#include <memory>

namespace {

constexpr unsigned WM_TEST = 0x420;

class Receiver : public QObject
{
public:
    unsigned message = 0;
    quintptr wParam = 0;
    qintptr lParam = 0;
    QVariant payload;

protected:
    bool event(QEvent* event) override
    {
        // A null match means another event or another number, which must go on to QObject for its
        // usual handling.
        if (platform::WindowMessage* m = platform::WindowMessage::match(event, WM_TEST)) {
            message = m->message();
            wParam = m->wParam();
            lParam = m->lParam();
            payload = m->payload();
            m->setResult(77);
            return true;
        }
        return QObject::event(event);
    }
};

// Tells when a payload is destroyed.
struct Tracker
{
    // Copies of a tracker share this pointer, so a weak pointer to it expires only when the last
    // copy is gone.
    std::shared_ptr<int> alive = std::make_shared<int>(1);
};

} // namespace
// QVariant::fromValue needs the type declared, and the macro has to stand outside any namespace.
Q_DECLARE_METATYPE(Tracker)

TEST(WindowMessage, SendDeliversAtOnceAndReturnsTheResult)
{
    Receiver receiver;
    EXPECT_EQ(platform::sendWindowMessage(&receiver, WM_TEST, 5, -3), 77);
    EXPECT_EQ(receiver.message, WM_TEST);
    EXPECT_EQ(receiver.wParam, 5u);
    EXPECT_EQ(receiver.lParam, -3);
    // Another number is not this message.
    QObject plain;
    EXPECT_EQ(platform::sendWindowMessage(&plain, WM_TEST, 0, 0), 0);
    EXPECT_EQ(platform::sendWindowMessage(nullptr, WM_TEST, 0, 0), 0);
}

TEST(WindowMessage, PostCarriesItsPayloadToTheReceiversLoop)
{
    Receiver receiver;
    EXPECT_TRUE(platform::postWindowMessage(&receiver, WM_TEST, 1, 2, QStringLiteral("line")));
    // Still the initial 0: a posted message waits until the loop runs.
    EXPECT_EQ(receiver.message, 0u);
    QCoreApplication::processEvents();
    EXPECT_EQ(receiver.payload.toString(), QStringLiteral("line"));
    EXPECT_FALSE(platform::postWindowMessage(nullptr, WM_TEST, 0, 0));
}

TEST(WindowMessage, PayloadDiesWithAMessageThatCannotBeDelivered)
{
    std::weak_ptr<int> alive;
    {
        auto* receiver = new Receiver;
        Tracker tracker;
        alive = tracker.alive;
        platform::postWindowMessage(receiver, WM_TEST, 0, 0, QVariant::fromValue(tracker));
        // Qt drops the events still posted to an object when it is deleted. The local tracker ends
        // with this block, so a surviving payload would be the last owner.
        delete receiver;
    }
    EXPECT_TRUE(alive.expired());
}

TEST(WindowMessage, ThreadOwnership)
{
    QObject here;
    EXPECT_TRUE(platform::belongsToCallingThread(&here));
    // The thread is never started, because an object's thread affinity alone decides the answer.
    QThread thread;
    QObject there;
    there.moveToThread(&thread);
    EXPECT_FALSE(platform::belongsToCallingThread(&there));
    EXPECT_FALSE(platform::belongsToCallingThread(nullptr));
}
