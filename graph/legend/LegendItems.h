#pragma once

#include "common/messages/MeasurementRecords.h"
#include "graph/legend/LegendButtons.h"
#include "platform/controls/ControlColours.h"

#include <QtCore/QPoint>
#include <QtCore/QRect>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <vector>

// A stored point of a sweep: its frequency and the six values (three magnitudes, then three
// phases) that every stored point has. Held by value, so a sweep of many points costs one
// allocation, not one per point. It is the point of a whole curve, so that a curve handed over
// to an empty sweep becomes its points without a copy.
using tagSTOREDPOINT = tagCURVEPOINT_DATA;

class CKCurve;
class CKLegend;
class CLegendImageList;
class CMeasLegendItem;
class QPainter;
class QWidget;

// The height of a file's header row and of each sweep row; sweep rows are indented.
inline constexpr int kLegendRowHeight = 20;
inline constexpr int kLegendSweepIndent = 6;
// The dark red line that marks where a dragged sweep will land.
inline constexpr COLORREF kLegendDropMarkColour = RGB(128, 0, 0);

// One block of the legend list: a file's header with its sweep rows, or one sweep row. An entry
// lays itself out, draws itself and its buttons, and handles the clicks on it. Its id, a braced
// GUID text, names it on the bus for its whole life. The legend window that owns the entry
// outlives it; an entry without a legend (null owner) sends nothing.
class CBaseLegendItem
{
public:
    explicit CBaseLegendItem(CKLegend* owner);
    CBaseLegendItem(const CBaseLegendItem&) = delete;
    CBaseLegendItem& operator=(const CBaseLegendItem&) = delete;

    virtual void OnButtonClick(CBaseLegendButton* button, QPoint point);
    virtual void OnButtonRightClick(CBaseLegendButton* button, QPoint point);
    virtual void OnClick(QPoint point);
    virtual void OnRightClick(QPoint point);
    virtual ~CBaseLegendItem();
    // The index of the sweep row under the point; -1 over anything else.
    virtual int SweepIndexAt(QPoint point) const;
    // The last added visible button under the point takes the click, else the entry itself.
    virtual void OnLButtonUp(QPoint point);
    virtual void OnRButtonUp(QPoint point);
    // No entry registers tool tips; these keep the place for one that would.
    virtual void RemoveTools(QWidget* toolTipOwner);
    virtual void AddTools(QWidget* toolTipOwner);
    // Places the entry at y across the client's width and draws its rows when a painter is
    // given (none: placement only, for hit tests); answers the height it takes.
    virtual int Layout(QPainter* painter, const QRect& client, int y);
    virtual void DrawButtons(QPainter& painter, const QRect& rect);
    virtual void DrawFrame(QPainter& painter, const QRect& rect);
    virtual void DrawFocus(QPainter& painter, const QRect& rect);
    virtual void DrawDropMark(QPainter& painter, int sweepIndex);

    CKLegend* GetOwner() const { return m_owner; }
    QString GetId() const { return m_id; }
    // The id exactly as handed out, compared in place.
    bool HasExactId(const QString& id) const { return m_id == id; }
    QRect GetRect() const { return m_rect; }
    COLORREF GetColour() const { return m_colour; }
    // The legend's 14 x 14 pictures; null without a legend.
    const CLegendImageList* GetImageList() const;
    const std::vector<std::unique_ptr<CBaseLegendButton>>& GetButtons() const { return m_buttons; }

protected:
    template <class Button>
    Button* AddButton(std::unique_ptr<Button> button)
    {
        Button* added = button.get();
        m_buttons.push_back(std::move(button));
        return added;
    }
    // Broadcasts through the legend's data manager; false without one.
    bool Broadcast(const char* name, void* data, int param = 0) const;

    CKLegend* m_owner;
    QRect m_rect;
    COLORREF m_colour = 0xFF0000;
    std::vector<std::unique_ptr<CBaseLegendButton>> m_buttons;
    QString m_id;
};

// A measurement file: its header row (name, inactive, active and close buttons) and its sweeps
// in the order of the file.
class CFileLegendItem : public CBaseLegendItem
{
public:
    // Pictures of the legend's small image list.
    enum Image {
        ImageInactivesShown = 4,
        ImageInactivesHidden = 5,
        ImageActive = 6,
        ImageInactive = 7,
        ImageClose = 8,
    };

    CFileLegendItem(CKLegend* owner, const QString& path);

    void OnButtonClick(CBaseLegendButton* button, QPoint point) override;
    void OnButtonRightClick(CBaseLegendButton* button, QPoint point) override;
    ~CFileLegendItem() override;
    int SweepIndexAt(QPoint point) const override;
    void OnLButtonUp(QPoint point) override;
    void OnRButtonUp(QPoint point) override;
    int Layout(QPainter* painter, const QRect& client, int y) override;
    void DrawDropMark(QPainter& painter, int sweepIndex) override;

