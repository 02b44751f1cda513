// "Data shown in SW": the table of curve entries, and the export of the active view's curves on a
// real bus with a view tab of graph stand-ins, through the writer and through the manager.
#include "export/BasicExport.h"
#include "export/CsvExport.h"
#include "export/ExportFormatDlg.h"
#include "export/tests/ExportFixture.h"
#include "export/tests/ExportViewStandIns.h"

#include "common/messages/GraphRecords.h"
#include "platform/ControlIds.h"
#include "testing/FileSizeLimit.h"

#include <QtCore/QFile>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>

#include <cmath>
#include <cstdio>
#include <limits>
#include <memory>
#include <vector>

// A named namespace: the unity build joins this file with the other tests of the program.
namespace basic_export_tests {

using export_view_stand_ins::Curve;

// Takes the count before the entries are moved into the list, so count and items agree; a case
// that needs them to disagree changes the count afterwards.
tagCURVEDATA_LIST Curves(std::vector<tagCURVE_DATA> entries)
{
    tagCURVEDATA_LIST list;
    list.count = int(entries.size());
    list.items = std::move(entries);
    return list;
}

// Has brackets of its own, so a header cell built from it ends in two: "S1" (Magnitude (dB)).
const QString kDb = QStringLiteral("Magnitude (dB)");

// The C library's own digits of a whole value, the reference for a number of 301 digits.
QString CLibraryWholeDigits(double value)
{
    // 1e300 has no exact binary value, so its digits are not a one followed by zeros; 400
    // characters hold all 301 of them and the end mark.
    char text[400];
    std::snprintf(text, sizeof text, "%.0f", value);
    return QString::fromLatin1(text);
}

// One table to format: the curves, both separators and the lines expected, the header first and
// without line ends.
struct FormatCase
{
    const char* what;
    tagCURVEDATA_LIST curves;
    QString decimal;
    QString column;
    QStringList lines;
};

TEST(BasicExportFormatLines, TablesOfCurveEntries)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // Two points under a count of 50 must give two rows. Its neighbour with the count -3 holds a
    // point that must not appear, yet it keeps its header cell and an empty cell in each row.
    tagCURVE_DATA overlong = Curve(QStringLiteral("L"), QStringLiteral("U"), {1, 2}, {3, 4});
    overlong.count = 50;
    tagCURVE_DATA negative = Curve(QStringLiteral("N"), QStringLiteral("U"), {1}, {2});
    negative.count = -3;
    tagCURVEDATA_LIST entriesBeyondTheList = Curves({Curve(QStringLiteral("A"), QStringLiteral("U"), {1}, {2})});
    entriesBeyondTheList.count = 7;

