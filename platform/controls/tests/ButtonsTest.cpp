/*
 * Drives the custom, state and colour buttons with synthetic mouse, key and enter events and
 * checks what they draw by rendering them into images and reading single pixels. A recording
 * subclass stands in for a real look, so the base class's draw hook can be watched directly. For
 * the colour button, a parent window collects the messages a choice sends, and a scripted chooser
 * replaces the colour dialog so that no test waits for a person. That chooser is shared by the
 * whole class of buttons, so it has to be put back when a test ends. Pixel checks compare COLORREF
 * values, which is why the drawing helpers come before the tests that need them.
 */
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

    // Starts as StateNone, so reading StateNone back proves a draw only together with drawCount.
    ButtonState drawnState = StateNone;
    QRect drawnRect;
    int drawCount = 0;

protected:
    // Paints solid blue in place of a real look, so a blue pixel in the image shows that the
    // hook's painter reached the render target.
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

    // Rendering paints at once, without the parent being shown. More than one paint pass is
    // allowed, hence the "at least once" check.
    button.render(&image);
    EXPECT_GE(button.drawCount, 1);
    EXPECT_EQ(button.drawnRect, QRect(0, 0, 80, 24));
    EXPECT_EQ(button.drawnState, CCustomButton::StateNone);
    EXPECT_EQ(image.pixelColor(40, 12), QColor(Qt::blue));

    // Each case gets a fresh button, so states cannot add up from one row to the next. The
    // comparison is exact, so an extra state bit would fail the row too. The uncheckable button
    // stays at StateNone because QAbstractButton ignores setChecked until the button is checkable.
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
    // The press and release at the centre give the first click and the space key gives the second,
    // hence the total of 2.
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
    // Qt gives keyboard focus only inside the active window, so setFocus before activation would
    // leave the focus bit unset.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&parent));
    button.setFocus();
    // Tests the one bit instead of the whole value, since focus may be combined with other states.
    EXPECT_TRUE(button.currentState() & CCustomButton::StateFocus);
}

// ---- state button ----

#include "platform/controls/buttons/StateButton.h"
#include "testing/Screenshots.h"

namespace {

// Turns the pixel into a COLORREF, so expectations can be written with the same RGB values the
// buttons were given.
COLORREF pixelAt(const QImage& image, int x, int y)
{
    return controls::fromQColor(image.pixelColor(x, y));
}

QImage rendered(QWidget& widget)
{
    QImage image(widget.size(), QImage::Format_RGB32);
    // A new QImage holds undefined pixels. Black makes any spot the widget fails to paint show up
    // as a fixed colour that differs from the expected faces and frames.
    image.fill(Qt::black);
    widget.render(&image);
    return image;
}

// The three looks of the measure button as the main dialog gives them.
void addMeasureStates(CStateButton& button)
{
    // The first two values read back as nData and nId, the third is the caption, the fourth
    // colours the frame and the fifth the face. State 1 therefore shows green at the corner and
    // yellow in the centre.
    button.AddState({0, 0, QString(), RGB(0, 255, 0), RGB(0, 255, 0)});
    button.AddState({0, 1, QString(), RGB(0, 255, 0), RGB(255, 255, 0)});
    button.AddState({0, 2, QString(), RGB(0, 255, 0), RGB(255, 0, 0)});
}

} // namespace

