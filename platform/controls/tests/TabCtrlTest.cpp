#include "platform/controls/tabs/TabCtrl.h"

#include "platform/WindowMessage.h"
#include "testing/Screenshots.h"

#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <QtWidgets/QLabel>
#include <QtWidgets/QTabBar>
#include <QtWidgets/QVBoxLayout>

#include <gtest/gtest.h>

#include <array>

namespace {

// Records the page-change messages that reach the window it watches.
class MessageRecorder : public QObject
{
public:
    struct Message
    {
        quintptr wParam;
        qintptr lParam;
    };
    std::vector<Message> messages;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (auto* message = platform::WindowMessage::match(event, WM_TABSSL_PAGECHANGED))
            messages.push_back({message->wParam(), message->lParam()});
        return QObject::eventFilter(watched, event);
    }
};

// A shown window with a tab control of three labelled pages. The pages are children of the
// window, as a dialog's pages are, and die with it.
struct ThreePages
{
    QWidget window;
    CTabCtrlSSL* tabs = new CTabCtrlSSL(&window);
    std::array<QPointer<CTabPageSSL>, 3> pages;
    std::array<int, 3> indices{};

    ThreePages()
    {
        window.resize(360, 200);
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(tabs);
        const std::array<const char*, 3> captions{"Nameplate", "Magnitude", "Phase"};
        for (int i = 0; i < 3; ++i) {
            pages[i] = new CTabPageSSL(100 + i, &window);
            auto* label = new QLabel(QStringLiteral("Contents of page %1").arg(i), pages[i]);
            label->move(12, 12);
            indices[i] = tabs->AddSSLPage(QString::fromLatin1(captions[i]), -1, pages[i]);
        }
        window.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
    }

    void clickTab(int index)
    {
        QTabBar* bar = tabs->tabBar();
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(index).center());
    }

    // The one visible page, or -1 when none or more than one is visible.
    int visiblePage() const
    {
        int visible = -1;
        for (int i = 0; i < 3; ++i) {
            if (pages[i] && pages[i]->isVisible()) {
                if (visible != -1)
                    return -1;
                visible = i;
            }
        }
        return visible;
    }
};

} // namespace

TEST(TabCtrlSSL, PagesTakeTheNextIndexAndTheProgramActivatesWithoutSignal)
{
    ThreePages f;
    EXPECT_EQ(f.indices, (std::array<int, 3>{0, 1, 2}));
    EXPECT_EQ(f.tabs->GetSSLPageCount(), 3);
    // The first page added came to the front.
    EXPECT_EQ(f.tabs->GetSSLActivePage(), 0);
    EXPECT_EQ(f.visiblePage(), 0);

    QSignalSpy changed(f.tabs, &CTabCtrlSSL::activePageChanged);
    EXPECT_TRUE(f.tabs->ActivateSSLPage(2));
    EXPECT_EQ(f.tabs->GetSSLActivePage(), 2);
    EXPECT_EQ(f.visiblePage(), 2);
    EXPECT_EQ(changed.count(), 0);

    EXPECT_FALSE(f.tabs->ActivateSSLPage(3));
    EXPECT_FALSE(f.tabs->ActivateSSLPage(-1));
    EXPECT_EQ(f.tabs->GetSSLActivePage(), 2);

    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(f.tabs->GetSSLPage(i), f.pages[i]);
    EXPECT_EQ(f.tabs->GetSSLPage(3), nullptr);
    EXPECT_EQ(f.tabs->GetSSLPage(-1), nullptr);
    // No page, and a page that is already in the control, give no tab.
    EXPECT_EQ(f.tabs->AddSSLPage(QStringLiteral("none"), -1, nullptr), -1);
    EXPECT_EQ(f.tabs->AddSSLPage(QStringLiteral("again"), -1, f.pages[1]), -1);
    EXPECT_EQ(f.tabs->GetSSLPageCount(), 3);
}

TEST(TabCtrlSSL, AClickOnATabSignalsOnceAndTellsTheOutputWindow)
{
    ThreePages f;
    auto* workspace = new CTabWorkspace(&f.window);
    f.window.layout()->addWidget(workspace);
    workspace->show();
    workspace->SetTabCtrl(f.tabs);
    EXPECT_EQ(f.tabs->GetOutputWnd(), workspace);
    MessageRecorder recorder;
    workspace->installEventFilter(&recorder);
    QSignalSpy changed(f.tabs, &CTabCtrlSSL::activePageChanged);

    f.clickTab(1);
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed.at(0).at(0).toInt(), 1);
    EXPECT_EQ(f.tabs->GetSSLActivePage(), 1);
    EXPECT_EQ(f.visiblePage(), 1);
    ASSERT_EQ(recorder.messages.size(), 1u);
    EXPECT_EQ(recorder.messages[0].wParam, 1u);
    EXPECT_EQ(recorder.messages[0].lParam, 0);

    // A click on the tab already in front changes nothing.
    f.clickTab(1);
    EXPECT_EQ(changed.count(), 1);
    // Nor does the program's own activation reach the output window.
    f.tabs->ActivateSSLPage(2);
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(recorder.messages.size(), 1u);

    // The strip's keys are the user's too.
    QTest::keyClick(f.tabs->tabBar(), Qt::Key_Left);
    ASSERT_EQ(changed.count(), 2);
    EXPECT_EQ(changed.at(1).at(0).toInt(), 1);
    ASSERT_EQ(recorder.messages.size(), 2u);
    EXPECT_EQ(recorder.messages[1].wParam, 1u);
    EXPECT_EQ(recorder.messages[1].lParam, 2);
}

