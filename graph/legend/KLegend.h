#pragma once

#include "graph/legend/DragMeasItemWnd.h"
#include "graph/legend/LegendImageList.h"
#include "platform/controls/panes/ScrollHelper.h"

#include <QtCore/QPointer>
#include <QtGui/QFont>
#include <QtWidgets/QWidget>

#include <functional>
#include <memory>
#include <vector>

class CBaseLegendItem;
class CFileLegendItem;
class CMeasLegendItem;
class IZEMIComDataManager;
class ZEMIBusGuard;

// The scrolling list of open files and their sweeps inside the legend control. It owns the file
// entries (which own their sweeps), lays them out top to bottom and paints them, keeps the
// selection (one sweep at most, or one file row) and the measuring entries, answers lookups by
// id, and lets the user select, close and reorder entries with the mouse. Every broadcast of the
// list and its entries goes through the data manager it was given.
class CKLegend : public QWidget
{
public:
    static constexpr int kControlId = 1223;
    // The command that closes the file under the last mouse position.
    static constexpr int kCloseFileCommand = 40002;
    // A drag starts once the mouse moved further than this from where the button went down.
    static constexpr int kDragThreshold = 5;
    // The drag window follows the cursor this far below it.
    static constexpr int kDragWindowOffset = 20;

    explicit CKLegend(QWidget* parent = nullptr);
    ~CKLegend() override;

    // The data manager that carries the broadcasts; null sends nothing.
    void SetDataManager(IZEMIComDataManager* dataManager);
    // Broadcasts through that data manager; false without one.
    bool Broadcast(const char* name, void* data, int param = 0) const;

    // The two image lists: bitmaps 156, 157, 150, 155, 158, 154, 147, 149, 151, 235 (14 x 14)
    // and 159, 152, 160, 153 (50 x 40).
    void LoadImages();
    const CLegendImageList& GetSmallImageList() const { return m_smallImages; }
    const CLegendImageList& GetLargeImageList() const { return m_largeImages; }
    void SetLegendFont(const QFont& font);

    // Appends a file entry for the path; answers its id.
    QString AddFile(const QString& path);
    CFileLegendItem* FindFile(const QString& id) const;
    // The null GUID finds the measuring file, and the file of the measuring sweep.
    CFileLegendItem* FindFileBySweep(const QString& id) const;
    CMeasLegendItem* FindSweep(const QString& id) const;
    CFileLegendItem* FindFileByPath(const QString& path) const;
    CMeasLegendItem* FindSweepByFilePath(const QString& path) const;
    int FileIndex(const CFileLegendItem* file) const;
    int SweepIndex(int fileIndex, const CMeasLegendItem* sweep) const;
    CFileLegendItem* GetFile(int index) const;
    CMeasLegendItem* GetSweep(int fileIndex, int sweepIndex) const;
    int FileCount() const { return static_cast<int>(m_entries.size()); }

    // Closes the file at the index: fails with "GRAPH_FailedCloseFile" for an index outside
    // the list (empty text) and for the file that holds the measuring sweep (its path).
    bool CloseFile(int index);
    // With save, "ZEMI_SaveRemovedSweep" first; then the sweep is removed and deleted.
    bool RemoveSweep(int fileIndex, int sweepIndex, const QString& sweepId, bool save);
    // The selection rule: the entry (a file row or a sweep) as it now stands becomes the
    // selection; other selections are cleared; the bus hears of it.
    void SelectItem(CBaseLegendItem* entry);
    void SelectFileById(const QString& id);
    void EnsureVisible(int fileIndex, int sweepIndex);
    // Announces the new layout: "GRAPH_UpdateModelVis", then "GRAPH_VisibleCurveCount".
    void Relayout();
    void MoveNextFile();
    void MovePrevFile();
    void MoveNextSweep();
    void MovePrevSweep();
    // "ZEMI_ModSettings" with the sweep id; parameter 1 for the measuring sweep.
    void OpenSweepSettings(const QString& sweepId, const CMeasLegendItem* entry);

    CFileLegendItem* GetSelectedFile() const { return m_selectedFile; }
    CMeasLegendItem* GetSelectedSweep() const { return m_selectedSweep; }
    int GetSelectedSweepCount() const { return m_selectedSweepCount; }
    int GetSelectedFileIndex() const { return m_selectedFileIndex; }
    CFileLegendItem* GetMeasuringFile() const { return m_measuringFile; }
    CMeasLegendItem* GetMeasuringSweep() const { return m_measuringSweep; }
    void SetMeasuringFile(CFileLegendItem* file) { m_measuringFile = file; }
    void SetMeasuringSweep(CMeasLegendItem* sweep) { m_measuringSweep = sweep; }

    // An entry being deleted: the selection and measuring pointers let go of it.
    void EntryGone(const CBaseLegendItem* entry, bool wasSelectedSweep);

    // Lays every entry out for the current width and scroll position (no drawing); answers the
    // summed height.
    int LayoutEntries();
    bool IsDragging() const { return m_dragging; }
    CKDragMeasItemWnd* GetDragWindow() const { return m_dragWindow; }
    CScrollHelper& GetScroller() { return m_scroller; }
    // The command of the legend's menu; 40002 closes the file under the last mouse position.
    void OnCommand(int commandId);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    struct Position
    {
        int file = -1;
        int sweep = -1;
    };

    int LayoutAndDraw(QPainter* painter);
    int EntryIndexAt(QPoint point) const;
    void StartDrag(QPoint point);
    void FollowDrag(QPoint point);
    void Drop();
    void EndDrag();
    void ResetMouseState();
    // Ends a move: the selection scrolled into view, "GRAPH_Repaint", the parent repainted.
    void FinishMove();
    void RepaintParent();
    void SelectFileRow(CFileLegendItem* file);
    // Lets an entry handle a click; a file it closes is deleted once the click is over.
    void HandleClick(const std::function<void()>& click);
    // The first file whose row is selected or that holds the selection; -1 when none.
    int CurrentFileIndex() const;
    void CountSelectedSweeps();

    std::shared_ptr<ZEMIBusGuard> m_bus;
    CScrollHelper m_scroller;
    QFont m_font;
    CLegendImageList m_smallImages{QSize(14, 14)};
    CLegendImageList m_largeImages{QSize(50, 40)};
    std::vector<std::unique_ptr<CFileLegendItem>> m_entries;
    CFileLegendItem* m_selectedFile = nullptr;
    CMeasLegendItem* m_selectedSweep = nullptr;
    CFileLegendItem* m_measuringFile = nullptr;
    CMeasLegendItem* m_measuringSweep = nullptr;
    int m_maxSelectedSweeps = 1;
    int m_selectedSweepCount = 0;
    int m_selectedFileIndex = 0;

    bool m_buttonDown = false;
    bool m_dragging = false;
    QPoint m_downPoint{-66, -66};
    QPoint m_lastMousePoint;
    Position m_drag;
    bool m_dropAllowed = false;
    Position m_drop;
    QPointer<CKDragMeasItemWnd> m_dragWindow;
    // While an entry handles a click it may close its own file; the entry is kept here until
    // the click is over.
    bool m_handlingClick = false;
    std::vector<std::unique_ptr<CFileLegendItem>> m_closedEntries;
};
