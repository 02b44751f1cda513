// The report dialog's outputs: the file chosen, written and opened as HTML, converted to PDF or
// written as a Word document; the logo choice; the dialog run over a view tab.
#include "app/setup/report/tests/ReportFixture.h"

#include "common/files/ZEMIPaths.h"
#include "platform/ControlIds.h"
#include "testing/Screenshots.h"
#include "testing/TimeScale.h"

#include <QtCore/QDate>
#include <QtCore/QRegularExpression>
#include <QtCore/QStandardPaths>
#include <QtCore/QTimer>
#include <QtWidgets/QAbstractButton>

#include <functional>

namespace report_test {
namespace {

// Used by a single test, which skips itself when no executable lies here; the others run shell
// scripts in its place.
constexpr char kRealConverter[] = "/usr/bin/wkhtmltopdf";

// The handler of an output with what its save dialog asks.
struct OutputCase
{
    const char* name;
    // A pointer to the dialog's handler lets one loop run the outputs through identical steps and
    // checks.
    void (CPrintReportDlg::*handler)();
    const char* filter;
    const char* suffix;
};

const OutputCase kOutputCases[] = {
    {"HTML", &CPrintReportDlg::OnSaveHtml, "HTML files (*.html)", "html"},
    {"PDF", &CPrintReportDlg::OnSavePdf, "PDF files (*.pdf)", "pdf"},
    {"Word", &CPrintReportDlg::OnSaveWord, "MS Word files (*.doc)", "doc"},
};

class ReportOutputsTest : public ReportFixture
{
protected:
    // A converter that writes a small PDF to its third argument.
    void useWritingConverter()
    {
        // The arguments arrive as option, temporary document and target, hence the third one. The
        // doubled percent sign is printf's escape, so the file starts with "%PDF". converterScript
        // puts the recording of the arguments in front of this text.
        SetReportConverterPath(converterScript(QStringLiteral("writes.sh"), QStringLiteral("printf '%%PDF-1.4 stand-in' > \"$3\"")));
    }

    QString couldNotWrite(const QString& path) const { return QStringLiteral("Could not write to file %1.").arg(path); }

    // The answer already has its extension, so the chooser adds none. Each call replaces the same
    // file, which lets a test compare documents written under different settings. If the file
    // lacks its byte-order mark, the result is a marker text that fails the comparisons.
    QString wordDocument()
    {
        answers = {pathIn(QStringLiteral("report.doc"))};
        dialog.OnSaveWord();
        return readUnicodeFile(pathIn(QStringLiteral("report.doc")));
    }

    // Read when the next Word document is written, so it can change between two calls on the same
    // dialog.
    void setPaperSize(const char* size)
    {
        SetConfigString(QStringLiteral("Settings"), QStringLiteral("PaperSize"), QString::fromUtf8(size));
    }