    // Stores the path and derives the display name from it (see DisplayNameOf).
    void SetPath(const QString& path);
    QString GetPath() const { return m_path; }
    void Rename(const QString& displayName);
    QString GetDisplayName() const { return m_displayName; }
    // The file name of a path without folder and extension: the text after the last "/" or
    // "\", cut at a "." after it; a text without either separator stays whole.
    static QString DisplayNameOf(const QString& path);

    CMeasLegendItem* AddSweep(const QString& name);
    // Removes and deletes the sweep at the index; false when there is none.
    bool RemoveSweep(int index);
    // Takes every sweep out of the list and deletes them, the last first.
    void RemoveAllSweeps();
    int GetSweepCount() const { return static_cast<int>(m_sweeps.size()); }
    CMeasLegendItem* GetSweep(int index) const;
    int GetSweepIndex(const CMeasLegendItem* sweep) const;
    // Ids compare without regard to case.
    CMeasLegendItem* FindSweep(const QString& id) const;
    // The sweep whose id is exactly this text.
    CMeasLegendItem* FindSweepWithExactId(const QString& id) const;
    // The first sweep whose id is this text regardless of case.
    CMeasLegendItem* FindSweepIgnoringCase(const QString& id) const;

    // Selects or deselects the file's row; selecting clears the holds-selection mark. With
    // notify, a change runs the legend's selection rule.
    void Select(bool selected, bool notify);
    bool IsSelected() const { return m_selected; }
    // Marks the file as holding the selected sweep; the mark takes the place of a selected row.
    void SetHoldsSelection(bool holds);
    bool HoldsSelection() const { return m_holdsSelection; }
    int GetSelectedSweepCount() const;
    // Deselects every selected sweep without notification; answers how many there were.
    int DeselectSweeps(const CMeasLegendItem* except = nullptr);

    void SetReadOnly(bool readOnly) { m_readOnly = readOnly; }
    bool IsReadOnly() const { return m_readOnly; }
    // Hiding keeps in the list only the sweeps that are visible now; showing lists them all.
    void ShowInactive(bool show);
    bool IsShowingInactive() const { return m_showInactive; }
    // Makes every sweep visible or invisible, notifying for the last one only, and tells the bus
    // ("GRAPH_ChangeActive" with the file id).
    void SetActive(bool active);
    bool IsActive() const { return m_active; }

    // The next sweep row after the selection within the file (the first when the file row is
    // selected), the previous one before it, or the last; each selected with notification.
    // False when there is none.
    bool SelectNextSweep();
    bool SelectPrevSweep();
    bool SelectLastSweep();

    // A name made from the given one that no sweep of the file bears (any case): "Name (n)"
    // with the count after the one the name ends in.
    QString GetUniqueSweepName(const QString& name) const;

    // Reorders the list, then writes the move into the measurement file. Unknown sweeps, an
    // anchor equal to the sweep and files the store does not hold change the list only.
    void MoveSweepAfter(CMeasLegendItem* sweep, CMeasLegendItem* anchor);
    void MoveSweepToHead(CMeasLegendItem* sweep);

    // Runs one edit of the measurement file in a transaction of the file store positioned on
    // the file's first test record: begin, first record, the edit's own steps, end, commit.
    // A failing step ends the transaction without the commit. False when nothing was committed.
    bool WriteToStore(const std::function<bool(const QString& transaction)>& steps) const;

    CTextButton* GetNameButton() const { return m_nameButton; }
    CIconButton* GetInactiveButton() const { return m_inactiveButton; }
    CIconButton* GetActiveButton() const { return m_activeButton; }
    CIconButton* GetCloseButton() const { return m_closeButton; }

private:
    void ApplyColours();
    std::unique_ptr<CMeasLegendItem> TakeSweep(CMeasLegendItem* sweep);
    void WriteSweepMove(const char* message, const QString& anchorId, const QString& sweepId);

    bool m_readOnly = false;
    bool m_selected = false;
    bool m_holdsSelection = false;
    bool m_showInactive = true;
    bool m_active = true;
    CTextButton* m_nameButton = nullptr;
    CIconButton* m_inactiveButton = nullptr;
    CIconButton* m_activeButton = nullptr;
    CIconButton* m_closeButton = nullptr;
    QString m_displayName;
    QString m_path;
    std::vector<std::unique_ptr<CMeasLegendItem>> m_sweeps;
};

// One sweep of a file: its row (check box in the sweep's colour with the display text, settings
// and read-only buttons), its properties, its measured points and the model curves drawn from
// them.
class CMeasLegendItem : public CBaseLegendItem
{
public:
    enum Image { ImageSettings = 2, ImageSettingsMeasured = 3, ImageReadOnly = 9 };

