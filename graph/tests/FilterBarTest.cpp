#include "common/bus/ZEMISend.h"
#include "common/messages/FilterMessages.h"
#include "graph/filterbar/KFilterCtrl.h"
#include "testing/BusRig.h"
#include "testing/Screenshots.h"

#include <QtCore/QObject>
#include <QtGui/QImage>
#include <QtGui/QResizeEvent>
#include <QtWidgets/QLabel>

#include <gtest/gtest.h>

namespace {

// A filter of a fixed size with one label; it records where it was moved and its releases.
class SizedFilter final : public IFilterClient
{
public:
    SizedFilter(int width, int height, int* releases)
        : m_width(width)
        , m_height(height)
        , m_releases(releases)
    {
    }
    void SetHost(IFilterHost* host) override { m_host = host; }
    IFilterHost* GetHost() override { return m_host; }
    const wchar_t* GetCaption() override { return L"Filter"; }
    int GetId() override { return 0; }
    void CreateControls(QWidget* parent) override
    {
        // The label becomes a child of the given parent, and Qt does not show a child added to a
        // visible parent by itself, hence the call to show.
        m_label = new QLabel(QStringLiteral("value"), parent);
        m_label->show();
    }
    void DestroyControls() override {}
    void MoveControls(int x, int y, int width, int height) override
    {
        moved = QRect(x, y, width, height);
        if (m_label)
            m_label->setGeometry(x + 10, y + 20, width - 20, 20);
    }
    void GetSize(int* width, int* height) override
    {
        *width = m_width;
        *height = m_height;
    }
    // Ends the filter for good, so no caller may touch it afterwards. The counter lives outside
    // the object and can still be read. The label pointer is a QPointer, which turns null if the
    // parent has already deleted the label.
    void Release() override
    {
        ++*m_releases;
        delete m_label.data();
        delete this;
    }

    QRect moved;

private:
    // Private, so a filter can end only through Release and cannot be placed on the stack.
    ~SizedFilter() = default;

    int m_width;
    int m_height;
    int* m_releases;
    IFilterHost* m_host = nullptr;
    QPointer<QLabel> m_label;
};

// Counts the resize events a widget receives.
class ResizeCounter : public QObject
{
public:
    int count = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Resize)
            ++count;
        // Returning false lets the event go on to the widget, so counting does not disturb it.
        return false;
    }
};

class FilterBarFixture : public ::testing::Test
{
protected:
    FilterBarFixture()
    {
        top.resize(500, 120);
        parent = new QWidget(&top);
        parent->resize(400, 100);
        const QRect area(0, 0, 400, 30);
        control = ZmCreateFilterCtrl(&area, parent, 1112, 0x10000000);
        // The bar is found by an object name that contains the control id passed above, so the two
        // must change together.
        bar = parent->findChild<CKFilterCtrl*>(QStringLiteral("ctl1112"));
        rig.attach(*bar);
        top.show();
        // Installed after the window is shown, so resize events from the first display are not
        // counted.
        parent->installEventFilter(&resizes);
    }
    ~FilterBarFixture() override
    {
        // The filters go first, while the bar is still on the bus to receive the messages and
        // release them; only then are the control and the bus taken down.
        for (SizedFilter* filter : std::as_const(filters))
            destroyFilter(filter);
        control->Destroy();
        rig.tearDown();
    }

    SizedFilter* addFilter(int width, int height)
    {
        auto* filter = new SizedFilter(width, height, &releases);
        // The message carries the address of an interface pointer, so a variable of exactly that
        // type is needed. It is local, which is enough because the bar acts on the message before
        // the call returns.
        IFilterClient* slot = filter;
        ZEMISendMessage(message::kFilterCreateFilter, &slot);
        filters.append(filter);
        return filter;
    }
    void destroyFilter(SizedFilter* filter)
    {
        IFilterClient* slot = filter;
        ZEMISendMessage(message::kFilterDestroyFilter, &slot);
    }

