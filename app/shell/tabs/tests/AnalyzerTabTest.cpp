// The analyzer tab alone: what it answers without an analyzer, how it starts, sizes and ends
// one, and which control reports reach the analyzer's items.
#include "app/shell/tabs/AnalyzerTab.h"

#include "analyzer/tests/InertAnalyzer.h"
#include "common/ui/GuiItems.h"
#include "platform/ControlIds.h"
#include "testing/AnalyzerManagerStandIn.h"
#include "testing/GridClicks.h"

#include <QtCore/QCoreApplication>
#include <QtWidgets/QPushButton>

#include <gtest/gtest.h>

#include <functional>

namespace {

using testing_kit::RecordingAnalyzer;

// An analyzer whose panel is a root item without children.
class EmptyPanelAnalyzer : public InertAnalyzer
{
public:
    ~EmptyPanelAnalyzer()
    {
        if (m_root != nullptr)
            m_root->Destroy();
    }
    QString GetName() override { return QStringLiteral("Empty"); }
    IBaseGuiItem* GetPanel() override { return m_root; }
    void CreatePanel(QWidget* host) override { m_root = ZEMISpawnGuiItem(host, nullptr, ZmGuiGroup); }

private:
    IBaseGuiItem* m_root = nullptr;
};

// Sends a control's report to the page, as the control itself does.
void reportFrom(QWidget& page, QObject* control, const ZmGuiItemMessage& message)
{
    ZmGuiItemEvent event(control, message);
    QCoreApplication::sendEvent(&page, &event);
}

class AnalyzerTabTest : public ::testing::Test
{
protected:
    // A shown page of 400 x 300 borrowing the analyzer, started and with its panel.
    void startPage()
    {
        tab.SetAnalyzer(&analyzer);
        tab.resize(400, 300);
        tab.show();
        ASSERT_TRUE(tab.Create());
        tab.CreatePanel();
        journal.clear();
        analyzer.rootRectsAtPanelSize.clear();
    }

