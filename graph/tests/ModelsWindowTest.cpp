/*
 * Drives the models window purely through bus messages and mouse clicks and checks what it does to
 * models, panels, labels and curves. A peer on the same bus plays the legend and the graphs: it
 * answers the window's questions and records what the window sends, so a test acts first and then
 * reads the records. Test models with chosen names, units and curve types replace real
 * calculations. The usual order is to register a model, apply a clone of it, and compare the
 * window or the peer's lists; curves also need a sweep to have been created.
 */
#include "common/bus/ZEMISend.h"
#include "common/messages/GraphControlMessages.h"
#include "common/messages/GraphMessages.h"
#include "common/messages/GraphRecords.h"
#include "common/messages/LegendListMessages.h"
#include "common/messages/LegendRecords.h"
#include "common/messages/ModelRecords.h"
#include "common/messages/ZemiMessages.h"
#include "graph/control/KGraphControl.h"
#include "graph/modelswnd/KModelsCtrl.h"
#include "graph/axes/KAxis.h"
#include "graph/window/KGraph.h"
#include "testing/BusRig.h"
#include "testing/Screenshots.h"
#include "testing/ScopedConfig.h"

#include <QtGui/QImage>
#include <QtGui/QMouseEvent>
#include <QtWidgets/QApplication>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

extern "C" IKGraphCtrl* CreateKGraphObject(const QRect* rectangle, QWidget* parent, unsigned controlId,
                                           unsigned style);

namespace {

// A model of the tests: calculations of one curve each, named by their unit texts; its value is
// value 2. It counts its deletions.
class ModelsTestModel : public CModel
{
public:
    // One check box in the panel and one curve per sweep. The type selects the graphs that take
    // the curve, and the unit goes into their labels.
    struct Calc
    {
        QString name;
        quint16 type;
        QString unit;
    };
    ModelsTestModel(const QString& name, QList<Calc> calcs, bool hasOptions = true)
        : CModel(name, QStringLiteral("test"), L"")
        , m_calcs(std::move(calcs))
    {
        m_bHasOptions = hasOptions;
        // Called here and not left to the base constructor, where a virtual call would not reach
        // this class. The calculations are already stored, because the initializer list has run.
        SpawnCalcModels();
    }
    ~ModelsTestModel() override { ++deletions; }

    double CalculateValue(std::uint16_t, std::uint16_t, double, double, double, double value2, double, double, double,
                          double, double, const QStringList*, const QStringList*, bool*) override
    {
        return value2;
    }
    IBaseModel* Clone() override
    {
        auto* clone = new ModelsTestModel(GetModelName(), m_calcs, m_bHasOptions);
        // The constructor gives every model an id of its own, so the id has to be copied. Without
        // it a clone would not be recognised as the same model when registering or unregistering.
        clone->SetModelId(GetModelId());
        return clone;
    }