TEST(StateButton, ShowsTheFaceAndFrameOfTheActiveState)
{
    CStateButton button;
    button.setObjectName(QStringLiteral("ctl1003"));
    // No caption: the centre pixel shows the face, not a glyph.
    button.resize(100, 30);
    addMeasureStates(button);

    // States are addressed by the order in which they were added, counted from 0, so 1 is the
    // second one.
    ASSERT_TRUE(button.ActivateState(1));
    EXPECT_EQ(button.GetActiveState(), 1);
    QImage image = rendered(button);
    testing_kit::saveScreenshot(image, QStringLiteral("state_button_1003_state1"));
    EXPECT_EQ(pixelAt(image, 50, 15), RGB(255, 255, 0));
    EXPECT_EQ(pixelAt(image, 0, 0), RGB(0, 255, 0));
    // The last pixel of a 100 by 30 button is (99, 29), so the frame has to reach the right and
    // bottom edges as well.
    EXPECT_EQ(pixelAt(image, 99, 29), RGB(0, 255, 0));
    // Five pixels in from the corner the face must already show, which limits how thick the frame
    // may be.
    EXPECT_EQ(pixelAt(image, 5, 5), RGB(255, 255, 0));

    ASSERT_TRUE(button.ActivateState(2));
    image = rendered(button);
    testing_kit::saveScreenshot(image, QStringLiteral("state_button_1003_state2"));
    EXPECT_EQ(button.GetActiveState(), 2);
    // Both states have the same green frame, so the change from yellow to red at the centre is
    // what proves that the new state is drawn.
    EXPECT_EQ(pixelAt(image, 50, 15), RGB(255, 0, 0));
    EXPECT_EQ(pixelAt(image, 0, 0), RGB(0, 255, 0));
}

TEST(StateButton, CaptionIsTheStatesTextOrTheButtonsOwn)
{
    const struct
    {
        // A state without a text of its own falls back to the button's caption, "Measure"; a state
        // text such as "Stop" replaces it.
        QString stateText;
        QString expectedCaption;
    } cases[] = {
        {QString(), QStringLiteral("Measure")},
        {QStringLiteral("Stop"), QStringLiteral("Stop")},
    };
    for (const auto& c : cases) {
        // The caption drawn in black on white is compared with the same caption drawn alone.
        CStateButton button;
        button.setText(QStringLiteral("Measure"));
        button.resize(100, 30);
        // Face and frame are both white, so the glyphs are the only thing that can differ from a
        // blank white image.
        button.AddState({0, 0, c.stateText, RGB(255, 255, 255), RGB(255, 255, 255)});
        button.ActivateState(0);
        QPalette colours = button.palette();
        colours.setColor(QPalette::ButtonText, Qt::black);
        button.setPalette(colours);
        const QImage image = rendered(button);

        QImage expected(button.size(), QImage::Format_RGB32);
        expected.fill(Qt::white);
        QPainter painter(&expected);
        painter.setFont(button.font());
        painter.setPen(Qt::black);
        // The caption area is the 100 by 30 button less 2 pixels on each side, which leaves 96 by
        // 26 starting at (2, 2). The whole images are compared, so a shift of one pixel or another
        // font fails the test.
        painter.drawText(QRect(2, 2, 96, 26), Qt::AlignCenter, c.expectedCaption);
        painter.end();
        EXPECT_EQ(image, expected) << c.expectedCaption.toStdString();
    }
}

TEST(StateButton, UnknownStateIsRefused)
{
    CStateButton button;
    button.resize(100, 30);
    EXPECT_EQ(button.GetActiveState(), -1);
    // Nothing has been added yet, so even index 0 is out of range.
    EXPECT_FALSE(button.ActivateState(0));
    button.AddState({1000, -1, QString(), RGB(255, 0, 0), RGB(255, 128, 64)});
    // With one state added only 0 is valid; 1 is the first index past the end.
    for (int index : {-1, 1, 5})
        EXPECT_FALSE(button.ActivateState(index)) << index;
    EXPECT_EQ(button.GetActiveState(), -1);
    ASSERT_TRUE(button.ActivateState(0));
    // A refused index must leave the state that was active before, not reset it to -1.
    EXPECT_FALSE(button.ActivateState(1));
    EXPECT_EQ(button.GetActiveState(), 0);
    EXPECT_EQ(button.GetState(0).nData, 1000);
    EXPECT_EQ(button.GetState(0).nId, -1);
    EXPECT_EQ(pixelAt(rendered(button), 50, 15), RGB(255, 128, 64));
}

// ---- colour button ----

