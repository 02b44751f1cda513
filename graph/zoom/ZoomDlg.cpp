#include "graph/zoom/ZoomDlg.h"
#include "platform/ControlIds.h"

#include "common/settings/Gettext.h"
#include "graph/window/KGraph.h"

#include <QtGui/QCloseEvent>

#include <atomic>

namespace {

std::atomic<int> zoomDialogCounter{0};
// Setting the caption raises a caption change of its own; this keeps the rule from running on
// its own result.
bool zoomCaptionBeingSet = false;

} // namespace

CZoomDlg::CZoomDlg(int templateId, QWidget* parent)
    : CZoomDlg(templateId, parent, ++zoomDialogCounter)
{
}

// The layout name carries the number, so each zoom window keeps its own placement.
CZoomDlg::CZoomDlg(int templateId, QWidget* parent, int instanceNumber)
    : LYTLayoutDialog(templateId, parent, QStringLiteral("ZoomDlg%1").arg(instanceNumber), true)
    , m_instanceNumber(instanceNumber)
{
    m_baseTitle = ZmTranslate("Zoom Window");
    m_graph = std::make_unique<CKGraph>(this);
    m_graph->setObjectName(platform::controlName(ZOOM_GRAPH_CONTROL_ID));
    // A zoom dialog's graph has no zoom windows of its own until its owner gives it one.
    m_graph->CreateZoomWindow1(false);
    m_graph->CreateZoomWindow2(false);
    setWindowTitle(m_baseTitle);
}

CZoomDlg::~CZoomDlg()
{
    m_shown = false;
    // The graph goes first: its zoom windows and curves refer to nothing of the dialog.
    m_graph.reset();
}

void CZoomDlg::Show(bool show)
{
    m_shown = show;
    setVisible(show);
}

void CZoomDlg::SetOwner(CKGraph* owner)
{
    m_owner = owner;
}

void CZoomDlg::setVisible(bool visible)
{
    // Only the owner decides when the window shows.
    if (visible && !m_shown)
        return;
    LYTLayoutDialog::setVisible(visible);
}

bool CZoomDlg::OnInitDialog()
{
    const bool result = LYTLayoutDialog::OnInitDialog();
    m_baseTitle = ZmTranslate("Zoom Window");
    CGettext::Get()->TranslateWnd(this, true);
    m_graph->setGeometry(rect());
    return result;
}

void CZoomDlg::OnSize(int width, int height)
{
    LYTLayoutDialog::OnSize(width, height);
    if (m_graph) {
        m_graph->setGeometry(0, 0, width, height);
        m_graph->Invalidate();
    }
}

QString CZoomDlg::CaptionFor(const QString& text) const
{
    if (text == m_baseTitle)
        return m_baseTitle;
    return QStringLiteral("%1: %2").arg(m_baseTitle, text);
}

void CZoomDlg::changeEvent(QEvent* event)
{
    LYTLayoutDialog::changeEvent(event);
    if (event->type() != QEvent::WindowTitleChange || zoomCaptionBeingSet || m_baseTitle.isEmpty())
        return;
    const QString caption = CaptionFor(windowTitle());
    if (caption == windowTitle())
        return;
    zoomCaptionBeingSet = true;
    setWindowTitle(caption);
    zoomCaptionBeingSet = false;
}

void CZoomDlg::closeEvent(QCloseEvent* event)
{
    LYTLayoutDialog::closeEvent(event);
    m_shown = false;
    if (m_owner)
        m_owner->ClearZoomRect();
}
