#include "analyzer/correlation/CorrAnalyzer.h"
#include "analyzer/tests/AnalyzerFixture.h"

#include "common/messages/GraphMessages.h"
#include "common/messages/ModelRecords.h"
#include "common/messages/SweepEditRecords.h"
#include "graph/models/BaseModel.h"
#include "platform/controls/grid/GridCtrl.h"

#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>

#include <memory>

namespace {

// A model of the tests: one calculation per entry, each with its curve types.
class CorrTestModel : public CModel
{
public:
    // One calculation: the name shown in the model list and the curve type numbers that fill the
    // second list.
    struct Calc
    {
        QString name;
        QList<std::uint16_t> types;
    };
    CorrTestModel(const QString& name, QList<Calc> calcs)
        : CModel(name, QStringLiteral("test"), L"")
        , m_calcs(std::move(calcs))
    {
        // The calculations are added here because m_calcs is initialised after the base class, so
        // the base constructor could neither reach this override nor read the list.
        SpawnCalcModels();
    }

    // Hands back the sixth argument unchanged, since the tests look at lists and selection and not
    // at computed values.
    double CalculateValue(std::uint16_t, std::uint16_t, double, double, double, double value2, double, double, double,
                          double, double, const QStringList*, const QStringList*, bool*) override
    {
        return value2;
    }
    IBaseModel* Clone() override
    {
        // The constructor builds the clone's calculations afresh from the copied list, so their
        // addresses differ from the original's. The caller owns the result; the test puts it in a
        // ModelPtr.
        auto* clone = new CorrTestModel(GetModelName(), m_calcs);
        // The clone carries the original's id, which is how it can take the place of a selected
        // model although its pointer differs.
        clone->SetModelId(GetModelId());
        return clone;
    }

protected:
    void SpawnCalcModels() override
    {
        for (const Calc& calc : std::as_const(m_calcs)) {
            QStringList units;
            // One unit text per curve type keeps the lists equally long: types {2, 3} give two
            // units. The same list serves for both unit arguments.
            for (qsizetype i = 0; i < calc.types.size(); ++i)
                units.append(QStringLiteral("unit"));
            AddCalculation(calc.name, calc.types, units, units);
        }
    }

private:
    QList<Calc> m_calcs;
};

// Models are let go through their own Delete() instead of a delete expression; unique_ptr skips
// the call for null.
struct ModelDeleter
{
    void operator()(IBaseModel* model) const { model->Delete(); }
};
using ModelPtr = std::unique_ptr<IBaseModel, ModelDeleter>;

// The models window's answer to "GRAPH_AppliedModels", and what the analyzers tell the main
// window when their tab comes to the front.
class CorrModelsPeer : public DataClientWindow<QObject>
{
    ZEMI_DECLARE_SUBMAP(CorrModelsPeer)

public:
    // Borrowed pointers in the order the analyzer lists them; the fixture or the test owns the
    // models.
    QList<IBaseModel*> applied;
    QStringList heard;

private:
    // The reply is written into the sender's own record, with the count and the vector set from
    // the same list so that they agree.
    void OnAppliedModels(IZEMIDataItem* item)
    {
        auto* list = static_cast<tagMODELLIST_DATA*>(item->GetData());
        if (list == nullptr)
            return;
        list->count = int(applied.size());
        list->models.assign(applied.begin(), applied.end());
    }
    // One handler serves four messages, so the item's name tells them apart. A flag of 1 is noted
    // as "<name>=1", and a missing payload as "null" instead of being read.
    void OnFlag(IZEMIDataItem* item)
    {
        const auto* flag = static_cast<const int*>(item->GetData());
        heard.append(item->GetName() + QLatin1Char('=') + (flag ? QString::number(*flag) : QStringLiteral("null")));
    }
};

ZEMI_BEGIN_SUBMAP(CorrModelsPeer)
    ZEMI_ON_MESSAGE(message::kGraphAppliedModels, 0, OnAppliedModels)
    ZEMI_ON_MESSAGE(message::kZemiShowLegend, 0, OnFlag)
    ZEMI_ON_MESSAGE(message::kZemiShowModels, 0, OnFlag)
    ZEMI_ON_MESSAGE(message::kZemiShowActions, 0, OnFlag)
    ZEMI_ON_MESSAGE(message::kGraphMultiSelect, 0, OnFlag)
ZEMI_END_SUBMAP()

// An analyzer of the tests with both model lists: it records what the base asks of it.
class ListsTestAnalyzer : public CCorrAnalyzer
{
    ZEMI_DECLARE_SUBMAP(ListsTestAnalyzer)

public:
    ListsTestAnalyzer()
        : CCorrAnalyzer(0, QStringLiteral("Lists"))
    {
    }
    // The panel may already be gone, in which case its pointer is null and is skipped. A panel
    // still there is destroyed before the window.
    ~ListsTestAnalyzer() override
    {
        if (m_pPanel)
            DestroyPanel();
        DestroyManagerWindow();
    }

