// Exporting a test made from a template, measured in the whole program against the simulated
// instrument, through the program's own save dialog: the file is named as the legend names the
// test, with the measurement's time kept whole whichever format is picked.
#include "app/shell/main/MainDlg.h"

#include "app/shell/program/SplitterDlg.h"
#include "common/bus/ZEMISend.h"
#include "common/messages/LegendCtrlMessages.h"
#include "common/messages/ZemiMessages.h"
#include "config/ZemiConfig.h"
#include "platform/controls/buttons/StateButton.h"
#include "platform/controls/tabs/TabCtrl.h"
#include "testing/ModalSteps.h"
#include "testing/ProgramRig.h"
#include "testing/SampleMeasurementFile.h"
#include "testing/Workers.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QRegularExpression>
#include <QtCore/QTemporaryDir>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QFileDialog>
#include <QtWidgets/QLineEdit>

#include <gtest/gtest.h>

namespace main_dlg_export_tests {

using testing_kit::ProgramRig;
using testing_kit::pumpUntil;

constexpr int kExportRoadLimitMs = 30000;

// A test as the templates make it: its name refers to its "Phase" property.
QString WriteTemplateTest(const QString& path)
{
    testing_kit::SampleMeasurementFile sample;
    testing_kit::SampleSweep& sweep = sample.addSweep(QStringLiteral("HV open circuit $(Phase)"), QStringLiteral("T1S1"));
    sweep.bands = testing_kit::SampleMeasurementFile::twoMeasuringBands();
    sweep.properties = {{QStringLiteral("Phase"), QStringLiteral("A")}};
    sweep.color = 0x0000FF;
    return sample.write(path) ? path : QString();
}

// Picks the file type in the program's save dialog as the user does, notes the name the dialog
// then shows and saves with Enter.
void SaveAs(QFileDialog& dialog, int typeIndex, QString& shownName)
{
    auto* types = dialog.findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
    auto* name = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    ASSERT_NE(types, nullptr);
    ASSERT_NE(name, nullptr);
    if (types->currentIndex() != typeIndex) {
        types->setCurrentIndex(typeIndex);
        emit types->activated(typeIndex);
    }
    shownName = name->text();
    name->setFocus();
    QTest::keyClick(name, Qt::Key_Return);
}

TEST(ExportRoad, AMeasuredTemplateTestIsExportedUnderTheNameTheLegendShows)
{
    QTemporaryDir folder;
    ProgramRig rig;
    const QString path = WriteTemplateTest(folder.filePath(QStringLiteral("T1.zemi")));
    ASSERT_FALSE(path.isEmpty());
    ASSERT_TRUE(rig.start({path}));
    ASSERT_TRUE(rig.connect());
    QString newest;
    ZEMISendMessage(message::kGraphSelectSweep, &newest);
    const auto measureState = [&] {
        return static_cast<CStateButton*>(rig.control(CMainDlg::IDC_MEASURE))->GetActiveState();
    };
    ASSERT_TRUE(pumpUntil([&] { return measureState() == 0; }, kExportRoadLimitMs));
    ASSERT_TRUE(rig.click(CMainDlg::IDC_MEASURE));
    ASSERT_TRUE(pumpUntil([&] { return measureState() == 1 && !rig.mainDlg()->IsMeasuring(); }, kExportRoadLimitMs));

    const QString out = folder.filePath(QStringLiteral("out"));
    ASSERT_TRUE(QDir().mkpath(out));
    SetConfigString(QStringLiteral("Settings"), QStringLiteral("ExportFilePath"), out + QLatin1Char('/'));
    // The curves are exported from the first view.
    ASSERT_TRUE(rig.mainDlg()->GetTabCtrl()->ActivateSSLPage(1));

    const QRegularExpression stem(QStringLiteral("^__HV open circuit A_\\d{4}-\\d{2}-\\d{2}_\\d{2}\\.\\d{2}$"));
    const struct
    {
        const char* format;
        int typeIndex;
        const char* extension;
        const char* secondDialog;
    } exports[] = {
        {"IEC 60076-18 as proposed", 0, ".xml", "CExportTestDialog"},
        {"Data shown in SW as .csv", 3, ".csv", "CExportFormatDlg"},
    };
    QStringList names;
    for (const auto& e : exports) {
        SCOPED_TRACE(e.format);
        ModalSteps steps;
        QString shownName;
        steps.addFor<QFileDialog>([&](QFileDialog& dialog) { SaveAs(dialog, e.typeIndex, shownName); });
        steps.end(LYTLayoutDialog::IDOK);
        const qsizetype asked = rig.prompt().asked().size();
        ZEMISendMessage(message::kZemiExport, nullptr);
        pumpUntil([&] { return steps.exhausted() && QApplication::activeModalWidget() == nullptr; }, kExportRoadLimitMs);

        EXPECT_EQ(steps.shown, (QStringList{"QFileDialog", e.secondDialog}));
        EXPECT_EQ(steps.unexpected, 0);
        ASSERT_TRUE(shownName.endsWith(QLatin1String(e.extension))) << shownName.toStdString();
        const QString name = shownName.chopped(int(qstrlen(e.extension)));
        EXPECT_TRUE(stem.match(name).hasMatch()) << name.toStdString();
        names.append(name);
        const QString written = out + QLatin1Char('/') + shownName;
        QFile file(written);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << written.toStdString();
        EXPECT_GT(file.size(), 100);
        for (qsizetype k = asked; k < rig.prompt().asked().size(); ++k)
            EXPECT_FALSE(rig.prompt().asked()[k].text.contains(QLatin1String("failed"))) << rig.prompt().asked()[k].text.toStdString();
    }
    // Both files carry the same name, the time's minutes whole, and nothing else was written.
    ASSERT_EQ(names.size(), 2);
    EXPECT_EQ(names[0], names[1]);
    EXPECT_EQ(QDir(out).entryList(QDir::Files), (QStringList{names[1] + ".csv", names[0] + ".xml"}));
}

} // namespace main_dlg_export_tests
