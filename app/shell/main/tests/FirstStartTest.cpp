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
#include "platform/Library.h"
#include "platform/controls/buttons/StateButton.h"
#include "testing/PictureDifference.h"
#include "testing/ProgramRig.h"
#include "platform/controls/tabs/TabCtrl.h"
#include "testing/SampleMeasurementFile.h"
#include "testing/Screenshots.h"
#include "testing/Workers.h"

#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtGui/QImage>
#include <QtWidgets/QWidget>

#include <gtest/gtest.h>

#include <string>

#include <dlfcn.h>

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

// Selects the file's test, measures it and waits until the measurement has ended.
::testing::AssertionResult measureTheSelectedTest(ProgramRig& rig)
{
    if (!rig.mainDlg()->IsConnected() && !rig.connect())
        return ::testing::AssertionFailure() << "no connection";
    QString newest;
    ZEMISendMessage(message::kGraphSelectSweep, &newest);
    auto* measure = static_cast<CStateButton*>(rig.control(CMainDlg::IDC_MEASURE));
    if (!pumpUntil([&] { return measure->GetActiveState() == 0; }, 5000))
        return ::testing::AssertionFailure() << "Measure never offered the test";
    if (!rig.click(CMainDlg::IDC_MEASURE))
        return ::testing::AssertionFailure() << "Measure could not be clicked";
    if (!pumpUntil([&] { return measure->GetActiveState() == 1 && !rig.mainDlg()->IsMeasuring(); }, kMeasureLimitMs))
        return ::testing::AssertionFailure() << "the measurement did not end";
    return ::testing::AssertionSuccess();
}

TEST(FirstStart, TheMagnitudeAndPhaseModelIsOnAndDrawsTheFirstMeasurement)
{
    QTemporaryDir folder;
    const QString path = writeNewTest(folder.filePath(QStringLiteral("T1.zemi")));
    ASSERT_FALSE(path.isEmpty());
    ProgramRig rig;
    ASSERT_TRUE(rig.start({path}));
    EXPECT_EQ(appliedIdents(), magnitudeAndPhaseIdent());

    ASSERT_TRUE(measureTheSelectedTest(rig));
    CMainDlg& dlg = *rig.mainDlg();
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

// Switches on every registered model of the program that is not on yet, as ticking it under
// Graph > Change Model does.
void applyEveryProgramModel()
{
    tagREGISTEREDLIST_DATA registered;
    ZEMISendMessage(message::kGraphRegistredModels, &registered);
    ASSERT_NE(registered.models, nullptr);
    const std::string applied = appliedIdents();
    const QList<IBaseModel*> models = *registered.models;
    for (IBaseModel* model : models) {
        const QString ident = model->GetUniqueIdent();
        if (ident.isEmpty() || applied.find(ident.toStdString()) != std::string::npos)
            continue;
        IBaseModel* clone = model->Clone();
        clone->LoadOptions();
        tagAPPLYMODEL_DATA apply{-1, -1, clone};
        ZEMISendMessage(message::kGraphApplyModel, &apply);
    }
}

// The pixels of the picture inside the area that differ from its background (the colour of the
// graph's left edge, beside the title).
int inkWithin(const QImage& picture, const QRect& area)
{
    const QRgb background = picture.pixel(0, picture.height() / 2);
    const QRect inside = area & picture.rect();
    int ink = 0;
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        for (int x = inside.left(); x <= inside.right(); ++x)
            ink += picture.pixel(x, y) != background ? 1 : 0;
    }
    return ink;
}

// The graph's picture with these axis titles, painted whole (setting the titles repaints it all,
// where a later point may have been drawn on its own over the last whole picture).
QImage pictureWithTitles(IKGraphCtrl& graph, const QString& frequencyTitle, const QString& valueTitle)
{
    graph.SetAxisTitles(frequencyTitle, valueTitle);
    return graph.GetHwnd()->grab().toImage();
}