    CPrintReportDlg dialog;
};

TEST_F(ReportOutputsTest, EachOutputSavesUnderItsExtensionAndOpensTheFile)
{
    // Shortens the waits of the PDF output; at this factor the converter's limit is 12 s instead
    // of 120 s.
    testing_kit::ScopedTimeScale fast(0.1);
    useWritingConverter();
    for (const OutputCase& output : kOutputCases) {
        SCOPED_TRACE(output.name);
        requests.clear();
        opened.clear();
        answers = {pathIn(QStringLiteral("report"))};
        (dialog.*output.handler)();

        const QString saved = pathIn(QStringLiteral("report.") + QLatin1String(output.suffix));
        EXPECT_TRUE(QFileInfo(saved).isFile());
        // The path handed to the desktop must be the one with the extension added, not the name as
        // typed.
        EXPECT_EQ(opened, QStringList{saved});
        ASSERT_EQ(requests.size(), 1);
        EXPECT_EQ(requests[0].mode, FileChoiceRequest::Mode::Save);
        EXPECT_EQ(requests[0].title, QStringLiteral("Generate report"));
        EXPECT_EQ(requests[0].nameFilters, QStringList{QString::fromUtf8(output.filter)});
        EXPECT_EQ(requests[0].defaultSuffix, QString::fromUtf8(output.suffix));
        EXPECT_EQ(requests[0].proposedPath, ZmGetMyDocumentsPath());
    }
    EXPECT_TRUE(prompts->asked().isEmpty());
    // The PDF output goes through a temporary HTML document, which has to be gone once the output
    // has finished.
    EXPECT_TRUE(tempFiles().isEmpty());
}

TEST_F(ReportOutputsTest, CancellingTheSaveDialogEndsTheOutputQuietly)
{
    // The converter is set so that a wrongly started conversion would leave its argument file
    // behind; the check below relies on that.
    useWritingConverter();
    for (const OutputCase& output : kOutputCases) {
        SCOPED_TRACE(output.name);
        (dialog.*output.handler)();
    }
    // No answers were queued, so the chooser cancels each time. One request per output shows that
    // each handler did get as far as asking.
    EXPECT_EQ(requests.size(), 3);
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_TRUE(prompts->asked().isEmpty());
    // An empty list here means the script never ran, since recording the arguments is the first
    // thing it does.
    EXPECT_TRUE(converterArguments().isEmpty());
    EXPECT_EQ(QDir(folder()).entryList({QStringLiteral("report*")}, QDir::Files), QStringList());
}

TEST_F(ReportOutputsTest, AFileThatCannotBeWrittenIsReportedAndNotOpened)
{
    useWritingConverter();
    for (const OutputCase& output : kOutputCases) {
        SCOPED_TRACE(output.name);
        opened.clear();
        // The folder in this path does not exist. HTML and Word fail when the dialog writes the
        // file; for PDF the script's own redirection fails, so the conversion leaves no result.
        // The user sees the same message in each case.
        const QString blocked = pathIn(QStringLiteral("missing folder/report.") + QLatin1String(output.suffix));
        answers = {blocked};
        // Prompts accumulate over the loop, so each output is measured against the count before it
        // and must add exactly one.
        const qsizetype before = prompts->asked().size();
        (dialog.*output.handler)();
        EXPECT_TRUE(opened.isEmpty());
        ASSERT_EQ(prompts->asked().size(), before + 1);
        const auto asked = prompts->asked().back();
        EXPECT_EQ(asked.text, couldNotWrite(blocked));
        // Just the icon bits are compared; the type may also carry others.
        EXPECT_EQ(asked.type & platform::prompt::IconMask, unsigned(platform::prompt::IconStop));
    }
    EXPECT_TRUE(tempFiles().isEmpty());
}

TEST_F(ReportOutputsTest, HtmlFileIsTheDocumentInUtf16WithByteOrderMark)
{
    openNameplate({{"Company", "Zürich & Co"}});
    answers = {pathIn(QStringLiteral("report"))};
    dialog.OnSaveHtml();
    const QByteArray bytes = readFile(pathIn(QStringLiteral("report.html")));
    ASSERT_TRUE(bytes.startsWith("\xFF\xFE<\0!\0d\0"));
    // Checked separately because readUnicodeFile halves the byte count and would silently drop an
    // odd byte at the end.
    EXPECT_EQ(bytes.size() % 2, 0);
    // The handler leaves its output parameters set on the dialog, so building the document again
    // gives the same text. The sizes and logo variant below are read back for the same reason.
    EXPECT_EQ(readUnicodeFile(pathIn(QStringLiteral("report.html"))), dialog.BuildReportHtml());
    EXPECT_EQ(dialog.GetPictureWidth(), 669);
    EXPECT_EQ(dialog.GetPictureHeight(), 428);
    EXPECT_EQ(dialog.GetLogoVariant(), 0);
}

TEST_F(ReportOutputsTest, UnicodeFilesHoldEveryCodeUnitAndReplaceWhatWasThere)
{
    struct Case
    {
        const char* name;
        QString text;
        QByteArray bytes;
    };
    // The lengths are given because the data contains zero bytes. In the ASCII case the literal is
    // split before the "a", which is a hexadecimal digit and would otherwise be read as part of
    // the escape. The clef U+1D11E is stored as the units D834 and DD1E, each with its low byte
    // first.
    const Case cases[] = {
        {"empty", QString(), QByteArray("\xFF\xFE", 2)},
        {"ASCII", QStringLiteral("ab"), QByteArray("\xFF\xFE" "a\0b\0", 6)},
        {"outside ASCII", QStringLiteral("\u00FC\u20AC"), QByteArray("\xFF\xFE\xFC\x00\xAC\x20", 6)},
        {"surrogate pair", QString::fromUtf8("\xF0\x9D\x84\x9E"), QByteArray("\xFF\xFE\x34\xD8\x1E\xDD", 6)},
    };
    const QString path = pathIn(QStringLiteral("unicode.html"));
    QFile longer(path);
    ASSERT_TRUE(longer.open(QIODevice::WriteOnly));
    // The file starts with 100 bytes and the first case writes just the two bytes of the mark, so
    // anything not truncated would show at once.
    longer.write(QByteArray(100, 'x'));
    longer.close();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(WriteUnicodeFile(c.text, path));
        EXPECT_EQ(readFile(path), c.bytes);
    }
    // A missing folder is not created; the failure is returned to the caller.
    EXPECT_FALSE(WriteUnicodeFile(QStringLiteral("x"), pathIn(QStringLiteral("no folder/x.html"))));
}

TEST_F(ReportOutputsTest, TemporaryDocumentIsANewGuidNamedFile)
{
    const QString first = dialog.WriteTempHtml();
    const QString second = dialog.WriteTempHtml();
    // The folder is escaped because its path may contain characters with a meaning in a pattern.
    // The name itself is four groups of upper-case hexadecimal digits.
    static const QRegularExpression name(QStringLiteral("^%1/[0-9A-F]+-[0-9A-F]+-[0-9A-F]+-[0-9A-F]+\\.html$")
                                             .arg(QRegularExpression::escape(tempFolder())));
    EXPECT_TRUE(name.match(first).hasMatch()) << first.toStdString();
    EXPECT_NE(first, second);
    // The first file is read after the second was written: WriteTempHtml leaves its files in
    // place, and removing them is up to the caller, as the PDF output does.
    EXPECT_EQ(readUnicodeFile(first), dialog.BuildReportHtml());
}

TEST_F(ReportOutputsTest, RealConverterMakesThePdfFromTheTemporaryDocument)
{
    if (!QFileInfo(QString::fromLatin1(kRealConverter)).isExecutable())
        GTEST_SKIP() << kRealConverter << " is not installed (Debian package wkhtmltopdf)";
    // The converter gets 12 s, the finished file a pause of 0.15 s.
    testing_kit::ScopedTimeScale fast(0.1);
    openNameplate({{"Company", "A & B"}});
    CCustomTab& tab = graphTab(2);
    // With a tab set, the real converter also has to cope with embedded pictures, not just the
    // nameplate table.
    dialog.SetViewTab(&tab);
    // The wrapper notes whether the temporary document is there while the converter runs.
    SetReportConverterPath(converterScript(
        QStringLiteral("real.sh"), QStringLiteral("test -f \"$2\" && echo present > \"%1\"\nexec %2 \"$@\"")
                                       .arg(pathIn(QStringLiteral("while-converting")), QLatin1String(kRealConverter))));
    // Blanks, quotes and a letter outside ASCII make sure that the target path reaches the program
    // unchanged.
    const QString pdf = pathIn(QStringLiteral("my report \"1\" \u00E4.pdf"));
    answers = {pdf};
    dialog.OnSavePdf();

    EXPECT_TRUE(readFile(pdf).startsWith("%PDF"));
    EXPECT_EQ(opened, QStringList{pdf});
    EXPECT_TRUE(prompts->asked().isEmpty());
    // The recorded order is the contract with the converter: the option that allows local files,
    // then the source, then the target. The logo is referenced by a file URL, which is why local
    // access matters.
    const QStringList arguments = converterArguments();
    ASSERT_EQ(arguments.size(), 3);
    EXPECT_EQ(arguments[0], QStringLiteral("--enable-local-file-access"));
    static const QRegularExpression temporary(QStringLiteral("^%1/[0-9A-F]+-[0-9A-F]+-[0-9A-F]+-[0-9A-F]+\\.html$")
                                                  .arg(QRegularExpression::escape(tempFolder())));
    EXPECT_TRUE(temporary.match(arguments[1]).hasMatch()) << arguments[1].toStdString();
    EXPECT_EQ(arguments[2], pdf);
    // The wrapper writes this note before it replaces itself with the converter, so it proves that
    // the document existed when the conversion began. The next check proves that it is removed
    // afterwards.
    EXPECT_EQ(readFile(pathIn(QStringLiteral("while-converting"))), "present\n");
    EXPECT_FALSE(QFileInfo::exists(arguments[1]));
    // The PDF output uses logo variant 1, where the HTML output uses 0.
    EXPECT_EQ(dialog.GetLogoVariant(), 1);
}

TEST_F(ReportOutputsTest, FailedConversionsAreReportedAndLeaveNoTemporaryFile)
{
    struct Case
    {
        const char* name;
        // The converter's shell text; none for a converter that is not there.
        const char* script;
        // Such a converter is ended at the time-out; events flow meanwhile.
        bool hangs = false;
    };
    // Success needs both a normal end and a written file. Exit code 0 without a PDF is a failure,
    // and so is a PDF left by a process that kills itself with signal 9. The hanging case uses
    // exec so that the process ended at the time-out is the sleep itself and not a shell waiting
    // for it.
    const Case cases[] = {
        {"missing", nullptr},
        {"fails", "exit 1"},
        {"writes no PDF", "exit 0"},
        {"crashes after writing", "printf '%%PDF' > \"$3\"; kill -9 $$"},
        {"hangs", "exec sleep 60", true},
    };
    // The converter's time-out is 3 s here.
    testing_kit::ScopedTimeScale fast(0.025);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A case without script text points to a path where nothing exists, so the converter
        // cannot even be started.
        SetReportConverterPath(c.script ? converterScript(QStringLiteral("converter.sh"), QString::fromUtf8(c.script))
                                        : pathIn(QStringLiteral("no such converter")));
        opened.clear();
        const QString pdf = pathIn(QStringLiteral("failed.pdf"));
        // The crashing case writes to this very path. A file left from there must not pass for the
        // result of the next case.
        QFile::remove(pdf);
        answers = {pdf};
        // Events keep flowing while the output waits for the converter.
        int ticks = 0;
        // The timer can tick only if events are processed inside OnSavePdf, which does not return
        // before the converter has ended or timed out. Ticks are required just in the hanging
        // case, because the others may finish before the first 10 ms are over.
        QTimer timer;
        QObject::connect(&timer, &QTimer::timeout, [&ticks] { ++ticks; });
        timer.start(10);
        const qsizetype before = prompts->asked().size();
        dialog.OnSavePdf();
        timer.stop();

        EXPECT_TRUE(opened.isEmpty());
        ASSERT_EQ(prompts->asked().size(), before + 1);
        EXPECT_EQ(prompts->asked().back().text, couldNotWrite(pdf));
        EXPECT_TRUE(tempFiles().isEmpty()) << tempFiles().join(u' ').toStdString();
        if (c.hangs)
            EXPECT_GT(ticks, 0);
        // However the conversion ended, the dialog must accept input again.
        EXPECT_TRUE(dialog.isEnabled());
    }
}

