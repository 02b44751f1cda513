// A new user's first start of the whole program: a fresh data folder filled from the shipped
// defaults, the simulated instrument. The magnitude and phase model is on from the start, so the
// first measurement is drawn at once; the models the user switched on or off stay so at the
// next start.
#include "app/shell/main/MainDlg.h"

#include "app/setup/models/ResponseModel.h"
#include "common/bus/ZEMISend.h"
#include "common/messages/GraphRecords.h"
#include "common/messages/LegendCtrlMessages.h"
#include "common/messages/ModelRecords.h"
#include "common/ui/KGraphCtrl.h"
#include "common/ui/ViewTabInterface.h"
#include "graph/models/BaseModel.h"
#include "graph/modelswnd/KModelsCtrl.h"
#include "platform/controls/buttons/StateButton.h"
#include "testing/ProgramRig.h"
#include "testing/SampleMeasurementFile.h"
#include "testing/Workers.h"

#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

#include <string>

using testing_kit::ProgramRig;
using testing_kit::pumpUntil;

namespace {

constexpr int kMeasureLimitMs = 30000;

// The unique ident of the model that draws the magnitude in dB and the phase.
std::string magnitudeAndPhaseIdent()
{
    CResponseModel model;
    return model.GetUniqueIdent().toStdString();
}

// The unique idents of the applied models, in display order, joined by blanks.
std::string appliedIdents()
{
    tagMODELLIST_DATA applied;
    ZEMISendMessage(message::kGraphAppliedModels, &applied);
    QStringList idents;
    for (IBaseModel* model : applied.models)
        idents.append(model != nullptr ? model->GetUniqueIdent() : QString());
    return idents.join(QLatin1Char(' ')).toStdString();
}

// A file with one test not measured yet, its bands 20 Hz to 2 MHz.
QString writeNewTest(const QString& path)
{
    testing_kit::SampleMeasurementFile sample;
    testing_kit::SampleSweep& sweep = sample.addSweep(QStringLiteral("Test 1"), QStringLiteral("T1S1"));
    sweep.bands = testing_kit::SampleMeasurementFile::twoMeasuringBands();
    return sample.write(path) ? path : QString();
}

// The points of the graph's shown curves, one count per curve.
QList<int> curvePointCounts(IKGraphCtrl& graph)
{
    tagCURVEDATA_LIST shown;
    ZEMISendSingleRequest(graph.GetHwnd(), message::kGraphReqCurveData, &shown);
    QList<int> counts;
    for (const tagCURVE_DATA& curve : shown.items)
        counts.append(static_cast<int>(curve.x.size()));
    return counts;
}

TEST(FirstStart, TheMagnitudeAndPhaseModelIsOnAndDrawsTheFirstMeasurement)
{
    QTemporaryDir folder;
    const QString path = writeNewTest(folder.filePath(QStringLiteral("T1.zemi")));
    ASSERT_FALSE(path.isEmpty());
    ProgramRig rig;
    ASSERT_TRUE(rig.start({path}));
    EXPECT_EQ(appliedIdents(), magnitudeAndPhaseIdent());

    ASSERT_TRUE(rig.connect());
    QString newest;
    ZEMISendMessage(message::kGraphSelectSweep, &newest);
    auto* measure = static_cast<CStateButton*>(rig.control(CMainDlg::IDC_MEASURE));
    ASSERT_TRUE(pumpUntil([&] { return measure->GetActiveState() == 0; }, 5000));
    ASSERT_TRUE(rig.click(CMainDlg::IDC_MEASURE));
    CMainDlg& dlg = *rig.mainDlg();
    ASSERT_TRUE(pumpUntil([&] { return measure->GetActiveState() == 1 && !dlg.IsMeasuring(); }, kMeasureLimitMs));
    const int points = rig.sim().pointCount();
    ASSERT_GT(points, 0);

    // The first view's two graphs: titled by the model, each drawing the whole sweep.
    IBaseTab* view = dlg.GetViewTab(0);
    ASSERT_NE(view, nullptr);
    ASSERT_EQ(view->GetGraphCount(), 2);
    const struct
    {
        int type;
        std::string valueTitle;
    } graphs[] = {{0, "Magnitude (dB)"}, {1, "Phase (°)"}};
    for (int index = 0; index < 2; ++index) {
        SCOPED_TRACE(index);
        IKGraphCtrl* graph = view->GetGraph(index);
        ASSERT_NE(graph, nullptr);
        EXPECT_EQ(view->GetGraphType(index), graphs[index].type);
        QString frequencyTitle;
        QString valueTitle;
        graph->GetAxisTitles(frequencyTitle, valueTitle);
        EXPECT_EQ(frequencyTitle.toStdString(), "Frequency (Hz)");
        EXPECT_EQ(valueTitle.toStdString(), graphs[index].valueTitle);
        EXPECT_TRUE(pumpUntil([&] { return curvePointCounts(*graph) == QList<int>{points}; }, 5000))
            << curvePointCounts(*graph).size();
    }
}

// The choice the close stores is the one the next start applies; the shipped default that
// switched the model on at first does not bring it back.
TEST(FirstStart, TheModelsOnAtTheLastCloseAreOnAtTheNextStart)
{
    const std::string ident = magnitudeAndPhaseIdent();
    const struct
    {
        const char* name;
        bool switchOff;
        std::string appliedAfterRestart;
    } cases[] = {
        {"left on", false, ident},
        {"switched off with its close button", true, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ProgramRig rig;
        ASSERT_TRUE(rig.start());
        ASSERT_EQ(appliedIdents(), ident);
        if (c.switchOff) {
            ASSERT_TRUE(rig.click(CKModelsCtrl::CLOSE_BUTTON_ID));
            ASSERT_EQ(appliedIdents(), "");
        }
        ASSERT_TRUE(rig.mainDlg()->CanClose());
        rig.stopWindow();

        ASSERT_TRUE(rig.start());
        EXPECT_EQ(appliedIdents(), c.appliedAfterRestart);
    }
}

} // namespace
