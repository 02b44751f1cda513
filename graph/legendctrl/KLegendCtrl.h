#pragma once

#include "common/bus/ZEMIDataClient.h"
#include "common/ui/KLegendCtrlInterface.h"
#include "common/messages/LegendCtrlRecords.h"
#include "common/messages/MeasurementRecords.h"
#include "graph/legend/KLegend.h"
#include "graph/legend/KLegendButtons.h"
#include "graph/legend/LegendItems.h"
#include "platform/controls/ControlColours.h"

#include <QtCore/QBasicTimer>
#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtCore/QPointer>
#include <QtCore/QStringList>
#include <QtWidgets/QWidget>

#include <optional>
#include <vector>

class CFileLegendItem;
class CMeasLegendItem;

// The sweep colours handed out in turn, read once from the application data; 255 (red) each
// time when there are none.
class CSweepPalette
{
public:
    // Reads "AppData.xml" in the folder: every "ZemicoreAppData/SweepColor/Color" whose trimmed
    // text starts with "#" and three hexadecimal pairs.
    void Load(const QString& appDataDir);
    // The colour under the cursor; the cursor moves on and wraps after the last.
    COLORREF Next();
    const QList<COLORREF>& Colours() const { return m_colours; }
    // A palette text as "#rrggbb", or nothing when it has no three hexadecimal pairs.
    static std::optional<COLORREF> Parse(const QString& text);

private:
    QList<COLORREF> m_colours;
    int m_cursor = 0;
};

// The registry of every open measurement file and sweep, on the bus: it owns the legend list
// and its navigation bar, hands out file and sweep ids and colours, routes the running
// measurement's points into the measured sweep, has every point calculated by the models
// window, recalculates model curves on workers and forwards model curves to the graph windows
// that reported themselves. Other components reach it only through named messages.
class CKLegendCtrl : public DataClientWindow<QWidget>, public IKLegendCtrl
{
    ZEMI_DECLARE_SUBMAP(CKLegendCtrl)

public:
    static constexpr int kUpdateTimerId = 456;
    static constexpr int kUpdateTimerMs = 50;
    static constexpr int kButtonBarHeight = 50;

    CKLegendCtrl();
    ~CKLegendCtrl() override;

    // The window as a child of the parent with the list, the bar, the font and the pictures;
    // false when the window cannot be made.
    bool Create(const QRect& rect, QWidget* parent, unsigned controlId, unsigned style);
    void Destroy() override;
    QWidget* GetHwnd() override { return m_created ? this : nullptr; }

    void OnInitClient() override;
    void OnUninitClient() override;

    CKLegend* GetLegend() const { return m_legend; }
    CKLegendButtons* GetButtons() const { return m_buttons; }
    const CSweepPalette& GetPalette() const { return m_palette; }
    bool IsMeasuring() const { return m_measuring; }
    const QStringList& GetUpdatedSweeps() const { return m_updatedSweeps; }
    // Graph windows registered for a graph type, in report order.
    QList<QObject*> GetGraphs(int graphType) const;

    // The percentage the full recalculation shows after done of total measured sweeps.
    static int RecalcPercent(int done, int total);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void timerEvent(QTimerEvent* event) override;

private:
    // A sweep's calculation as the recalculation worker sees it: the sweep id and a copy of
    // its points, taken on the main thread.
    struct SweepCopy
    {
        QString sweepId;
        bool measured = false;
        std::vector<tagSTOREDPOINT> points;
    };

    CFileLegendItem* FindFile(const QString& id) const;
    CMeasLegendItem* FindSweep(const QString& id) const;
    CFileLegendItem* FileOfSweep(const QString& id) const;
    template <class Record>
    static Record* Payload(IZEMIDataItem* item)
    {
        return item ? static_cast<Record*>(item->GetData()) : nullptr;
    }
    bool Broadcast(const char* name, void* data, int param = 0);
    void Redraw();
    void QueueUpdated(const QString& sweepId);
    // Drops the queued notices of sweeps that are gone.
    void ForgetClosedSweeps();
    void RecordSelectedPosition();
    CMeasLegendItem* SweepAt(int fileIndex, int sweepIndex) const;

