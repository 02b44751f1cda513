#pragma once

#include "common/bus/ZEMIDataClient.h"
#include "common/bus/ZmThreadSafe.h"
#include "common/messages/GraphRecords.h"
#include "common/ui/KGraphCtrl.h"
#include "graph/window/KGraph.h"

#include <QtCore/QBasicTimer>
#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

#include <vector>

class CKCurve;

// The repaint tick of a graph control: new points are drawn at most this often.
constexpr int KGRAPHCTRL_REPAINT_TIMER_ID = 2237;
constexpr int KGRAPHCTRL_REPAINT_MS = 200;
// The graph window's id inside its control.
constexpr int KGRAPHCTRL_GRAPH_ID = 100;

// The front window of one graph on the bus: it holds the graph window "ctl100" over its whole
// client area, keeps the list of curves it shows (their owners keep the curves), draws newly
// measured points in batches at its repaint tick and answers the graph messages. It is
// registered with the type tracker under its graph type from creation to destruction.
class CKGraphCtrl : public DataClientWindow<QWidget>, public IKGraphCtrl
{
    ZEMI_DECLARE_SUBMAP(CKGraphCtrl)

public:
    CKGraphCtrl();
    ~CKGraphCtrl() override;

    CKGraphCtrl(const CKGraphCtrl&) = delete;
    CKGraphCtrl& operator=(const CKGraphCtrl&) = delete;

    // Makes the window "ctl<id>" under the parent with the graph window and its two axes from
    // the configuration, starts the repaint tick and joins the tracker; false without a parent.
    virtual bool Create(const QRect* rectangle, QWidget* parent, unsigned controlId, unsigned style);
    // Lists the names of the visible curves in the graph.
    virtual void ShowCurveNames(bool show);

    // IKGraphCtrl
    void Initialize() override {}
    QWidget* GetHwnd() override;
    bool Uninitialize() override { return false; }
    bool ShowSettingsDialog() override;
    bool ShowLabelsDialog() override;
    void GetAxisSettings(tagAXIS_SETTINGS* settings) override;
    void SetAxisSettings(const tagAXIS_SETTINGS* settings) override;
    void SetSecondLabelFormat(const QString& format) override;
    void SetCursorLabelFormat(const QString& format) override;
    void SetAxisTitles(const QString& xTitle, const QString& yTitle) override;
    void GetAxisTitles(QString& xTitle, QString& yTitle) override;
    void Destroy() override;

    // Puts the curve on the value and frequency axes and shows it (no check for a duplicate).
    void AddCurve(CKCurve* curve);
    // Stops showing the curve; no later tick touches it, so its owner may delete it next.
    void RemoveCurve(CKCurve* curve);
    void InvalidateGraph();
    // Queues a curve this control shows for its next tick, unless it waits there already.
    void QueueRepaint(CKCurve* curve);

    // The repaint tick: draws each queued curve once, alone, or the whole graph when an
    // auto-scaled axis must grow.
    void OnRepaintTick();

    CKGraph* GetGraph() const { return m_graph; }
    int GetGraphType() const;
    const std::vector<CKCurve*>& GetCurves() const { return m_curves; }
    // How many curves the ticks have drawn alone so far.
    int GetTickDrawCount() const { return m_tickDrawCount; }
    QString GetCursorLabelFormatField() const { return m_cursorLabelFormat; }

protected:
    void timerEvent(QTimerEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QString OnAllocCurve(IZEMIDataItem* item);
    void OnDeleteCurve(IZEMIDataItem* item);
    void OnClearCurve(IZEMIDataItem* item);
    void OnAddXYCurve(IZEMIDataItem* item);
    void OnColorCurve(IZEMIDataItem* item);
    void OnWidthCurve(IZEMIDataItem* item);
    void OnAddRange(IZEMIDataItem* item);
    void OnDelRange(IZEMIDataItem* item);
    void OnEditRange(IZEMIDataItem* item);
    void OnGetAxisData(IZEMIDataItem* item);
    void OnSetAxisData(IZEMIDataItem* item);
    void OnClosingFile(IZEMIDataItem* item);
    void OnModifyLabels(IZEMIDataItem* item);
    void OnReportMetaFile(IZEMIDataItem* item);
    void OnShowDialogs(IZEMIDataItem* item);
    void OnShowErrorCurve(IZEMIDataItem* item);
    void OnSetCursorLabel(IZEMIDataItem* item);
    void OnGetAxisLabel(IZEMIDataItem* item);
    void OnSetAxisLabel(IZEMIDataItem* item);
    void OnIndentBroadcast(IZEMIDataItem* item);
    void OnNewCurve(IZEMIDataItem* item);
    void OnDelCurve(IZEMIDataItem* item);
    void OnNewCurveData(IZEMIDataItem* item);
    void OnFreeCurveData(IZEMIDataItem* item);
    void OnMinMax(IZEMIDataItem* item);
    void OnRepaint(IZEMIDataItem* item);
    void OnRepaintCurve(IZEMIDataItem* item);
    void OnRepaintCurveId(IZEMIDataItem* item);
    void OnSetGraphType(IZEMIDataItem* item);
    void OnReqCurveData(void* record);
    void OnReqDiffCurveData(void* record);

    void CreateAxesFromConfig();
    bool HoldsCurve(const CKCurve* curve) const;
    void RemovePending(const CKCurve* curve);
    bool Broadcast(const char* name, void* data, int param = 0) const;
    bool IsShownType(int type) const;

    QPointer<CKGraph> m_graph;
    bool m_created = false;
    QBasicTimer m_repaintTimer;
    // Curves with new points, drawn at the next tick; a curve may be queued several times.
    std::vector<CKCurve*> m_pending;
    CZmThreadSafe m_pendingLock;
    std::vector<CKCurve*> m_curves;
    QString m_cursorLabelFormat;
    QString m_secondLabelFormat;
    int m_tickDrawCount = 0;
};