TEST_F(ReportOutputsTest, ConverterGetsEachPathAsOneArgument)
{
    testing_kit::ScopedTimeScale fast(0.1);
    useWritingConverter();
    // Through a shell, these names would be split at the blanks, have $HOME expanded, or run the
    // text in backticks. Arriving as exactly three arguments shows that the paths are passed on
    // directly. The script records one argument per line, so a name with a line break could not be
    // tested this way.
    const char* names[] = {"plain.pdf", "with blanks  and \"quotes\".pdf", "\u00E4\u00F6 \u20AC $HOME;`x`.pdf"};
    for (const char* name : names) {
        SCOPED_TRACE(name);
        opened.clear();
        const QString pdf = pathIn(QString::fromUtf8(name));
        answers = {pdf};
        dialog.OnSavePdf();
        // The script overwrites its record on each run, so these are the arguments of the current
        // name.
        const QStringList arguments = converterArguments();
        ASSERT_EQ(arguments.size(), 3);
        EXPECT_EQ(arguments[0], QStringLiteral("--enable-local-file-access"));
        EXPECT_TRUE(arguments[1].startsWith(tempFolder() + u'/'));
        EXPECT_EQ(arguments[2], pdf);
        EXPECT_EQ(opened, QStringList{pdf});
        EXPECT_TRUE(readFile(pdf).startsWith("%PDF"));
    }
    EXPECT_TRUE(tempFiles().isEmpty());
}