// Where the graph draws one axis title, found as what the whole picture loses without it; the
// tick numbers may come no nearer to it than one clear pixel.
void expectTitleClearOfItsNumbers(IKGraphCtrl& graph, bool frequencyAxis)
{
    QString frequencyTitle;
    QString valueTitle;
    graph.GetAxisTitles(frequencyTitle, valueTitle);
    // Model curves of a measured test are computed on worker threads and reach the graph after
    // the measurement: the picture is taken once it no longer changes.
    QImage titled = pictureWithTitles(graph, frequencyTitle, valueTitle);
    ASSERT_TRUE(pumpUntil(
        [&] {
            const QImage before = titled;
            titled = pictureWithTitles(graph, frequencyTitle, valueTitle);
            return titled == before;
        },
        10000))
        << "the picture kept changing";
    const QImage untitled = frequencyAxis ? pictureWithTitles(graph, QString(), valueTitle)
                                          : pictureWithTitles(graph, frequencyTitle, QString());
    graph.SetAxisTitles(frequencyTitle, valueTitle);

    const QRect title = testing_kit::differenceBox(titled, untitled);
    ASSERT_FALSE(title.isEmpty()) << "no title drawn";
    EXPECT_EQ(inkWithin(untitled, title.adjusted(-1, -1, 1, 1)), 0)
        << "the title at " << title.x() << "," << title.y() << " " << title.width() << "x" << title.height()
        << " touches its numbers";
}

// Every standard view of a new user shows the whole band of a new test, 20 Hz to 2 MHz, before
// and after its measurement, and in each of its graphs the axis titles keep clear of their tick
// numbers.
TEST(FirstStart, TheStandardViewsShowTheWholeBandWithTitlesClearOfTheirNumbers)
{
    QTemporaryDir folder;
    const QString path = writeNewTest(folder.filePath(QStringLiteral("T1.zemi")));
    ASSERT_FALSE(path.isEmpty());
    ProgramRig rig;
    ASSERT_TRUE(rig.start({path}));
    applyEveryProgramModel();
    CMainDlg& dlg = *rig.mainDlg();
    ASSERT_EQ(dlg.GetViewTabCount(), 4);

    const struct
    {
        const char* name;
        bool measureFirst;
    } stages[] = {{"new", false}, {"measured", true}};
    for (const auto& stage : stages) {
        SCOPED_TRACE(stage.name);
        if (stage.measureFirst)
            ASSERT_TRUE(measureTheSelectedTest(rig));
        for (int page = 0; page < dlg.GetViewTabCount(); ++page) {
            IBaseTab* view = dlg.GetViewTab(page);
            ASSERT_NE(view, nullptr);
            ASSERT_TRUE(dlg.GetTabCtrl()->ActivateSSLPage(page + 1));
            for (int index = 0; index < view->GetGraphCount(); ++index) {
                IKGraphCtrl* graph = view->GetGraph(index);
                ASSERT_NE(graph, nullptr);
                SCOPED_TRACE(testing::Message() << "view " << page << ", graph type " << view->GetGraphType(index));
                ASSERT_TRUE(pumpUntil([&] { return graph->GetHwnd()->isVisible() && graph->GetHwnd()->height() > 100; },
                                      5000));
                testing_kit::saveScreenshot(*graph->GetHwnd(), QStringLiteral("first_start_%1_view%2_type%3")
                                                                   .arg(QLatin1String(stage.name))
                                                                   .arg(page + 1)
                                                                   .arg(view->GetGraphType(index)));
                expectTitleClearOfItsNumbers(*graph, false);
                expectTitleClearOfItsNumbers(*graph, true);

                // The painted frequency axis: the preset's range before the measurement, the
                // auto-scaled one after.
                tagAXIS_SETTINGS axes;
                graph->GetAxisSettings(&axes);
                ASSERT_EQ(axes.count, 2);
                EXPECT_LE(axes.minimum[1], 20.0F);
                EXPECT_GE(axes.maximum[1], 2e6F);
            }
        }
    }
}

// The main dialog loads the database library from the program folder as it starts; the test
// program itself does not link it.
TEST(FirstStart, TheMainDialogLoadsTheDatabaseLibraryFromTheProgramFolder)
{
    const QByteArray library = QFile::encodeName(platform::programFolder() + QStringLiteral("/libZemiDatabase.so"));
    const auto loaded = [&library] {
        void* handle = dlopen(library.constData(), RTLD_NOW | RTLD_NOLOAD);
        if (handle != nullptr)
            dlclose(handle);
        return handle != nullptr;
    };
    ASSERT_FALSE(loaded());
    ProgramRig rig;
    ASSERT_TRUE(rig.start());
    EXPECT_TRUE(loaded());
}

} // namespace
