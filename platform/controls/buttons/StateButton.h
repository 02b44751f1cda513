#pragma once

#include "platform/controls/ControlColours.h"
#include "platform/controls/buttons/CustomButton.h"

#include <QtCore/QString>

#include <vector>

// One look of a state button. The two numbers belong to the caller: the button keeps them with
// the state and answers them, but draws nothing from them.
struct tagSTATEBUTTON_STATE
{
    int nData = 0;               // the caller's value for the state
    int nId = 0;                 // the caller's number of the state (-1: none)
    QString strText;             // the caption in this state; empty keeps the button's own text
    COLORREF crFrame = CLR_DEFAULT; // the frame around the face
    COLORREF crFace = CLR_DEFAULT;  // the face
};

// A button that shows one of several looks ("states") that the caller adds and switches
// between: while a state is active the face is filled with the state's face colour and framed in
// its frame colour, and the caption is the state's text (the button's own text when that is
// empty). A colour of CLR_DEFAULT takes the palette's. Before any state is active, the button
// looks like a plain push button.
class CStateButton : public CCustomButton
{
    Q_OBJECT

public:
    // Width of the coloured frame, in pixels.
    static constexpr int FrameWidth = 2;

    explicit CStateButton(QWidget* parent = nullptr);
    ~CStateButton() override;

    // Adds a state and answers its index.
    int AddState(const tagSTATEBUTTON_STATE& state);
    // Shows the state of that index; false (and nothing changes) when there is no such state.
    bool ActivateState(int index);
    // The index of the state shown, -1 before any state was activated.
    int GetActiveState() const;

    int GetStateCount() const;
    // The state of that index; a default record when there is none.
    tagSTATEBUTTON_STATE GetState(int index) const;

protected:
    void DrawItem(QPainter& painter, const QRect& rect, ButtonState state) override;

private:
    bool hasState(int index) const;

    std::vector<tagSTATEBUTTON_STATE> m_states;
    int m_active = -1;
};
