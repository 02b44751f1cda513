// The built-in model's curves of a file opened from disk, end to end: the file store and the open
// helper load the file, the real legend holds its sweeps and feeds the calculation function, the
// models window makes and fills the curves, and real graph controls of the two curve types show
// them.

#include "common/bus/ZEMISend.h"
#include "common/messages/GraphControlMessages.h"
#include "common/messages/GraphMessages.h"
#include "common/messages/GraphRecords.h"
#include "common/messages/HelperRecords.h"
#include "common/messages/MeasurementRecords.h"
#include "common/messages/ModelRecords.h"
#include "common/messages/ZemiMessages.h"
#include "common/settings/ZEMIAppValues.h"
#include "config/ZemiConfig.h"
#include "datamanager/open/ZEMIOpenHlpManager.h"
#include "datamanager/router/ZEMIComDataManager.h"
#include "datamanager/store/ZEMIDataHlpManager.h"
#include "graph/control/KGraphControl.h"
#include "graph/modelswnd/KModelsCtrl.h"
#include "testing/BusRig.h"
#include "testing/BusStandIns.h"
#include "testing/RealLegend.h"
#include "testing/SampleMeasurementFile.h"
#include "testing/ScriptedPrompt.h"
#include "testing/TempAppData.h"
#include "testing/TestFiles.h"

#include <QtCore/QDir>
#include <QtWidgets/QCheckBox>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

// With C linkage the parameter types are not part of the symbol, so a declaration that differs
// from the definition would still link. Keep the two in step.
extern "C" IKGraphCtrl* CreateKGraphObject(const QRect* rectangle, QWidget* parent, unsigned controlId,
                                           unsigned style);

namespace {

// Hears the curve repaints and removals that the models window broadcasts.
class CurveTrafficRecorder : public DataClientWindow<QObject>
{
    ZEMI_DECLARE_SUBMAP(CurveTrafficRecorder)

public:
    QList<CKCurve*> repainted;
    // Copied out of the message so they can be read after the send has ended. The tests read the
    // sweep id and do not follow the curve pointer.
    QList<tagDELCURVE_DATA> deleted;

private:
    void OnRepaintCurve(IZEMIDataItem* item) { repainted.append(static_cast<CKCurve*>(item->GetData())); }
    void OnDelCurve(IZEMIDataItem* item) { deleted.append(*static_cast<tagDELCURVE_DATA*>(item->GetData())); }
};

ZEMI_BEGIN_SUBMAP(CurveTrafficRecorder)
    ZEMI_ON_MESSAGE(message::kGraphRepaintCurve, 0, OnRepaintCurve)
    ZEMI_ON_MESSAGE(message::kGraphDelCurve, 0, OnDelCurve)
ZEMI_END_SUBMAP()

class ModelsOnOpenedFile : public ::testing::Test
{
protected:
    ModelsOnOpenedFile()
        : rig(new CZEMIComDataManager())
    {
    }

    // Builds the chain from the outside in: configuration folder, main window, helpers, legend,
    // models window, graphs. The default model is applied last, while no file is open, so the
    // curves of a sweep come into being when its file is opened or it is measured.
    void SetUp() override
    {
        SetSession(QStringLiteral("ZEMI"));
        ASSERT_TRUE(QDir().mkpath(appData.appDataDir()));
        ASSERT_TRUE(rig.attach(mainWindow));
        mainWindow.resize(800, 600);
        ASSERT_TRUE(rig.addHelper(CreateDataHelperManager(), 4));
        ASSERT_TRUE(rig.addHelper(new CZEMIOpenHlpManager(), 0));
        ASSERT_TRUE(rig.attach(legend));
        ASSERT_TRUE(legend.create());

        const QRect strip(0, 0, 400, 100);
        models = ZmCreateModelsCtrl(&strip, &mainWindow, 1113, 0x10000000);
        modelsWindow = mainWindow.findChild<CKModelsCtrl*>(QStringLiteral("ctl1113"));
        ASSERT_NE(modelsWindow, nullptr);
        ASSERT_TRUE(rig.attach(*modelsWindow));
        // The position in the list equals the curve type, which shownCurves() and the tests rely
        // on when they call graphs.at(type).
        for (int type : {0, 1})
            graphs.append(&makeGraph(type));
        ASSERT_TRUE(rig.attach(traffic));
        ZEMISendMessage(message::kGraphInitDefaultModel, nullptr);
    }

