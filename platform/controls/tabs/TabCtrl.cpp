#include "platform/controls/tabs/TabCtrl.h"

#include "platform/WindowMessage.h"

#include <QtCore/QScopedValueRollback>
#include <QtGui/QLinearGradient>
#include <QtGui/QPainter>
#include <QtWidgets/QStyleOptionTab>
#include <QtWidgets/QTabBar>
#include <QtWidgets/QVBoxLayout>

namespace controls {

// The strip of tabs. It paints through its control when the control draws its tabs. The control
// is its parent, so it outlives the strip.
class TabStrip : public QTabBar
{
public:
    explicit TabStrip(CBaseTabCtrl& owner)
        : QTabBar(&owner)
        , m_owner(owner)
    {
        setExpanding(false);
        setDrawBase(true);
    }

protected:
    // A strip that gets its tabs while hidden does not tell the control's layout that its height
    // changed, and would show with the height it had without tabs: tell it at every change.
    void tabInserted(int index) override
    {
        QTabBar::tabInserted(index);
        updateGeometry();
    }
    void tabRemoved(int index) override
    {
        QTabBar::tabRemoved(index);
        updateGeometry();
    }

    void paintEvent(QPaintEvent* event) override
    {
        if (m_owner.GetDrawMode() == CBaseTabCtrl::DrawNone) {
            QTabBar::paintEvent(event);
            return;
        }
        QPainter painter(this);
        drawBaseLine(painter);
        // The front tab last, so that it covers the base line and its neighbours' edges.
        const int front = currentIndex();
        for (int i = 0; i < count(); ++i) {
            if (i != front)
                drawTabAt(painter, i);
        }
        if (front >= 0)
            drawTabAt(painter, front);
    }

private:
    void drawTabAt(QPainter& painter, int index)
    {
        QStyleOptionTab option;
        initStyleOption(&option, index);
        if (!option.rect.intersects(rect()))
            return;
        painter.save();
        m_owner.DrawTab(painter, option);
        painter.restore();
    }

    // The line under the tabs that the front tab breaks, joining the strip to the page frame.
    void drawBaseLine(QPainter& painter)
    {
        painter.setPen(palette().color(QPalette::Mid));
        painter.drawLine(0, height() - 1, width() - 1, height() - 1);
    }

    CBaseTabCtrl& m_owner;
};

// The control's own place for its pages, under the strip; it carries the page frame.
class TabPageArea : public QWidget
{
public:
    explicit TabPageArea(CBaseTabCtrl& owner)
        : QWidget(&owner)
        , m_owner(owner)
    {
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        m_owner.DrawPageFrame(painter, rect());
    }

private:
    CBaseTabCtrl& m_owner;
};

namespace {

// One tab in the given look; without look bits a plain raised tab in the button colour.
void drawTabInLook(QPainter& painter, const QStyleOptionTab& option, unsigned look)
{
    const bool front = option.state.testFlag(QStyle::State_Selected);
    const QPalette& palette = option.palette;
    // A tab behind the front one sits two pixels lower and a little darker.
    QRect box = option.rect.adjusted(0, front ? 0 : 2, -1, front ? 0 : -1);

    QColor fill = palette.color((look & CEnTabCtrl::LookColour) ? QPalette::Base : QPalette::Button);
    if (!front)
        fill = fill.darker(108);
    if (look & CEnTabCtrl::LookGradient) {
        QLinearGradient gradient(box.topLeft(), box.bottomLeft());
        gradient.setColorAt(0.0, fill.lighter(130));
        gradient.setColorAt(1.0, fill);
        painter.fillRect(box, gradient);
    } else {
        painter.fillRect(box, fill);
    }

    // Left, top and right edges; the bottom stays open towards the page.
    if (look & CEnTabCtrl::LookFlat) {
        painter.setPen(palette.color(QPalette::Mid));
        painter.drawLine(box.bottomLeft(), box.topLeft());
        painter.drawLine(box.topLeft(), box.topRight());
        painter.drawLine(box.topRight(), box.bottomRight());
    } else {
        painter.setPen(palette.color(QPalette::Light));
        painter.drawLine(box.bottomLeft(), box.topLeft());
        painter.drawLine(box.topLeft(), box.topRight());
        painter.setPen(palette.color(QPalette::Dark));
        painter.drawLine(box.topRight(), box.bottomRight());
    }

    if (front && (look & CEnTabCtrl::LookSelection))
        painter.fillRect(QRect(box.left(), box.top(), box.width() + 1, 3), palette.color(QPalette::Highlight));

    const QPalette::ColorGroup group = option.state.testFlag(QStyle::State_Enabled) ? QPalette::Active
                                                                                    : QPalette::Disabled;
    painter.setPen(palette.color(group, QPalette::ButtonText));
    painter.drawText(box, Qt::AlignCenter | Qt::TextSingleLine, option.text);
}

} // namespace

} // namespace controls