    // Whether one frequency column is enough depends on the rows that curves have in common and on
    // the text of the number, not on its bits. 20.0000001 and 20 both read 20.000000 and share a
    // column, while -0.0 and 0.0 read differently and do not. A curve that has run out leaves its
    // cells empty, as in 300.000000;;3.000000.
    const FormatCase cases[] = {
        {"shared frequencies, one frequency column",
         Curves({Curve(QStringLiteral("S1"), kDb, {20, 100}, {-1.5, 2}), Curve(QStringLiteral("S2"), kDb, {20, 100}, {0.25, 3})}),
         QStringLiteral(","), QStringLiteral(";"),
         {QStringLiteral("\"Frequency\";\"S1\" (Magnitude (dB));\"S2\" (Magnitude (dB))"),
          QStringLiteral("20,000000;-1,500000;0,250000"), QStringLiteral("100,000000;2,000000;3,000000")}},
        {"frequencies that differ, a frequency column per curve",
         Curves({Curve(QStringLiteral("S1"), QStringLiteral("U"), {20, 100}, {-1.5, 2}),
                 Curve(QStringLiteral("S2"), QStringLiteral("U"), {20, 200, 300}, {1, 2, 3})}),
         QStringLiteral("."), QStringLiteral(";"),
         {QStringLiteral("\"Frequency\";\"S1\" (U);\"Frequency\";\"S2\" (U)"),
          QStringLiteral("20.000000;-1.500000;20.000000;1.000000"),
          QStringLiteral("100.000000;2.000000;200.000000;2.000000"), QStringLiteral(";;300.000000;3.000000")}},
        {"a shorter curve whose rows agree keeps one frequency column",
         Curves({Curve(QStringLiteral("S1"), QStringLiteral("U"), {20, 100}, {-1.5, 2}),
                 Curve(QStringLiteral("S2"), QStringLiteral("U"), {20, 100, 300}, {1, 2, 3})}),
         QStringLiteral("."), QStringLiteral(";"),
         {QStringLiteral("\"Frequency\";\"S1\" (U);\"S2\" (U)"), QStringLiteral("20.000000;-1.500000;1.000000"),
          QStringLiteral("100.000000;2.000000;2.000000"), QStringLiteral("300.000000;;3.000000")}},
        {"empty separators: a tab between columns, a point in numbers",
         Curves({Curve(QStringLiteral("S"), QStringLiteral("U"), {20}, {20})}), QString(), QString(),
         {QStringLiteral("\"Frequency\"\t\"S\" (U)"), QStringLiteral("20.000000\t20.000000")}},
        {"the first character of a longer decimal separator, the whole column separator",
         Curves({Curve(QStringLiteral("S"), QStringLiteral("U"), {0.5}, {-0.125})}), QStringLiteral("#x"),
         QStringLiteral("<>"),
         {QStringLiteral("\"Frequency\"<>\"S\" (U)"), QStringLiteral("0#500000<>-0#125000")}},
        {"a decimal separator outside Latin-1", Curves({Curve(QStringLiteral("S"), QStringLiteral("U"), {1.5}, {2})}),
         QStringLiteral("\u066B"), QStringLiteral(";"),
         {QStringLiteral("\"Frequency\";\"S\" (U)"), QStringLiteral("1\u066B500000;2\u066B000000")}},
        {"no entries: one empty line", Curves({}), QStringLiteral("."), QStringLiteral(";"), {QString()}},
        {"entries without points: the header alone",
         Curves({Curve(QStringLiteral("A"), QStringLiteral("U"), {}, {}), Curve(QStringLiteral("B"), QStringLiteral("V"), {}, {})}),
         QStringLiteral("."), QStringLiteral(";"), {QStringLiteral("\"Frequency\";\"A\" (U);\"B\" (V)")}},
        {"names holding quotes, separators and line feeds stand as they are",
         Curves({Curve(QStringLiteral("a\"b;c\nd"), QStringLiteral("u;v"), {1}, {2})}), QStringLiteral("."),
         QStringLiteral(";"), {QStringLiteral("\"Frequency\";\"a\"b;c\nd\" (u;v)"), QStringLiteral("1.000000;2.000000")}},
        {"NaN, infinities and a huge value as C writes them",
         Curves({Curve(QStringLiteral("S"), QStringLiteral("U"), {1, 2, 3}, {nan, -inf, 1e300})}), QStringLiteral(","),
         QStringLiteral(";"),
         {QStringLiteral("\"Frequency\";\"S\" (U)"), QStringLiteral("1,000000;nan"), QStringLiteral("2,000000;-inf"),
          QStringLiteral("3,000000;") + CLibraryWholeDigits(1e300) + QStringLiteral(",000000")}},
        {"frequencies that differ below the sixth decimal are shared",
         Curves({Curve(QStringLiteral("A"), QStringLiteral("U"), {20.0000001}, {1}), Curve(QStringLiteral("B"), QStringLiteral("U"), {20}, {2})}),
         QStringLiteral("."), QStringLiteral(";"),
         {QStringLiteral("\"Frequency\";\"A\" (U);\"B\" (U)"), QStringLiteral("20.000000;1.000000;2.000000")}},
        {"minus zero and zero are different texts",
         Curves({Curve(QStringLiteral("A"), QStringLiteral("U"), {-0.0}, {1}), Curve(QStringLiteral("B"), QStringLiteral("U"), {0.0}, {2})}),
         QStringLiteral("."), QStringLiteral(";"),
         {QStringLiteral("\"Frequency\";\"A\" (U);\"Frequency\";\"B\" (U)"),
          QStringLiteral("-0.000000;1.000000;0.000000;2.000000")}},
        {"an entry's count beyond its arrays reads only its arrays, a negative count none",
         Curves({overlong, negative}), QStringLiteral("."), QStringLiteral(";"),
         {QStringLiteral("\"Frequency\";\"L\" (U);\"N\" (U)"), QStringLiteral("1.000000;3.000000;"),
          QStringLiteral("2.000000;4.000000;")}},
        {"a list count beyond the list reads only the list", entriesBeyondTheList, QStringLiteral("."),
         QStringLiteral(";"), {QStringLiteral("\"Frequency\";\"A\" (U)"), QStringLiteral("1.000000;2.000000")}},
    };
    for (const FormatCase& c : cases) {
        // Names the case in a failure message; since EXPECT does not stop the test, the remaining
        // cases still run.
        SCOPED_TRACE(c.what);
        EXPECT_EQ(CBasicExport::FormatLines(c.curves, c.decimal, c.column), c.lines);
    }
}

