/*
 * Keeps a strip of filter panels that plug-ins add and remove by bus messages, and arranges them
 * in columns from the left. A create message wraps the filter in a host with a group box; a
 * destroy message finds that host through the filter and gives both up. After either change the
 * parent is sent a resize event, during which it may ask for the layout, so the list of hosts must
 * be up to date first. GetLayoutWidth both moves the panels and measures them.
 */
#include "graph/filterbar/KFilterCtrl.h"
#include "platform/ControlIds.h"

#include "common/messages/FilterMessages.h"

#include <QtCore/QCoreApplication>
#include <QtGui/QFontDatabase>
#include <QtGui/QResizeEvent>

#include <algorithm>

namespace {

constexpr unsigned kFilterStyleVisible = 0x10000000;
constexpr int kFilterColumnGap = 5;

// The filter the payload names: the address of a variable holding the filter pointer.
IFilterClient* filterOf(IZEMIDataItem* item)
{
    auto* slot = static_cast<IFilterClient**>(item->GetData());
    return slot != nullptr ? *slot : nullptr;
}

} // namespace

CKFilterHost::CKFilterHost(IFilterClient* filter, QWidget* bar)
    : m_pFilter(filter)
{
    const wchar_t* caption = filter != nullptr ? filter->GetCaption() : nullptr;
    m_pBox = new QGroupBox(caption != nullptr ? QString::fromWCharArray(caption) : QString(), bar);
    m_pBox->setObjectName(QStringLiteral("ctl0"));
    m_pBox->setGeometry(0, 0, 100, 100);
    m_pBox->show();
    // The box is made first, so that controls which the filter adds to the bar are stacked above
    // it and not hidden behind it.
    if (filter != nullptr)
        filter->CreateControls(bar);
    m_pBox->setFont(bar->font());
}

CKFilterHost::~CKFilterHost()
{
    // The bar, as the box's parent, may have deleted it already; the QPointer is then null and
    // nothing is deleted.
    delete m_pBox.data();
}

void CKFilterHost::Destroy()
{
    if (m_pFilter != nullptr)
        m_pFilter->Release();
    m_pFilter = nullptr;
    delete this;
}

ZEMI_BEGIN_SUBMAP(CKFilterCtrl)
    ZEMI_ON_MESSAGE(message::kFilterCreateFilter, 0, OnCreateFilter)
    ZEMI_ON_MESSAGE(message::kFilterDestroyFilter, 0, OnDestroyFilter)
    ZEMI_ON_MESSAGE(message::kFilterActivateFilter, 0, OnActivateFilter)
ZEMI_END_SUBMAP()

CKFilterCtrl::CKFilterCtrl()
    : DataClientWindow<QWidget>(nullptr)
    , m_font(QFontDatabase::systemFont(QFontDatabase::GeneralFont))
{
}

// Hosts still present belong to plug-ins that failed to take their filters back; their filters'
// code may be gone, so they are not released here.
CKFilterCtrl::~CKFilterCtrl() = default;

bool CKFilterCtrl::Create(const QRect* rect, QWidget* parent, unsigned id, unsigned style)
{
    QRect area = rect != nullptr ? *rect : QRect();
    area.setHeight(HEIGHT);
    setParent(parent);
    setObjectName(platform::controlName(id));
    setGeometry(area);
    setFont(m_font);
    // Comes after setParent, because changing the parent hides the widget.
    setVisible((style & kFilterStyleVisible) != 0);
    m_bCreated = true;
    return true;
}

void CKFilterCtrl::Destroy()
{
    delete this;
}

void CKFilterCtrl::OnCreateFilter(IZEMIDataItem* item)
{
    if (item->GetData() == nullptr)
        return;
    IFilterClient* filter = filterOf(item);
    auto* host = new CKFilterHost(filter, this);
    // OnDestroyFilter is given only the filter and gets back to the host through it.
    if (filter != nullptr)
        filter->SetHost(host);
    m_hosts.append(host);
    NotifyParentLayout();
}

void CKFilterCtrl::OnDestroyFilter(IZEMIDataItem* item)
{
    if (item->GetData() == nullptr)
        return;
    IFilterClient* filter = filterOf(item);
    if (filter == nullptr)
        return;
    auto* host = static_cast<CKFilterHost*>(filter->GetHost());
    // The host is only compared with the list here, so one that is not in this bar is left alone
    // and its filter is not released.
    if (!m_hosts.removeOne(host))
        return;
    host->Destroy();
    NotifyParentLayout();
}

void CKFilterCtrl::OnActivateFilter(IZEMIDataItem*) {}

void CKFilterCtrl::NotifyParentLayout()
{
    QWidget* parent = parentWidget();
    if (parent == nullptr || parent->parentWidget() == nullptr)
        return;
    // Old and new size are equal because a plain resize to the current size would raise no event.
    // sendEvent returns only once the parent has handled it.
    QResizeEvent event(parent->size(), parent->size());
    QCoreApplication::sendEvent(parent, &event);
}

// Fills a column from the top until the next panel no longer fits. With a bar 100 high and panels
// of 80x40, 120x60 and 90x50 (width x height), the first two fill the column at x = 0 exactly; it
// is 120 wide, so the third starts at 125, and the result is 215.
int CKFilterCtrl::GetLayoutWidth()
{
    if (!m_bCreated)
        return 0;
    const int clientHeight = height();
    struct Panel
    {
        CKFilterHost* host;
        int width;
        int height;
    };
    QList<Panel> column;
    int used = 0;
    int x = 0;
    auto placeColumn = [&x, &column]() {
        int y = 0;
        int widest = 0;
        for (const Panel& panel : std::as_const(column)) {
            if (QGroupBox* box = panel.host->GetBox()) {
                box->setGeometry(x, y, panel.width, panel.height);
                box->update();
            }
            panel.host->GetFilter()->MoveControls(x, y, panel.width, panel.height);
            y += panel.height;
            widest = std::max(widest, panel.width);
        }
        x += widest + kFilterColumnGap;
        column.clear();
    };
    for (CKFilterHost* host : std::as_const(m_hosts)) {
        IFilterClient* filter = host->GetFilter();
        if (filter == nullptr)
            continue;
        int width = 100;
        int panelHeight = 100;
        filter->GetSize(&width, &panelHeight);
        // With its height limited to the bar's, a panel fits any empty column, so the last branch
        // below never places an empty one.
        panelHeight = std::min(panelHeight, clientHeight);
        if (used + panelHeight < clientHeight) {
            column.append({host, width, panelHeight});
            used += panelHeight;
        } else if (used + panelHeight == clientHeight) {
            column.append({host, width, panelHeight});
            placeColumn();
            used = 0;
        } else {
            placeColumn();
            column.append({host, width, panelHeight});
            used = panelHeight;
        }
    }
    if (!column.isEmpty())
        placeColumn();
    // Each column has added a gap after itself: the last gap is taken off, and without columns the
    // result stays 0 instead of -5.
    m_nLayoutWidth = std::max(0, x - kFilterColumnGap);
    return m_nLayoutWidth;
}

IKFilterCtrl* ZmCreateFilterCtrl(const QRect* rect, QWidget* parent, unsigned id, unsigned style)
{
    auto* control = new (std::nothrow) CKFilterCtrl();
    if (control == nullptr)
        return nullptr;
    control->Create(rect, parent, id, style);
    return control;
}
