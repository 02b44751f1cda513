#pragma once

#include <QtCore/QString>

// Graph controls and curves that components share are kept by the graph plug-in under a name
// with a reference count. A handle holds one of them together with one reference; copies hold
// further references, counted over the bus ("GRAPHCTRL_..." and "CURVE_..." messages). Without
// the graph plug-in nobody answers and every handle stays empty.

class IGraphCtrl;
class IGraphCurve;

// Payload of "GRAPHCTRL_Find" (name in, object out) and "GRAPHCTRL_Create" (both out).
struct tagGRAPHCTRLNAME_DATA
{
    QString name;
    IGraphCtrl* object = nullptr;
};

// Payload of "GRAPHCTRL_AddRef" and "GRAPHCTRL_Release": the object's new count comes back.
struct tagGRAPHCTRLREF_DATA
{
    int count = 0;
    IGraphCtrl* object = nullptr;
};

// Payload of "CURVE_Find" and "CURVE_Create".
struct tagCURVENAME_DATA
{
    QString name;
    IGraphCurve* object = nullptr;
};

// Payload of "CURVE_AddRef" and "CURVE_Release".
struct tagCURVEREF_DATA
{
    int count = 0;
    IGraphCurve* object = nullptr;
};

class CGraphCtrlPtr
{
public:
    CGraphCtrlPtr() = default;
    // Takes a reference to the object, when there is one.
    CGraphCtrlPtr(IGraphCtrl* graph);
    // The object the graph plug-in keeps under the name; empty when it keeps none.
    explicit CGraphCtrlPtr(const QString& name);
    CGraphCtrlPtr(const CGraphCtrlPtr& other);
    // Takes the other's reference before giving up its own, so assigning a handle to itself
    // keeps the object.
    CGraphCtrlPtr& operator=(const CGraphCtrlPtr& other);
    virtual ~CGraphCtrlPtr();

    // Gives up the object held, then holds a new object of the graph plug-in; the new object,
    // null when none was made.
    IGraphCtrl* CreateAndRef();

    operator IGraphCtrl*() const { return m_pGraph; }
    IGraphCtrl* operator->() const { return m_pGraph; }

protected:
    // The count the graph plug-in reports; -1 when the handle is empty.
    int AddRef();
    int Release();

private:
    IGraphCtrl* m_pGraph = nullptr;
};

class CGraphCurvePtr
{
public:
    CGraphCurvePtr() = default;
    CGraphCurvePtr(IGraphCurve* curve);
    explicit CGraphCurvePtr(const QString& name);
    CGraphCurvePtr(const CGraphCurvePtr& other);
    CGraphCurvePtr& operator=(const CGraphCurvePtr& other);
    virtual ~CGraphCurvePtr();

    IGraphCurve* CreateAndRef();

    operator IGraphCurve*() const { return m_pCurve; }
    IGraphCurve* operator->() const { return m_pCurve; }

protected:
    int AddRef();
    int Release();

private:
    IGraphCurve* m_pCurve = nullptr;
};