// The bytes are UTF-8: the degree sign U+00B0 becomes C2 B0. A list of one empty line still gives
// a line end behind the mark, which is what a table without entries comes to.
TEST(BasicExportFormatLines, FileBytesEndEveryLineWithCrLfBehindTheByteOrderMark)
{
    EXPECT_EQ(CBasicExport::FileBytes({QString()}), QByteArray("\xEF\xBB\xBF\r\n"));
    EXPECT_EQ(CBasicExport::FileBytes({QStringLiteral("\"\u00B0\""), QStringLiteral("1")}),
              QByteArray("\xEF\xBB\xBF\"\xC2\xB0\"\r\n1\r\n"));
}

TEST(BasicExportFormats, OffersTheTableAsCsvAndAsText)
{
    CBasicExport exporter;
    EXPECT_EQ(exporter.GetFormatCount(), 2);
    EXPECT_EQ(exporter.GetFilter(0), QStringLiteral("Data shown in SW (*.csv)|*.csv|"));
    EXPECT_EQ(exporter.GetFilter(1), QStringLiteral("Data shown in SW (*.txt)|*.txt|"));
    EXPECT_EQ(exporter.GetDefaultExtension(0), QStringLiteral(".csv"));
    EXPECT_EQ(exporter.GetDefaultExtension(1), QStringLiteral(".txt"));
    // The nearest numbers outside the range 0 to 1, one on each side.
    for (int format : {-1, 2}) {
        EXPECT_TRUE(exporter.GetFilter(format).isEmpty());
        EXPECT_TRUE(exporter.GetDefaultExtension(format).isEmpty());
        EXPECT_FALSE(exporter.Export(QStringLiteral("/nonexistent/x.csv"), format));
    }
    // The new object belongs to the caller, and Release gives it back. The type is checked first,
    // because the pointer must not be used when the cast fails.
    IBaseExport* another = exporter.CreateInstance();
    ASSERT_NE(dynamic_cast<CBasicExport*>(another), nullptr);
    another->Release();
}

// --- The view on the bus ---------------------------------------------------------------------

using export_view_stand_ins::CustomTabAnswer;
using export_view_stand_ins::GraphStandIn;
using export_view_stand_ins::TabStandIn;

// Answers a text of its own for a file that cannot be opened, so that a missing file is not taken
// for an empty one.
QByteArray ReadBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<absent>");
}

// True only when all the bytes were taken; the file is closed on return, before the exporter under
// test sees it.
bool WriteBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Put into a target beforehand; finding exactly these bytes afterwards shows that a stopped or
// failed export left the file alone.
const QByteArray kOldBytes("old bytes");

// Puts an active view on the bus of ExportBusTest and works the format dialog without a user. A
// test adds graphs, lists them in a TabStandIn, points tabAnswer at it and, where the choice
// matters, sets formatDialogScript. An export then passes through the real dialog, the tab and the
// graphs to a real file.
class BasicExportBusTest : public ExportBusTest
{
protected:
    void SetUp() override
    {
        ExportBusTest::SetUp();
        ASSERT_TRUE(m_rig.attach(tabAnswer));
        // The runner captures this fixture, so TearDown has to put the previous one back before
        // the fixture goes.
        m_previousFormatRunner = SetExportFormatDialogRunner([this](CExportFormatDlg& dialog) {
            ++formatDialogRuns;
            // A dialog that cannot be made counts as cancelled, so the export stops instead of
            // working with controls that do not exist.
            if (!dialog.Create())
                return int(LYTLayoutDialog::IDCANCEL);
            const int button = formatDialogScript ? formatDialogScript(dialog) : int(LYTLayoutDialog::IDOK);
            // The script only names a button. Clicking it lets the dialog's own handling run,
            // including the storing of the settings on OK, and the answer is the result the dialog
            // itself arrives at.
            if (auto* pressed = dialog.findChild<QPushButton*>(platform::controlName(button)))
                pressed->click();
            return dialog.result();
        });
    }