    // The controls are destroyed while the bus is still up, and the configuration is closed only
    // after the rig is down.
    void TearDown() override
    {
        for (CKGraphCtrl* graph : graphs)
            graph->Destroy();
        legend.destroy();
        models->Destroy();
        rig.tearDown();
        UninitializeConfig();
        SetSession(QString());
    }

    CKGraphCtrl& makeGraph(int type)
    {
        const QRect area(0, 0, 400, 300);
        auto* graph = static_cast<CKGraphCtrl*>(
            CreateKGraphObject(&area, &mainWindow, 2000 + static_cast<unsigned>(type), KGRAPH_STYLE_CHILD));
        // EXPECT and not ASSERT, because an ASSERT needs a function that returns void.
        EXPECT_TRUE(rig.attach(*graph));
        // Addressed to this one graph; a broadcast would set the type of the other graph as well.
        ZEMISendSingleMessage(graph, message::kGraphSetGraphType, &type);
        return *graph;
    }

    // The shown curves of the graph of that type, with their points.
    std::vector<tagCURVE_DATA> shownCurves(int type) const
    {
        tagCURVEDATA_LIST list;
        // The graph fills the list with its shown curves, so one hidden by its calculation is
        // missing here although the graph may still hold it.
        ZEMISendSingleRequest(graphs.at(type), message::kGraphReqCurveData, &list);
        EXPECT_EQ(list.count, static_cast<int>(list.items.size()));
        return list.items;
    }

    // Opens a file of two sweeps from disk: S1 measured with three points, S2 not measured.
    void openFile()
    {
        testing_kit::SampleMeasurementFile sample;
        sample.addSweep(QStringLiteral("S1")).points = testing_kit::SampleMeasurementFile::points(3, 100, 10000);
        sample.addSweep(QStringLiteral("S2"));
        filePath = QDir(files.path()).filePath(QStringLiteral("Models.zemi"));
        ASSERT_TRUE(sample.write(filePath));
        tagOPENFILE_DATA request{false, filePath};
        ASSERT_TRUE(ZEMISendMessage(message::kZemiOpenFile, &request));
        // The record goes in by pointer and could come back changed; an unaltered path means the
        // very file asked for was opened.
        ASSERT_EQ(request.path, filePath);
        ASSERT_EQ(legend.fileIds().size(), 1);
        fileId = legend.fileIds().at(0);
        const QStringList sweeps = legend.sweepIds(fileId);
        ASSERT_EQ(sweeps.size(), 2);
        // The legend lists the sweeps in file order, so the first id is that of S1. The test
        // confirms this by its name.
        s1 = sweeps.at(0);
        s2 = sweeps.at(1);
    }

    // The check boxes of all calculations share the id 12623 and are told apart by their text.
    // Returns null when none matches.
    QCheckBox* checkOf(const QString& text) const
    {
        for (QCheckBox* box : modelsWindow->findChildren<QCheckBox*>(QStringLiteral("ctl12623"))) {
            if (box->text() == text)
                return box;
        }
        return nullptr;
    }

    // Declared first and therefore destroyed last, so the temporary folder outlives the rig, the
    // windows and the legend.
    testing_kit::TempAppData appData;
    testing_kit::ScriptedPrompt::Installation prompt = testing_kit::ScriptedPrompt::install();
    QTemporaryDir files;
    testing_kit::BusRig rig;
    testing_kit::MainWindowStandIn mainWindow;
    testing_kit::RealLegend legend;
    IKModelsCtrl* models = nullptr;
    CKModelsCtrl* modelsWindow = nullptr;
    QList<CKGraphCtrl*> graphs;
    CurveTrafficRecorder traffic;
    QString filePath;
    QString fileId;
    QString s1;
    QString s2;
};

} // namespace