    // Shared by all tests and not reset, so compare it with a value taken just before the step
    // under test.
    static inline int deletions = 0;

protected:
    void SpawnCalcModels() override
    {
        for (const Calc& calc : std::as_const(m_calcs))
            AddCalculation(calc.name, {calc.type}, {calc.unit}, {calc.name});
    }

private:
    QList<Calc> m_calcs;
};

// The legend's and the graphs' side of the models window: it names, colours and describes the
// sweeps, takes the curves, and records what the window tells the others.
class ModelsPeer : public DataClientWindow<QObject>
{
    ZEMI_DECLARE_SUBMAP(ModelsPeer)

public:
    // Sweep names by id. For an id that is not listed, the query goes back unchanged.
    QHash<QString, QString> names;
    // Runs parallel to propertyValues: entry i there is the value of the property named at entry i
    // here.
    QHash<QString, QStringList> propertyNames;
    QHash<QString, QStringList> propertyValues;
    // Sweeps the peer reports as measured. For any other the handler clears the id in the query,
    // which is the answer "no".
    QStringList measured;
    // In order of creation, which the tests use as an index. Entries stay after a curve is
    // deleted, so their pointers may then be stale.
    QList<tagADDCURVE_DATA> added;
    QList<tagDELCURVE_DATA> deleted;
    QList<tagCURSORLABEL_DATA> cursorLabels;
    QList<tagCURSORLABEL_DATA> axisLabels;
    QList<CKCurve*> repainted;
    // Message names in order of arrival, but only from handlers that log them. Questions for
    // names, colours and properties, and the curve traffic, are left out, so a test can compare
    // the list exactly.
    QStringList heard;
    // Empty until the window announces its function; a test asks for that with
    // kGraphAcquireCalcFunc.
    ZEMI_CALC_FUNC calcFunction;
    // What the main dialog's model choice does with the flags.
    std::function<void(tagMODELLIST_DATA&)> modify;

private:
    void OnModifyModels(IZEMIDataItem* item)
    {
        // Logged before the flags are changed, so the message is recorded even when no test has
        // set the function.
        heard.append(item->GetName());
        if (modify)
            modify(*static_cast<tagMODELLIST_DATA*>(item->GetData()));
    }
    void OnGetSweepName(IZEMIDataItem* item)
    {
        auto* query = static_cast<tagIDTEXT_DATA*>(item->GetData());
        if (names.contains(query->id))
            query->text = names.value(query->id);
    }
    void OnGetSweepColor(IZEMIDataItem* item) { static_cast<tagSWEEPCOLOR_DATA*>(item->GetData())->color = 0x0000FF; }
    void OnGetSweepProperties(IZEMIDataItem* item)
    {
        auto* record = static_cast<tagSWEEPPROPERTYLISTS_DATA*>(item->GetData());
        record->names = propertyNames.value(record->sweepId);
        record->values = propertyValues.value(record->sweepId);
    }
    QString OnAddCurve(IZEMIDataItem* item)
    {
        added.append(*static_cast<tagADDCURVE_DATA*>(item->GetData()));
        return QString();
    }
    void OnDelCurve(IZEMIDataItem* item) { deleted.append(*static_cast<tagDELCURVE_DATA*>(item->GetData())); }
    void OnSetCursorLabel(IZEMIDataItem* item)
    {
        cursorLabels.append(*static_cast<tagCURSORLABEL_DATA*>(item->GetData()));
        heard.append(item->GetName());
    }
    void OnSetAxisLabel(IZEMIDataItem* item)
    {
        axisLabels.append(*static_cast<tagCURSORLABEL_DATA*>(item->GetData()));
        heard.append(item->GetName());
    }
    void OnRepaintCurve(IZEMIDataItem* item) { repainted.append(static_cast<CKCurve*>(item->GetData())); }
    void OnGetMeasMeasured(IZEMIDataItem* item)
    {
        heard.append(item->GetName());
        auto* sweepId = static_cast<QString*>(item->GetData());
        if (!measured.contains(*sweepId))
            sweepId->clear();
    }
    void OnHeard(IZEMIDataItem* item) { heard.append(item->GetName()); }
    // Copied out of the record, so that a test can call it after the message has ended.
    void OnAnnounceCalcFunc(IZEMIDataItem* item) { calcFunction = static_cast<tagCALCFUNC_DATA*>(item->GetData())->function; }
};

// The table connects messages with handlers; one missing here is not heard by the peer. Adding a
// curve is the one entry that replies with text, so its handler returns a string.
ZEMI_BEGIN_SUBMAP(ModelsPeer)
    ZEMI_ON_MESSAGE(message::kGraphGetSweepName, 0, OnGetSweepName)
    ZEMI_ON_MESSAGE(message::kGraphGetSweepColor, 0, OnGetSweepColor)
    ZEMI_ON_MESSAGE(message::kGraphGetSweepProperties, 0, OnGetSweepProperties)
    ZEMI_ON_TEXTREPLY(message::kGraphAddCurve, 0, OnAddCurve)
    ZEMI_ON_MESSAGE(message::kGraphDelCurve, 0, OnDelCurve)
    ZEMI_ON_MESSAGE(message::kGraphSetCursorLabel, 0, OnSetCursorLabel)
    ZEMI_ON_MESSAGE(message::kGraphSetAxisLabel, 0, OnSetAxisLabel)
    ZEMI_ON_MESSAGE(message::kGraphRepaintCurve, 0, OnRepaintCurve)
    ZEMI_ON_MESSAGE(message::kZemiGetMeasMeasured, 0, OnGetMeasMeasured)
    ZEMI_ON_MESSAGE(message::kGraphRecalcSweep, 0, OnHeard)
    ZEMI_ON_MESSAGE(message::kGraphSetupModel, 0, OnHeard)
    ZEMI_ON_MESSAGE(message::kGraphAnnounceCalcFunc, 0, OnAnnounceCalcFunc)
    ZEMI_ON_MESSAGE(message::kGraphModifyModels, 0, OnModifyModels)
    ZEMI_ON_MESSAGE(message::kGraphReloadModels, 0, OnHeard)
    ZEMI_ON_MESSAGE(message::kGraphRecalcModels, 0, OnHeard)
ZEMI_END_SUBMAP()

// The models window in a host widget on a real bus with the peer beside it.
class ModelsWindowFixture : public ::testing::Test
{
protected:
    // The host is shown last but before any test body runs, since the visibility checks of the
    // child controls depend on it.
    ModelsWindowFixture()
    {
        host.resize(400, 100);
        const QRect area(0, 0, 400, 50);
        control = ZmCreateModelsCtrl(&area, &host, 1113, 0x10000000);
        window = host.findChild<CKModelsCtrl*>(QStringLiteral("ctl1113"));
        rig.attach(*window);
        rig.attach(peer);
        host.show();
    }
    // The window is destroyed while the peer is still attached, and only then is the bus taken
    // down.
    ~ModelsWindowFixture() override
    {
        control->Destroy();
        rig.tearDown();
    }