    void TearDown() override
    {
        SetExportFormatDialogRunner(m_previousFormatRunner);
        // The graphs were attached to the base class's rig, so they go before the base class tears
        // down.
        graphs.clear();
        ExportBusTest::TearDown();
    }

    // A graph of the given type on the bus.
    GraphStandIn* addGraph(quint16 type, const QString& valueLabel, std::vector<tagCURVE_DATA> curves)
    {
        // The fixture owns the graph and the caller gets a plain pointer. It stays good while more
        // graphs are added, because a growing vector moves the owners and not the graphs, and it
        // ends with TearDown.
        graphs.push_back(std::make_unique<GraphStandIn>(type, valueLabel, std::move(curves)));
        // ASSERT cannot be used in a function that returns a value, so a failed attach is recorded
        // and the test goes on.
        EXPECT_TRUE(m_rig.attach(*graphs.back()));
        return graphs.back().get();
    }

    static QString settingOf(const char* key)
    {
        return GetConfigString(QStringLiteral("Export"), QString::fromLatin1(key), QStringLiteral("<none>"));
    }

    // Answers the request for the view's tab and counts it in asked; a test that leaves tab unset
    // has no active view.
    CustomTabAnswer tabAnswer;
    std::vector<std::unique_ptr<GraphStandIn>> graphs;
    // Works the initialised dialog and answers the button to press; none presses OK.
    std::function<int(CExportFormatDlg&)> formatDialogScript;
    int formatDialogRuns = 0;

private:
    ExportFormatDialogRunner m_previousFormatRunner;
};

// Here H1 and H2 agree on their frequencies and still get a column each, because the phase curve
// has others: one differing curve splits the whole table. The curves carry no unit, so the text in
// brackets is the axis label of their graph.
TEST_F(BasicExportBusTest, WritesTheCurvesOfEveryGraphOfTheViewWithItsAxisLabel)
{
    GraphStandIn* magnitude = addGraph(5, QStringLiteral("dB"),
                                       {Curve(QStringLiteral("H1"), QString(), {20, 100}, {-1.5, 2}),
                                        Curve(QStringLiteral("H2"), QString(), {20, 100}, {0.25, 3})});
    // One point more than the magnitude curves have, so the last row begins with four empty cells:
    // ||||3000.000000|30.000000.
    GraphStandIn* phase = addGraph(9, QStringLiteral("deg"), {Curve(QStringLiteral("H1"), QString(), {30, 300, 3000}, {10, 20, 30})});
    TabStandIn tab({{5, magnitude}, {9, phase}});
    tabAnswer.tab = &tab;
    // No column radio is clicked, yet ColumnSep is expected to be 3 below, so entering the other
    // text has to select that choice by itself.
    formatDialogScript = [](CExportFormatDlg& dialog) {
        dialog.findChild<QRadioButton*>(platform::controlName(CExportFormatDlg::kDecimalPoint))->click();
        QLineEdit* other = dialog.findChild<QLineEdit*>(platform::controlName(CExportFormatDlg::kOtherText));
        other->clear();
        other->insert(QStringLiteral("|"));
        return int(LYTLayoutDialog::IDOK);
    };

    CBasicExport exporter;
    const QString target = path(QStringLiteral("shown.csv"));
    ASSERT_TRUE(exporter.Export(target, 0));

    // Each graph's window alone was asked for its curves, once.
    EXPECT_EQ(magnitude->curveRequests, 1);
    EXPECT_EQ(phase->curveRequests, 1);
    const QStringList lines = {
        QStringLiteral("\"Frequency\"|\"H1\" (dB)|\"Frequency\"|\"H2\" (dB)|\"Frequency\"|\"H1\" (deg)"),
        QStringLiteral("20.000000|-1.500000|20.000000|0.250000|30.000000|10.000000"),
        QStringLiteral("100.000000|2.000000|100.000000|3.000000|300.000000|20.000000"),
        QStringLiteral("||||3000.000000|30.000000"),
    };
    // The join puts CR LF between the lines only; the last line gets its own here.
    EXPECT_EQ(ReadBytes(target), QByteArray("\xEF\xBB\xBF") + lines.join(QStringLiteral("\r\n")).toUtf8() + "\r\n");
    // OK stored the radios and the typed text.
    EXPECT_EQ(settingOf("ColumnSep"), QStringLiteral("3"));
    EXPECT_EQ(settingOf("ColumnSepOther"), QStringLiteral("|"));
    EXPECT_EQ(settingOf("DecimalSep"), QStringLiteral("1"));
}