TEST_F(ModelsOnOpenedFile, BuiltInModelDrawsTheOpenedSweepsLivePointsAndLetsGoAtTheClose)
{
    openFile();
    const std::vector<tagRAWPOINT_DATA> stored = legend.pointsOf(s1);
    ASSERT_EQ(stored.size(), 3u);
    ASSERT_EQ(legend.sweepName(s1), "S1");

    // Each graph shows the measured sweep's curve of its type, named as the legend names S1.
    ZEMISendMessage(message::kGraphRecalcModels, nullptr);
    for (int type : {0, 1}) {
        const std::vector<tagCURVE_DATA> curves = shownCurves(type);
        ASSERT_EQ(curves.size(), 1u) << "type " << type;
        EXPECT_EQ(curves[0].secondText, s1);
        EXPECT_EQ(curves[0].name, legend.sweepName(s1));
        ASSERT_EQ(curves[0].y.size(), stored.size()) << "a recalculation replaces the points";
        for (size_t i = 0; i < stored.size(); ++i) {
            // Magnitude comes from value 2 and phase from value 5 in radians. For example, 0.5
            // gives about -6.02 dB and 0.25 gives about 14.32 degrees.
            const double expected = type == 0 ? 20.0 * std::log10(double(stored[i].values[2]))
                                              : double(stored[i].values[5]) * 180.0 / std::numbers::pi;
            // The tolerance is relative for results above 1 and absolute below, so that a result
            // near 0 does not demand an exact match.
            EXPECT_NEAR(curves[0].y[i], expected, 1e-4 * std::max(1.0, std::abs(expected))) << type << " " << i;
            EXPECT_FLOAT_EQ(static_cast<float>(curves[0].x[i]), stored[i].frequency);
        }
    }

    // Measuring S2 shows its curves; each live point adds to both and repaints each shown curve.
    legend.selectSweep(s2);
    legend.startMeasure();
    ASSERT_EQ(legend.measuringSweep(), s2);
    traffic.repainted.clear();
    for (int i = 1; i <= 5; ++i) {
        tagMEASVALUES_DATA point;
        // Live points carry this common id in place of the sweep's own. That they end up in the
        // curves of S2 shows that the id was resolved on the way.
        point.sweepId = QString::fromUtf16(kMeasuringSweepId);
        point.frequency = 100.0f * static_cast<float>(i);
        point.values = {1.0f, 1.0f, 0.5f, 0.0f, 0.0f, 0.25f};
        ZEMISendMessage(message::kZemiNewCurveData, &point);
    }
    for (int type : {0, 1}) {
        const std::vector<tagCURVE_DATA> curves = shownCurves(type);
        ASSERT_EQ(curves.size(), 2u) << "type " << type;
        EXPECT_EQ(curves[1].secondText, s2);
        EXPECT_EQ(curves[1].y.size(), 5u);
    }
    // Five points times two curves makes ten. The curves of S1 receive no live point and must not
    // add to the count.
    EXPECT_EQ(traffic.repainted.size(), 10) << "one repaint per point and shown curve";

    // A hidden calculation's curve is neither shown nor repainted.
    QCheckBox* phase = checkOf(QStringLiteral("Phase"));
    ASSERT_NE(phase, nullptr);
    // The click is aimed at the left end of the box. A click at the centre, the default, can fall
    // to the right of a short text, where a check box does not react.
    QTest::mouseClick(phase, Qt::LeftButton, {}, QPoint(5, 10));
    traffic.repainted.clear();
    tagMEASVALUES_DATA more;
    more.sweepId = QString::fromUtf16(kMeasuringSweepId);
    more.frequency = 600.0f;
    more.values = {1.0f, 1.0f, 0.5f, 0.0f, 0.0f, 0.25f};
    ZEMISendMessage(message::kZemiNewCurveData, &more);
    EXPECT_EQ(traffic.repainted.size(), 1);
    // Visibility belongs to the calculation, not to a sweep, so the phase curves of S1 and S2
    // disappear together.
    EXPECT_TRUE(shownCurves(1).empty());

    // Closing the file lets go of every curve of both sweeps; the graphs are left with none.
    ZEMIGetDataManager()->SendMessageW(QString::fromLatin1(message::kZemiEndCurveData), 0, nullptr, nullptr, -1);
    traffic.deleted.clear();
    legend.closeFile(fileId);
    QStringList deletedSweeps;
    for (const tagDELCURVE_DATA& deleted : traffic.deleted)
        deletedSweeps.append(deleted.sweepId);
    // Sorted because the order of deletion does not matter here. Each sweep counts twice, once per
    // calculation, and the hidden phase curves are included.
    deletedSweeps.sort();
    QStringList expectedSweeps{s1, s1, s2, s2};
    expectedSweeps.sort();
    EXPECT_EQ(deletedSweeps, expectedSweeps);
    for (int type : {0, 1}) {
        EXPECT_TRUE(shownCurves(type).empty()) << "type " << type;
        // The phase curves were hidden already, so an empty shown list proves nothing for type 1.
        // GetCurves() has to be empty as well.
        EXPECT_TRUE(graphs.at(type)->GetCurves().empty()) << "type " << type;
    }
}