TEST_F(ReportOutputsTest, WordDocumentWrapsTheReportInWordsPageMarkup)
{
    openNameplate({{"Company", "A & B"}});
    const QString document = wordDocument();
    const QString path = pathIn(QStringLiteral("report.doc"));
    EXPECT_EQ(opened, QStringList{path});
    // No paper size has been set, so the page rule shows the default of 21 by 29.7 cm. The text is
    // compared up to the point where the embedded report starts.
    EXPECT_TRUE(document.startsWith(QStringLiteral(
        "<html xmlns:o='urn:schemas-microsoft-com:office:office' xmlns:w='urn:schemas-microsoft-com:office:word'"
        "xmlns='http://www.w3.org/TR/REC-html40'><head><title>Report</title>"
        "<meta http-equiv=Content-Type content=\"text/html; charset=UTF-8\"><!--[if gte mso 9]><xml><w:WordDocument>"
        "<w:View>Print</w:View><w:Zoom>90</w:Zoom><w:DoNotOptimizeForBrowser/></w:WordDocument></xml><![endif]-->"
        "<style><!-- /* Style Definitions */ @page Section1{size:21cm 29.7cm;margin:1.0in 1.25in 1.0in 1.25in; "
        "mso-header-margin:.5in;    mso-footer-margin:.5in; mso-paper-source:0;} div.Section1   {page:Section1;} -->"
        "@page Section1 {mso-header:h1;} div.Section1{page:Section1;} }@page Section1 {mso-footer:f1;} "
        "div.Section1{page:Section1;} p.MsoFooter, li.MsoFooter, div.MsoFooter{mso-pagination:widow-orphan;"
        "tab-stops:center 216.0pt right 432.0pt;}table#hrdftrtbl { margin:0in 0in 0in 9in; border-style: hidden;}"
        "div#hrdftrtbl { margin:0in 0in 0in 9in; border-style: hidden;}</style></head>"
        "<body lang=EN-US style='tab-interval:.5in'> <div class=Section1><!doctype html>")));
    // The report inside the page markup must be the one built with the Word parameters, which has
    // no logo cell and uses Word's picture size. Setting them here makes the comparison
    // independent of what the handler left behind.
    dialog.SetOutputParameters(CPrintReportDlg::WordOutput());
    const QString report = dialog.BuildReportHtml();
    EXPECT_TRUE(document.contains(QStringLiteral("<div class=Section1>") + report + QStringLiteral("<table id='hrdftrtbl'>")));
    // The footer carries the path of the saved file. The page number and the page count are field
    // codes, which Word fills in itself.
    EXPECT_TRUE(document.contains(QStringLiteral(
        "<div style=\"mso-element:footer\" id=\"f1\"><p class=\"MsoFooter\">%1 <span style='mso-tab-count:2'></span>"
        "<span style='mso-field-code:\" PAGE \"'></span>/<span style='mso-field-code:\" NUMPAGES \"'></span></p></div>")
                                      .arg(path)));
    EXPECT_TRUE(document.contains(QStringLiteral("<td align=\"right\">%1</td>")
                                      .arg(QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")))));
    EXPECT_TRUE(document.endsWith(QStringLiteral("</p></div></td></tr></table>")));
    EXPECT_EQ(dialog.GetPictureWidth(), 550);
    EXPECT_EQ(dialog.GetPictureHeight(), 400);
}

TEST_F(ReportOutputsTest, WordPageSizeFollowsThePaperSizeSetting)
{
    struct Case
    {
        const char* setting;
        const char* rule;
    };
    // The setting is compared with case: "Letter" and "Legal" select their sizes, while "letter",
    // an empty text and "A4" give the A4 page.
    const Case cases[] = {
        {"Letter", "{size:8.5in 11.0in;margin:1.0in 1.25in 1.0in 1.25in;"},
        {"Legal", "{size:8.5in 14.0in;margin:"},
        {"A4", "{size:21cm 29.7cm;margin:"},
        {"letter", "{size:21cm 29.7cm;margin:"},
        {"", "{size:21cm 29.7cm;margin:"},
    };
    // Run before the loop, while the setting does not exist yet, to cover the default.
    EXPECT_TRUE(wordDocument().contains(QStringLiteral("{size:21cm 29.7cm;margin:")));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.setting);
        setPaperSize(c.setting);
        EXPECT_TRUE(wordDocument().contains(QString::fromUtf8(c.rule)));
    }
}

TEST_F(ReportOutputsTest, WordDocumentShowsTheLogoInThePageHeaderOnly)
{
    QImage logo(400, 100, QImage::Format_RGB32);
    logo.fill(Qt::green);
    ASSERT_TRUE(logo.save(pathIn(QStringLiteral("logo.png"))));
    SetConfigString(QStringLiteral("Settings"), QStringLiteral("ReportLogoFilename"), pathIn(QStringLiteral("logo.png")));
    const QString document = wordDocument();
    const QString element = QStringLiteral("<img width=160 height=40 src=\"file://%1/logo.png\"></img>").arg(folder());
    // One occurrence in the whole file means that the embedded report leaves the logo out and the
    // page header alone shows it. A picture of 400 by 100 is scaled by 0.4 to 160 by 40.
    EXPECT_EQ(document.count(element), 1);
    EXPECT_TRUE(document.contains(QStringLiteral("<td align=\"left\">") + element + QStringLiteral("</td><td align=\"right\">")));
}

TEST_F(ReportOutputsTest, WordFooterPathIsText)
{
    // The file is saved under the name as it is; just the copy shown in the footer is escaped.
    const QString path = pathIn(QStringLiteral("a&b <c>.doc"));
    answers = {path};
    dialog.OnSaveWord();
    EXPECT_TRUE(readUnicodeFile(path).contains(
        QStringLiteral("<p class=\"MsoFooter\">%1/a&amp;b &lt;c&gt;.doc <span").arg(folder())));
}

TEST_F(ReportOutputsTest, ChosenLogoIsStoredAtOnceAndUsedByTheNextReport)
{
    QImage logo(50, 50, QImage::Format_RGB32);
    logo.fill(Qt::green);
    const QString path = pathIn(QStringLiteral("l.png"));
    ASSERT_TRUE(logo.save(path));
    answers = {path};
    // The choice goes straight into the configuration. The dialog is never confirmed in this test,
    // and the setting is still there right after the call.
    dialog.OnChooseLogo();

    ASSERT_EQ(requests.size(), 1);
    EXPECT_EQ(requests[0].mode, FileChoiceRequest::Mode::OpenOne);
    EXPECT_EQ(requests[0].nameFilters,
              (QStringList{QStringLiteral("PNG (*.png)"), QStringLiteral("JPEG (*.jpg)"), QStringLiteral("BMP (*.bmp)")}));
    EXPECT_EQ(requests[0].proposedPath, QStandardPaths::writableLocation(QStandardPaths::PicturesLocation));
    EXPECT_EQ(GetConfigString(QStringLiteral("Settings"), QStringLiteral("ReportLogoFilename"), QString()), path);
    // Built by the same dialog without setting it up again. The 50 by 50 logo is scaled by 0.8 to
    // 40 by 40.
    EXPECT_TRUE(dialog.BuildReportHtml().contains(
        QStringLiteral("<td align=\"left\"><img width=40 height=40 src=\"file://%1\"></img></td>").arg(path)));

    // Cancelling keeps the logo.
    dialog.OnChooseLogo();
    // The single answer was used by the first choice, so the second call was cancelled and must
    // not clear the stored path.
    EXPECT_EQ(GetReportLogoFileName(), path);
}

TEST_F(ReportOutputsTest, DialogRunsItsOutputsOverTheViewTabUntilOk)
{
    CCustomTab& tab = graphTab(3);
    dialog.SetViewTab(&tab);
    // Taken in the order of the clicks: the HTML output gets the first name, the Word output the
    // second.
    answers = {pathIn(QStringLiteral("first")), pathIn(QStringLiteral("second"))};
    bool shownAfterOutputs = false;
    // Queued before DoModal and run by its event loop, so the clicks reach a dialog that is
    // already open. The last click, on OK, is what lets DoModal return.
    QTimer::singleShot(0, &dialog, [&] {
        for (const int id : {CPrintReportDlg::kSaveHtmlButton, CPrintReportDlg::kSaveWordButton})
            dialog.findChild<QAbstractButton*>(platform::controlName(id))->click();
        // Recorded before OK is clicked: an output must leave the dialog open for the next one.
        shownAfterOutputs = dialog.isVisible();
        testing_kit::saveScreenshot(dialog, QStringLiteral("report-dialog"));
        dialog.findChild<QAbstractButton*>(platform::controlName(LYTLayoutDialog::IDOK))->click();
    });
    EXPECT_EQ(dialog.DoModal(), LYTLayoutDialog::IDOK);
    EXPECT_TRUE(shownAfterOutputs);
    EXPECT_EQ(opened, (QStringList{pathIn(QStringLiteral("first.html")), pathIn(QStringLiteral("second.doc"))}));
    // Each output divides its own picture height among the three graphs, 428 / 3 = 142 for HTML
    // and 400 / 3 = 133 for Word, so running one does not affect the size used by the other.
    EXPECT_EQ(readUnicodeFile(opened[0]).count(QStringLiteral("<P width=\"100%\"><img width=669 height=142 ")), 3);
    EXPECT_EQ(readUnicodeFile(opened[1]).count(QStringLiteral("<P width=\"100%\"><img width=550 height=133 ")), 3);
    EXPECT_FALSE(dialog.windowIcon().isNull());
    // These two buttons are not clicked in this test, so at least their presence is checked.
    for (const int id : {CPrintReportDlg::kSavePdfButton, CPrintReportDlg::kChooseLogoButton})
        EXPECT_NE(dialog.findChild<QAbstractButton*>(platform::controlName(id)), nullptr) << id;
}

} // namespace
} // namespace report_test
