// The visible-sweeps CSV writer on a real bus with the real legend and file store: which sweeps
// its options choose, the rows merged by frequency, the separators, and the ways it ends early.
#include "export/CsvExport.h"
#include "export/tests/ExportFixture.h"

#include "common/messages/LegendCtrlMessages.h"
#include "common/messages/LegendCtrlRecords.h"
#include "platform/ControlIds.h"
#include "testing/Screenshots.h"

#include <QtCore/QFile>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>

#include <memory>

// A named namespace: the unity build joins this file with the other tests of the program.
namespace csv_export_tests {

// A point whose third magnitude is 10 (20 dB) and whose third phase is one radian.
testing_kit::SamplePoint CsvPoint(double frequency)
{
    // The first three numbers are magnitudes, the last three phases in radians. 20·log10(10) is 20
    // and one radian is 57.2958 degrees, the pair every written point must show. The other
    // magnitudes are 1, or 0 dB, and the other phases 0, so a value taken from the wrong place
    // changes the text.
    return testing_kit::SamplePoint{frequency, {1, 1, 10, 0, 0, 1}};
}

// A missing file gives a marker text instead of empty bytes, so a failed comparison tells it apart
// from a file written empty.
QByteArray ReadCsvBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<absent>");
}

// The last line gets its line end too, as the writer is expected to close every row.
QByteArray CrLfLines(const QStringList& lines)
{
    return (lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toUtf8();
}

using Csv = CCSVExport;

// Lets a unique_ptr end a writer through Release instead of delete, also when an assertion leaves
// the test early.
struct CsvRelease
{
    void operator()(IBaseExport* exporter) const { exporter->Release(); }
};

// Replaces the modal option dialog by a runner that clicks for the user. A test sets clicks and
// button before it calls Export; the runner reads them only when the dialog is asked for.
class CsvExportTest : public ExportBusTest
{
protected:
    void SetUp() override
    {
        ExportBusTest::SetUp();
        // The dialog passed in is the writer itself. The lambda holds this fixture's address, so
        // the runner it replaces is kept and put back in TearDown.
        m_previousCsvRunner = SetCsvExportDialogRunner([this](CCSVExport& dialog) {
            // Counted before Create, so a dialog that can't be built still counts as a run.
            ++csvDialogRuns;
            if (!dialog.Create())
                return int(LYTLayoutDialog::IDCANCEL);
            // Real clicks let the radio groups clear the former choice. Each id must belong to a
            // radio of the dialog, since the pointer found is used at once.
            for (int id : clicks)
                dialog.findChild<QRadioButton*>(platform::controlName(id))->click();
            dialog.findChild<QPushButton*>(platform::controlName(button))->click();
            return dialog.result();
        });
        exporter = CCSVExport::CreateNew();
    }

    void TearDown() override
    {
        // Undone in the reverse order of SetUp: the writer goes while the base fixture still
        // stands, and the runner is restored before the fixture it points to is destroyed.
        exporter->Release();
        SetCsvExportDialogRunner(m_previousCsvRunner);
        ExportBusTest::TearDown();
    }

    // A file of the sweeps A (100 and 200 Hz) and B (200 and 300 Hz), opened and selected.
    void openTwoSweeps(const QString& fileName = QStringLiteral("two.zemi"))
    {
        // Both sweeps have a point at 200 Hz, which must become one shared row, while 100 and 300
        // Hz belong to one sweep each.
        testing_kit::SampleMeasurementFile sample;
        sample.addSweep(QStringLiteral("A")).points = {CsvPoint(100), CsvPoint(200)};
        sample.addSweep(QStringLiteral("B")).points = {CsvPoint(200), CsvPoint(300)};
        ASSERT_TRUE(openSample(sample, fileName));
        // The file just opened is the last one in the legend, also when a test has opened another
        // before it.
        selectFile(legend.fileIds().last());
    }

    CCSVExport* exporter = nullptr;
    // The radios the dialog's user clicks, then the button that closes it.
    QList<int> clicks;
    int button = LYTLayoutDialog::IDOK;
    // Stays at zero when an export is refused before its options are asked for.
    int csvDialogRuns = 0;

private:
    CsvExportDialogRunner m_previousCsvRunner;
};

TEST_F(CsvExportTest, StoredValuesOfTheChosenSweepsInRowsOfAscendingFrequency)
{
    openTwoSweeps();
    const QString commaPoint = QStringLiteral("Frequency (Hz),A (dB),A (Degrees),B (dB),B (Degrees),");
    const struct
    {
        const char* what;
        QList<int> clicks;
        // Each sweep fills two columns. At 300 Hz sweep A has no point, so its two cells stay
        // empty before B's values: "300,,,20,57.2958,". At 100 Hz the row simply ends after A,
        // with no cells for the missing B.
        QStringList lines;
    } cases[] = {
        {"every sweep of the selected file, as the options start", {},
         {commaPoint, "100,20,57.2958,", "200,20,57.2958,20,57.2958,", "300,,,20,57.2958,"}},
        {"semicolons between columns and commas in numbers", {Csv::kFirstOptionId + Csv::SemicolonAndComma},
         {"Frequency (Hz);A (dB);A (Degrees);B (dB);B (Degrees);", "100;20;57,2958;", "200;20;57,2958;20;57,2958;",
          "300;;;20;57,2958;"}},
        {"the selected sweep", {Csv::kFirstOptionId + Csv::SelectedSweep},
         {"Frequency (Hz),B (dB),B (Degrees),", "200,20,57.2958,", "300,20,57.2958,"}},
        {"the visible sweeps", {Csv::kFirstOptionId + Csv::VisibleSweeps},
         {commaPoint, "100,20,57.2958,", "200,20,57.2958,20,57.2958,", "300,,,20,57.2958,"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // B is selected in all cases, so the file and visible cases also show that a selected
        // sweep doesn't narrow them.
        legend.selectSweep(keyOf(QStringLiteral("B")));
        clicks = c.clicks;
        // The same path serves each case. The whole content is compared, so rows left from a
        // longer earlier file would show.
        const QString target = path(QStringLiteral("sweeps.csv"));
        // A new writer for each case, because the options clicked in one, such as the semicolons,
        // would otherwise carry over into the next.
        const std::unique_ptr<CCSVExport, CsvRelease> fresh(CCSVExport::CreateNew());
        ASSERT_TRUE(fresh->Export(target, 0));
        EXPECT_EQ(ReadCsvBytes(target), CrLfLines(c.lines));
    }
}

TEST_F(CsvExportTest, FormatsAndOptionsOfANewWriter)
{
    EXPECT_EQ(exporter->GetFormatCount(), 1);
    EXPECT_EQ(exporter->GetFilter(0), QStringLiteral("CSV Comma-separated values (*.csv)|*.csv|"));
    EXPECT_EQ(exporter->GetDefaultExtension(0), QStringLiteral(".csv"));
    EXPECT_TRUE(exporter->GetFilter(1).isEmpty());
    EXPECT_TRUE(exporter->GetDefaultExtension(1).isEmpty());
    EXPECT_FALSE(exporter->Export(path(QStringLiteral("x.csv")), 1));
    // The unknown format 1 is refused before the dialog opens.
    EXPECT_EQ(csvDialogRuns, 0);

    // Every new writer starts with the same options; they are not stored.
    exporter->SetOption(Csv::StoredValues, false);
    // Made from a writer whose option was just changed, so copied options would differ from the
    // defaults below.
    const std::unique_ptr<IBaseExport, CsvRelease> another(exporter->CreateInstance());
    auto* csv = dynamic_cast<CCSVExport*>(another.get());
    ASSERT_NE(csv, nullptr);
    // Indexed by option value; one entry is true in each of the dialog's three radio groups.
    const bool defaults[] = {false, true, true, false, false, false, true};
    for (int i = 0; i < Csv::kOptionCount; ++i)
        EXPECT_EQ(csv->GetOption(Csv::Option(i)), defaults[i]) << i;
}

TEST_F(CsvExportTest, TheOptionDialogShowsItsRadiosInThreeGroups)
{
    ASSERT_TRUE(exporter->Create());
    // The smallest size is where controls would first overlap or be cut off.
    exporter->resize(exporter->minimumSize());
    testing_kit::saveScreenshot(*exporter, QStringLiteral("csv-export-dialog"));
    QList<QWidget*> controls;
    // The radios are added in option order, so an option value is also its index in this list.
    for (int i = 0; i < Csv::kOptionCount; ++i)
        controls.append(exporter->findChild<QRadioButton*>(platform::controlName(Csv::kFirstOptionId + i)));
    controls.append(exporter->findChild<QPushButton*>(platform::controlName(LYTLayoutDialog::IDOK)));
    controls.append(exporter->findChild<QPushButton*>(platform::controlName(LYTLayoutDialog::IDCANCEL)));
    for (qsizetype i = 0; i < controls.size(); ++i) {
        ASSERT_NE(controls[i], nullptr);
        EXPECT_TRUE(exporter->rect().contains(controls[i]->geometry())) << i;
        // Starting at i + 1 compares each pair once.
        for (qsizetype j = i + 1; j < controls.size(); ++j)
            EXPECT_FALSE(controls[i]->geometry().intersects(controls[j]->geometry())) << i << " " << j;
    }
    // A click moves the choice within its group only.
    qobject_cast<QRadioButton*>(controls[Csv::SelectedSweep])->click();
    exporter->findChild<QPushButton*>(platform::controlName(LYTLayoutDialog::IDOK))->click();
    // Against the defaults, the choice has moved from index 2 to 3; the true values at 1 and 6, in
    // the other groups, remain.
    const bool expected[] = {false, true, false, true, false, false, true};
    for (int i = 0; i < Csv::kOptionCount; ++i)
        EXPECT_EQ(exporter->GetOption(Csv::Option(i)), expected[i]) << i;
}

TEST_F(CsvExportTest, EndsWithoutAFileWhenNothingIsChosen)
{
    const QString target = path(QStringLiteral("none.csv"));

    // Cancel.
    openTwoSweeps();
    button = LYTLayoutDialog::IDCANCEL;
    EXPECT_FALSE(exporter->Export(target, 0));
    EXPECT_FALSE(QFile::exists(target));
    button = LYTLayoutDialog::IDOK;

    // Neither the stored values nor the curves shown.
    exporter->SetOption(Csv::StoredValues, false);
    // The options are set directly, so WriteFile is called in place of Export and no radio has to
    // be clicked.
    EXPECT_FALSE(exporter->WriteFile(target));
    EXPECT_FALSE(QFile::exists(target));
    EXPECT_TRUE(prompt->asked().isEmpty());
}

TEST_F(CsvExportTest, WithoutASelectedSweepTheUserIsTold)
{
    // Both flags are set by hand, as no click is there to move the choice within the group.
    exporter->SetOption(Csv::SelectedFile, false);
    exporter->SetOption(Csv::SelectedSweep, true);
    const QString target = path(QStringLiteral("none.csv"));
    EXPECT_FALSE(exporter->WriteFile(target));
    ASSERT_EQ(prompt->asked().size(), 1);
    EXPECT_EQ(prompt->asked()[0].text, QStringLiteral("No sweep has been selected in the legend.\nOperation aborted!"));
    // The type also carries other bits, so the mask leaves just the icon.
    EXPECT_EQ(prompt->asked()[0].type & platform::prompt::IconMask, unsigned{platform::prompt::IconStop});
    EXPECT_FALSE(QFile::exists(target));
}

TEST_F(CsvExportTest, AFileWithoutSweepsOffersTheNextFile)
{
    testing_kit::SampleMeasurementFile empty;
    empty.addRecord();
    ASSERT_TRUE(openSample(empty, QStringLiteral("empty.zemi")));
    // Opened second, so the file without sweeps is first in the legend and this one is the next to
    // be offered.
    openTwoSweeps();
    const QString question = QStringLiteral("No file selected in the legend. Would you like to select the first file?");
    const QString target = path(QStringLiteral("next.csv"));

    // No: the export ends.
    selectFile(legend.fileIds().first());
    // The answer has to be ready beforehand, because the question comes up inside WriteFile.
    prompt->answer(platform::prompt::AnswerNo);
    EXPECT_FALSE(exporter->WriteFile(target));
    ASSERT_EQ(prompt->asked().size(), 1);
    EXPECT_EQ(prompt->asked()[0].text, question);
    EXPECT_EQ(prompt->asked()[0].type & platform::prompt::IconMask, unsigned{platform::prompt::IconQuestion});
    EXPECT_EQ(prompt->asked()[0].buttons.size(), 3);
    EXPECT_FALSE(QFile::exists(target));

    // Yes: the next file is selected and its sweeps are written.
    selectFile(legend.fileIds().first());
    prompt->answer(platform::prompt::AnswerYes);
    ASSERT_TRUE(exporter->WriteFile(target));
    // The list of questions keeps growing: one from the first run and one from this, so accepting
    // leads to no further question.
    EXPECT_EQ(prompt->asked().size(), 2);
    EXPECT_TRUE(ReadCsvBytes(target).startsWith("Frequency (Hz),A (dB),A (Degrees),B (dB),B (Degrees),\r\n"));
}

TEST_F(CsvExportTest, ALegendWithoutVisibleSweepsIsAskedAboutOnceAFile)
{
    openTwoSweeps();
    // The sweeps remain in the selected file and are only hidden, which leaves the visible-sweeps
    // option with nothing to write.
    for (const QString& sweepId : legend.sweepIds(legend.selectedFile())) {
        tagIDFLAG_DATA hidden{sweepId, false};
        ZEMISendMessage(message::kGraphSetSweepVisible, &hidden);
    }
    exporter->SetOption(Csv::SelectedFile, false);
    exporter->SetOption(Csv::VisibleSweeps, true);
    // Yes to every question: moving to the next file shows no sweep either.
    for (int i = 0; i < 5; ++i)
        prompt->answer(platform::prompt::AnswerYes);
    EXPECT_FALSE(exporter->WriteFile(path(QStringLiteral("hidden.csv"))));
    // More answers were prepared than needed, so a writer that asked again for the same single
    // file would show up in this count.
    EXPECT_EQ(prompt->asked().size(), 1);
}

} // namespace csv_export_tests
