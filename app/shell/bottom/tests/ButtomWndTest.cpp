/*
 * Checks how the bottom window divides its area, using two small panes that carry the object names
 * the window searches for. Each pane starts with an odd little geometry, so a pane that the layout
 * skipped can be told from one it placed. The tests cover the choice of panes, a resize, and a
 * pane deleted while its pointer is still set.
 */
#include "app/shell/bottom/ButtomWnd.h"

#include "graph/filterbar/KFilterCtrl.h"
#include "graph/modelswnd/KModelsCtrl.h"

#include <QtWidgets/QWidget>

#include <gtest/gtest.h>

#include <optional>

namespace {

// A filter bar whose panels need a known width.
class FixedWidthFilter : public QWidget, public IKFilterCtrl
{
public:
    explicit FixedWidthFilter(QWidget* parent)
        : QWidget(parent)
    {
        setObjectName(QStringLiteral("ctl1112"));
        setGeometry(1, 2, 3, 4);
    }
    bool Create(const QRect*, QWidget*, unsigned, unsigned) override { return true; }
    // In a window 1000 wide this puts the bar at x = 1000 - 310 = 690 and leaves 690 for the
    // models pane.
    int GetLayoutWidth() override { return 310; }
    // Deleting the widget also takes it out of its parent's children, so the window no longer
    // finds it by name.
    void Destroy() override { delete this; }
};

class PlainModels : public QWidget, public IKModelsCtrl
{
public:
    explicit PlainModels(QWidget* parent)
        : QWidget(parent)
    {
        setObjectName(QStringLiteral("ctl1113"));
        setGeometry(5, 6, 7, 8);
    }
    void Destroy() override { delete this; }
};

TEST(ButtomWnd, FilterAtTheRightEdgeModelsTakeTheRest)
{
    struct Case
    {
        const char* name;
        bool filter;
        bool models;
        QRect filterRect;
        QRect modelsRect;
    };
    // Both panes exist in every case; the bools only decide which pointers are set. A pane without
    // its pointer must keep its starting rectangle.
    const Case cases[] = {
        {"both", true, true, QRect(690, 0, 310, 100), QRect(0, 0, 690, 100)},
        {"models only", false, true, QRect(1, 2, 3, 4), QRect(0, 0, 1000, 100)},
        {"neither", false, false, QRect(1, 2, 3, 4), QRect(5, 6, 7, 8)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CButtomWnd bottom;
        bottom.resize(1000, 100);
        auto* filter = new FixedWidthFilter(&bottom);
        auto* models = new PlainModels(&bottom);
        bottom.SetFilter(c.filter ? filter : nullptr);
        bottom.SetModels(c.models ? models : nullptr);
        bottom.LayoutChildren();
        EXPECT_EQ(filter->geometry(), c.filterRect);
        EXPECT_EQ(models->geometry(), c.modelsRect);
    }
}

TEST(ButtomWnd, ResizingLaysTheChildrenOutAgain)
{
    CButtomWnd bottom;
    auto* filter = new FixedWidthFilter(&bottom);
    auto* models = new PlainModels(&bottom);
    bottom.SetFilter(filter);
    bottom.SetModels(models);
    bottom.resize(800, 120);
    // LayoutChildren is not called here. Qt holds back the resize event of a hidden widget until
    // it is shown, so the layout runs now: 800 - 310 = 490.
    bottom.show();
    EXPECT_EQ(filter->geometry(), QRect(490, 0, 310, 120));
    EXPECT_EQ(models->geometry(), QRect(0, 0, 490, 120));
    EXPECT_TRUE(filter->isVisible());
    EXPECT_TRUE(models->isVisible());
}

// A pane whose window is gone is passed over rather than asked for its width.
TEST(ButtomWnd, PaneWhoseWindowIsGoneIsPassedOver)
{
    CButtomWnd bottom;
    bottom.resize(1000, 100);
    auto* filter = new FixedWidthFilter(&bottom);
    auto* models = new PlainModels(&bottom);
    bottom.SetFilter(filter);
    bottom.SetModels(models);
    // The window still holds the filter pointer after this, so only the lookup of the child keeps
    // the layout from calling through it. The bar's width then counts as 0.
    filter->Destroy();
    bottom.LayoutChildren();
    EXPECT_EQ(models->geometry(), QRect(0, 0, 1000, 100));
}

} // namespace