    testing_kit::BusRig rig;
    QWidget top;
    QWidget* parent = nullptr;
    IKFilterCtrl* control = nullptr;
    CKFilterCtrl* bar = nullptr;
    ResizeCounter resizes;
    QList<SizedFilter*> filters;
    int releases = 0;
};

TEST_F(FilterBarFixture, BarIsAVisibleStripOfFixedHeight)
{
    ASSERT_NE(bar, nullptr);
    EXPECT_TRUE(bar->isVisible());
    // The height is 100 although an area only 30 high was asked for.
    EXPECT_EQ(bar->height(), 100);
    EXPECT_EQ(control->GetLayoutWidth(), 0);
}

TEST_F(FilterBarFixture, TallFiltersTakeAColumnEach)
{
    for (int i = 0; i < 3; ++i)
        addFilter(100, 200);
    EXPECT_EQ(resizes.count, 3);
    // Three panels of 100 and two gaps of 5 make 310, with no gap after the last. The filters ask
    // for a height of 200 but are cut to the bar's 100.
    EXPECT_EQ(control->GetLayoutWidth(), 310);
    const int lefts[] = {0, 105, 210};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(filters[i]->moved, QRect(lefts[i], 0, 100, 100));
    }
    const QList<QGroupBox*> boxes = bar->findChildren<QGroupBox*>(QStringLiteral("ctl0"));
    ASSERT_EQ(boxes.size(), 3);
    EXPECT_EQ(boxes[1]->geometry(), QRect(105, 0, 100, 100));
    EXPECT_EQ(boxes[1]->title(), QStringLiteral("Filter"));
    const QImage picture = bar->grab().toImage();
    testing_kit::saveScreenshot(picture, QStringLiteral("filter-bar"));
    // The 5 pixels between two panels show the bar, as the room right of the last one does.
    EXPECT_EQ(picture.pixel(102, 50), picture.pixel(350, 50));
}

TEST_F(FilterBarFixture, LowFiltersShareAColumnUntilItIsFull)
{
    for (int i = 0; i < 3; ++i)
        addFilter(100, 40);
    // Two panels of 40 fill 80 of the 100 pixels; a third would reach 120, so it starts a new
    // column at 100 + 5. The two columns make 205.
    EXPECT_EQ(control->GetLayoutWidth(), 205);
    EXPECT_EQ(filters[0]->moved, QRect(0, 0, 100, 40));
    EXPECT_EQ(filters[1]->moved, QRect(0, 40, 100, 40));
    EXPECT_EQ(filters[2]->moved, QRect(105, 0, 100, 40));
}

TEST_F(FilterBarFixture, DestroyReleasesTheFilterOnceAndOnlyItsOwn)
{
    SizedFilter* kept = addFilter(100, 100);
    SizedFilter* gone = addFilter(100, 100);
    resizes.count = 0;
    destroyFilter(gone);
    // The filter has been deleted, so its pointer must leave the list, or the fixture would send
    // it to the bar again at the end.
    filters.removeOne(gone);
    EXPECT_EQ(releases, 1);
    EXPECT_EQ(resizes.count, 1);
    EXPECT_EQ(bar->HostCount(), 1);

    // A filter the bar does not hold is left alone.
    int strayReleases = 0;
    auto* stray = new SizedFilter(10, 10, &strayReleases);
    IFilterClient* slot = stray;
    ZEMISendMessage(message::kFilterDestroyFilter, &slot);
    ZEMISendMessage(message::kFilterActivateFilter, &slot);
    EXPECT_EQ(strayReleases, 0);
    EXPECT_EQ(resizes.count, 1);
    // The bar never took this filter, so the test has to release it itself.
    stray->Release();
    // Only the kept filter remains, so the width falls back to a single panel without a gap.
    EXPECT_EQ(control->GetLayoutWidth(), 100);
    EXPECT_EQ(kept->moved, QRect(0, 0, 100, 100));
}

} // namespace
