// The plug-in "Properties" in the whole program, as a user meets it: a measurement file opened,
// a sweep's property edited through the legend in the plug-in's dialog, and the file opened again
// in a new run to find the value stored.
#include "app/shell/program/SplitterDlg.h"
#include "graph/legend/KLegend.h"
#include "graph/legend/LegendItems.h"
#include "platform/ControlIds.h"
#include "platform/controls/grid/PropertyGridCtrl.h"
#include "testing/ModalSteps.h"
#include "testing/ProgramRig.h"
#include "testing/SampleMeasurementFile.h"
#include "testing/StdoutCapture.h"
#include "testing/Workers.h"

#include <QtCore/QTemporaryDir>
#include <QtWidgets/QPushButton>

#include <gtest/gtest.h>

namespace {

constexpr int kEffectLimitMs = 20000;

CKLegend* legendOf(testing_kit::ProgramRig& rig)
{
    return dynamic_cast<CKLegend*>(rig.window()->findChild<QWidget*>(platform::controlName(CKLegend::kControlId)));
}

// The first sweep of the legend's first file once the program shows it.
CMeasLegendItem* firstSweep(testing_kit::ProgramRig& rig)
{
    CKLegend* legend = nullptr;
    const bool shown = testing_kit::pumpUntil(
        [&] {
            legend = legendOf(rig);
            return legend != nullptr && legend->FileCount() == 1 && legend->GetFile(0)->GetSweepCount() == 1;
        },
        kEffectLimitMs);
    return shown ? legend->GetFile(0)->GetSweep(0) : nullptr;
}

TEST(PropertiesInTheProgram, ALegendEditIsStoredInTheFile)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString path = folder.filePath(QStringLiteral("T1.zemi"));
    testing_kit::SampleMeasurementFile sample;
    sample.addRecord();
    sample.addSweep(QStringLiteral("HV $(Phase)")).properties = {{QStringLiteral("Phase"), QStringLiteral("R")}};
    ASSERT_TRUE(sample.write(path));
    {
        // The capture outlives the program, whose log window hands its lines on until it ends.
        testing_kit::StdoutCapture log;
        testing_kit::ProgramRig rig(testing_kit::ProgramRig::Prompts::Scripted, {QStringLiteral("Properties")});
        ASSERT_TRUE(rig.start({path}));
        EXPECT_NE(log.text().find("\tPlugin loaded: 'Properties'\n"), std::string::npos) << log.text();
        CMeasLegendItem* sweep = firstSweep(rig);
        ASSERT_NE(sweep, nullptr);
        EXPECT_EQ(sweep->GetProperty(QStringLiteral("Phase")), QStringLiteral("R"));
        // The dialog comes from the plug-in's file: it is found by its controls.
        ModalSteps steps;
        QString category;
        steps.add([&](QDialog& dialog) {
            auto* grid = dialog.findChild<CPropertyGridCtrl*>(QStringLiteral("propertyGrid"));
            if (grid != nullptr && grid->topLevelItemCount() > 0) {
                category = grid->topLevelItem(0)->text(0);
                if (CPropertyGridEntry* phase = grid->FindEntry(QStringLiteral("Phase")))
                    phase->Edit(QStringLiteral("S"));
            }
            dialog.findChild<QPushButton*>(platform::controlName(1))->click();
        });
        sweep->EditProperties();
        EXPECT_TRUE(steps.exhausted());
        EXPECT_EQ(steps.unexpected, 0);
        EXPECT_EQ(category, QStringLiteral("Properties"));
        EXPECT_EQ(sweep->GetProperty(QStringLiteral("Phase")), QStringLiteral("S"));
    }
    testing_kit::ProgramRig again(testing_kit::ProgramRig::Prompts::Scripted, {QStringLiteral("Properties")});
    ASSERT_TRUE(again.start({path}));
    CMeasLegendItem* sweep = firstSweep(again);
    ASSERT_NE(sweep, nullptr);
    EXPECT_EQ(sweep->GetProperty(QStringLiteral("Phase")), QStringLiteral("S"));
}

} // namespace