// The same two curves as in the test before, now without the phase graph: three columns take the
// place of six. The script leaves the column separator alone, so the semicolon comes from the
// dialog's initial state, and format 1 gives the same kind of table as format 0.
TEST_F(BasicExportBusTest, TheCurvesOfOneGraphSharingTheirFrequenciesShareOneColumn)
{
    GraphStandIn* magnitude = addGraph(5, QStringLiteral("dB"),
                                       {Curve(QStringLiteral("H1"), QString(), {20, 100}, {-1.5, 2}),
                                        Curve(QStringLiteral("H2"), QString(), {20, 100}, {0.25, 3})});
    TabStandIn tab({{5, magnitude}});
    tabAnswer.tab = &tab;
    formatDialogScript = [](CExportFormatDlg& dialog) {
        dialog.findChild<QRadioButton*>(platform::controlName(CExportFormatDlg::kDecimalComma))->click();
        return int(LYTLayoutDialog::IDOK);
    };
    CBasicExport exporter;
    const QString target = path(QStringLiteral("shown.txt"));
    ASSERT_TRUE(exporter.Export(target, 1));
    EXPECT_EQ(ReadBytes(target), QByteArray("\xEF\xBB\xBF\"Frequency\";\"H1\" (dB);\"H2\" (dB)\r\n"
                                            "20,000000;-1,500000;0,250000\r\n100,000000;2,000000;3,000000\r\n"));
}

TEST_F(BasicExportBusTest, CancelWritesAndStoresNothing)
{
    GraphStandIn* magnitude = addGraph(5, QStringLiteral("dB"), {Curve(QStringLiteral("H1"), QString(), {20}, {1})});
    TabStandIn tab({{5, magnitude}});
    tabAnswer.tab = &tab;
    // Changes a radio before cancelling; without a change, a dialog that wrongly stored its state
    // could go unnoticed.
    formatDialogScript = [](CExportFormatDlg& dialog) {
        dialog.findChild<QRadioButton*>(platform::controlName(CExportFormatDlg::kColumnTab))->click();
        return int(LYTLayoutDialog::IDCANCEL);
    };
    const QString target = path(QStringLiteral("kept.csv"));
    ASSERT_TRUE(WriteBytes(target, kOldBytes));

    CBasicExport exporter;
    EXPECT_FALSE(exporter.Export(target, 0));
    EXPECT_EQ(ReadBytes(target), kOldBytes);
    // Neither the tab nor the graph was asked, so a cancelled dialog ends the export before it
    // looks at the view.
    EXPECT_EQ(tabAnswer.asked, 0);
    EXPECT_EQ(magnitude->curveRequests, 0);
    for (const char* key : {"ColumnSep", "DecimalSep", "ColumnSepOther"})
        EXPECT_EQ(settingOf(key), QStringLiteral("<none>")) << key;
}

// Tries a target that exists and one that does not: the first must keep its bytes and the second
// must not come into being, not even as an empty file.
TEST_F(BasicExportBusTest, WithoutAViewTabTheTargetKeepsItsBytes)
{
    CBasicExport exporter;
    const QString existing = path(QStringLiteral("kept.csv"));
    ASSERT_TRUE(WriteBytes(existing, kOldBytes));
    EXPECT_FALSE(exporter.Export(existing, 0));
    EXPECT_EQ(ReadBytes(existing), kOldBytes);

    const QString absent = path(QStringLiteral("absent.csv"));
    EXPECT_FALSE(exporter.Export(absent, 1));
    EXPECT_FALSE(QFile::exists(absent));
    // Once for each export, which shows that both got past the dialog and stopped for want of a
    // tab.
    EXPECT_EQ(tabAnswer.asked, 2);
}