    QString sendText(const char* name, void* data) { return ZEMISendMsg(QString::fromLatin1(name), data); }
    void send(const char* name, void* data) { ZEMISendMessage(name, data); }
    // The caller gives the model away: a refused one is deleted by the receiver, and the tests do
    // not delete an accepted one.
    QString registerModel(IBaseModel* model) { return sendText(message::kGraphRegisterModel, model); }
    // Position -1 appends and 0 puts the model in front. The given object itself is applied, so
    // pass a clone when the registered one should stay separate.
    void apply(IBaseModel* model, int position = -1)
    {
        tagAPPLYMODEL_DATA record{position, -1, model};
        send(message::kGraphApplyModel, &record);
    }
    QList<QWidget*> controls(int id) const
    {
        // Panels share their control ids, so one id can match several widgets. The search stops at
        // direct children because boxes, checks and buttons all lie in the window itself, not
        // inside the group boxes.
        return window->findChildren<QWidget*>(QStringLiteral("ctl%1").arg(id), Qt::FindDirectChildrenOnly);
    }
    QList<IBaseModel*> appliedModels()
    {
        tagMODELLIST_DATA list;
        send(message::kGraphAppliedModels, &list);
        // The flags accompany the list of registered models. A list of applied models leaves them
        // empty.
        EXPECT_TRUE(list.applied.empty());
        EXPECT_EQ(list.models.size(), static_cast<size_t>(list.count));
        return QList<IBaseModel*>(list.models.cbegin(), list.models.cend());
    }
    QCheckBox* checkOf(const QString& text) const
    {
        // Returns the first match, so a test that clicks a check box needs calculation names that
        // differ.
        for (QCheckBox* box : window->findChildren<QCheckBox*>(QStringLiteral("ctl12623"))) {
            if (box->text() == text)
                return box;
        }
        return nullptr;
    }
    QList<CKCurve*> curvesOf(const QString& sweepId) const
    {
        QList<CKCurve*> curves;
        for (const tagADDCURVE_DATA& add : peer.added) {
            if (add.sweepId == sweepId)
                curves.append(static_cast<CKCurve*>(add.curve));
        }
        return curves;
    }

    testing_kit::ScopedConfig appData;
    testing_kit::BusRig rig;
    ModelsPeer peer;
    QWidget host;
    IKModelsCtrl* control = nullptr;
    CKModelsCtrl* window = nullptr;
};

TEST_F(ModelsWindowFixture, WindowIsAStripOfItsOwnFont)
{
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->height(), 100);
    ASSERT_EQ(controls(12).size(), 1);
    EXPECT_EQ(static_cast<QGroupBox*>(controls(12).first())->title(), QStringLiteral("Models"));
    EXPECT_EQ(controls(12).first()->geometry(), QRect(0, 0, 400, 100));
    const QFont before = window->font();
    QFont large = before;
    large.setPixelSize(40);
    // The window keeps its own font, so setting one of 40 pixels has no lasting effect.
    window->setFont(large);
    EXPECT_EQ(window->font(), before);
}

TEST_F(ModelsWindowFixture, RegistryRefusesTakenIdsAndListsNewestFirst)
{
    auto* first = new ModelsTestModel(QStringLiteral("First"), {{QStringLiteral("a"), 0, QStringLiteral("A")}});
    auto* second = new ModelsTestModel(QStringLiteral("Second"), {{QStringLiteral("b"), 0, QStringLiteral("B")}});
    EXPECT_EQ(registerModel(first), QStringLiteral("SUCCESS"));
    const int deletionsBefore = ModelsTestModel::deletions;
    EXPECT_EQ(registerModel(first->Clone()), QStringLiteral("ERROR (Model Id Taken)"));
    // Exactly one deletion: the refused clone. The registered model with the same id is untouched.
    EXPECT_EQ(ModelsTestModel::deletions, deletionsBefore + 1);
    EXPECT_EQ(registerModel(nullptr), QStringLiteral("ERROR"));
    EXPECT_EQ(registerModel(second), QStringLiteral("SUCCESS"));

    tagMODELLIST_DATA list;
    send(message::kGraphRegisteredModels, &list);
    ASSERT_EQ(list.count, 2);
    // The list runs from the newest registration to the oldest, with the applied flags in the same
    // order.
    EXPECT_EQ(list.models[0], second);
    EXPECT_EQ(list.models[1], first);
    EXPECT_EQ(list.applied[0], 0);
    EXPECT_EQ(list.applied[1], 0);

    // A well-formed id that belongs to no model is answered with an error.
    QString unknown = QStringLiteral("00000000-0000-0000-0000-000000000000");
    EXPECT_EQ(sendText(message::kGraphUnregisterModel, &unknown), QStringLiteral("ERROR"));
    apply(first->Clone());
    EXPECT_EQ(controls(112).size(), 1);
    EXPECT_TRUE(controls(12625).first()->isVisible()) << "a registered model can be closed";
    QString firstId = first->GetModelId();
    // Unregistering by id also takes the applied clone off the window, since both carry the same
    // id. That is why the panel disappears.
    EXPECT_EQ(sendText(message::kGraphUnregisterModel, &firstId), QStringLiteral("SUCCESS"));
    EXPECT_TRUE(controls(112).isEmpty());
    EXPECT_TRUE(appliedModels().isEmpty());

    tagREGISTEREDLIST_DATA registered;
    // Unlike the request above, this one hands out a pointer to a list instead of filling the
    // caller's record.
    send(message::kGraphRegistredModels, &registered);
    ASSERT_NE(registered.models, nullptr);
    EXPECT_EQ(*registered.models, QList<IBaseModel*>{second});
}

