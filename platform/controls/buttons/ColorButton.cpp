/*
 * Shows a colour swatch on a button and opens a popup on a click, with an optional default entry,
 * a grid of palette cells and an optional entry for a full colour dialog. Each way of picking ends
 * in choose, which stores the colour, emits colorChosen and then tells the parent. With tracking
 * on, a hovered cell puts a passing colour in m_tracked, which painting prefers to m_colour until
 * the mouse leaves the cell or the popup hides.
 */
#include "platform/controls/buttons/ColorButton.h"
#include "platform/ControlIds.h"

#include "platform/WindowMessage.h"

#include <QtGui/QPainter>
#include <QtGui/QPixmap>
#include <QtWidgets/QColorDialog>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QMenu>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QWidgetAction>

namespace {

std::optional<COLORREF> chooseColourWithDialog(COLORREF current, QWidget* parent)
{
    const QColor chosen = QColorDialog::getColor(controls::toQColor(current), parent);
    // A cancelled dialog returns an invalid colour; it becomes no value here, since fromQColor
    // would turn it into CLR_DEFAULT, a real choice.
    if (!chosen.isValid())
        return std::nullopt;
    return controls::fromQColor(chosen);
}

CColorButton::ColorChooser& currentColourChooser()
{
    // One chooser is shared by all the buttons; it is returned by reference so that
    // SetColorChooser can replace it in place.
    static CColorButton::ColorChooser chooser = chooseColourWithDialog;
    return chooser;
}


QIcon swatchIcon(COLORREF colour)
{
    QPixmap pixmap(14, 14);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setPen(Qt::darkGray);
    const QColor fill = controls::toQColor(colour);
    painter.setBrush(fill.isValid() ? QBrush(fill) : QBrush(Qt::NoBrush));
    // An outline drawn with a one-pixel pen covers one pixel more than the size given, so 13
    // reaches the edge of the 14-pixel pixmap. CLR_DEFAULT leaves the inside transparent.
    painter.drawRect(0, 0, 13, 13);
    return QIcon(pixmap);
}

// A palette cell that says when the mouse enters and leaves it, for track selection.
class ColourCell : public QToolButton
{
public:
    ColourCell(COLORREF colour, QWidget* parent, std::function<void(std::optional<COLORREF>)> hover)
        : QToolButton(parent)
        , m_colour(colour)
        , m_hover(std::move(hover))
    {
        setIcon(swatchIcon(colour));
        setAutoRaise(true);
        setIconSize(QSize(14, 14));
    }

protected:
    void enterEvent(QEnterEvent* event) override
    {
        QToolButton::enterEvent(event);
        m_hover(m_colour);
    }
    void leaveEvent(QEvent* event) override
    {
        QToolButton::leaveEvent(event);
        // No value means that no cell is hovered, which brings the button's own colour back.
        m_hover(std::nullopt);
    }

private:
    COLORREF m_colour;
    std::function<void(std::optional<COLORREF>)> m_hover;
};

} // namespace

CColorButton::ColorChooser CColorButton::SetColorChooser(ColorChooser chooser)
{
    ColorChooser previous = std::move(currentColourChooser());
    // An empty chooser restores the dialog, so the stored function can always be called.
    currentColourChooser() = chooser ? std::move(chooser) : ColorChooser(chooseColourWithDialog);
    return previous;
}

const std::vector<COLORREF>& CColorButton::PaletteColors()
{
    static const std::vector<COLORREF> colours = {
        RGB(0, 0, 0),       RGB(165, 42, 42),   RGB(0, 64, 64),     RGB(0, 85, 0),
        RGB(0, 0, 94),      RGB(0, 0, 139),     RGB(75, 0, 130),    RGB(40, 40, 40),
        RGB(139, 0, 0),     RGB(255, 104, 32),  RGB(139, 139, 0),   RGB(0, 147, 0),
        RGB(56, 142, 142),  RGB(0, 0, 255),     RGB(123, 123, 192), RGB(102, 102, 102),
        RGB(255, 0, 0),     RGB(255, 173, 91),  RGB(50, 205, 50),   RGB(60, 179, 113),
        RGB(127, 255, 212), RGB(125, 158, 192), RGB(128, 0, 128),   RGB(127, 127, 127),
        RGB(255, 192, 203), RGB(255, 215, 0),   RGB(255, 255, 0),   RGB(0, 255, 0),
        RGB(64, 224, 208),  RGB(192, 255, 255), RGB(72, 0, 72),     RGB(192, 192, 192),
        RGB(255, 228, 225), RGB(210, 180, 140), RGB(255, 255, 224), RGB(152, 251, 152),
        RGB(175, 238, 238), RGB(104, 131, 139), RGB(230, 230, 250), RGB(255, 255, 255),
    };
    return colours;
}

CColorButton::CColorButton(QWidget* parent)
    : CCustomButton(parent)
{
    connect(this, &QAbstractButton::clicked, this, [this] { ShowPopup(); });
}

CColorButton::~CColorButton() = default;

void CColorButton::SetColor(COLORREF colour)
{
    // Setting the colour from code only repaints; the signal and the parent's message come from
    // choose.
    m_colour = colour;
    update();
}

COLORREF CColorButton::GetColor() const
{
    return m_colour;
}

void CColorButton::SetDefaultColor(COLORREF colour)
{
    m_default = colour;
}

COLORREF CColorButton::GetDefaultColor() const
{
    return m_default;
}

void CColorButton::SetTrackSelection(bool track)
{
    m_track = track;
}