// ---------------------------------------------------------------------------------------------
// CBaseTabCtrl

CBaseTabCtrl::CBaseTabCtrl(QWidget* parent)
    : QWidget(parent)
    , m_strip(new controls::TabStrip(*this))
    , m_area(new controls::TabPageArea(*this))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_strip);
    layout->addWidget(m_area, 1);
    connect(this, &CBaseTabCtrl::lookChanged, m_area, [this] {
        const int frame = PageFrameWidth();
        m_area->setContentsMargins(frame, frame, frame, frame);
        m_area->update();
    });
}

CBaseTabCtrl::~CBaseTabCtrl() = default;

void CBaseTabCtrl::EnableDraw(int mode)
{
    const int drawMode = (mode == DrawTabs || mode == DrawAll) ? mode : DrawNone;
    if (drawMode == m_drawMode)
        return;
    m_drawMode = drawMode;
    m_strip->update();
    emit lookChanged();
}

QTabBar* CBaseTabCtrl::tabBar() const
{
    return m_strip;
}

QWidget* CBaseTabCtrl::ownPageArea() const
{
    return m_area;
}

int CBaseTabCtrl::PageFrameWidth() const
{
    return m_drawMode == DrawAll ? 1 : 0;
}

void CBaseTabCtrl::DrawPageFrame(QPainter& painter, const QRect& rect) const
{
    if (m_drawMode != DrawAll)
        return;
    painter.save();
    painter.setPen(palette().color(QPalette::Mid));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(rect.adjusted(0, 0, -1, -1));
    painter.restore();
}

void CBaseTabCtrl::DrawTab(QPainter& painter, const QStyleOptionTab& option) const
{
    controls::drawTabInLook(painter, option, 0);
}

// ---------------------------------------------------------------------------------------------
// CEnTabCtrl

CEnTabCtrl::CEnTabCtrl(QWidget* parent)
    : CBaseTabCtrl(parent)
{
}

void CEnTabCtrl::EnableCustomLook(unsigned flags, unsigned mask)
{
    const unsigned look = (m_look & ~mask) | (flags & mask);
    if (look == m_look)
        return;
    m_look = look;
    tabBar()->update();
    emit lookChanged();
}

void CEnTabCtrl::DrawTab(QPainter& painter, const QStyleOptionTab& option) const
{
    controls::drawTabInLook(painter, option, m_look);
}

// ---------------------------------------------------------------------------------------------
// CTabCtrlSSL

CTabCtrlSSL::CTabCtrlSSL(QWidget* parent)
    : CEnTabCtrl(parent)
{
    connect(tabBar(), &QTabBar::currentChanged, this, &CTabCtrlSSL::onCurrentChanged);
    ownPageArea()->installEventFilter(this);
}

CTabCtrlSSL::~CTabCtrlSSL()
{
    // The strip and the hosts die after this part of the object: nothing of theirs may call in.
    disconnect(tabBar(), nullptr, this, nullptr);
    disconnect(m_outputWatch);
    pageHost()->removeEventFilter(this);
    for (const Page& entry : m_pages)
        releasePage(entry);
}