// The upper 10,000 rows alone take 27 bytes each, such as 10000.000000;10000.000000 and CR LF, so
// the table needs more than 270,000 bytes against a limit of 131,072. The write therefore fails
// after part of it could have gone out, and the old bytes show that the target was not written in
// place.
TEST_F(BasicExportBusTest, ATargetThatCannotBeReplacedKeepsItsBytes)
{
    std::vector<double> x(20000);
    std::vector<double> y(20000);
    for (size_t i = 0; i < x.size(); ++i)
        x[i] = y[i] = double(i);
    GraphStandIn* magnitude = addGraph(5, QStringLiteral("dB"), {Curve(QStringLiteral("H1"), QString(), x, y)});
    TabStandIn tab({{5, magnitude}});
    tabAnswer.tab = &tab;
    const QString target = path(QStringLiteral("kept.csv"));
    ASSERT_TRUE(WriteBytes(target, kOldBytes));

    CBasicExport exporter;
    // The table of 20,000 rows cannot be written whole under the limit; the settings can.
    testing_kit::FileSizeLimit limit(128 * 1024);
    // Without the lowered limit the export would simply succeed, so the test stops here if it
    // could not be set.
    ASSERT_TRUE(limit.lowered());
    EXPECT_FALSE(exporter.Export(target, 0));
    EXPECT_EQ(ReadBytes(target), kOldBytes);
}