bool CColorButton::GetTrackSelection() const
{
    return m_track;
}

void CColorButton::SetCustomText(const QString& text)
{
    m_customText = text;
}

QString CColorButton::GetCustomText() const
{
    return m_customText;
}

void CColorButton::SetDefaultText(const QString& text)
{
    m_defaultText = text;
}

QString CColorButton::GetDefaultText() const
{
    return m_defaultText;
}

QMenu* CColorButton::ShowPopup()
{
    // A popup left from an earlier call goes first, so the button has at most one.
    delete m_popup;
    auto* menu = new QMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    m_popup = menu;

    if (!m_defaultText.isEmpty()) {
        QAction* entry = menu->addAction(swatchIcon(m_default), m_defaultText);
        // The default colour is read when the entry is triggered, while its icon shows the one set
        // when the popup was built.
        connect(entry, &QAction::triggered, this, [this] { choose(m_default); });
        menu->addSeparator();
    }
    auto* palette = new QWidgetAction(menu);
    // The action takes over the grid and the menu owns the action, so the cells go when the menu
    // is deleted.
    palette->setDefaultWidget(buildPalette(*menu));
    menu->addAction(palette);
    if (!m_customText.isEmpty()) {
        menu->addSeparator();
        QAction* entry = menu->addAction(m_customText);
        // The full choice is a dialog of its own: it runs once the popup has gone.
        connect(entry, &QAction::triggered, this, [this] { ChooseCustomColor(); });
    }
    // Whatever ends the popup, the button shows its own colour again.
    connect(menu, &QMenu::aboutToHide, this, [this] { showTracked(std::nullopt); });
    // Returns at once, unlike exec: the choice arrives later through the connections above, and
    // the menu deletes itself after it closes.
    menu->popup(mapToGlobal(rect().bottomLeft()));
    return menu;
}

QWidget* CColorButton::buildPalette(QMenu& menu)
{
    auto* grid = new QWidget(&menu);
    auto* layout = new QGridLayout(grid);
    layout->setSpacing(1);
    layout->setContentsMargins(4, 4, 4, 4);
    const auto& colours = PaletteColors();
    constexpr int columns = 8;
    for (std::size_t i = 0; i < colours.size(); ++i) {
        const COLORREF colour = colours[i];
        auto* cell = new ColourCell(colour, grid, [this](std::optional<COLORREF> hovered) {
            // Checked at each hover rather than when the cell is built, so a change of the setting
            // reaches an open popup too.
            if (m_track)
                showTracked(hovered);
        });
        cell->setObjectName(QStringLiteral("colour%1").arg(i));
        // The menu can be gone before the cell's handler runs; the QPointer is then null instead
        // of dangling.
        QPointer<QMenu> owner(&menu);
        connect(cell, &QToolButton::clicked, this, [this, colour, owner] {
            // Closing first lets aboutToHide clear the tracked colour before choose reports the
            // new one.
            if (owner)
                owner->close();
            choose(colour);
        });
        // Cells fill row by row: index 8, RGB(139, 0, 0), lands in row 1, column 0, and the 40
        // colours make five rows.
        layout->addWidget(cell, static_cast<int>(i) / columns, static_cast<int>(i) % columns);
    }
    return grid;
}

bool CColorButton::ChooseCustomColor()
{
    // A copy, so that installing another chooser while this one's dialog is open does not replace
    // the function being run.
    const ColorChooser chooser = currentColourChooser();
    const std::optional<COLORREF> chosen = chooser(m_colour, this);
    if (!chosen)
        return false;
    choose(*chosen);
    return true;
}

void CColorButton::choose(COLORREF colour)
{
    // Dropped before the repaint, or a hovered colour would still hide the chosen one.
    m_tracked.reset();
    SetColor(colour);
    emit colorChosen(colour);
    // Sent directly, so the parent has handled it when choose returns; the colour travels as
    // wParam and the control's id as lParam. The button is still used here after the signal, so a
    // directly connected colorChosen handler must not delete it.
    platform::sendWindowMessage(parent(), CPN_SELENDOK, colour, platform::controlIdOf(*this));
}

void CColorButton::showTracked(std::optional<COLORREF> colour)
{
    m_tracked = colour;
    update();
}

void CColorButton::DrawItem(QPainter& painter, const QRect& rect, ButtonState state)
{
    DrawPlainButton(painter, rect, state, QString());

    // A fifth of the height but at least 4 pixels: a height of 30 gives 6, a height of 15 gives 4.
    const int margin = qMax(4, rect.height() / 5);
    QRect swatch = rect.adjusted(margin, margin, -margin, -margin);
    if (state & StatePressed)
        swatch.translate(1, 1);
    // A tracked colour wins over the stored one, which stays unchanged, so GetColor does not
    // report a mere hover.
    const QColor fill = controls::toQColor(m_tracked.value_or(m_colour));
    painter.setPen((state & StateDisabled) ? palette().color(QPalette::Disabled, QPalette::ButtonText)
                                           : palette().color(QPalette::ButtonText));
    // A disabled button or one set to CLR_DEFAULT shows only the swatch's outline.
    if (fill.isValid() && !(state & StateDisabled))
        painter.setBrush(fill);
    else
        painter.setBrush(Qt::NoBrush);
    // The one-pixel outline reaches one pixel past the size given, so the rectangle is shrunk to
    // stay within the swatch.
    painter.drawRect(swatch.adjusted(0, 0, -1, -1));
}
