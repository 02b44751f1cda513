#pragma once

#include "platform/controls/ControlColours.h"
#include "platform/controls/buttons/CustomButton.h"

#include <QtCore/QPointer>
#include <QtCore/QString>

#include <functional>
#include <optional>

class QMenu;

// A button that shows a colour and lets the user choose another. A click opens a popup with the
// default entry (the default colour, labelled with the default text), a palette of standard
// colours and the custom entry (labelled with the custom text) that opens the full colour
// choice. An entry whose text is empty is left out. With track selection on, the button shows
// the palette colour under the mouse while the popup is open and goes back when nothing is
// chosen.
//
// A chosen colour becomes the button's colour; the button then emits colorChosen and sends its
// parent the window message CPN_SELENDOK (wParam the colour, lParam the number of the button's
// "ctl<id>" object name, 0 without one).
class CColorButton : public CCustomButton
{
    Q_OBJECT

public:
    static constexpr unsigned CPN_SELENDOK = 0x7EA;

    // The full colour choice: given the current colour and a parent for the dialog, answers the
    // chosen colour or nothing when the user cancelled.
    using ColorChooser = std::function<std::optional<COLORREF>(COLORREF current, QWidget* parent)>;
    // Replaces the full colour choice of every colour button (tests put a scripted one in);
    // an empty chooser brings back the colour dialog. Answers the one it replaces.
    static ColorChooser SetColorChooser(ColorChooser chooser);

    explicit CColorButton(QWidget* parent = nullptr);
    ~CColorButton() override;

    void SetColor(COLORREF colour);
    COLORREF GetColor() const;
    void SetDefaultColor(COLORREF colour);
    COLORREF GetDefaultColor() const;
    void SetTrackSelection(bool track);
    bool GetTrackSelection() const;
    void SetCustomText(const QString& text);
    QString GetCustomText() const;
    void SetDefaultText(const QString& text);
    QString GetDefaultText() const;

    // Opens the popup without waiting for it (what a click does); answers it.
    QMenu* ShowPopup();
    // Runs the full colour choice at once; true when a colour was chosen.
    bool ChooseCustomColor();

    // The colours of the popup's palette, in order.
    static const std::vector<COLORREF>& PaletteColors();

signals:
    void colorChosen(COLORREF colour);

protected:
    void DrawItem(QPainter& painter, const QRect& rect, ButtonState state) override;

private:
    void choose(COLORREF colour);
    void showTracked(std::optional<COLORREF> colour);
    QWidget* buildPalette(QMenu& menu);

    COLORREF m_colour = RGB(0, 0, 0);
    COLORREF m_default = CLR_DEFAULT;
    bool m_track = false;
    QString m_customText;
    QString m_defaultText;
    std::optional<COLORREF> m_tracked;
    QPointer<QMenu> m_popup;
};