// Four ways to arrive at no curve: no graph, null graphs, a count of four over a single slot, and
// a graph with an empty list. Each must end in the same message, which names the target.
TEST_F(BasicExportBusTest, AViewWithoutCurvesSaysSoAndWritesNothing)
{
    GraphStandIn* empty = addGraph(5, QStringLiteral("dB"), {});
    const struct
    {
        const char* what;
        std::vector<TabStandIn::Slot> graphSlots;
        int count;
    } cases[] = {
        {"no graphs", {}, 0},
        {"graphs that are null", {{5, nullptr}, {9, nullptr}}, -1},
        {"a count beyond the graphs the tab has", {{5, nullptr}}, 4},
        {"a graph that shows no curves", {{5, empty}}, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TabStandIn tab(c.graphSlots, c.count);
        tabAnswer.tab = &tab;
        const QString target = path(QStringLiteral("empty.csv"));
        // The prompt's list grows over all cases, so each one checks that exactly one message was
        // added to the length found here.
        const qsizetype asked = prompt->asked().size();
        CBasicExport exporter;
        EXPECT_FALSE(exporter.Export(target, 0));
        EXPECT_FALSE(QFile::exists(target));
        ASSERT_EQ(prompt->asked().size(), asked + 1);
        EXPECT_EQ(prompt->asked().last().text, "Export to " + target + " failed:\nThe active view shows no curve.");
    }
}

// Goes through the manager as a user would, choosing a file type by its number. The two table
// formats are the last types offered, the csv before the txt.
TEST_F(BasicExportBusTest, TheManagersLastTwoFileTypesReachTheWriterAsCsvAndText)
{
    GraphStandIn* magnitude = addGraph(5, QStringLiteral("dB"), {Curve(QStringLiteral("H1"), QString(), {20}, {1})});
    TabStandIn tab({{5, magnitude}});
    tabAnswer.tab = &tab;
    manager = std::make_unique<CExportManager>();
    ASSERT_TRUE(manager->CreateManager(nullptr));
    manager->CreateExporters();
    ASSERT_TRUE(manager->AttachToBus());

    // The typed names have no extension, so the written name shows that the chosen type added it.
    const struct
    {
        int fromLast;
        const char* typed;
        const char* written;
    } cases[] = {{1, "table", "table.csv"}, {0, "table", "table.txt"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.written);
        const int before = formatDialogRuns;
        nextChoice = FileChoice{{path(QString::fromLatin1(c.typed))}, 0};
        // The save dialog's file types are known once it was asked.
        requests.clear();
        QMap<int, int> formats;
        // Asked of the manager and not fixed, so that another writer ahead of these two does not
        // break the test.
        const int typeCount = int(manager->BuildFilter(formats).size());
        ASSERT_GE(typeCount, 2);
        // The number of a type counts from 1 while the list of types counts from 0: of ten types,
        // fromLast 1 gives number 9, which is types[8], the csv, and fromLast 0 gives number 10,
        // the txt.
        exportChosen(path(QString::fromLatin1(c.typed)), typeCount - c.fromLast);
        ASSERT_EQ(requests.size(), 1);
        const QStringList types = requests.first().nameFilters;
        ASSERT_EQ(types.size(), typeCount);
        EXPECT_TRUE(types[typeCount - 2].startsWith(QStringLiteral("Data shown in SW (*.csv"))) << types[typeCount - 2].toStdString();
        EXPECT_TRUE(types[typeCount - 1].startsWith(QStringLiteral("Data shown in SW (*.txt"))) << types[typeCount - 1].toStdString();
        EXPECT_EQ(formatDialogRuns, before + 1);
        EXPECT_EQ(ReadBytes(path(QString::fromLatin1(c.written))).left(3), QByteArray("\xEF\xBB\xBF"));
        // The writers the manager does not make are offered nowhere and write nothing.
        for (const QString& type : types)
            EXPECT_FALSE(type.startsWith(QStringLiteral("CSV"))) << type.toStdString();
        EXPECT_FALSE(ReadBytes(path(QString::fromLatin1(c.written))).contains("[FRA Data"));
        EXPECT_FALSE(QFile::exists(path(QString::fromLatin1(c.typed) + QStringLiteral("_1.csv"))));
    }
}

// Each curve holds in secondText the key of its sweep, and the columns are headed by the sweep's
// name, A or B, not by the curve's own name Magnitude or Phase.
TEST_F(BasicExportBusTest, TheCsvWriterTakesTheCurvesShownInRowsMergedByFrequency)
{
    testing_kit::SampleMeasurementFile sample;
    sample.addSweep(QStringLiteral("A")).points = testing_kit::SampleMeasurementFile::points(2);
    sample.addSweep(QStringLiteral("B")).points = testing_kit::SampleMeasurementFile::points(2);
    ASSERT_TRUE(openSample(sample));
    selectFile(legend.fileIds().last());
    // The frequencies descend on purpose of the check: the rows must still come out as 100, 200,
    // 300, with 200 holding the values of both curves.
    tagCURVE_DATA a = Curve(QStringLiteral("Magnitude"), QString(), {200, 100}, {2, 1.5});
    a.secondText = keyOf(QStringLiteral("A"));
    tagCURVE_DATA b = Curve(QStringLiteral("Phase"), QString(), {200, 300}, {-3, 4});
    b.secondText = keyOf(QStringLiteral("B"));
    GraphStandIn* magnitude = addGraph(5, QStringLiteral("dB"), {a});
    GraphStandIn* phase = addGraph(9, QStringLiteral("deg"), {b});
    TabStandIn tab({{5, magnitude}, {9, phase}});
    tabAnswer.tab = &tab;

    // Release runs at every exit from the test, also when an ASSERT leaves it early.
    const std::unique_ptr<CCSVExport, void (*)(CCSVExport*)> csv(CCSVExport::CreateNew(),
                                                               [](CCSVExport* exporter) { exporter->Release(); });
    // Stored values off and shown curves on, so the numbers can come only from the graphs and not
    // from the sweeps' own points.
    csv->SetOption(CCSVExport::StoredValues, false);
    csv->SetOption(CCSVExport::CurvesShown, true);
    const QString target = path(QStringLiteral("shown.csv"));
    ASSERT_TRUE(csv->WriteFile(target));
    // No byte order mark here, unlike the table of CBasicExport. The row of 300 keeps an empty
    // cell for A so that 4 stays under B, while the row of 100 simply ends after A's value.
    EXPECT_EQ(ReadBytes(target), QByteArray("Frequency (Hz),A (dB),B (deg),\r\n100,1.5,\r\n200,2,-3,\r\n300,,4,\r\n"));

    // Without a view tab there is nothing to write.
    tabAnswer.tab = nullptr;
    const QString none = path(QStringLiteral("none.csv"));
    EXPECT_FALSE(csv->WriteFile(none));
    EXPECT_FALSE(QFile::exists(none));
}

} // namespace basic_export_tests
