// The custom column importer: the splitting of lines into columns, the preview's picture, the
// dialog's start and edits, and the importer that shows the dialog for its one format only.
#include "import/ColumnSepCtrl.h"
#include "import/CustomImport.h"
#include "import/CustomImportDlg.h"

#include "platform/ControlIds.h"
#include "testing/Screenshots.h"
#include "testing/TempAppData.h"

#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtCore/QTimer>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLineEdit>

#include <gtest/gtest.h>

#include <vector>

namespace {

// Returns the full path of the file, which lasts only as long as dir does.
QString WriteCustomSample(const QTemporaryDir& dir, const QString& name, const QByteArray& bytes)
{
    const QString path = dir.filePath(name);
    QFile file(path);
    // EXPECT rather than ASSERT, because ASSERT returns without a value and cannot be used in a
    // function that returns one.
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    // The file is closed when it goes out of scope here, which writes out its buffer, so the
    // caller can read the bytes at once.
    return path;
}

// Each line has three fields, such as "line,99,x", which is 9 characters long. The dialog test
// counts on these widths.
QByteArray NumberedLines(int count)
{
    QByteArray text;
    for (int i = 1; i <= count; ++i)
        text += "line," + QByteArray::number(i) + ",x\r\n";
    return text;
}

// The widths as a standard vector: Qt's comparison of two empty lists of int hands a null pointer
// to memcmp.
std::vector<int> WidthsOf(const CColumnSepCtrl& control)
{
    return {control.ColumnWidths().cbegin(), control.ColumnWidths().cend()};
}

struct SplitCase
{
    const char* name;
    QStringList lines;
    QString separator;
    // Counted from 1: with 2, the second line is the first one shown. 0 shows them all.
    int firstLine;
    // The widest field of each column in characters, taken over the shown lines only.
    std::vector<int> widths;
    // The fields of each shown line. Lines may have different numbers of fields, and a short line
    // is not filled up.
    QList<QStringList> fields;
};

} // namespace

TEST(CustomImportTest, SplitLinesCutsAtEachOccurrenceOfTheSeparator)
{
    // The control marks each cut with this character in its display lines. One that is already in
    // the text must become a blank, or it would be taken for a cut.
    const QString mark(CColumnSepCtrl::kFieldMark);
    // With the separator "b", both letters of "bb" become marks, so "a;bb;ccc" falls into "a;", ""
    // and ";ccc" with the widths 2, 0 and 4. With "::" only the first colon is replaced, and the
    // second one starts the next field.
    const SplitCase cases[] = {
        {"semicolon", {"a;bb;ccc"}, ";", 0, {1, 2, 3}, {{"a", "bb", "ccc"}}},
        // Only the first character of an occurrence is the mark; the rest stays in the field.
        {"separator b", {"a;bb;ccc"}, "b", 0, {2, 0, 4}, {{"a;", "", ";ccc"}}},
        {"two-character separator", {"a::b::c"}, "::", 0, {1, 2, 2}, {{"a", ":b", ":c"}}},
        {"empty separator", {"a;b"}, "", 0, {3}, {{"a;b"}}},
        {"separator longer than the line", {"ab"}, "abc", 0, {2}, {{"ab"}}},
        {"a mark in the text becomes a blank", {"a" + mark + "b;c"}, ";", 0, {3, 1}, {{"a b", "c"}}},
        {"widest field of each column", {"a,bbb", "cc,d,eeee"}, ",", 0, {2, 3, 4}, {{"a", "bbb"}, {"cc", "d", "eeee"}}},
        {"lines before the first line are left out", {"1,2", "333,4", "5"}, ",", 2, {3, 1}, {{"333", "4"}, {"5"}}},
        {"first line past the end", {"1,2"}, ",", 100, {}, {}},
    };
    for (const SplitCase& c : cases) {
        SCOPED_TRACE(c.name);
        CColumnSepCtrl control;
        control.SetLines(c.lines);
        control.SetFirstLine(c.firstLine);
        control.SetSeparator(c.separator);
        EXPECT_EQ(control.GetSeparator(), c.separator);
        EXPECT_EQ(WidthsOf(control), c.widths);
        QList<QStringList> fields;
        // FieldsOf splits at the marks, so this checks the very lines that the preview draws.
        for (const QString& line : control.DisplayLines())
            fields.append(CColumnSepCtrl::FieldsOf(line));
        EXPECT_EQ(fields, c.fields);
    }
}