TEST_F(ModelsWindowFixture, PanelsAreLaidOutLeftToRight)
{
    auto* m = new ModelsTestModel(QStringLiteral("M"), {{QStringLiteral("one"), 0, QStringLiteral("1")},
                                                       {QStringLiteral("two"), 1, QStringLiteral("2")},
                                                       {QStringLiteral("three"), 2, QStringLiteral("3")}});
    // M is registered and N is not, which decides below which panel gets a visible close button.
    registerModel(m);
    auto* n = new ModelsTestModel(QStringLiteral("N"), {{QStringLiteral("n"), 0, QStringLiteral("N")}});
    apply(m->Clone(), -1);
    // Applied second but at position 0, so N stands left of M.
    apply(n, 0);

    const QList<IBaseModel*> applied = appliedModels();
    ASSERT_EQ(applied.size(), 2);
    EXPECT_EQ(applied[0], n);
    QGroupBox* nBox = nullptr;
    QGroupBox* mBox = nullptr;
    for (QWidget* box : controls(112)) {
        auto* group = static_cast<QGroupBox*>(box);
        (group->title() == QStringLiteral("N") ? nBox : mBox) = group;
    }
    ASSERT_TRUE(nBox && mBox);
    EXPECT_EQ(nBox->geometry(), QRect(10, 15, 135, 75));
    // Panels are 135 wide with a gap of 10: the first starts at 10, the second at 10 + 135 + 10 =
    // 155.
    EXPECT_EQ(mBox->geometry(), QRect(155, 15, 135, 75));
    const char* names[] = {"one", "two", "three"};
    for (int k = 0; k < 3; ++k) {
        SCOPED_TRACE(k);
        QCheckBox* check = checkOf(QString::fromLatin1(names[k]));
        ASSERT_NE(check, nullptr);
        // Inside the panel there is a margin of 10 on each side: 155 + 10 = 165 and 135 - 20 =
        // 115. The rows are 20 apart and start 15 below the top of the box.
        EXPECT_EQ(check->geometry(), QRect(165, 30 + 20 * k, 115, 20));
        EXPECT_TRUE(check->isChecked());
    }
    QWidget* mClose = nullptr;
    for (QWidget* button : controls(12625)) {
        // N has the button as well, only hidden, so visibility picks out the one of M.
        if (button->isVisible())
            mClose = button;
    }
    ASSERT_NE(mClose, nullptr) << "only the registered model can be closed";
    // Flush with the top right corner of the panel: 155 + 135 - 15 = 275.
    EXPECT_EQ(mClose->geometry(), QRect(275, 15, 15, 15));
    QList<QWidget*> options = controls(12624);
    ASSERT_EQ(options.size(), 2);
    EXPECT_TRUE(std::any_of(options.begin(), options.end(),
                            [](QWidget* b) { return b->geometry() == QRect(265, 65, 20, 20); }));

    const QImage strip = window->grab().toImage();
    testing_kit::saveScreenshot(strip, QStringLiteral("models"));
    // The gap between the panels shows the strip inside its "Models" frame, as right of the last
    // panel does; inside a panel box the colour differs wherever a frame or a control is drawn.
    EXPECT_EQ(strip.pixel(150, 50), strip.pixel(340, 50)) << "the gap between the panels";

    // Closing M through its button removes it over the bus.
    QTest::mouseClick(mClose, Qt::LeftButton);
    EXPECT_EQ(appliedModels(), QList<IBaseModel*>{n});
    EXPECT_EQ(nBox->geometry(), QRect(10, 15, 135, 75));
}

TEST_F(ModelsWindowFixture, ReapplyingTheMiddleModelKeepsItsPlace)
{
    QList<IBaseModel*> models;
    for (const char* name : {"L", "C", "R"}) {
        auto* model = new ModelsTestModel(QString::fromLatin1(name), {{QStringLiteral("c"), 0, QStringLiteral("U")}});
        registerModel(model);
        // A clone is applied, which leaves the registered model in place as a source for the next
        // one.
        models.append(model->Clone());
        apply(models.last());
    }
    send(message::kGraphReapplyModel, models[1]);
    const QList<IBaseModel*> applied = appliedModels();
    ASSERT_EQ(applied.size(), 3);
    EXPECT_EQ(applied[0], models[0]);
    // Only the addresses are compared. The replaced model may be gone after the message and must
    // not be followed.
    EXPECT_NE(applied[1], models[1]) << "a fresh clone";
    EXPECT_EQ(applied[1]->GetModelName(), QStringLiteral("C"));
    EXPECT_EQ(applied[2], models[2]);
}