    // Points and their calculation.
    // Stores the point under the sweep's own id after handing it to the calculation function; the
    // caller queues the sweep's update notice.
    void StorePoint(CMeasLegendItem& sweep, const tagSTOREDPOINT& point, bool live);
    // A whole curve: every point of six values stored and calculated.
    void StoreCurve(CMeasLegendItem& sweep, tagFULLCURVE_DATA& curve);
    const ZEMI_CALC_FUNC& CalcFunction();
    // Hands points of one sweep to the calculation function; the record it is handed is made once
    // for the sweep, and each point fills only its frequency and values.
    class SweepCalculation
    {
    public:
        SweepCalculation(const ZEMI_CALC_FUNC& function, const QString& sweepId, bool live);
        // Nothing without a function (no models window answered).
        void operator()(const tagSTOREDPOINT& point);
        void operator()(const std::vector<tagSTOREDPOINT>& points);

    private:
        const ZEMI_CALC_FUNC& m_function;
        tagCALCPOINT_DATA m_point;
    };

    // Recalculation: the workers ask the main thread for each sweep's points. They hold the
    // control only through a guard read on the main thread: the control can be destroyed while a
    // worker runs (the main thread pumps messages while it waits for the worker).
    QStringList SweepIdsInOrder() const;
    static std::optional<SweepCopy> TakeSweepForRecalc(const QPointer<CKLegendCtrl>& control, const QString& sweepId);
    static void RecalcModelsWorker(void* job, void*, void*);
    static void RecalcSweepWorker(void* job, void*, void*);
    static void RecalcSweepOnWorker(const QPointer<CKLegendCtrl>& control, const QString& sweepId,
                                    const ZEMI_CALC_FUNC& function, int& done);