    QStringList journal;
    RecordingAnalyzer analyzer{QStringLiteral("A"), true, journal};
    CAnalyzerTab tab{nullptr};
};

TEST_F(AnalyzerTabTest, WithoutAnalyzerEveryOperationAnswersItsNeutralValue)
{
    EXPECT_EQ(tab.GetTemplateId(), 237);
    EXPECT_EQ(tab.GetAnalyzer(), nullptr);
    EXPECT_TRUE(tab.Create());
    tab.CreatePanel();
    tab.OnTabActivate(true);
    tab.ShowDialogs(true);
    tab.ShowErrorCurve(true);
    EXPECT_EQ(tab.GetIdent(), QString());
    EXPECT_EQ(tab.GetClassName(), QStringLiteral("CAnalyzerTab"));
    EXPECT_FALSE(tab.HasAxisPresets());
    EXPECT_EQ(tab.GetGraphType(0), -1);
    EXPECT_EQ(tab.GetGraphCount(), 0);
    EXPECT_EQ(tab.GetGraph(0), nullptr);
    EXPECT_EQ(tab.GetLineName(0), QString());
    QPushButton control;
    EXPECT_FALSE(tab.RouteGuiItemCommand(ZmGuiItemEvent(&control, ZmGuiItemMessage{})));
    EXPECT_TRUE(tab.DestroyPage());
}

TEST_F(AnalyzerTabTest, ClassIsMatchedWithoutRegardToCase)
{
    const struct
    {
        const char* name;
        bool matches;
    } cases[] = {{"CAnalyzerTab", true}, {"canalyzertab", true}, {"CANALYZERTAB", true},
                 {"CCustomTab", false}, {"CAnalyzerTab ", false}, {"", false}};
    for (const auto& c : cases)
        EXPECT_EQ(tab.IsClass(QString::fromLatin1(c.name)), c.matches) << c.name;
}

TEST_F(AnalyzerTabTest, PageStartsSizesAndStopsItsAnalyzerInOrder)
{
    tab.SetAnalyzer(&analyzer);
    tab.resize(400, 300);
    ASSERT_TRUE(tab.Create());
    tab.CreatePanel();
    EXPECT_EQ(journal, (QStringList{"A.Start", "A.CreatePanel", "A.OnPanelSize"}));
    EXPECT_EQ(analyzer.panelHost(), &tab);
    ASSERT_EQ(analyzer.rootRectsAtPanelSize.size(), 1);
    EXPECT_EQ(analyzer.rootRectsAtPanelSize.last(), QRect(0, 0, 400, 300));

    // A resize lays the panel out on the new client area before the analyzer hears of it.
    tab.show();
    journal.clear();
    tab.resize(520, 260);
    QCoreApplication::sendPostedEvents();
    ASSERT_FALSE(analyzer.rootRectsAtPanelSize.isEmpty());
    EXPECT_EQ(analyzer.rootRectsAtPanelSize.last(), tab.rect());
    EXPECT_EQ(analyzer.rootRectsAtPanelSize.last(), QRect(0, 0, 520, 260));
    EXPECT_EQ(analyzer.grid()->GetWnd()->geometry().topLeft(), QPoint(10, 15));

    journal.clear();
    EXPECT_TRUE(tab.DestroyPage());
    EXPECT_EQ(journal, (QStringList{"A.DestroyPanel", "A.Stop"}));
    // The page ends its analyzer once, however often it is asked and when it is deleted.
    EXPECT_TRUE(tab.DestroyPage());
    EXPECT_EQ(journal, (QStringList{"A.DestroyPanel", "A.Stop"}));
}

TEST_F(AnalyzerTabTest, DeletedPageEndsTheAnalyzerNobodyEnded)
{
    QStringList own;
    RecordingAnalyzer other{QStringLiteral("B"), false, own};
    {
        CAnalyzerTab page(nullptr);
        page.SetAnalyzer(&other);
        page.Create();
        page.CreatePanel();
        own.clear();
    }
    EXPECT_EQ(own, (QStringList{"B.DestroyPanel", "B.Stop"}));
}

TEST_F(AnalyzerTabTest, TabOperationsReachTheAnalyzerWithTheirFlags)
{
    startPage();
    tab.OnTabActivate(true);
    tab.OnTabActivate(false);
    tab.ShowDialogs(false);
    tab.ShowErrorCurve(true);
    EXPECT_EQ(journal, (QStringList{"A.OnTabActivate(1)", "A.OnTabActivate(0)", "A.ShowDialogs(0)",
                                    "A.ShowErrorCurve(1)"}));
    EXPECT_EQ(tab.GetIdent(), analyzer.GetGuid());
    // Presets are for view tabs with graphs: nothing reaches the analyzer.
    tagTABSETTINGS preset;
    tab.ApplyPreset(&preset);
    tab.CapturePreset(&preset);
    EXPECT_EQ(journal.size(), 4);
}

TEST_F(AnalyzerTabTest, ReportsReachTheOwnerOfTheItemWhoseControlSentThem)
{
    startPage();
    // A grid inside the group, clicked as the user does.
    ASSERT_TRUE(testing_kit::clickGridCell(analyzer.grid()->GetWnd(), 2, 1));
    ASSERT_EQ(analyzer.reports.size(), 1);
    EXPECT_EQ(analyzer.reports[0].item, analyzer.grid());
    EXPECT_EQ(analyzer.reports[0].message.message, 0x4Eu);
    EXPECT_EQ(analyzer.reports[0].message.code, ZMGUI_GRID_SELCHANGED);
    EXPECT_EQ(analyzer.reports[0].message.row, 2);
    EXPECT_EQ(analyzer.reports[0].message.column, 1);

    // Controls that are no item of the panel: one with another id, one with the items' id.
    analyzer.reports.clear();
    QPushButton* foreign = platform::withControlId(new QPushButton(&tab), 1234);
    QPushButton* stray = platform::withControlId(new QPushButton(&tab), ZEMI_GUIITEM_CONTROL_ID);
    const ZmGuiItemMessage click{ZMGUI_COMMAND, ZMGUI_CLICKED, -1, -1};
    reportFrom(tab, foreign, click);
    EXPECT_TRUE(analyzer.reports.isEmpty());
    EXPECT_FALSE(tab.RouteGuiItemCommand(ZmGuiItemEvent(stray, click)));
    EXPECT_TRUE(analyzer.reports.isEmpty());
    // The group's own frame is an item too.
    reportFrom(tab, analyzer.group()->GetWnd(), click);
    ASSERT_EQ(analyzer.reports.size(), 1);
    EXPECT_EQ(analyzer.reports[0].item, analyzer.group());

    // After the page ended, reports go nowhere.
    analyzer.reports.clear();
    tab.DestroyPage();
    EXPECT_EQ(analyzer.grid(), nullptr);
    reportFrom(tab, stray, click);
    EXPECT_TRUE(analyzer.reports.isEmpty());
}

TEST_F(AnalyzerTabTest, PanelWithoutItemsTakesEveryReport)
{
    EmptyPanelAnalyzer empty;
    tab.SetAnalyzer(&empty);
    tab.CreatePanel();
    QPushButton control;
    EXPECT_TRUE(tab.RouteGuiItemCommand(ZmGuiItemEvent(&control, ZmGuiItemMessage{})));
    tab.DestroyPage();
}

} // namespace
