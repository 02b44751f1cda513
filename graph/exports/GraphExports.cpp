// The graph part of the library's entry points, bound by name after the library is loaded.
#include "common/ui/KGraphCtrl.h"
#include "graph/control/KGraphControl.h"
#include "graph/curves/KCurve.h"
#include "graph/paint/GdiPaint.h"
#include "graph/plugin/GraphPlugin.h"
#include "graph/plugin/TypeTracker.h"

#include <new>

// WS_CHILD, WS_VISIBLE and WS_CLIPSIBLINGS: of these only "visible" changes anything here.
constexpr unsigned GRAPH_CREATE_STYLE = 0x54000000u;

// A graph control and its window under the parent. The interface comes back even when the
// window could not be made (no parent): GetHwnd is then null and the caller checks it.
extern "C" Q_DECL_EXPORT IKGraphCtrl* CreateKGraphObject(const QRect* rectangle, QWidget* parent, unsigned controlId,
                                                         unsigned style)
{
    auto* control = new (std::nothrow) CKGraphCtrl();
    if (!control)
        return nullptr;
    control->Create(rectangle, parent, controlId, style);
    return control;
}

// A plug-in graph control with a new identifier and no window yet.
extern "C" Q_DECL_EXPORT IGraphCtrl* CreateGraphCtrl()
{
    return new (std::nothrow) CGraphCtrl();
}

extern "C" Q_DECL_EXPORT IGraphCtrl* GraphNew()
{
    return CreateGraphCtrl();
}

extern "C" Q_DECL_EXPORT void DestroyGraphCtrl(IGraphCtrl* graph)
{
    delete graph;
}

extern "C" Q_DECL_EXPORT void GraphDelete(IGraphCtrl* graph)
{
    DestroyGraphCtrl(graph);
}

// The window over columns left … right − 1 and rows top … bottom − 1 of the parent, a shown child.
extern "C" Q_DECL_EXPORT bool GraphCreate(IGraphCtrl* graph, int left, int top, int right, int bottom,
                                          unsigned controlId, QWidget* parent)
{
    if (!graph)
        return false;
    const QRect rectangle = gdi::rect(left, top, right, bottom);
    return graph->CreateWnd(&rectangle, parent, controlId, GRAPH_CREATE_STYLE);
}

extern "C" Q_DECL_EXPORT int GraphMove(IGraphCtrl* graph, int x, int y, int width, int height)
{
    QWidget* window = graph ? graph->GetHwnd() : nullptr;
    if (!window)
        return 0;
    window->setGeometry(x, y, width, height);
    window->update();
    return 1;
}

// A plug-in curve over a new curve, shown at once by every graph control of the type.
extern "C" Q_DECL_EXPORT IGraphCurve* CreateGraphCurve(int type)
{
    auto* curve = new (std::nothrow) CKCurve();
    if (!curve)
        return nullptr;
    auto* graphCurve = new (std::nothrow) CGraphCurve(curve, type);
    if (!graphCurve) {
        delete curve;
        return nullptr;
    }
    CTypeTracker::Instance().AddCurve(type, curve);
    return graphCurve;
}

// Takes the curve out of every graph control showing it before the curve goes.
extern "C" Q_DECL_EXPORT void DestroyGraphCurve(IGraphCurve* graphCurve)
{
    if (!graphCurve)
        return;
    auto* own = static_cast<CGraphCurve*>(graphCurve);
    if (CKCurve* curve = own->GetCurve()) {
        CTypeTracker::Instance().RemoveCurve(curve);
        delete curve;
    }
    delete own;
}

extern "C" Q_DECL_EXPORT ITypeTracker* QueryTypeTracker()
{
    return &CTypeTracker::Instance();
}