    // The table's handlers.
    QString OnAllocateFile(IZEMIDataItem* item);
    QString OnAllocateSweep(IZEMIDataItem* item);
    // A file's opening holds the painting of the legend and its buttons until the load ends:
    // its sweeps arrive one by one while the open pumps events, and painting the whole legend
    // after each of them cost more than the open itself. Every road of an open ends with
    // "ZEMI_OpenedFile", the file's selection or its close (a converted file sends no
    // "ZEMI_OpenedFile"), so each of them lets the painting go; enabling the updates again
    // repaints once.
    void OnOpeningFile(IZEMIDataItem* item);
    void OnOpenedFile(IZEMIDataItem* item);
    void HoldPainting();
    void ReleasePainting();
    void OnRenameFile(IZEMIDataItem* item);
    void OnCloseFile(IZEMIDataItem* item);
    void OnRenameSweep(IZEMIDataItem* item);
    void OnGetSweepName(IZEMIDataItem* item);
    void OnGetTranslatedSweepName(IZEMIDataItem* item);
    void OnRemoveSweep(IZEMIDataItem* item);
    void OnNewCurveData(IZEMIDataItem* item);
    void OnFullCurveData(IZEMIDataItem* item);
    void OnEndCurveData(IZEMIDataItem* item);
    void OnSetSweepColor(IZEMIDataItem* item);
    void OnGetSweepColor(IZEMIDataItem* item);
    void OnGetNextColor(IZEMIDataItem* item);
    void OnTranslateFileId(IZEMIDataItem* item);
    void OnTranslateSweepId(IZEMIDataItem* item);
    void OnGetSweepProperty(IZEMIDataItem* item);
    void OnSetSweepProperty(IZEMIDataItem* item);
    void OnGetSweepProperties(IZEMIDataItem* item);
    void OnSetSweepProperties(IZEMIDataItem* item);
    void OnAcquireRawData(IZEMIDataItem* item);
    void OnSweepColor(IZEMIDataItem* item);
    void OnSetReadOnly(IZEMIDataItem* item);
    void OnGetReadOnly(IZEMIDataItem* item);
    void OnGetVisibleSweeps(IZEMIDataItem* item);
    void OnSetSweepVisible(IZEMIDataItem* item);
    void OnGetSweepVisible(IZEMIDataItem* item);
    void OnGetFileIdList(IZEMIDataItem* item);
    void OnGetSweepIdList(IZEMIDataItem* item);
    void OnGetMeasureFile(IZEMIDataItem* item);
    void OnGetMeasureSweep(IZEMIDataItem* item);
    void OnGetSelectedFile(IZEMIDataItem* item);
    void OnSetSelectedFile(IZEMIDataItem* item);
    void OnGetSelectedSweep(IZEMIDataItem* item);
    void OnGetSelectedSweeps(IZEMIDataItem* item);
    void OnGetSweepList(IZEMIDataItem* item);
    void OnGetActiveSweepList(IZEMIDataItem* item);
    void OnGetFileSweepList(IZEMIDataItem* item);
    void OnGetShowInactives(IZEMIDataItem* item);
    void OnSetShowInactives(IZEMIDataItem* item);
    void OnNoEffect(IZEMIDataItem* item);
    void OnMoveNextSweep(IZEMIDataItem* item);
    void OnMovePrevSweep(IZEMIDataItem* item);
    void OnMoveNextFile(IZEMIDataItem* item);
    void OnMovePrevFile(IZEMIDataItem* item);
    void OnCloseSelectedFile(IZEMIDataItem* item);
    void OnIndentBroadcast(IZEMIDataItem* item);
    void OnGraphReport(IZEMIDataItem* item);
    void OnSweepSelected(IZEMIDataItem* item);
    void OnSelectSweep(IZEMIDataItem* item);
    void OnStartMeasure(IZEMIDataItem* item);
    QString OnAddCurve(IZEMIDataItem* item);
    void OnDelCurve(IZEMIDataItem* item);
    void OnAddCurvePtr(IZEMIDataItem* item);
    void OnFileExists(IZEMIDataItem* item);
    void OnRecalcModels(IZEMIDataItem* item);
    void OnRecalcSweep(IZEMIDataItem* item);
    void OnAnnounceCalcFunc(IZEMIDataItem* item);
    void OnMeasMeasured(IZEMIDataItem* item);
    void OnGetMeasMeasured(IZEMIDataItem* item);
    void OnReqVisibleCurveCount(void* data);
    void OnReqUniqueSweepName(void* data);
    void OnReqFileCount(void* data);
    void OnReqSweepName(void* data);
    void OnReqFileName(void* data);
    void OnGetFileIdFromSweepId(IZEMIDataItem* item);
    void OnRepaint(IZEMIDataItem* item);

    QPointer<CKLegend> m_legend;
    bool m_paintingHeld = false;
    QPointer<CKLegendButtons> m_buttons;
    CSweepPalette m_palette;
    bool m_measuring = false;
    int m_measuringFileIndex = -1;
    int m_measuringSweepIndex = -1;
    // Graph type (low 16 bits) to the graph windows that reported for it.
    QHash<int, QList<QPointer<QObject>>> m_graphs;
    // Sweeps whose points changed since the last tick, each once.
    QStringList m_updatedSweeps;
    ZEMI_CALC_FUNC m_calcFunction;
    bool m_calcFunctionKnown = false;
    QBasicTimer m_updateTimer;
    bool m_created = false;
};

// The factory the program binds by name (see CreateKLegendObjectFunc).
extern "C" Q_DECL_EXPORT IKLegendCtrl* CreateKLegendObject(const QRect* rectangle, QWidget* parent,
                                                          unsigned controlId, unsigned style);