    CMeasLegendItem(CKLegend* owner, CFileLegendItem* file, const QString& name);

    void OnButtonClick(CBaseLegendButton* button, QPoint point) override;
    void OnButtonRightClick(CBaseLegendButton* button, QPoint point) override;
    void OnClick(QPoint point) override;
    void OnRightClick(QPoint point) override;
    // Releases the model curves (their lists emptied first, so a curve's removal that comes back
    // finds nothing left to remove), frees the points and broadcasts "ZEMI_CloseSweep".
    ~CMeasLegendItem() override;
    int Layout(QPainter* painter, const QRect& client, int y) override;

    CFileLegendItem* GetFile() const { return m_file; }
    void SetName(const QString& name);
    QString GetName() const { return m_name; }
    // The name with every "$(property)" replaced by the property's value.
    QString GetDisplayText() const;

    void SetColor(COLORREF colour);
    COLORREF GetColor() const;
    // With notify the row applies the state as a click on its box would (the legend lays out
    // again); every model curve follows; "GRAPH_ChangeSweepVisible" tells the bus.
    void SetVisible(bool visible, bool notify);
    bool IsVisible() const;
    void SetReadOnly(bool readOnly);
    bool IsReadOnly() const { return m_readOnly; }
    void SetMeasured(bool measured);
    bool IsMeasured() const { return m_measured; }
    void ShowInList(bool shown) { m_shownInList = shown; }
    bool IsShownInList() const { return m_shownInList; }
    // Going from unselected the background is remembered, going back restored; the model
    // curves take the state as their mark. With notify, a change runs the selection rule.
    void Select(bool selected, bool notify);
    bool IsSelected() const { return m_selected; }

    void AddPoint(const tagSTOREDPOINT& point) { m_points.push_back(point); }
    // The points of a sweep that has none yet, taken whole.
    void TakePoints(std::vector<tagSTOREDPOINT>&& points) { m_points = std::move(points); }
    // Makes room for that many more points at once (a whole curve arrives).
    void ReservePoints(size_t more);
    const std::vector<tagSTOREDPOINT>& GetPoints() const { return m_points; }
    // Empties the points of every model curve.
    void ClearModelCurves();
    // Adds the curve once under its type; its legend flag (enabled) takes the sweep's
    // visibility.
    void AddModelCurve(int curveType, CKCurve* curve);
    void RemoveModelCurve(CKCurve* curve);
    std::vector<CKCurve*> GetModelCurves(int curveType) const;
    int GetModelCurveCount() const;

    // Replaces the value of the first property whose name equals the name in any case, or
    // appends the pair.
    void SetProperty(const QString& name, const QString& value);
    // The value of the property of that name in any case; empty when absent.
    QString GetProperty(const QString& name) const;
    // Replaces both lists.
    void SetProperties(const QStringList& names, const QStringList& values);
    const QStringList& GetPropertyNames() const { return m_propertyNames; }
    const QStringList& GetPropertyValues() const { return m_propertyValues; }
    // Refreshes the display text of the box and of every model curve.
    void PropertiesChanged();

    // The legend opens the sweep's settings.
    void OpenSettings();
    // Asks the bus for a colour choice ("GRAPH_ChangeSweepColor").
    void ChangeColor();
    // Has the properties edited ("GRAPH_ChangeProperties"), applies and announces each returned
    // pair ("GRAPH_SetSweepProperty") and, unless the sweep is read-only, writes them into the
    // measurement file.
    void EditProperties();

    CCheckButton* GetCheckButton() const { return m_checkButton; }
    CBrowseButton* GetSettingsButton() const { return m_settingsButton; }
    CIconButton* GetReadOnlyButton() const { return m_readOnlyButton; }

private:
    // The box's state applied: model curves follow, the legend lays out again.
    void ApplyVisibility();
    void ForEachModelCurve(const std::function<void(CKCurve&)>& action) const;

    CFileLegendItem* m_file;
    QString m_name = QStringLiteral("!NotSet!");
    bool m_readOnly = false;
    bool m_selected = false;
    bool m_measured = false;
    bool m_shownInList = true;
    COLORREF m_textColour = RGB(0, 0, 0);
    COLORREF m_colourBeforeSelection = RGB(255, 255, 255);
    CCheckButton* m_checkButton = nullptr;
    CBrowseButton* m_settingsButton = nullptr;
    CIconButton* m_readOnlyButton = nullptr;
    QStringList m_propertyNames;
    QStringList m_propertyValues;
    std::vector<tagSTOREDPOINT> m_points;
    std::map<int, std::vector<CKCurve*>> m_modelCurves;
};
