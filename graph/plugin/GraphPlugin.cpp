/*
 * Wraps a graph control and a curve in objects that plug-ins can call. CGraphCtrl makes its
 * control in the constructor, but the window comes only with CreateWnd, and the calls that need
 * the window do nothing before that. CGraphCurve forwards to the curve it was given and, without
 * one, answers with neutral values and ignores changes. The type it stores decides which graph
 * controls are reached when the curve is repainted.
 */
#include "graph/plugin/GraphPlugin.h"

#include "common/bus/ZEMISend.h"
#include "common/messages/GraphControlMessages.h"
#include "common/messages/GraphMessages.h"
#include "common/text/ZEMIGuid.h"
#include "graph/curves/KCurve.h"
#include "graph/plugin/TypeTracker.h"

#include <QtGui/QImage>

namespace {

QString pluginText(const wchar_t* text)
{
    // The text must end in a null character, as fromWCharArray is given no length. A null pointer
    // becomes a null QString.
    return text ? QString::fromWCharArray(text) : QString();
}

} // namespace

// --- CGraphCtrl --------------------------------------------------------------------------------

CGraphCtrl::CGraphCtrl()
    : m_id(ZEMIGenerateGUID())
    , m_control(new CKGraphCtrl())
{
}

CGraphCtrl::~CGraphCtrl()
{
    if (m_control)
        m_control->Destroy();
}

bool CGraphCtrl::CreateWnd(const QRect* rectangle, QWidget* parent, unsigned controlId, unsigned style)
{
    if (!m_control || !m_control->Create(rectangle, parent, controlId, style))
        return false;
    // The starting read-out, set only once the window exists; SetLabelFormat replaces it.
    m_control->SetCursorLabelFormat(QStringLiteral("X: [%s]\nY: [%s]"));
    return true;
}

QWidget* CGraphCtrl::GetHwnd()
{
    return m_control ? m_control->GetHwnd() : nullptr;
}

IKGraphCtrl* CGraphCtrl::GetKGraphCtrl()
{
    return m_control.data();
}

// Without a window the type is dropped, not remembered for later. The message carries the address
// of the parameter, which is valid only until this call returns.
void CGraphCtrl::SetGraphType(int type)
{
    if (QWidget* window = GetHwnd())
        ZEMISendSingleMessage(window, message::kGraphSetGraphType, &type);
}

// Has no effect before CreateWnd, and the format is not kept for later. Both read-outs get the
// same format.
void CGraphCtrl::SetLabelFormat(const wchar_t* format)
{
    if (!GetHwnd())
        return;
    // Given as it is: a lone "%" reaches the read-out unchanged.
    m_control->SetCursorLabelFormat(pluginText(format));
    m_control->SetSecondLabelFormat(pluginText(format));
}

void CGraphCtrl::SetAxisTitles(const wchar_t* xTitle, const wchar_t* yTitle)
{
    if (m_control)
        m_control->SetAxisTitles(pluginText(xTitle), pluginText(yTitle));
}

// The pointers handed out lead into m_xTitle and m_yTitle, so they hold only until the next call
// or the end of this object. Either argument may be null; without a control both titles are empty.
void CGraphCtrl::GetAxisTitles(const wchar_t** xTitle, const wchar_t** yTitle)
{
    QString x;
    QString y;
    if (m_control)
        m_control->GetAxisTitles(x, y);
    m_xTitle = x.toStdWString();
    m_yTitle = y.toStdWString();
    if (xTitle)
        *xTitle = m_xTitle.c_str();
    if (yTitle)
        *yTitle = m_yTitle.c_str();
}

void CGraphCtrl::ShowCurveNames(bool show)
{
    if (m_control)
        m_control->ShowCurveNames(show);
}

void CGraphCtrl::Repaint()
{
    if (QWidget* window = GetHwnd())
        ZEMISendSingleMessage(window, message::kGraphRepaint, nullptr);
}

// --- CGraphCurve -------------------------------------------------------------------------------

CGraphCurve::CGraphCurve(CKCurve* curve, int type)
    : m_curve(curve)
    , m_id(ZEMIGenerateGUID())
    , m_type(type)
{
}

QString CGraphCurve::GetName()
{
    return m_curve ? m_curve->GetName() : QString();
}

void CGraphCurve::SetName(const QString& name)
{
    if (m_curve)
        m_curve->SetName(name);
}

