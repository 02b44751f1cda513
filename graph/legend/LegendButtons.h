#pragma once

#include "platform/controls/ControlColours.h"

#include <QtCore/QPoint>
#include <QtCore/QRect>
#include <QtCore/QString>

class CBaseLegendItem;
class QPainter;

// The clickable elements of a legend row: light objects, not widgets. The row that owns a button
// draws it, hit-tests it and hears of its clicks; the row outlives its buttons (it deletes them).
// Rectangles are in the legend window's client coordinates.
class CBaseLegendButton
{
public:
    explicit CBaseLegendButton(CBaseLegendItem* owner);
    CBaseLegendButton(const CBaseLegendButton&) = delete;
    CBaseLegendButton& operator=(const CBaseLegendButton&) = delete;

    virtual ~CBaseLegendButton();
    virtual bool HitTest(QPoint point) const;
    // Tells the owner's OnButtonClick.
    virtual void OnLeftClick(QPoint point);
    // Tells the owner's OnButtonRightClick.
    virtual void OnRightClick(QPoint point);
    virtual void Draw(QPainter& painter);

    void SetOwner(CBaseLegendItem* owner) { m_owner = owner; }
    CBaseLegendItem* GetOwner() const { return m_owner; }
    void SetVisible(bool visible) { m_visible = visible; }
    bool IsVisible() const { return m_visible; }
    void SetRect(const QRect& rect) { m_rect = rect; }
    QRect GetRect() const { return m_rect; }
    void SetText(const QString& text) { m_text = text; }
    QString GetText() const { return m_text; }
    void SetSecondText(const QString& text) { m_secondText = text; }
    QString GetSecondText() const { return m_secondText; }
    void SetBackColour(COLORREF colour) { m_backColour = colour; }
    COLORREF GetBackColour() const { return m_backColour; }
    void SetTextColour(COLORREF colour) { m_textColour = colour; }
    COLORREF GetTextColour() const { return m_textColour; }

    // Right edge := left + width.
    void SetWidth(int width);
    // Bottom := top + height.
    void SetHeight(int height);
    // Moves the rectangle's top-left corner there, keeping its size.
    void MoveTo(int x, int y);

protected:
    CBaseLegendItem* m_owner;
    bool m_visible = true;
    QRect m_rect;
    QString m_text;
    QString m_secondText;
    COLORREF m_backColour = 0xFFFFFF;
    COLORREF m_textColour = 0;
};

// A picture of the owner's image list, 14 x 14 pixels; index -1 draws nothing.
class CIconButton : public CBaseLegendButton
{
public:
    static constexpr int kSize = 14;

    CIconButton(CBaseLegendItem* owner, int imageIndex = -1);
    void Draw(QPainter& painter) override;

    void SetImageIndex(int index) { m_imageIndex = index; }
    int GetImageIndex() const { return m_imageIndex; }

private:
    int m_imageIndex;
};

// The icon button of a sweep's settings.
class CBrowseButton : public CIconButton
{
public:
    explicit CBrowseButton(CBaseLegendItem* owner);
};

// A check box with its caption. Only the box takes clicks.
class CCheckButton : public CBaseLegendButton
{
public:
    enum Look { Flat = 0, ThreeD = 1 };

    explicit CCheckButton(CBaseLegendItem* owner);

    bool HitTest(QPoint point) const override;
    // Toggles when the point lies in the box, then tells the owner.
    void OnLeftClick(QPoint point) override;
    void Draw(QPainter& painter) override;

    // Sets the state; with notify, tells the owner as a click would, without toggling again.
    void SetCheck(bool ticked, bool notify);
    bool GetCheck() const { return m_ticked; }
    void SetBoxColour(COLORREF colour) { m_boxColour = colour; }
    COLORREF GetBoxColour() const { return m_boxColour; }
    void SetLook(int look) { m_look = look; }
    int GetLook() const { return m_look; }
    // The box: the rectangle from 2 pixels in on the left, made square, shrunk by 2 all round.
    QRect GetCheckRect() const;

private:
    QRect m_checkRect;
    COLORREF m_boxColour = 0xFFFFFF;
    bool m_ticked = false;
    int m_look = Flat;
};

// A text cell: the caption on the background, centred as asked, clipped to the rectangle.
class CTextButton : public CBaseLegendButton
{
public:
    explicit CTextButton(CBaseLegendItem* owner);
    void Draw(QPainter& painter) override;

    void SetCentreHorizontally(bool centre) { m_centreHorizontally = centre; }
    void SetCentreVertically(bool centre) { m_centreVertically = centre; }

private:
    bool m_centreHorizontally = true;
    bool m_centreVertically = true;
};