#include "platform/WindowMessage.h"
#include "platform/controls/buttons/ColorButton.h"

#include <QtWidgets/QMenu>
#include <QtWidgets/QToolButton>

namespace {

// A parent window that records the window messages its children send it.
class MessageCatcher : public QWidget
{
public:
    struct Received
    {
        unsigned message;
        quintptr wParam;
        qintptr lParam;
    };
    std::vector<Received> received;

protected:
    bool event(QEvent* event) override
    {
        // Takes every event in Qt's user range for a WindowMessage before casting, so no other
        // kind of custom event may be sent to this window. The values are copied out because the
        // event does not outlive its delivery.
        if (event->type() >= QEvent::User && event->type() <= QEvent::MaxUser) {
            const auto* message = static_cast<platform::WindowMessage*>(event);
            received.push_back({message->message(), message->wParam(), message->lParam()});
            return true;
        }
        return QWidget::event(event);
    }
};

// Puts a scripted colour choice in place for one test and takes it out again.
class ScriptedColourChoice
{
public:
    explicit ScriptedColourChoice(std::optional<COLORREF> answer)
    {
        // SetColorChooser hands back the chooser it replaces, which is kept for the destructor.
        // The lambda holds a pointer to this object, so the object must live as long as its
        // chooser is installed. An empty answer plays a cancelled dialog.
        m_previous = CColorButton::SetColorChooser([this, answer](COLORREF current, QWidget*) {
            offered.push_back(current);
            return answer;
        });
    }
    // Without this the buttons of later tests would call a lambda whose object is gone.
    ~ScriptedColourChoice() { CColorButton::SetColorChooser(std::move(m_previous)); }

    // The colours the button passed in as its current one, one entry per time the chooser was
    // asked.
    std::vector<COLORREF> offered;

private:
    CColorButton::ColorChooser m_previous;
};

QAction* entryNamed(QMenu& menu, const QString& text)
{
    for (QAction* action : menu.actions()) {
        if (action->text() == text)
            return action;
    }
    // Null tells the caller that no entry has exactly this text.
    return nullptr;
}

struct ColourButtonRig
{
    MessageCatcher parent;
    // The parent deletes the button as its child. The parent has to be declared first, because
    // members are initialised in that order and this initialiser uses it.
    CColorButton* button = new CColorButton(&parent);

    ColourButtonRig()
    {
        // The number in the object name is what the parent later receives as lParam, here 1452.
        button->setObjectName(QStringLiteral("ctl1452"));
        button->setGeometry(0, 0, 60, 24);
        button->SetColor(RGB(10, 20, 30));
        button->SetDefaultColor(RGB(10, 20, 30));
        button->SetCustomText(QStringLiteral("More colors..."));
        button->SetDefaultText(QStringLiteral("Active"));
        parent.show();
    }
};

} // namespace

TEST(ColorButton, CustomChoiceSetsTheColourAndNotifiesTheParent)
{
    ScriptedColourChoice choice(RGB(1, 2, 3));
    ColourButtonRig rig;
    std::vector<COLORREF> signalled;
    QObject::connect(rig.button, &CColorButton::colorChosen, [&](COLORREF c) { signalled.push_back(c); });

    QTest::mouseClick(rig.button, Qt::LeftButton, {}, QPoint(30, 12));
    // The click has to return while the popup is still open, as the menu is looked up among the
    // button's children afterwards.
    auto* popup = rig.button->findChild<QMenu*>();
    ASSERT_NE(popup, nullptr);
    QAction* more = entryNamed(*popup, QStringLiteral("More colors..."));
    ASSERT_NE(more, nullptr);
    more->trigger();

    EXPECT_EQ(choice.offered, std::vector<COLORREF>{RGB(10, 20, 30)});
    EXPECT_EQ(rig.button->GetColor(), RGB(1, 2, 3));
    EXPECT_EQ(signalled, std::vector<COLORREF>{RGB(1, 2, 3)});
    // One choice must send exactly one message, carrying the colour in wParam and the control's
    // number in lParam.
    ASSERT_EQ(rig.parent.received.size(), 1u);
    EXPECT_EQ(rig.parent.received[0].message, CColorButton::CPN_SELENDOK);
    EXPECT_EQ(rig.parent.received[0].wParam, RGB(1, 2, 3));
    EXPECT_EQ(rig.parent.received[0].lParam, 1452);

    QImage image = rendered(*rig.button);
    testing_kit::saveScreenshot(image, QStringLiteral("colour_button_chosen"));
    EXPECT_EQ(pixelAt(image, 30, 12), RGB(1, 2, 3));
}