    QString GetName() override { return QStringLiteral("Lists"); }
    QString GetGuid() override { return QStringLiteral("{00000000-0000-0000-0000-000000000002}"); }
    // Sets no refresh timer of its own, so the tests need not reckon with ticks. The null check
    // keeps a failed window from being attached to the bus.
    bool Start() override
    {
        CreateManager(nullptr);
        return GetManagerWindow() != nullptr && AttachDataManager(GetManagerWindow());
    }
    void Stop() override { DestroyManager(); }
    // The items must exist before the list is filled, because filling it selects the first
    // calculation, which in turn fills the curve type list. The graph and grid items stay null.
    void CreatePanel(QWidget* host) override
    {
        m_pPanel = ZEMISpawnGuiItem(host, this, ZmGuiGroup);
        m_pModelCombo = ZEMISpawnGuiItem(host, this, ZmGuiCombo);
        m_pCurveTypeCombo = ZEMISpawnGuiItem(host, this, ZmGuiCombo);
        m_pTextItem = ZEMISpawnGuiItem(host, this, ZmGuiEdit);
        for (IBaseGuiItem* item : {m_pModelCombo, m_pCurveTypeCombo, m_pTextItem})
            m_pPanel->AddItem(item);
        SetupTextItems();
        FillModelCombo();
    }
    void DestroyPanel() override
    {
        // Emptied while the combo still exists, since its entries carry records that are freed
        // along with them. The pointers are nulled last, which lets the destructor see that
        // nothing is left.
        ClearModelCombo();
        m_pPanel->DestroyChildren();
        m_pPanel->Destroy();
        m_pPanel = m_pModelCombo = m_pCurveTypeCombo = m_pTextItem = nullptr;
    }
    IBaseAnalyzer* CreateInstance() override { return new ListsTestAnalyzer(); }
    // Fits only an instance made with new that nothing else owns; one held by a unique_ptr would
    // be deleted twice.
    void Release() override { delete this; }

    void RedrawCurves() override { ++redraws; }
    double BandStatistic(double, double, const tagRAWVALUES_DATA*, const tagRAWVALUES_DATA*,
                         const std::vector<double>&) override
    {
        return 0;
    }
    // Notes the reset argument in call order and reads no sweeps, so the compared sweeps stay
    // empty until setShownSweeps gives them.
    void RefreshSweeps(bool reset) override { refreshes.append(reset); }
    void LayoutPanel() override { ++layouts; }
    void ClearResults() override {}
    void ComputePair(int) override {}
    void ForgetFigures() override {}
    void WritePairRow(int) override {}
    void ShowPairFigures(int) override {}
    void ReloadCurvesOf(const QString&) override {}
    void ReportFigures(const QString&, int) override {}

    QStringList modelEntries() const { return entriesOf(m_pModelCombo); }
    QStringList curveTypeEntries() const { return entriesOf(m_pCurveTypeCombo); }
    QComboBox* modelCombo() const { return qobject_cast<QComboBox*>(m_pModelCombo->GetWnd()); }
    // Needs an open panel, as the combo is dereferenced unchecked.
    QString selectedEntry() const { return modelCombo()->currentText(); }
    void setShownSweeps(const QString& first, const QString& second)
    {
        m_strSweep1 = first;
        m_strSweep2 = second;
    }

