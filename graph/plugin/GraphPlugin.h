#pragma once

#include "common/messages/GraphRecords.h"
#include "graph/control/KGraphControl.h"

#include <QtCore/QPointer>

#include <string>

class CKCurve;

// The graph control handed to plug-ins: a graph control with a GUID text as its identifier,
// made without a window. Deleting it destroys the control and its window, unless the window's
// parent already took them down.
class CGraphCtrl final : public IGraphCtrl
{
public:
    CGraphCtrl();
    ~CGraphCtrl() override;
    CGraphCtrl(const CGraphCtrl&) = delete;
    CGraphCtrl& operator=(const CGraphCtrl&) = delete;

    QString GetId() override { return m_id; }
    bool CreateWnd(const QRect* rectangle, QWidget* parent, unsigned controlId, unsigned style) override;
    QWidget* GetHwnd() override;
    IKGraphCtrl* GetKGraphCtrl() override;
    void SetGraphType(int type) override;
    void SetLabelFormat(const wchar_t* format) override;
    void SetAxisTitles(const wchar_t* xTitle, const wchar_t* yTitle) override;
    void GetAxisTitles(const wchar_t** xTitle, const wchar_t** yTitle) override;
    void ShowCurveNames(bool show) override;
    void Repaint() override;

    CKGraphCtrl* GetControl() const { return m_control; }

private:
    QString m_id;
    QPointer<CKGraphCtrl> m_control;
    // The texts GetAxisTitles handed out last.
    std::wstring m_xTitle;
    std::wstring m_yTitle;
};

// A plug-in curve over a CKCurve that the factories make and delete.
class CGraphCurve final : public IGraphCurve
{
public:
    CGraphCurve(CKCurve* curve, int type);

    QString GetId() override { return m_id; }
    QString GetName() override;
    void SetName(const QString& name) override;
    QString GetSweepId() override;
    void SetSweepId(const QString& sweepId) override;
    int GetStyle() override;
    void SetStyle(int style) override;
    void SetStyleParameter(int parameter) override;
    bool GetEnabled() override;
    void SetEnabled(bool enabled) override;
    bool GetVisible() override;
    void SetVisible(bool visible) override;
    bool GetMark() override;
    void SetMark(bool mark) override;
    int GetWidth() override;
    void SetWidth(int width) override;
    int GetGraphType() override { return m_type; }
    void SetGraphType(int type) override;
    double GetMinX() override;
    double GetMaxX() override;
    double GetMinY() override;
    double GetMaxY() override;
    void AddPoint(double x, double y) override;
    bool GetPoint(int index, double* x, double* y) override;
    void RemovePoint(int index) override;
    void RemoveAllPoints() override;
    int GetPointCount() override;
    quint32 GetColor() override;
    void SetColor(quint32 colour) override;
    void Repaint() override;
    void RepaintType() override;

    CKCurve* GetCurve() const { return m_curve; }

private:
    CKCurve* m_curve;
    QString m_id;
    int m_type;
};