TEST(ColorButton, CancelledChoiceChangesNothing)
{
    ScriptedColourChoice choice(std::nullopt);
    ColourButtonRig rig;
    EXPECT_FALSE(rig.button->ChooseCustomColor());
    // The chooser was asked once, so the false result comes from its empty answer and not from a
    // call that was never made.
    EXPECT_EQ(choice.offered.size(), 1u);
    EXPECT_EQ(rig.button->GetColor(), RGB(10, 20, 30));
    EXPECT_TRUE(rig.parent.received.empty());
}

TEST(ColorButton, DefaultEntryAndPaletteChoose)
{
    ColourButtonRig rig;
    // The rig sets the colour and the default to the same value, so the colour is moved away
    // first; otherwise picking the default would show no change.
    rig.button->SetColor(RGB(200, 200, 200));
    QMenu* popup = rig.button->ShowPopup();
    ASSERT_NE(popup, nullptr);
    QAction* active = entryNamed(*popup, QStringLiteral("Active"));
    ASSERT_NE(active, nullptr);
    active->trigger();
    EXPECT_EQ(rig.button->GetColor(), RGB(10, 20, 30));

    popup = rig.button->ShowPopup();
    // The number in a cell's name is its index in PaletteColors, counted from 0.
    auto* cell = popup->findChild<QToolButton*>(QStringLiteral("colour26"));
    ASSERT_NE(cell, nullptr);
    cell->click();
    EXPECT_EQ(rig.button->GetColor(), CColorButton::PaletteColors()[26]);
    // One message for the default entry and one for the palette cell.
    EXPECT_EQ(rig.parent.received.size(), 2u);
}

TEST(ColorButton, EntriesWithoutTextAreLeftOut)
{
    ColourButtonRig rig;
    rig.button->SetCustomText(QString());
    rig.button->SetDefaultText(QString());
    QMenu* popup = rig.button->ShowPopup();
    ASSERT_NE(popup, nullptr);
    // QMenu counts separators as actions too, so a separator left behind would fail this check.
    EXPECT_EQ(popup->actions().size(), 1); // the palette alone
}

TEST(ColorButton, TrackSelectionShowsTheHoveredColourUntilThePopupCloses)
{
    ColourButtonRig rig;
    rig.button->SetTrackSelection(true);
    QMenu* popup = rig.button->ShowPopup();
    auto* cell = popup->findChild<QToolButton*>(QStringLiteral("colour16"));
    ASSERT_NE(cell, nullptr);
    // Sent straight to the cell, so the test does not depend on where the real pointer is.
    QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), QPointF(2, 2));
    QCoreApplication::sendEvent(cell, &enter);
    // Hovering changes what is drawn while GetColor keeps the old value, so code that reads the
    // colour during tracking never sees a mere preview.
    EXPECT_EQ(pixelAt(rendered(*rig.button), 30, 12), RGB(255, 0, 0));
    EXPECT_EQ(rig.button->GetColor(), RGB(10, 20, 30));

    // Closing without a choice must drop the preview and leave the parent without a message.
    popup->close();
    EXPECT_EQ(pixelAt(rendered(*rig.button), 30, 12), RGB(10, 20, 30));
    EXPECT_EQ(rig.button->GetColor(), RGB(10, 20, 30));
    EXPECT_TRUE(rig.parent.received.empty());
}