TEST_F(ModelsWindowFixture, BuiltInModelHasNeitherCloseNorOptions)
{
    send(message::kGraphInitDefaultModel, nullptr);
    ASSERT_EQ(controls(112).size(), 1);
    // Both buttons are created for this panel too and merely hidden, so the test asks for
    // visibility and not for existence.
    EXPECT_FALSE(controls(12625).first()->isVisible());
    EXPECT_FALSE(controls(12624).first()->isVisible());
    EXPECT_EQ(controls(12623).size(), 2);
}

TEST_F(ModelsWindowFixture, AUnitShowsInTheCursorReadOutOfAGraphOfItsType)
{
    // A graph control of type 0 on the same bus, with one point at (1000, 0.5) on fixed ranges.
    const QRect rectangle(0, 0, 400, 300);
    IKGraphCtrl* made = CreateKGraphObject(&rectangle, &host, 2000, KGRAPH_STYLE_CHILD | KGRAPH_STYLE_VISIBLE);
    ASSERT_NE(made, nullptr);
    auto* graphControl = static_cast<CKGraphCtrl*>(made);
    ASSERT_TRUE(rig.attach(*graphControl));
    tagAXIS_SETTINGS settings;
    // The current settings are read first, so that fields the test does not change keep the values
    // of the graph.
    ZEMISendSingleMessage(graphControl, message::kGraphGetAxisData, &settings);
    // Fixed ranges keep the point at a predictable place. Index 0 is the value axis, from 0 to 1,
    // and index 1 the frequency axis, from 10 to 10000.
    settings.autoScale = {false, false};
    settings.minimum = {0, 10};
    settings.maximum = {1, 10000};
    graphControl->SetAxisSettings(&settings);
    // The graph replies with the identifier of the new curve, which the point below has to carry.
    const QString identifier = ZEMISendSingleMsg(graphControl, QString::fromLatin1(message::kGraphAllocCurve), nullptr);
    tagXYCURVE_DATA point{identifier, 1000, 0.5};
    ZEMISendSingleMessage(graphControl, message::kGraphAddXYCurve, &point);
    CKGraph& graph = *graphControl->GetGraph();
    // The picture is discarded; the call is made so that the graph is drawn once before the axes
    // are asked for pixels.
    graph.grab();

    auto* ratio = new ModelsTestModel(QStringLiteral("R"), {{QStringLiteral("ratio"), 0, QStringLiteral("Ratio (%)")}});
    registerModel(ratio);
    // Applied after the graph has joined the bus, so that the graph hears the cursor label the
    // window sends.
    apply(ratio->Clone());

    const QPoint pixel(graph.GetAxis(1)->ValueToPixel(1000), graph.GetAxis(0)->ValueToPixel(0.5));
    QMouseEvent move(QEvent::MouseMove, QPointF(pixel), graph.mapToGlobal(QPointF(pixel)), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    // Delivered straight to the graph, so the test does not depend on where the real pointer is.
    QApplication::sendEvent(&graph, &move);
    EXPECT_TRUE(graph.GetCursor().GetText().contains(QStringLiteral("Ratio (%): 0.5"))) << graph.GetCursor().GetText().toStdString();
    graphControl->Destroy();
}

TEST_F(ModelsWindowFixture, AxisLabelsFollowTheVisibleCalculations)
{
    auto* x = new ModelsTestModel(QStringLiteral("X"), {{QStringLiteral("x"), 0, QStringLiteral("A")}});
    auto* y = new ModelsTestModel(QStringLiteral("Y"), {{QStringLiteral("y"), 0, QStringLiteral("B")}});
    registerModel(x);
    registerModel(y);
    apply(x->Clone());
    apply(y->Clone());
    ASSERT_FALSE(peer.axisLabels.isEmpty());
    // The cursor label goes out before the axis label, and nothing logged follows the pair.
    EXPECT_EQ(peer.heard.mid(peer.heard.size() - 2),
              (QStringList{QString::fromLatin1(message::kGraphSetCursorLabel), QString::fromLatin1(message::kGraphSetAxisLabel)}));
    EXPECT_EQ(peer.axisLabels.last().type, 0);
    EXPECT_EQ(peer.axisLabels.last().x, QStringLiteral("Frequency (Hz)"));
    // The units of visible calculations on one curve type are joined in the order the models were
    // applied.
    EXPECT_EQ(peer.axisLabels.last().y, QStringLiteral("A, B"));
    EXPECT_EQ(peer.cursorLabels.last().y, QStringLiteral("A, B"));

    QTest::mouseClick(checkOf(QStringLiteral("x")), Qt::LeftButton, {}, QPoint(5, 10));
    EXPECT_EQ(peer.axisLabels.last().y, QStringLiteral("B"));

    // The legend's layout notice changes nothing here.
    const qsizetype labelsBefore = peer.axisLabels.size();
    send(message::kGraphUpdateModelVis, nullptr);
    // Counting the labels shows that none was sent at all; comparing the last text would miss a
    // repeated one.
    EXPECT_EQ(peer.axisLabels.size(), labelsBefore);
    EXPECT_FALSE(checkOf(QStringLiteral("x"))->isChecked());
    EXPECT_FALSE(appliedModels().first()->GetVisible(0));

    // Rebuilding all labels names the visible calculations only.
    send(message::kGraphUpdateModels, nullptr);
    EXPECT_EQ(peer.axisLabels.last().y, QStringLiteral("B"));
}

TEST_F(ModelsWindowFixture, OptionsButtonRebuildsTheLabelsOnce)
{
    auto* x = new ModelsTestModel(QStringLiteral("X"), {{QStringLiteral("x"), 0, QStringLiteral("A")}});
    auto* y = new ModelsTestModel(QStringLiteral("Y"), {{QStringLiteral("y"), 0, QStringLiteral("B")}});
    registerModel(x);
    registerModel(y);
    apply(x->Clone());
    apply(y->Clone());
    QWidget* xOptions = nullptr;
    for (QWidget* button : controls(12624)) {
        // The options button of the first panel: its box ends at 10 + 135 = 145, less the inset of
        // 5 and the width of 20 gives 120.
        if (button->x() == 120)
            xOptions = button;
    }
    ASSERT_NE(xOptions, nullptr);
    QTest::mouseClick(xOptions, Qt::LeftButton);
    EXPECT_TRUE(peer.heard.contains(QString::fromLatin1(message::kGraphSetupModel)));
    QTest::mouseClick(checkOf(QStringLiteral("y")), Qt::LeftButton, {}, QPoint(5, 10));
    // Had the options click listed the units a second time, unticking y could leave a B behind.
    EXPECT_EQ(peer.axisLabels.last().y, QStringLiteral("A"));
}

TEST_F(ModelsWindowFixture, SweepCurvesAreMadeComputedAndDeleted)
{
    const QString sweep = QStringLiteral("S1");
    // The $(Tap) part is filled from the sweep's properties, so with Tap set to 5 the curves are
    // named "Tap 5".
    peer.names.insert(sweep, QStringLiteral("Tap $(Tap)"));
    peer.propertyNames.insert(sweep, {QStringLiteral("Tap")});
    peer.propertyValues.insert(sweep, {QStringLiteral("5")});
    QString id = sweep;
    // The sweep comes first and no model is applied yet. Its two curves are made when the default
    // model arrives.
    sendText(message::kGraphCreateCurve, &id);
    send(message::kGraphInitDefaultModel, nullptr);

    const QList<CKCurve*> curves = curvesOf(sweep);
    ASSERT_EQ(curves.size(), 2);
    EXPECT_EQ(peer.added[0].curveType, 0);
    EXPECT_EQ(peer.added[1].curveType, 1);
    for (CKCurve* curve : curves) {
        EXPECT_EQ(curve->GetName(), QStringLiteral("Tap 5"));
        EXPECT_EQ(curve->GetSecondText(), sweep);
        EXPECT_EQ(curve->GetColour(), 0x0000FFu);
        EXPECT_EQ(curve->GetWidth(), 1);
    }
    EXPECT_EQ(curves[0]->GetThirdText(), QStringLiteral("Magnitude (dB)"));

    send(message::kGraphAcquireCalcFunc, nullptr);
    ASSERT_TRUE(peer.calcFunction);
    // A null point is refused with false, while a point that merely yields no value still returns
    // true, as the loop below shows.
    EXPECT_FALSE(ZmCalculateModelPoint(nullptr));
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Point
    {
        float ratio;
        float phase;
        bool live;
    };
    // Each row aims at one rule: a plain live point, a ratio of 0 without a logarithm, a NaN
    // measurement, and a valid point that is not live.
    for (const Point& p : {Point{0.5f, 0.0f, true}, Point{0.0f, 0.0f, true}, Point{nan, nan, false},
                           Point{2.0f, 1.0f, false}}) {
        tagCALCPOINT_DATA point;
        point.live = p.live;
        point.sweepId = sweep;
        point.frequency = 100.0f;
        point.values[2] = p.ratio;
        point.values[5] = p.phase;
        EXPECT_TRUE(peer.calcFunction(point));
    }
    // 0.5 and 2 make magnitudes; 0 and NaN make none. Every phase but NaN is a point.
    EXPECT_EQ(curves[0]->GetPointCount(), 2);
    EXPECT_EQ(curves[1]->GetPointCount(), 3);
    double x = 0.0;
    double value = 0.0;
    ASSERT_TRUE(curves[0]->GetPoint(0, x, value));
    EXPECT_DOUBLE_EQ(value, 20.0 * std::log10(0.5));
    // Only live points repaint: the first point on both curves, the second on the phase only.
    EXPECT_EQ(peer.repainted, (QList<CKCurve*>{curves[0], curves[1], curves[1]}));

    // A hidden calculation's curve is not repainted.
    peer.repainted.clear();
    QTest::mouseClick(checkOf(QStringLiteral("Phase")), Qt::LeftButton, {}, QPoint(5, 10));
    EXPECT_FALSE(curves[1]->IsVisible());
    tagCALCPOINT_DATA live;
    live.live = true;
    live.sweepId = sweep;
    // A ratio of 1 is 0 dB, a valid magnitude, so the visible curve gains a point and is
    // repainted.
    live.values[2] = 1.0f;
    peer.calcFunction(live);
    EXPECT_EQ(peer.repainted, QList<CKCurve*>{curves[0]});

    // Widths: the default reaches curves without a width of their own.
    tagSWEEPWIDTH_DATA unknownWidth{QStringLiteral("nobody"), 7};
    send(message::kGraphGetSweepWidth, &unknownWidth);
    // A width of -1 means the sweep has none of its own.
    EXPECT_EQ(unknownWidth.width, -1);
    int defaultWidth = 3;
    send(message::kGraphSetDefaultWidth, &defaultWidth);
    int readBack = 0;
    send(message::kGraphGetDefaultWidth, &readBack);
    EXPECT_EQ(readBack, 3);
    EXPECT_EQ(curves[0]->GetWidth(), 3);
    // The lower-case id still reaches S1, so sweep ids are matched without regard to case here.
    tagSWEEPWIDTH_DATA sweepWidth{QStringLiteral("s1"), 5};
    send(message::kGraphSetSweepWidth, &sweepWidth);
    EXPECT_EQ(curves[1]->GetWidth(), 5);
    // Takes the sweep's own width away again, and its curves fall back to the default of 3.
    sweepWidth.width = -1;
    send(message::kGraphSetSweepWidth, &sweepWidth);
    EXPECT_EQ(curves[1]->GetWidth(), 3);

    // Properties: the same value changes nothing; a new one recalculates a measured sweep.
    peer.heard.clear();
    // The property name also matches in lower case, so this is the value the sweep already has,
    // and nothing is sent.
    tagSWEEPPROPERTY_DATA same{sweep, QStringLiteral("tap"), QStringLiteral("5")};
    send(message::kGraphSetSweepProperty, &same);
    EXPECT_TRUE(peer.heard.isEmpty());
    // Lets the peer confirm the sweep as measured. The window asks this first and orders the
    // recalculation after the answer.
    peer.measured.append(sweep);
    tagSWEEPPROPERTY_DATA added{sweep, QStringLiteral("Phase"), QStringLiteral("U")};
    send(message::kGraphSetSweepProperty, &added);
    EXPECT_EQ(peer.heard, (QStringList{QString::fromLatin1(message::kZemiGetMeasMeasured), QString::fromLatin1(message::kGraphRecalcSweep)}));

    QString closing = sweep;
    send(message::kZemiCloseSweep, &closing);
    // One message for each curve, in the order the curves were made. The pointers are compared as
    // addresses only.
    ASSERT_EQ(peer.deleted.size(), 2);
    EXPECT_EQ(peer.deleted[0].sweepId, sweep);
    EXPECT_EQ(peer.deleted[0].curve, curves[0]);
    EXPECT_EQ(peer.deleted[1].curve, curves[1]);
}

TEST_F(ModelsWindowFixture, ModelChoiceAppliesAndRemovesByTheChangedFlags)
{
    auto* kept = new ModelsTestModel(QStringLiteral("Kept"), {{QStringLiteral("k"), 0, QStringLiteral("K")}});
    auto* dropped = new ModelsTestModel(QStringLiteral("Dropped"), {{QStringLiteral("d"), 0, QStringLiteral("D")}});
    auto* added = new ModelsTestModel(QStringLiteral("Added"), {{QStringLiteral("a"), 0, QStringLiteral("A")}});
    for (IBaseModel* model : {static_cast<IBaseModel*>(kept), static_cast<IBaseModel*>(dropped),
                              static_cast<IBaseModel*>(added)})
        registerModel(model);
    apply(kept->Clone());
    apply(dropped->Clone());
    // Newest first: Added, Dropped, Kept.
    peer.modify = [](tagMODELLIST_DATA& list) {
        ASSERT_EQ(list.applied, (std::vector<int>{0, 1, 1}));
        list.applied = {1, 0, 1};
    };
    peer.heard.clear();
    send(message::kGraphChangeModel, nullptr);
    // The reload notice goes out before the list is offered for changing.
    EXPECT_EQ(peer.heard.mid(0, 2), (QStringList{QString::fromLatin1(message::kGraphReloadModels),
                                                 QString::fromLatin1(message::kGraphModifyModels)}));
    const QList<IBaseModel*> applied = appliedModels();
    ASSERT_EQ(applied.size(), 2);
    EXPECT_EQ(applied[0]->GetModelId(), kept->GetModelId());
    // A newly chosen model is appended, so Added follows Kept although it comes first in the
    // registered list.
    EXPECT_EQ(applied[1]->GetModelId(), added->GetModelId());
    EXPECT_NE(applied[1], added) << "a clone is applied, the registered model stays";
}

TEST_F(ModelsWindowFixture, ReapplyingAllKeepsTheOrderWithFreshClones)
{
    QList<IBaseModel*> before;
    for (const char* name : {"P", "Q"}) {
        // These models are applied without being registered, so reapplying cannot depend on a
        // registered original.
        before.append(new ModelsTestModel(QString::fromLatin1(name), {{QStringLiteral("c"), 0, QStringLiteral("U")}}));
        apply(before.last());
    }
    // The ids are read before the message, because the first objects may no longer exist after it.
    const QString firstId = before[0]->GetModelId();
    const QString secondId = before[1]->GetModelId();
    send(message::kGraphReapplyModels, nullptr);
    const QList<IBaseModel*> after = appliedModels();
    ASSERT_EQ(after.size(), 2);
    EXPECT_EQ(after[0]->GetModelId(), firstId);
    EXPECT_EQ(after[1]->GetModelId(), secondId);
}

TEST_F(ModelsWindowFixture, CurvesAreMadeAgainAndRenamedSweepsNameNewOnes)
{
    QString sweep = QStringLiteral("S9");
    peer.names.insert(sweep, QStringLiteral("old"));
    sendText(message::kGraphCreateCurve, &sweep);
    send(message::kGraphInitDefaultModel, nullptr);
    ASSERT_EQ(peer.added.size(), 2);

    tagSWEEPNAME_DATA rename{sweep, QStringLiteral("new")};
    send(message::kZemiRenameSweep, &rename);
    EXPECT_EQ(static_cast<CKCurve*>(peer.added[0].curve)->GetName(), QStringLiteral("old")) << "existing curves stay";
    // Existing curves keep the name they were made with, so the new one appears only when they are
    // made again: two are deleted and two added, four additions in all.
    send(message::kGraphUpdateCurves, nullptr);
    EXPECT_EQ(peer.deleted.size(), 2);
    ASSERT_EQ(peer.added.size(), 4);
    EXPECT_EQ(static_cast<CKCurve*>(peer.added[3].curve)->GetName(), QStringLiteral("new"));
    // Curves made again start without points, so the request to recalculate has to follow.
    EXPECT_EQ(peer.heard.last(), QString::fromLatin1(message::kGraphRecalcModels));
}

TEST_F(ModelsWindowFixture, TypeRegisterListsEachCurveTypeOnce)
{
    send(message::kGraphInitDefaultModel, nullptr);
    apply(new ModelsTestModel(QStringLiteral("T"), {{QStringLiteral("t"), 0, QStringLiteral("Ratio (%)")}}));
    QList<tagGRAPHTYPE_DATA*> types;
    send(message::kGraphTypeRegister, &types);
    // Three calculations but two records: T shares type 0 with the magnitude of the built-in
    // model, and its name and unit join that record.
    ASSERT_EQ(types.size(), 2);
    for (tagGRAPHTYPE_DATA* record : std::as_const(types)) {
        if (record->type == 0) {
            EXPECT_EQ(record->modelNames, (QStringList{QStringLiteral("ZEMI"), QStringLiteral("T")}));
            EXPECT_EQ(record->units, (QStringList{QStringLiteral("Magnitude (dB)"), QStringLiteral("Ratio (%)")}));
        } else {
            EXPECT_EQ(record->type, 1);
        }
    }
    // The records belong to the caller, who has to delete them.
    qDeleteAll(types);

    // A list that is not empty is left alone.
    auto* mine = new tagGRAPHTYPE_DATA;
    // The address alone shows that the list was neither extended nor replaced.
    QList<tagGRAPHTYPE_DATA*> filled{mine};
    send(message::kGraphTypeRegister, &filled);
    EXPECT_EQ(filled, QList<tagGRAPHTYPE_DATA*>{mine});
    delete mine;
}

} // namespace

