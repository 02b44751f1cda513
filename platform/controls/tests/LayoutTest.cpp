#include "platform/controls/layout/LayoutMgr.h"

#include <QtWidgets/QGroupBox>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTextEdit>

#include <gtest/gtest.h>

using namespace lyt;

namespace {

// A host with an edit above a row of two buttons pushed apart by a filler:
//   root vertical (border 7, extra 4): edit (growing), row (fixed height)
//   row horizontal (border 0, extra 4): A (75x23), filler, B (75x23)
class EditAndButtonRow : public ::testing::Test
{
protected:
    EditAndButtonRow()
        : m_edit(new QTextEdit(&m_host))
        , m_a(new QPushButton(QStringLiteral("A"), &m_host))
        , m_b(new QPushButton(QStringLiteral("B"), &m_host))
        , m_layout(&m_host)
    {
        m_a->resize(75, 23);
        m_b->resize(75, 23);
        m_b->setObjectName(QStringLiteral("ctl1002"));
        m_root = m_layout.CreateRoot(VERTICAL, 7, 4);
        m_root << m_layout.item(m_edit, GREEDY)
               << (m_layout.pane(HORIZONTAL, FIXED_HEIGHT, 0, 4)
                   << m_layout.item(m_a, NORESIZE) << m_layout.itemGrowing(HORIZONTAL)
                   << m_layout.item(1002, NORESIZE));
    }

    void layOutAt(int width, int height)
    {
        m_host.resize(width, height);
        m_layout.UpdateLayout();
    }

    QWidget m_host;
    QTextEdit* m_edit;
    QPushButton* m_a;
    QPushButton* m_b;
    LYTLayoutMgr m_layout;
    CPane m_root;
};

} // namespace

TEST_F(EditAndButtonRow, GrowingEditTakesTheRestAndTheRowKeepsItsButtonsAtBothEnds)
{
    layOutAt(400, 300);
    EXPECT_EQ(m_edit->geometry(), QRect(7, 7, 386, 259));
    EXPECT_EQ(m_a->geometry(), QRect(7, 270, 75, 23));
    EXPECT_EQ(m_b->geometry(), QRect(318, 270, 75, 23));

    layOutAt(200, 150);
    EXPECT_EQ(m_edit->geometry(), QRect(7, 7, 186, 109));
    EXPECT_EQ(m_a->pos(), QPoint(7, 120));
    EXPECT_EQ(m_b->pos(), QPoint(118, 120));
}

TEST_F(EditAndButtonRow, RootMinimumIsTheWidestRowAndTheStackedHeights)
{
    // 7 + 75 + 4 + 0 (filler) + 4 + 75 + 7; the edit's own minimum is narrower than the row.
    ASSERT_LT(m_edit->minimumSizeHint().width(), 158);
    EXPECT_EQ(m_root.GetMinWidth(), 172);
    EXPECT_EQ(m_root.GetMinHeight(), 7 + m_edit->minimumSizeHint().height() + 4 + 23 + 7);

    // A minimum set on the control wins over its hint.
    m_edit->setMinimumSize(300, 50);
    EXPECT_EQ(m_root.GetMinWidth(), 314);
    EXPECT_EQ(m_root.GetMinHeight(), 7 + 50 + 4 + 23 + 7);
}

TEST_F(EditAndButtonRow, ControlsThatAreGoneTakeNoPlaceNorGap)
{
    delete m_b;
    layOutAt(400, 300);
    EXPECT_EQ(m_a->geometry(), QRect(7, 270, 75, 23));
    EXPECT_EQ(m_root.GetMinWidth(), 7 + 75 + 4 + 0 + 7);
}

TEST(Layout, GrowingChildrenShareTheRestEquallyButNotBelowTheirMinimum)
{
    QWidget host;
    auto* fixed = new QWidget(&host);
    auto* first = new QWidget(&host);
    auto* second = new QWidget(&host);
    auto* third = new QWidget(&host);
    fixed->resize(50, 10);
    LYTLayoutMgr layout(&host);
    CPane root = layout.CreateRoot(HORIZONTAL, 0, 0);
    root << layout.item(fixed, NORESIZE) << layout.item(first, GREEDY, 0, 0, 10, 0)
         << layout.item(second, GREEDY, 0, 0, 10, 0) << layout.item(third, GREEDY, 0, 0, 120, 0);

    const struct
    {
        int width;
        int first, second, third;
    } cases[] = {
        {410, 120, 120, 120}, // equal shares
        {411, 121, 120, 120}, // the remainder goes to the first growing ones
        {250, 40, 40, 120},   // the third stops at its minimum, the others share what is left
        {100, 10, 10, 120},   // below the minimum everyone keeps its minimum
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.width);
        host.resize(c.width, 30);
        layout.UpdateLayout();
        EXPECT_EQ(first->width(), c.first);
        EXPECT_EQ(second->width(), c.second);
        EXPECT_EQ(third->width(), c.third);
        EXPECT_EQ(first->x(), 50);
        EXPECT_EQ(second->x(), 50 + c.first);
        // Across, every child fills the pane unless its mode fixes that side.
        EXPECT_EQ(first->height(), 30);
        EXPECT_EQ(fixed->height(), 10);
    }
}

TEST(Layout, FixedGapsFramesAndSecondarySizes)
{
    QWidget host;
    auto* frame = new QGroupBox(QStringLiteral("Frame"), &host);
    frame->setObjectName(QStringLiteral("ctl1412"));
    auto* inside = new QWidget(&host);
    auto* below = new QWidget(&host);
    below->resize(40, 20);
    LYTLayoutMgr layout(&host);
    CPane root = layout.CreateRoot(VERTICAL, 5, 2);
    root << layout.itemFixed(VERTICAL, 45)
         << (layout.paneCtrl(1412, VERTICAL, GREEDY, 6, 0, 10) << layout.item(inside, GREEDY, 0, 0, 0, 0))
         << (layout.pane(HORIZONTAL, FIXED_HEIGHT, 0, 0, 30) << layout.item(below, FIXED_WIDTH));
    host.resize(300, 200);
    layout.UpdateLayout();

    // 5 border + 45 gap + 2 extra; the row below keeps its secondary height of 30.
    EXPECT_EQ(frame->geometry(), QRect(5, 52, 290, 200 - 5 - 30 - 2 - 52));
    EXPECT_EQ(inside->geometry(), frame->geometry().adjusted(6, 16, -6, -6));
    EXPECT_EQ(below->geometry(), QRect(5, 200 - 5 - 30, 40, 30));
    EXPECT_EQ(root.GetMinHeight(), 5 + 45 + 2 + (6 + 10 + 0 + 6) + 2 + 30 + 5);

    // A new root drops the old layout; the controls stay where they were.
    layout.CreateRoot(VERTICAL, 0, 0) << layout.item(below, GREEDY);
    layout.UpdateLayout();
    EXPECT_EQ(below->geometry(), QRect(0, 0, 300, 200));
    EXPECT_EQ(frame->geometry(), QRect(5, 52, 290, 111));
}
