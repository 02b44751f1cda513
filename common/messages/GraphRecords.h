#pragma once

#include <QtCore/QString>

#include <memory>
#include <vector>

class CKCurve;
class IKGraphCtrl;
class QPicture;
class QRect;
class QWidget;

// Records of the graph library's messages for callers outside it ("GRAPH_ReqCurveData",
// "GRAPH_AddRange", "GRAPH_EditRange", "GRAPH_DelRange"). Colours are 0x00BBGGRR.

// One shown curve handed out with its points: its three texts and its values.
struct tagCURVE_DATA
{
    int count = 0;
    QString secondText;
    QString name;
    QString thirdText;
    std::vector<double> x;
    std::vector<double> y;
};

// A range marker: a band from start to end along one axis, across the whole other axis. For
// "GRAPH_AddRange" an empty name is replaced in the record by a new GUID text, which the sender
// keeps to remove the marker later. alongX decides the orientation; alongY follows from it.
struct tagRANGEMARKER_DATA
{
    QString name;
    QString text;
    double start = 0;
    double end = 0;
    int xAxisIndex = -1;
    int yAxisIndex = -1;
    bool alongX = true;
    bool alongY = false;
    quint32 colour = 12800;
};

// "GRAPH_AxisLogLin": the user switched an axis of a main graph between logarithmic and linear.
// horizontal and vertical tell which axis it was (the bottom or the left one); the matching
// logarithmic field holds the new state of its "Log" box (1 logarithmic), the other is 0.
struct tagAXISLOGLIN_DATA
{
    int graphType = 0;
    int horizontal = 0;
    int vertical = 0;
    int horizontalLogarithmic = 0;
    int verticalLogarithmic = 0;
};

// The axes of a graph control in axis-index order ("GRAPH_GetAxisData", "GRAPH_SetAxisData",
// IKGraphCtrl::GetAxisSettings/SetAxisSettings): index 0 the value axis, 1 the frequency axis.
// Every vector holds count entries. Setting applies auto scale, the scale, the range and the home
// range (the range un-zooming returns to); positions and the four automatic ends are read only.
struct tagAXIS_SETTINGS
{
    int count = 0;
    std::vector<int> positions;
    std::vector<bool> autoScale;
    std::vector<bool> logarithmic;
    std::vector<float> minimum;
    std::vector<float> maximum;
    std::vector<float> homeMinimum;
    std::vector<float> homeMaximum;
    std::vector<float> logAutoMinimum;
    std::vector<float> logAutoMaximum;
    std::vector<float> linearAutoMinimum;
    std::vector<float> linearAutoMaximum;
};

// "GRAPH_ReqCurveData" and "GRAPH_ReqDiffCurveData": the shown curves with their points.
struct tagCURVEDATA_LIST
{
    int count = 0;
    std::vector<tagCURVE_DATA> items;
};

// "GRAPH_AddCurve", "GRAPH_NewCurve" and "GRAPH_AddCurvePtr": a curve for the graphs of a type
// (the low 16 bits of type), belonging to a sweep. The curve's owner keeps it.
struct tagADDCURVE_DATA
{
    int curveType = 0;
    QString sweepId;
    CKCurve* curve = nullptr;
};

// "GRAPH_DelCurve": the curve leaves the graphs; its owner deletes it next.
struct tagDELCURVE_DATA
{
    QString sweepId;
    CKCurve* curve = nullptr;
};

// "GRAPH_FreeCurveData": the curve whose points are dropped.
struct tagFREECURVE_DATA
{
    CKCurve* curve = nullptr;
};

// "GRAPH_NewCurveData": a measured point appended to a curve, drawn at the graph's next tick.
struct tagNEWCURVEDATA_DATA
{
    CKCurve* curve = nullptr;
    float x = 0;
    float y = 0;
};

// "GRAPH_AddXYCurve", "GRAPH_ColorCurve", "GRAPH_WidthCurve": a curve of a graph's own, named by
// the identifier "GRAPH_AllocCurve" answered.
struct tagXYCURVE_DATA
{
    QString identifier;
    double x = 0;
    double y = 0;
};

struct tagCOLORCURVE_DATA
{
    QString identifier;
    quint32 colour = 0;
};

struct tagWIDTHCURVE_DATA
{
    QString identifier;
    int width = 1;
};

// "GRAPH_MinMax": the range of an axis, which also becomes its home range when the axis takes it.
struct tagMINMAX_DATA
{
    int axis = 0;
    float minimum = 0;
    float maximum = 0;
};