namespace {

TEST(ModelsWindowEnd, WindowTakenDownWithItsParentTellsTheGraphsOfItsCurves)
{
    testing_kit::ScopedConfig config;
    testing_kit::BusRig rig;
    ModelsPeer peer;
    ASSERT_TRUE(rig.attach(peer));
    // Held on the heap so that it can end before the peer and the rig, which have to be alive to
    // hear the last messages.
    auto host = std::make_unique<QWidget>();
    const QRect area(0, 0, 400, 100);
    // The returned interface is dropped on purpose: this test does not call Destroy() but leaves
    // the end of the window to its parent.
    ZmCreateModelsCtrl(&area, host.get(), 1113, 0x10000000);
    auto* window = host->findChild<CKModelsCtrl*>(QStringLiteral("ctl1113"));
    ASSERT_TRUE(rig.attach(*window));
    QString sweep = QStringLiteral("S");
    ZEMISendMsg(QString::fromLatin1(message::kGraphCreateCurve), &sweep);
    ZEMISendMessage(message::kGraphInitDefaultModel, nullptr);
    ASSERT_EQ(peer.added.size(), 2);

    // Deleting the host deletes the window as its child. The window still has to report both
    // curves, since the graphs hold pointers to them.
    host.reset();
    EXPECT_EQ(peer.deleted.size(), 2);
    // The registry is one shared object that outlives the window, so a model left in it would
    // carry over into the next test.
    EXPECT_TRUE(CKModelsRegistry::Get().applied.isEmpty());
}

} // namespace
