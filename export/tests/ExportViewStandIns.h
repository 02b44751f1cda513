#pragma once

// The main window's side of "Data shown in SW" for the export tests: graphs of a view that answer
// with their axis label and curves, the view tab holding them and the answer to
// "ZEMI_GetCustomTab". The program's main window lives above the export library.

#include "common/bus/ZEMIDataClient.h"
#include "common/messages/GraphRecords.h"
#include "common/ui/ViewTabInterface.h"
#include "testing/QuietGraphCtrl.h"

#include <QtWidgets/QWidget>

#include <vector>

namespace export_view_stand_ins {

// One curve entry as a graph hands it out.
tagCURVE_DATA Curve(const QString& name, const QString& unit, std::vector<double> x, std::vector<double> y);

// A graph of the view: answers "GRAPH_GetAxisLabel" for its type with its two axis labels and
// "GRAPH_ReqCurveData" with its curves, and counts the requests its own window received.
class GraphStandIn : public DataClientWindow<QWidget>, public testing_kit::QuietGraphCtrl
{
    ZEMI_DECLARE_SUBMAP(GraphStandIn)

public:
    GraphStandIn(quint16 type, QString valueLabel, std::vector<tagCURVE_DATA> curves);

    int curveRequests = 0;

    QWidget* GetHwnd() override { return this; }
    void GetAxisTitles(QString& x, QString& y) override;

private:
    void OnGetAxisLabel(IZEMIDataItem* item);
    void OnReqCurveData(void* data);

    quint16 m_type;
    QString m_valueLabel;
    std::vector<tagCURVE_DATA> m_curves;
};

// A view tab of graphs at their indexes (a null graph stands for an index without one).
class TabStandIn : public IBaseTab
{
public:
    struct Slot
    {
        int type;
        IKGraphCtrl* graph;
    };
    explicit TabStandIn(std::vector<Slot> graphSlots, int count = -1);

    void OnTabActivate(bool) override {}
    QString GetIdent() override { return QStringLiteral("tab"); }
    QString GetClassName() override { return QStringLiteral("CTabStandIn"); }
    bool IsClass(const QString&) override { return false; }
    void ShowDialogs(bool) override {}
    void ShowErrorCurve(bool) override {}
    bool HasAxisPresets() override { return false; }
    void ApplyPreset(tagTABSETTINGS*) override {}
    void CapturePreset(tagTABSETTINGS*) override {}
    int GetGraphType(int index) override { return inRange(index) ? m_slots[size_t(index)].type : 0; }
    int GetGraphCount() override { return m_count; }
    IKGraphCtrl* GetGraph(int index) override { return inRange(index) ? m_slots[size_t(index)].graph : nullptr; }
    bool DestroyPage() override { return true; }

private:
    bool inRange(int index) const { return index >= 0 && size_t(index) < m_slots.size(); }
    std::vector<Slot> m_slots;
    int m_count;
};

// The main window's answer to "ZEMI_GetCustomTab": the tab it holds, or none.
class CustomTabAnswer : public DataClientWindow<QObject>
{
    ZEMI_DECLARE_SUBMAP(CustomTabAnswer)

public:
    IBaseTab* tab = nullptr;
    int asked = 0;

private:
    void OnGetCustomTab(IZEMIDataItem* item);
};

} // namespace export_view_stand_ins
