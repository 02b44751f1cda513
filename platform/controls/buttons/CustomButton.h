#pragma once

#include <QtCore/QFlags>
#include <QtCore/QRect>
#include <QtWidgets/QAbstractButton>

class QPainter;

// An owner-drawn button: it behaves as a push button (click, check, focus, keyboard) and hands
// every drawing to DrawItem, which a derived button overrides to paint its own face. The base
// drawing is the platform's plain push button, so the class is usable as it stands.
class CCustomButton : public QAbstractButton
{
    Q_OBJECT

public:
    // What DrawItem is told about the button at the moment it is drawn.
    enum ButtonStateFlag : unsigned {
        StateNone = 0x00,
        StatePressed = 0x01,  // held down by mouse or keyboard
        StateChecked = 0x02,  // a checkable button that is on
        StateFocus = 0x04,    // has the keyboard focus
        StateDisabled = 0x08, // cannot be used
        StateHot = 0x10,      // the mouse is over it
    };
    Q_DECLARE_FLAGS(ButtonState, ButtonStateFlag)

    explicit CCustomButton(QWidget* parent = nullptr);
    ~CCustomButton() override;

    // The state that the next drawing will be given.
    ButtonState currentState() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    // Paints the whole button into rect (the client rectangle) for the given state.
    virtual void DrawItem(QPainter& painter, const QRect& rect, ButtonState state);
    // The platform's push button with the given caption: the base drawing, for derived buttons
    // that paint over it.
    void DrawPlainButton(QPainter& painter, const QRect& rect, ButtonState state,
                         const QString& caption) const;

    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(CCustomButton::ButtonState)