int CTabCtrlSSL::AddSSLPage(const QString& caption, int image, CTabPageSSL* page)
{
    Q_UNUSED(image);
    if (page == nullptr)
        return -1;
    for (const Page& entry : m_pages) {
        if (entry.page == page)
            return -1;
    }
    QScopedValueRollback<bool> byProgram(m_changingByProgram, true);
    m_pages.push_back({page, page->parentWidget()});
    QWidget* host = pageHost();
    page->setParent(host);
    page->setGeometry(host->contentsRect());
    const int index = tabBar()->addTab(caption);
    showFrontPage();
    return index;
}

bool CTabCtrlSSL::RemoveSSLPage(int index)
{
    if (index < 0 || index >= GetSSLPageCount())
        return false;
    QScopedValueRollback<bool> byProgram(m_changingByProgram, true);
    // The entry goes first, so that the strip's change signal during the removal finds the
    // pages already in their new order.
    const Page entry = m_pages[index];
    m_pages.erase(m_pages.begin() + index);
    releasePage(entry);
    tabBar()->removeTab(index);
    showFrontPage();
    return true;
}

CTabPageSSL* CTabCtrlSSL::GetSSLPage(int index) const
{
    if (index < 0 || index >= GetSSLPageCount())
        return nullptr;
    return m_pages[index].page;
}

int CTabCtrlSSL::GetSSLActivePage() const
{
    return tabBar()->currentIndex();
}

int CTabCtrlSSL::GetSSLPageCount() const
{
    return static_cast<int>(m_pages.size());
}

bool CTabCtrlSSL::ActivateSSLPage(int index)
{
    if (index < 0 || index >= GetSSLPageCount())
        return false;
    QScopedValueRollback<bool> byProgram(m_changingByProgram, true);
    tabBar()->setCurrentIndex(index);
    showFrontPage();
    return true;
}

void CTabCtrlSSL::SetOutputWnd(QWidget* window)
{
    // The control itself or its own page area cannot be an outside host.
    if (window == this || window == ownPageArea())
        window = nullptr;
    if (window == m_output)
        return;
    pageHost()->removeEventFilter(this);
    disconnect(m_outputWatch);

    m_output = window;
    ownPageArea()->setVisible(m_output == nullptr);
    if (m_output)
        m_outputWatch = connect(m_output, &QObject::destroyed, this, &CTabCtrlSSL::onOutputDestroyed);

    QWidget* host = pageHost();
    host->installEventFilter(this);
    for (const Page& entry : m_pages) {
        if (entry.page)
            entry.page->setParent(host);
    }
    fitPages();
    showFrontPage();
}

bool CTabCtrlSSL::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == pageHost()
        && (event->type() == QEvent::Resize || event->type() == QEvent::ContentsRectChange)) {
        fitPages();
    }
    return CEnTabCtrl::eventFilter(watched, event);
}

QWidget* CTabCtrlSSL::pageHost() const
{
    if (m_output)
        return m_output;
    return ownPageArea();
}

void CTabCtrlSSL::releasePage(const Page& entry)
{
    if (!entry.page)
        return;
    entry.page->hide();
    entry.page->setParent(entry.formerParent);
}

// The output window took its child pages with it; later pages live in the own area again.
void CTabCtrlSSL::onOutputDestroyed()
{
    ownPageArea()->show();
    ownPageArea()->installEventFilter(this);
    fitPages();
    showFrontPage();
}

void CTabCtrlSSL::fitPages()
{
    const QRect place = pageHost()->contentsRect();
    for (const Page& entry : m_pages) {
        if (entry.page)
            entry.page->setGeometry(place);
    }
}

void CTabCtrlSSL::showFrontPage()
{
    const int front = GetSSLActivePage();
    // Hide before showing, so that two pages are never visible together.
    for (int i = 0; i < GetSSLPageCount(); ++i) {
        if (i != front && m_pages[i].page)
            m_pages[i].page->hide();
    }
    if (CTabPageSSL* page = GetSSLPage(front))
        page->show();
    m_shownIndex = front;
}

void CTabCtrlSSL::onCurrentChanged(int index)
{
    const int before = m_shownIndex;
    showFrontPage();
    if (m_changingByProgram || index < 0)
        return;
    emit activePageChanged(index);
    if (m_output)
        platform::sendWindowMessage(m_output, WM_TABSSL_PAGECHANGED, static_cast<quintptr>(index), before);
}
