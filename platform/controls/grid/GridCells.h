#pragma once

#include "platform/controls/ControlColours.h"

#include <QtCore/QString>
#include <QtCore/QStringList>

#include <memory>

class QPainter;
class QStyleOptionViewItem;
class CGridCtrl;

// Item states of a grid cell. Only the read-only bit means something to the grid; every other
// bit is the owner's own mark and is kept as given.
constexpr unsigned GVIS_READONLY = 0x08;

// One cell of a grid: its text, state and background colour, and how it takes the user's typing
// and clicks. The grid keeps one per cell; a cell class set with CGridCtrl::SetCellType takes
// over the text, state and colour of the cell it replaces.
class CGridCell
{
public:
    virtual ~CGridCell();

    const QString& GetText() const { return m_text; }
    void SetText(const QString& text) { m_text = text; }
    unsigned GetState() const { return m_state; }
    void SetState(unsigned state) { m_state = state; }
    COLORREF GetBackColour() const { return m_backColour; }
    void SetBackColour(COLORREF colour) { m_backColour = colour; }

    // Whether a text typed by the user may become the cell's text.
    virtual bool ValidateEdit(const QString& text) const;
    // Whether the user edits the cell by typing; a check box or a button is used by clicking.
    virtual bool IsTextEditable() const { return true; }
    // The user clicked the cell or pressed the space bar on it: true when the cell did something.
    virtual bool OnActivate(CGridCtrl& grid, int row, int column);
    // Draws the cell's content over its background; false leaves the drawing to the grid.
    virtual bool Draw(QPainter& painter, const QStyleOptionViewItem& option) const;

    // Copies text, state and colour from the cell that this one replaces.
    void TakeContentOf(const CGridCell& other);

private:
    QString m_text;
    unsigned m_state = 0;
    COLORREF m_backColour = CLR_DEFAULT;
};

// A check box. A toggle by the user posts 0x0F38 (row, column) to the grid's parent window.
class CGridCheckCell : public CGridCell
{
public:
    bool GetChecked() const { return m_checked; }
    // Sets the mark without telling anyone: the owner's own change.
    void SetChecked(bool checked) { m_checked = checked; }

    bool IsTextEditable() const override { return false; }
    bool OnActivate(CGridCtrl& grid, int row, int column) override;
    bool Draw(QPainter& painter, const QStyleOptionViewItem& option) const override;

private:
    bool m_checked = false;
};

// A push button showing the cell's text. A press posts 0x0F37 (row, column) to the grid's parent.
class CGridButtonCell : public CGridCell
{
public:
    bool IsTextEditable() const override { return false; }
    bool OnActivate(CGridCtrl& grid, int row, int column) override;
    bool Draw(QPainter& painter, const QStyleOptionViewItem& option) const override;
};

// A name that must differ from every other entry of a list of taken names. The list is shared
// with its owner, who keeps it current as names change; the cell's own entry, at the ignored
// position, does not count.
class CGridUniqueCell : public CGridCell
{
public:
    void SetTakenStrings(std::shared_ptr<const QStringList> taken) { m_taken = std::move(taken); }
    // A fixed list, copied.
    void SetTakenStrings(const QStringList& taken);
    // -1: no entry is the cell's own.
    void SetIgnorePos(int position) { m_ignorePos = position; }

    bool ValidateEdit(const QString& text) const override;

private:
    std::shared_ptr<const QStringList> m_taken;
    int m_ignorePos = -1;
};

// A cell whose typed text must match a regular expression (searched in the text, so the
// expression anchors itself with ^ and $ where it means the whole text). An expression that does
// not compile accepts nothing, so a mistake never lets unchecked text through.
class CGridValidateInputCell : public CGridCell
{
public:
    void SetRegex(const QString& pattern) { m_pattern = pattern; }
    const QString& GetRegex() const { return m_pattern; }

    bool ValidateEdit(const QString& text) const override;

private:
    QString m_pattern;
};
