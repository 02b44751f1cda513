#include "platform/controls/buttons/CustomButton.h"

#include <QtGui/QPainter>
#include <QtTest/QTest>

#include <gtest/gtest.h>

namespace {

// Remembers what the base handed to its draw hook.
class RecordingButton : public CCustomButton
{
public:
    using CCustomButton::CCustomButton;

    ButtonState drawnState = StateNone;
    QRect drawnRect;
    int drawCount = 0;

protected:
    void DrawItem(QPainter& painter, const QRect& rect, ButtonState state) override
    {
        drawnState = state;
        drawnRect = rect;
        ++drawCount;
        painter.fillRect(rect, Qt::blue);
    }
};

} // namespace

TEST(CustomButton, DrawHookGetsTheClientRectangleAndTheState)
{
    QWidget parent;
    RecordingButton button(&parent);
    button.setGeometry(0, 0, 80, 24);
    QImage image(80, 24, QImage::Format_RGB32);

    button.render(&image);
    EXPECT_GE(button.drawCount, 1);
    EXPECT_EQ(button.drawnRect, QRect(0, 0, 80, 24));
    EXPECT_EQ(button.drawnState, CCustomButton::StateNone);
    EXPECT_EQ(image.pixelColor(40, 12), QColor(Qt::blue));

    const struct
    {
        const char* what;
        std::function<void(RecordingButton&)> change;
        CCustomButton::ButtonState expected;
    } cases[] = {
        {"pressed", [](RecordingButton& b) { b.setDown(true); }, CCustomButton::StatePressed},
        {"checked", [](RecordingButton& b) { b.setCheckable(true); b.setChecked(true); },
         CCustomButton::StateChecked},
        {"checked but not checkable", [](RecordingButton& b) { b.setChecked(true); },
         CCustomButton::StateNone},
        {"disabled", [](RecordingButton& b) { b.setEnabled(false); }, CCustomButton::StateDisabled},
    };
    for (const auto& c : cases) {
        RecordingButton b(&parent);
        b.resize(80, 24);
        c.change(b);
        b.render(&image);
        EXPECT_EQ(b.drawnState, c.expected) << c.what;
    }
}

TEST(CustomButton, ClicksLikeAPushButton)
{
    QWidget parent;
    RecordingButton button(&parent);
    button.setGeometry(0, 0, 80, 24);
    parent.show();
    int clicks = 0;
    QObject::connect(&button, &QAbstractButton::clicked, [&] { ++clicks; });
    QTest::mouseClick(&button, Qt::LeftButton, {}, QPoint(40, 12));
    button.setFocus();
    QTest::keyClick(&button, Qt::Key_Space);
    EXPECT_EQ(clicks, 2);
}

TEST(CustomButton, FocusShowsInTheState)
{
    QWidget parent;
    RecordingButton button(&parent);
    parent.show();
    parent.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&parent));
    button.setFocus();
    EXPECT_TRUE(button.currentState() & CCustomButton::StateFocus);
}