TEST(TabCtrlSSL, RemovingAPageKeepsTheFrontPageWhereItCan)
{
    struct Case
    {
        const char* what;
        int front;         // page brought to the front first
        int removed;       // index removed
        int expectedFront; // the original page in front afterwards
    };
    const Case cases[] = {
        {"a page before the front one", 1, 0, 1},
        {"a page after the front one", 0, 2, 0},
        {"the front page: its right neighbour comes forward", 1, 1, 2},
        {"the last page while in front: its left neighbour", 2, 2, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ThreePages f;
        f.tabs->ActivateSSLPage(c.front);
        QSignalSpy changed(f.tabs, &CTabCtrlSSL::activePageChanged);

        EXPECT_TRUE(f.tabs->RemoveSSLPage(c.removed));
        EXPECT_EQ(f.tabs->GetSSLPageCount(), 2);
        const int front = f.tabs->GetSSLActivePage();
        EXPECT_EQ(f.tabs->GetSSLPage(front), f.pages[c.expectedFront]);
        EXPECT_EQ(f.visiblePage(), c.expectedFront);
        EXPECT_EQ(changed.count(), 0);
        // The removed page is hidden, back with its former parent and alive.
        ASSERT_TRUE(f.pages[c.removed]);
        EXPECT_EQ(f.pages[c.removed]->parentWidget(), &f.window);
    }

    ThreePages f;
    EXPECT_FALSE(f.tabs->RemoveSSLPage(3));
    EXPECT_FALSE(f.tabs->RemoveSSLPage(-1));
    EXPECT_EQ(f.tabs->GetSSLPageCount(), 3);
}

TEST(TabCtrlSSL, APageDestroyedByItsOwnerKeepsItsTabUntilRemoved)
{
    ThreePages f;
    f.tabs->ActivateSSLPage(1);
    delete f.pages[1].data();
    // The owner looked the index up before; it still names the tab.
    EXPECT_EQ(f.tabs->GetSSLPageCount(), 3);
    EXPECT_EQ(f.tabs->GetSSLPage(1), nullptr);
    EXPECT_TRUE(f.tabs->RemoveSSLPage(1));
    EXPECT_EQ(f.tabs->GetSSLPageCount(), 2);
    EXPECT_EQ(f.tabs->GetSSLPage(1), f.pages[2]);
    EXPECT_EQ(f.visiblePage(), 2);
}

TEST(TabCtrlSSL, TheControlNeverDeletesItsPages)
{
    QWidget owner;
    CTabPageSSL page(7, &owner);
    EXPECT_EQ(page.GetTemplateId(), 7);
    {
        CTabCtrlSSL tabs;
        CTabWorkspace workspace;
        workspace.SetTabCtrl(&tabs);
        tabs.AddSSLPage(QStringLiteral("page"), -1, &page);
        EXPECT_EQ(page.parentWidget(), &workspace);
    }
    // Both the control and its output window are gone; the page is back with its owner (a
    // deletion by either would have freed a page that lives on the stack here).
    EXPECT_EQ(page.parentWidget(), &owner);
}

TEST(TabCtrlSSL, PagesLiveInTheOutputWindowInsideTheFrame)
{
    ThreePages f;
    f.tabs->EnableDraw(CBaseTabCtrl::DrawAll);
    auto* workspace = new CTabWorkspace(&f.window);
    workspace->setGeometry(0, 0, 300, 150);
    workspace->show();
    workspace->SetTabCtrl(f.tabs);
    for (const auto& page : f.pages) {
        EXPECT_EQ(page->parentWidget(), workspace);
        EXPECT_EQ(page->geometry(), QRect(1, 1, 298, 148));
    }
    // Resizing the workspace and dropping the frame refit the pages.
    workspace->resize(200, 100);
    EXPECT_EQ(f.pages[0]->geometry(), QRect(1, 1, 198, 98));
    f.tabs->EnableDraw(CBaseTabCtrl::DrawNone);
    EXPECT_EQ(f.pages[0]->geometry(), QRect(0, 0, 200, 100));

    // Unbinding brings the pages back into the control's own area, the front page still shown.
    f.tabs->ActivateSSLPage(2);
    workspace->SetTabCtrl(nullptr);
    EXPECT_EQ(f.tabs->GetOutputWnd(), nullptr);
    for (const auto& page : f.pages)
        EXPECT_NE(page->parentWidget(), workspace);
    EXPECT_EQ(f.visiblePage(), 2);

    // An output window that dies takes the pages in it along; the control stays usable.
    auto* doomed = new QWidget(&f.window);
    f.tabs->SetOutputWnd(doomed);
    delete doomed;
    EXPECT_EQ(f.tabs->GetSSLPage(0), nullptr);
    auto* late = new CTabPageSSL(200, &f.window);
    EXPECT_EQ(f.tabs->AddSSLPage(QStringLiteral("late"), -1, late), 3);
    EXPECT_TRUE(f.tabs->ActivateSSLPage(3));
    EXPECT_TRUE(late->isVisible());
}

TEST(TabCtrlSSL, LookBitsChangeOnlyWithinTheirMask)
{
    CEnTabCtrl tabs;
    struct Step
    {
        unsigned flags, mask, expected;
    };
    const Step steps[] = {
        {5, 5, 5},   // flat with the front tab marked
        {0, 1, 4},   // flat off, the mark stays
        {8, 0, 4},   // an empty mask changes nothing
        {0xA, 0xF, 0xA},
    };
    for (const Step& s : steps) {
        tabs.EnableCustomLook(s.flags, s.mask);
        EXPECT_EQ(tabs.GetCustomLook(), s.expected) << s.flags << "/" << s.mask;
    }
    tabs.EnableDraw(CBaseTabCtrl::DrawAll);
    EXPECT_EQ(tabs.GetDrawMode(), CBaseTabCtrl::DrawAll);
    tabs.EnableDraw(9);
    EXPECT_EQ(tabs.GetDrawMode(), CBaseTabCtrl::DrawNone);
}

TEST(TabCtrlSSL, ScreenshotOfThreePagesInTheCustomLook)
{
    ThreePages f;
    f.tabs->EnableDraw(CBaseTabCtrl::DrawAll);
    f.tabs->EnableCustomLook(CEnTabCtrl::LookFlat | CEnTabCtrl::LookSelection,
                             CEnTabCtrl::LookFlat | CEnTabCtrl::LookSelection);
    f.tabs->ActivateSSLPage(1);
    const QImage image = f.tabs->grab().toImage();
    EXPECT_FALSE(testing_kit::saveScreenshot(image, QStringLiteral("tab_control_three_pages")).isEmpty());

    const QPalette& palette = f.tabs->palette();
    const QRect front = f.tabs->tabBar()->tabRect(1).translated(f.tabs->tabBar()->pos());
    const QRect back = f.tabs->tabBar()->tabRect(0).translated(f.tabs->tabBar()->pos());
    // The front tab carries the highlight bar on its top edge; a tab behind it does not.
    EXPECT_EQ(image.pixel(front.center().x(), front.top() + 1), palette.color(QPalette::Highlight).rgb());
    EXPECT_NE(image.pixel(back.center().x(), back.top() + 3), palette.color(QPalette::Highlight).rgb());
    // The page frame runs round the page area under the strip.
    const QRect area = f.pages[1]->geometry().adjusted(-1, -1, 1, 1).translated(f.pages[1]->parentWidget()->pos());
    EXPECT_EQ(image.pixel(area.left(), area.bottom() - 5), palette.color(QPalette::Mid).rgb());
    // The front page's text shows: some dark pixel near its label.
    const QRect label = f.pages[1]->findChild<QLabel*>()->geometry().translated(area.topLeft() + QPoint(1, 1));
    bool text = false;
    for (int x = label.left(); x < label.right() && !text; ++x) {
        for (int y = label.top(); y < label.bottom() && !text; ++y)
            text = image.pixelColor(x, y).lightness() < 100;
    }
    EXPECT_TRUE(text);
}

// A dialog places its tab control by hand and fills it before it is first shown: the strip must
// still show at its full height, not at the height it had without tabs.
TEST(TabCtrlSSL, TabsAddedBeforeTheFirstShowGetTheirFullHeight)
{
    QWidget window;
    window.resize(400, 300);
    auto* tabs = new CTabCtrlSSL(&window);
    tabs->setGeometry(5, 5, 390, 26);
    auto* workspace = new CTabWorkspace(&window);
    workspace->setGeometry(5, 31, 390, 260);
    workspace->SetTabCtrl(tabs);
    tabs->SetOutputWnd(workspace);
    // Laid out once without tabs, as a dialog's layout does before its pages come.
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    window.hide();
    for (const char* caption : {"Nameplate", "Magnitude"})
        tabs->AddSSLPage(QString::fromLatin1(caption), -1, new CTabPageSSL(100, &window));
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QCoreApplication::processEvents();

    QTabBar* strip = tabs->tabBar();
    EXPECT_GT(strip->sizeHint().height(), 0);
    EXPECT_EQ(strip->geometry(), QRect(0, 0, tabs->width(), strip->sizeHint().height()));
}