// "GRAPH_SetCursorLabel": the unit names of the cursor read-out of the graphs of a type.
// "GRAPH_GetAxisLabel" / "GRAPH_SetAxisLabel": the axis titles of the graphs of a type.
struct tagCURSORLABEL_DATA
{
    quint16 type = 0;
    QString x;
    QString y;
};
using tagAXISLABEL_DATA = tagCURSORLABEL_DATA;

// "GRAPH_GraphReport": a graph control answering "GRAPH_IndentBroadcast" with its type and window.
struct tagGRAPHREPORT_DATA
{
    int graphType = 0;
    QObject* window = nullptr;
};

// "GRAPH_ReportMetaFile": the graph drawn into a picture of that size; the picture comes back in
// the record, which the sender owns.
struct tagREPORTMETAFILE_DATA
{
    int width = 0;
    int height = 0;
    std::unique_ptr<QPicture> picture;
};

// --- Graphs and curves for plug-ins ----------------------------------------------------------
// Handed out by the graph library's factories; the operations keep the library's slot order.

// A graph control with a text identifier. Deleting it destroys its control and window.
class IGraphCtrl
{
public:
    virtual QString GetId() = 0;
    // Makes the control's window under the parent; false when it was not made.
    virtual bool CreateWnd(const QRect* rectangle, QWidget* parent, unsigned controlId, unsigned style) = 0;
    virtual QWidget* GetHwnd() = 0;
    virtual IKGraphCtrl* GetKGraphCtrl() = 0;
    // The control shows the curves of that type from now on.
    virtual void SetGraphType(int type) = 0;
    // The cursor read-out's format: the first "%s" the frequency, the second the value.
    virtual void SetLabelFormat(const wchar_t* format) = 0;
    virtual void SetAxisTitles(const wchar_t* xTitle, const wchar_t* yTitle) = 0;
    // The texts stay valid until the next call on the same object.
    virtual void GetAxisTitles(const wchar_t** xTitle, const wchar_t** yTitle) = 0;
    virtual void ShowCurveNames(bool show) = 0;
    virtual void Repaint() = 0;
    virtual ~IGraphCtrl() = default;
};

// A curve with a text identifier, shown by every graph control of its graph type. Without a
// curve behind it every operation changes nothing and answers its neutral value.
class IGraphCurve
{
public:
    virtual QString GetId() = 0;
    virtual QString GetName() = 0;
    virtual void SetName(const QString& name) = 0;
    virtual QString GetSweepId() = 0;
    virtual void SetSweepId(const QString& sweepId) = 0;
    virtual int GetStyle() = 0;
    virtual void SetStyle(int style) = 0;
    virtual void SetStyleParameter(int parameter) = 0;
    virtual bool GetEnabled() = 0;
    virtual void SetEnabled(bool enabled) = 0;
    virtual bool GetVisible() = 0;
    virtual void SetVisible(bool visible) = 0;
    virtual bool GetMark() = 0;
    virtual void SetMark(bool mark) = 0;
    virtual int GetWidth() = 0;
    virtual void SetWidth(int width) = 0;
    virtual int GetGraphType() = 0;
    virtual void SetGraphType(int type) = 0;
    virtual double GetMinX() = 0;
    virtual double GetMaxX() = 0;
    virtual double GetMinY() = 0;
    virtual double GetMaxY() = 0;
    virtual void AddPoint(double x, double y) = 0;
    virtual bool GetPoint(int index, double* x, double* y) = 0;
    virtual void RemovePoint(int index) = 0;
    virtual void RemoveAllPoints() = 0;
    virtual int GetPointCount() = 0;
    virtual quint32 GetColor() = 0;
    virtual void SetColor(quint32 colour) = 0;
    // Every graph control showing the curve redraws it at its next tick.
    virtual void Repaint() = 0;
    // Every graph control of the curve's type repaints at once.
    virtual void RepaintType() = 0;
    virtual ~IGraphCurve() = default;
};

// The graph controls of the process by graph type, as the report walks them. Safe to query
// from any thread.
class ITypeTracker
{
public:
    virtual int GetTypeCount() = 0;
    // The type at that position of the enumeration; -1 beyond the last.
    virtual int GetType(int index) = 0;
    virtual int GetGraphCount(int type) = 0;
    // The control at that position (registration order) of the type; null outside the list.
    virtual IKGraphCtrl* GetGraph(int type, int index) = 0;
    // Repaints every control of the type at once.
    virtual void RepaintType(int type) = 0;
    virtual ~ITypeTracker() = default;
};