// The sweep id is kept as the curve's second text, so anything else that sets that text changes
// the id.
QString CGraphCurve::GetSweepId()
{
    return m_curve ? m_curve->GetSecondText() : QString();
}

void CGraphCurve::SetSweepId(const QString& sweepId)
{
    if (m_curve)
        m_curve->SetSecondText(sweepId);
}

int CGraphCurve::GetStyle()
{
    return m_curve ? m_curve->GetStyle() : CKCurve::LineOnly;
}

void CGraphCurve::SetStyle(int style)
{
    if (m_curve)
        m_curve->SetStyle(style);
}

void CGraphCurve::SetStyleParameter(int parameter)
{
    // The parameter names the marker picture in the icon bundle.
    if (m_curve)
        m_curve->SetBitmapStyle(QImage(QStringLiteral(":/icon/%1").arg(parameter)));
}

bool CGraphCurve::GetEnabled()
{
    return m_curve && m_curve->IsEnabled();
}

void CGraphCurve::SetEnabled(bool enabled)
{
    if (m_curve)
        m_curve->SetEnabled(enabled);
}

bool CGraphCurve::GetVisible()
{
    return m_curve && m_curve->IsVisible();
}

void CGraphCurve::SetVisible(bool visible)
{
    if (m_curve)
        m_curve->SetVisible(visible);
}

bool CGraphCurve::GetMark()
{
    return m_curve && m_curve->GetMark();
}

void CGraphCurve::SetMark(bool mark)
{
    if (m_curve)
        m_curve->SetMark(mark);
}

int CGraphCurve::GetWidth()
{
    return m_curve ? m_curve->GetWidth() : 0;
}

void CGraphCurve::SetWidth(int width)
{
    if (m_curve)
        m_curve->SetWidth(width);
}

// The type is stored even without a curve, because Repaint and RepaintType use it to pick the
// controls they reach.
void CGraphCurve::SetGraphType(int type)
{
    m_type = type;
    if (m_curve)
        CTypeTracker::Instance().MoveCurve(type, m_curve);
}

// The four range getters give 0.0 without a curve, which a caller cannot tell from a real limit of
// 0.
double CGraphCurve::GetMinX()
{
    return m_curve ? m_curve->GetXMinimum() : 0.0;
}

double CGraphCurve::GetMaxX()
{
    return m_curve ? m_curve->GetXMaximum() : 0.0;
}

double CGraphCurve::GetMinY()
{
    return m_curve ? m_curve->GetYMinimum() : 0.0;
}

double CGraphCurve::GetMaxY()
{
    return m_curve ? m_curve->GetYMaximum() : 0.0;
}

void CGraphCurve::AddPoint(double x, double y)
{
    if (m_curve)
        m_curve->AddPoint(x, y);
}

bool CGraphCurve::GetPoint(int index, double* x, double* y)
{
    // Read into locals first, so the caller's values stay untouched on failure and either pointer
    // may be null.
    double pointX = 0;
    double pointY = 0;
    if (!m_curve || !m_curve->GetPoint(index, pointX, pointY))
        return false;
    if (x)
        *x = pointX;
    if (y)
        *y = pointY;
    return true;
}

void CGraphCurve::RemovePoint(int index)
{
    if (m_curve)
        m_curve->RemovePoint(index);
}

void CGraphCurve::RemoveAllPoints()
{
    if (m_curve)
        m_curve->ClearPoints();
}

int CGraphCurve::GetPointCount()
{
    return m_curve ? m_curve->GetPointCount() : 0;
}

quint32 CGraphCurve::GetColor()
{
    return m_curve ? m_curve->GetColour() : 0;
}

void CGraphCurve::SetColor(quint32 colour)
{
    if (m_curve)
        m_curve->SetColour(colour);
}

void CGraphCurve::Repaint()
{
    if (!m_curve)
        return;
    // Plug-in graph controls need not be on the bus: the controls of the curve's type are
    // reached directly, the others showing it over the bus (a control queues a curve once).
    CTypeTracker::Instance().QueueCurveRepaint(m_type, m_curve);
    ZEMISendMessage(message::kGraphRepaintCurve, m_curve);
}

// Works without a curve too, since it needs only the stored type.
void CGraphCurve::RepaintType()
{
    CTypeTracker::Instance().RepaintType(m_type);
}