    int redraws = 0;
    int layouts = 0;
    QList<bool> refreshes;

private:
    static QStringList entriesOf(IBaseGuiItem* item)
    {
        QStringList entries;
        if (auto* combo = qobject_cast<QComboBox*>(item->GetWnd())) {
            for (int i = 0; i < combo->count(); ++i)
                entries.append(combo->itemText(i));
        }
        return entries;
    }
};

ZEMI_BEGIN_SUBMAP(ListsTestAnalyzer)
    ZEMI_CORR_ANALYZER_MESSAGES
ZEMI_END_SUBMAP()

class CorrAnalyzerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_rig.attach(mainWindow));
        ASSERT_TRUE(m_rig.attach(peer));
    }

    void TearDown() override
    {
        // The host holds a plain pointer to the analyzer, so it goes first; the bus is taken down
        // once both are gone.
        host.reset();
        analyzer.reset();
        m_rig.tearDown();
    }

    void openTab()
    {
        host = std::make_unique<AnalyzerHost>(analyzer.get());
        host->open();
    }

    // The models window applies a model, or removes it while it still lists it.
    void apply(IBaseModel* model)
    {
        // Listed before the message goes out, because the analyzer refills its list from the peer
        // while handling it.
        peer.applied.append(model);
        tagAPPLYMODEL_DATA data{-1, -1, model};
        ZEMISendMessage(message::kGraphApplyModel, &data);
    }
    void remove(IBaseModel* model)
    {
        tagAPPLYMODEL_DATA data{-1, -1, model};
        ZEMISendMessage(message::kGraphRemoveModel, &data);
        peer.applied.removeOne(model);
    }

    testing_kit::ScriptedPrompt::Installation prompts = testing_kit::ScriptedPrompt::install();
    testing_kit::BusRig m_rig;
    testing_kit::MainWindowStandIn mainWindow;
    CorrModelsPeer peer;
    ModelPtr impedance{new CorrTestModel(QStringLiteral("Impedance"), {{"Impedance", {2, 3}}, {"Phase", {5}}})};
    ModelPtr decibels{new CorrTestModel(QStringLiteral("SFRA (dB)"), {{"Magnitude (dB)", {4, 6}}, {"Phase", {7}}})};
    // With a single calculation the entry is the model's name alone, "Single", without " - Only".
    ModelPtr single{new CorrTestModel(QStringLiteral("Single"), {{"Only", {9}}})};
    std::unique_ptr<ListsTestAnalyzer> analyzer = std::make_unique<ListsTestAnalyzer>();
    std::unique_ptr<AnalyzerHost> host;
};

} // namespace

TEST_F(CorrAnalyzerTest, TheModelListNamesEachCalculationOfTheAppliedModels)
{
    struct Case
    {
        QList<IBaseModel*> applied;
        QStringList entries;
        QStringList curveTypes;
    };
    const QList<Case> cases = {
        {{impedance.get(), decibels.get()},
         {"Impedance - Impedance", "Impedance - Phase", "SFRA (dB) - Magnitude (dB)", "SFRA (dB) - Phase"},
         {"2", "3"}},
        {{single.get()}, {"Single"}, {"9"}},
        {{}, {}, {}},
    };
    for (const Case& c : cases) {
        // A fresh analyzer per case starts its redraw counter at 0; the previous host was already
        // reset below.
        analyzer = std::make_unique<ListsTestAnalyzer>();
        peer.applied = c.applied;
        openTab();
        EXPECT_EQ(analyzer->modelEntries(), c.entries);
        EXPECT_EQ(analyzer->curveTypeEntries(), c.curveTypes);
        EXPECT_EQ(analyzer->GetCalculation() == nullptr, c.applied.isEmpty());
        // Without a calculation the curve-type list is not touched and nothing is redrawn.
        EXPECT_EQ(analyzer->redraws, c.applied.isEmpty() ? 0 : 1);
        host.reset();
    }
}