TEST(CustomImportTest, PreviewDrawsTheBandTheCellsAndGreenBeyond)
{
    CColumnSepCtrl control;
    control.resize(400, 200);
    control.SetLines({"a;bb;ccc", "dddd;e"});
    control.SetSeparator(";");
    // Draws into the control's own image, so the picture can be checked without showing a window.
    control.Render();
    const QImage& image = control.Surface();
    testing_kit::saveScreenshot(image, QStringLiteral("custom-import-preview"));
    ASSERT_EQ(image.size(), QSize(400, 200));
    const int cx = QFontMetrics(CColumnSepCtrl::PreviewFont()).horizontalAdvance(QLatin1Char('H'));
    // The widest fields are "dddd", "bb" and "ccc", which makes 4 + 2 + 3 characters, and each of
    // the three columns adds its padding once.
    const int columnsEnd = (4 + 2 + 3) * cx + 3 * CColumnSepCtrl::kCellPadding;
    EXPECT_EQ(image.pixelColor(1, 1), QColor(255, 0, 0));
    // The band runs on past the last column, whereas the area below it changes to the background
    // there.
    EXPECT_EQ(image.pixelColor(columnsEnd + 10, 1), QColor(255, 0, 0));
    // Right of the last column, below the band: the background.
    EXPECT_EQ(image.pixelColor(columnsEnd + 10, CColumnSepCtrl::kBandHeight + 2), QColor(0, 255, 0));
    // Below the lines: the background.
    EXPECT_EQ(image.pixelColor(10, 190), QColor(0, 255, 0));
    // Inside the first cell, right of its text: grey.
    EXPECT_EQ(image.pixelColor(4 * cx + 3, CColumnSepCtrl::kBandHeight + 2), QColor(128, 128, 128));
}

