/*
 * Puts one analyzer's panel on a tab page and passes activation, show requests, sizes and control
 * reports on to that analyzer. The analyzer has to be set before Create and CreatePanel, since
 * both pass over a null one. DestroyPage ends panel and analyzer once, and from then on sizes and
 * reports are no longer passed on.
 */
#include "app/shell/tabs/AnalyzerTab.h"

#include "analyzer/IBaseAnalyzer.h"
#include "common/ui/GuiItems.h"
#include "platform/ControlIds.h"

#include <QtGui/QResizeEvent>

namespace {

constexpr char kAnalyzerTabClass[] = "CAnalyzerTab";

} // namespace

CAnalyzerTab::CAnalyzerTab(QWidget* parent)
    : CBaseViewTab(kTemplate, parent)
{
}

CAnalyzerTab::~CAnalyzerTab()
{
    // In a destructor the virtual call runs this class's own DestroyPage; after an earlier call it
    // does nothing.
    DestroyPage();
}

bool CAnalyzerTab::Create()
{
    return m_pAnalyzer == nullptr || m_pAnalyzer->Start();
}

void CAnalyzerTab::CreatePanel()
{
    if (m_pAnalyzer == nullptr)
        return;
    m_pAnalyzer->CreatePanel(this);
    // A hidden page gets its resize only when it shows: the panel fills the page at once.
    FitPanel();
}

bool CAnalyzerTab::RouteGuiItemCommand(const ZmGuiItemEvent& event)
{
    IBaseGuiItem* root = m_pAnalyzer != nullptr ? m_pAnalyzer->GetPanel() : nullptr;
    if (root == nullptr)
        return false;
    if (root->GetItemCount() == 0)
        return true;
    return ZmRouteGuiItemMessage(root, event);
}

void CAnalyzerTab::OnTabActivate(bool active)
{
    if (m_pAnalyzer != nullptr)
        m_pAnalyzer->OnTabActivate(active);
}

QString CAnalyzerTab::GetIdent()
{
    return m_pAnalyzer != nullptr ? m_pAnalyzer->GetGuid() : QString();
}

QString CAnalyzerTab::GetClassName()
{
    return QLatin1String(kAnalyzerTabClass);
}

bool CAnalyzerTab::IsClass(const QString& className)
{
    return className.compare(QLatin1String(kAnalyzerTabClass), Qt::CaseInsensitive) == 0;
}

void CAnalyzerTab::ShowDialogs(bool show)
{
    if (m_pAnalyzer != nullptr)
        m_pAnalyzer->ShowDialogs(show);
}

void CAnalyzerTab::ShowErrorCurve(bool show)
{
    if (m_pAnalyzer != nullptr)
        m_pAnalyzer->ShowErrorCurve(show);
}

bool CAnalyzerTab::DestroyPage()
{
    if (m_bEnded)
        return true;
    // Set before the teardown, so that a resize or report arriving meanwhile no longer reaches the
    // panel.
    m_bEnded = true;
    if (m_pAnalyzer != nullptr) {
        m_pAnalyzer->DestroyPanel();
        m_pAnalyzer->Stop();
    }
    return true;
}

QString CAnalyzerTab::GetLineName(int)
{
    // The page has no graphs, so no index has a line name.
    return QString();
}

bool CAnalyzerTab::event(QEvent* event)
{
    // Every control of a GUI item carries id 2000; a report of any other control is the page's.
    if (ZmGuiItemEvent* report = ZmGuiItemEvent::match(event)) {
        if (m_pAnalyzer != nullptr && !m_bEnded && report->control() != nullptr
            && platform::controlIdOf(*report->control()) == ZEMI_GUIITEM_CONTROL_ID)
            RouteGuiItemCommand(*report);
        // A report is consumed even when it was not routed, so the base class never sees it.
        return true;
    }
    return CBaseViewTab::event(event);
}

void CAnalyzerTab::resizeEvent(QResizeEvent* event)
{
    CBaseViewTab::resizeEvent(event);
    FitPanel();
}

void CAnalyzerTab::FitPanel()
{
    if (m_pAnalyzer == nullptr || m_bEnded)
        return;
    IBaseGuiItem* root = m_pAnalyzer->GetPanel();
    if (root == nullptr)
        return;
    // The layout works from the new rectangle, so that is set first; the analyzer hears of the
    // size after the children have been laid out.
    root->SetRect(rect());
    root->RecalcLayout();
    m_pAnalyzer->OnPanelSize();
}