TEST_F(CorrAnalyzerTest, TheSelectionFollowsTheModelsWindow)
{
    peer.applied = {impedance.get(), decibels.get()};
    openTab();
    EXPECT_EQ(analyzer->GetModel(), impedance.get());
    EXPECT_EQ(analyzer->GetCurveType(), 2);

    // Another model applied: the list is refilled, the selection kept.
    apply(single.get());
    // Two calculations each from the first two models and one from the third: 2 + 2 + 1 = 5.
    EXPECT_EQ(analyzer->modelEntries().size(), 5);
    EXPECT_EQ(analyzer->selectedEntry(), QStringLiteral("Impedance - Impedance"));
    EXPECT_EQ(analyzer->GetModel(), impedance.get());

    // The selected model removed while the models window still lists it: the first remaining
    // calculation is selected.
    remove(impedance.get());
    EXPECT_EQ(analyzer->modelEntries(), QStringList({"SFRA (dB) - Magnitude (dB)", "SFRA (dB) - Phase", "Single"}));
    EXPECT_EQ(analyzer->GetModel(), decibels.get());
    EXPECT_EQ(analyzer->curveTypeEntries(), QStringList({"4", "6"}));
    EXPECT_EQ(analyzer->GetCurveType(), 4);

    // The user's choice in the list.
    QComboBox* combo = analyzer->modelCombo();
    combo->setCurrentIndex(2);
    // QComboBox emits activated only for a user's choice, not for setCurrentIndex, so the signal
    // is sent by hand. Index 2 is "Single", after the two decibel entries.
    emit combo->activated(2);
    QApplication::processEvents();
    EXPECT_EQ(analyzer->GetModel(), single.get());
    EXPECT_EQ(analyzer->GetCurveType(), 9);

    // A clone of the selected model re-applied takes its place.
    ModelPtr clone{single->Clone()};
    apply(clone.get());
    EXPECT_EQ(analyzer->GetModel(), clone.get());
    EXPECT_EQ(analyzer->GetModelId(), single->GetModelId());
    // The local clone dies at the end of the test body, before the fixture's TearDown, so the
    // analyzer has to drop it here. It is unlisted first, and the removal inside remove() then
    // finds nothing.
    peer.applied.removeOne(clone.get());
    remove(clone.get());
}

TEST_F(CorrAnalyzerTest, TheTabsActivationShowsThePanesAndFileChangesRefresh)
{
    openTab();
    analyzer->OnTabActivate(false);
    EXPECT_TRUE(peer.heard.isEmpty());
    analyzer->OnTabActivate(true);
    QStringList expected;
    for (const char* name : {message::kZemiShowLegend, message::kZemiShowModels, message::kZemiShowActions,
                             message::kGraphMultiSelect})
        expected.append(QString::fromLatin1(name) + QStringLiteral("=1"));
    EXPECT_EQ(peer.heard, expected);

    QString key = QStringLiteral("no such file");
    ZEMISendMessage(message::kZemiOpenedFile, &key);
    ZEMISendMessage(message::kZemiCloseFile, &key);
    int count = 0;
    ZEMISendMessage(message::kGraphVisibleCurveCount, &count);
    // Only the opened file asks for a reset; closing a file and a new visible curve count refresh
    // without one.
    EXPECT_EQ(analyzer->refreshes, QList<bool>({true, false, false}));

    // A colour change redraws only when it concerns a compared sweep.
    analyzer->setShownSweeps(QStringLiteral("a"), QStringLiteral("b"));
    const int redraws = analyzer->redraws;
    tagSWEEPCOLOR_DATA other{QStringLiteral("c"), 1};
    ZEMISendMessage(message::kGraphSetSweepColor, &other);
    EXPECT_EQ(analyzer->redraws, redraws);
    tagSWEEPCOLOR_DATA shown{QStringLiteral("b"), 1};
    ZEMISendMessage(message::kGraphSetSweepColor, &shown);
    EXPECT_EQ(analyzer->redraws, redraws + 1);

    // After the tab, the analyzer is off the bus.
    host.reset();
    ZEMISendMessage(message::kZemiOpenedFile, &key);
    // Still the three refreshes from above: the message sent after the host closed added none.
    EXPECT_EQ(analyzer->refreshes.size(), 3);
}

TEST(CorrAnalyzerPairText, BothNamesOrNone)
{
    CGridCtrl grid(2, 2);
    struct Case
    {
        const char* first;
        const char* second;
        const char* text;
    };
    for (const Case& c : {Case{"S1", "S2", "[S1] - [S2]"}, Case{"S1", "", ""}, Case{"", "S2", ""}, Case{"", "", ""}}) {
        // Old text in the cell shows that a missing name clears it, and does not merely leave it
        // untouched.
        grid.SetItemText(1, 1, QStringLiteral("old"));
        CCorrAnalyzer::SetPairText(&grid, 1, QString::fromLatin1(c.first), QString::fromLatin1(c.second));
        EXPECT_EQ(grid.GetItemText(1, 1), QString::fromLatin1(c.text)) << c.first << "/" << c.second;
    }
}