TEST(CustomImportTest, PreviewCopesWithManyColumnsAndATinyControl)
{
    // 100,000 commas make 100,001 empty columns, far more than fit into 300 pixels.
    const struct
    {
        const char* name;
        QSize size;
        QString line;
    } cases[] = {
        {"100,000 columns", {300, 100}, QString(100000, QLatin1Char(','))},
        {"one pixel", {1, 1}, QStringLiteral("a,b")},
        {"no size", {0, 0}, QStringLiteral("a,b")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CColumnSepCtrl control;
        control.resize(c.size);
        control.SetLines({c.line});
        control.SetSeparator(",");
        control.Render();
        // Also read for the control of no size, so the surface must have at least one pixel even
        // then: outside an image Qt returns an invalid colour, which does not equal black.
        EXPECT_EQ(control.Surface().pixelColor(0, 0), QColor(0, 0, 0)) << "the first column line";
    }
}

TEST(CustomImportTest, DialogStartsAtLineHundredAndFollowsItsEdits)
{
    testing_kit::TempAppData appData;
    QTemporaryDir dir;
    CCustomImportDlg dialog;
    // 99 lines are one fewer than the line the dialog starts at, so the preview must begin empty.
    dialog.SetPath(WriteCustomSample(dir, "c.txt", NumberedLines(99)));
    ASSERT_TRUE(dialog.Create());
    CColumnSepCtrl* control = dialog.findChild<CColumnSepCtrl*>(platform::controlName(CCustomImportDlg::kColumnControl));
    auto* firstLine = dialog.findChild<QLineEdit*>(platform::controlName(CCustomImportDlg::kFirstLineEdit));
    auto* separator = dialog.findChild<QLineEdit*>(platform::controlName(CCustomImportDlg::kSeparatorEdit));
    ASSERT_TRUE(control && firstLine && separator);
    EXPECT_TRUE(dialog.findChild<QWidget*>(platform::controlName(CCustomImportDlg::kEditFrame)));
    EXPECT_TRUE(dialog.findChild<QWidget*>(platform::controlName(1)));
    EXPECT_TRUE(dialog.findChild<QWidget*>(platform::controlName(2)));

    EXPECT_EQ(control->GetSeparator(), ",");
    EXPECT_TRUE(control->DisplayLines().isEmpty());
    // Just below the band and inside the first column: background while no line is shown, grey as
    // soon as there is one.
    const QPoint firstCell(2, CColumnSepCtrl::kBandHeight + 2);
    EXPECT_EQ(control->Surface().pixelColor(firstCell), QColor(0, 255, 0));

    // The edit's change signal updates the control at once. The test never calls Render itself, so
    // the new colour below shows that the dialog redraws too.
    firstLine->setText("1");
    EXPECT_EQ(control->DisplayLines().size(), 99);
    EXPECT_EQ(WidthsOf(*control), (std::vector<int>{4, 2, 1}));
    EXPECT_EQ(control->Surface().pixelColor(firstCell), QColor(128, 128, 128));
    testing_kit::saveScreenshot(dialog, QStringLiteral("custom-import-dialog"));

    separator->setText(";");
    // No line contains a semicolon, so each is a single field, and the widest are those like
    // "line,99,x" with 9 characters.
    EXPECT_EQ(WidthsOf(*control), (std::vector<int>{9}));
    firstLine->setText(" 98x");
    EXPECT_EQ(control->DisplayLines().size(), 2);
    // Text without a number counts as 0, which shows the file from its first line.
    firstLine->setText("none");
    EXPECT_EQ(control->DisplayLines().size(), 99);
}

TEST(CustomImportTest, LeadingIntegerOfTheFirstLineEdit)
{
    // Leading blanks are skipped and reading stops at the first character that is no digit.
    // Without digits the result is 0, and numbers too large for 32 bits stop at the limits. The
    // lowest value is written as a difference because 2147483648 does not fit an int.
    const struct
    {
        const char* text;
        int value;
    } cases[] = {{"12", 12}, {"  7a", 7}, {"-3", -3}, {"", 0}, {"x1", 0}, {"99999999999999", 2147483647}, {"-99999999999999", -2147483647 - 1}};
    for (const auto& c : cases)
        EXPECT_EQ(CCustomImportDlg::LeadingInteger(QString::fromLatin1(c.text)), c.value) << c.text;
}

TEST(CustomImportTest, ImportShowsTheDialogForItsOneFormatOnly)
{
    testing_kit::TempAppData appData;
    QTemporaryDir dir;
    const QString file = WriteCustomSample(dir, "c.txt", NumberedLines(3));
    CCustomImport importer;
    EXPECT_EQ(importer.GetFilter(0), "Custom Import|*.*|");
    EXPECT_EQ(importer.GetFilter(1), "");
    EXPECT_EQ(importer.GetFormatCount(), 1);
    // The filter takes any file, yet the importer does not claim one by itself; it has to be
    // chosen.
    EXPECT_EQ(importer.Identify(file.toLower()), -1);

    int shown = 0;
    // Must be called before Import, which blocks while the dialog is open. The timer fires in the
    // dialog's own event loop, finds it as the active modal widget and closes it with the given
    // answer.
    const auto answerWith = [&shown](bool ok) {
        QTimer::singleShot(0, [&shown, ok] {
            auto* dialog = dynamic_cast<CCustomImportDlg*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            // Counted only once the dialog has been found, so the total is the number of dialogs
            // really shown.
            ++shown;
            ok ? dialog->accept() : dialog->reject();
        });
    };
    answerWith(true);
    EXPECT_TRUE(importer.Import(file, 0));
    answerWith(false);
    // Import returns the dialog's answer, so cancelling counts as no import.
    EXPECT_FALSE(importer.Import(file, 0));
    EXPECT_EQ(shown, 2);

    // No dialog for another format, and none for a file that does not open.
    EXPECT_FALSE(importer.Import(file, 1));
    EXPECT_FALSE(importer.Import(dir.filePath("missing.txt"), 0));
    EXPECT_EQ(shown, 2);
}
