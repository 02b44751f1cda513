/*
 * Runs the dialog that saves a report as HTML, PDF or Word and stores the user's choice of logo.
 * Each save handler first puts its output's picture size and logo variant into the dialog's
 * fields, then asks for a file, and then disables the dialog while the document is built.
 * BuildReportHtml reads those fields, so they have to be set before it runs. HTML and Word text go
 * straight to the chosen file, while PDF goes through a temporary HTML file and an external
 * converter process. A failed write or conversion ends in one message that names the chosen file.
 */
#include "app/setup/report/PrintReportDlg.h"

#include "common/bus/ZEMIWait.h"
#include "common/files/ZEMIPaths.h"
#include "common/settings/Gettext.h"
#include "common/text/ZmFormat.h"
#include "common/ui/FileChooser.h"
#include "common/ui/WaitCursor.h"
#include "config/ZemiConfig.h"
#include "platform/ControlIds.h"
#include "platform/Event.h"
#include "platform/FileOpener.h"
#include "platform/Files.h"
#include "platform/Prompt.h"
#include "platform/Timing.h"
#include "platform/controls/dialogs/ZmDialog.h"

#include <QtCore/QDate>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QPointer>
#include <QtCore/QProcess>
#include <QtCore/QStandardPaths>
#include <QtCore/QUuid>
#include <QtWidgets/QPushButton>

namespace {

QString& reportConverterOverride()
{
    static QString path;
    return path;
}

// The paper size of the Word document's page rule; the setting is compared as written.
QString wordPaperSize()
{
    // The match is case-sensitive, so "letter" or an unknown size falls through to A4. Each result
    // carries its own semicolon because BuildWordDocument appends the margin rule directly after
    // it.
    const QString setting = GetConfigString(QStringLiteral("Settings"), QStringLiteral("PaperSize"), QStringLiteral("A4"));
    if (setting == QLatin1String("Letter"))
        return QStringLiteral("8.5in 11.0in;");
    if (setting == QLatin1String("Legal"))
        return QStringLiteral("8.5in 14.0in;");
    return QStringLiteral("21cm 29.7cm;");
}

// "%X" of the number: upper-case hexadecimal without leading zeros.
QString upperHex(quint32 value)
{
    return QString::number(value, 16).toUpper();
}

// A fresh name in the temporary folder from a new GUID: its first three fields and the last four
// of its eight closing bytes.
QString newTempReportName()
{
    const QUuid guid = QUuid::createUuid();
    // Packs the last four bytes into one number, the first of them highest: 00 1A 2B 3C becomes
    // 0x001A2B3C, which upperHex writes as "1A2B3C".
    const quint32 tail = (quint32(guid.data4[4]) << 24) | (quint32(guid.data4[5]) << 16) | (quint32(guid.data4[6]) << 8)
        | quint32(guid.data4[7]);
    // No separator is added after the folder, so the temporary path has to end with one, unlike
    // the module path in GetReportConverterPath.
    return ZmGetTempPath() + upperHex(guid.data1) + u'-' + upperHex(guid.data2) + u'-' + upperHex(guid.data3) + u'-'
        + upperHex(tail) + QStringLiteral(".html");
}

// The output's buttons stay disabled while it runs: the converter's wait keeps events flowing,
// and a second output started meanwhile would share the dialog's report parameters.
class ReportOutputRun
{
public:
    explicit ReportOutputRun(QWidget* dialog)
        : m_dialog(dialog)
    {
        m_dialog->setEnabled(false);
    }
    ~ReportOutputRun()
    {
        // The wait handles events, so the dialog can be destroyed during an output; the QPointer
        // is then null and nothing is re-enabled.
        if (m_dialog)
            m_dialog->setEnabled(true);
    }
    // A copy would enable the dialog at its own end, while the first run is still working.
    ReportOutputRun(const ReportOutputRun&) = delete;
    ReportOutputRun& operator=(const ReportOutputRun&) = delete;

private:
    QPointer<QWidget> m_dialog;
    CWaitCursor m_waitCursor;
};

} // namespace

bool WriteUnicodeFile(const QString& text, const QString& path)
{
    QByteArray bytes;
    // Exact size: two bytes for the mark and two for each UTF-16 unit.
    bytes.reserve(2 + 2 * text.size());
    bytes.append(char(0xFF)).append(char(0xFE));
    for (const QChar unit : text) {
        const char16_t code = unit.unicode();
        // Low byte first: the euro sign U+20AC is written as AC 20. A character beyond U+FFFF is
        // two units in the QString and goes out as its surrogate pair, four bytes.
        bytes.append(char(code & 0xFF)).append(char(code >> 8));
    }
    return platform::writeWholeFile(path, bytes);
}

QString GetReportConverterPath()
{
    // A set path wins without a check that the file exists; a wrong one shows up as a failed start
    // in ConvertToPdf.
    if (!reportConverterOverride().isEmpty())
        return reportConverterOverride();
    const QString beside = ZmGetModulePath() + QStringLiteral("/wkhtmltopdf");
    if (QFileInfo(beside).isFile())
        return beside;
    return QStringLiteral("/usr/bin/wkhtmltopdf");
}

void SetReportConverterPath(const QString& path)
{
    // Held for the whole process, not per dialog, and read again at each conversion.
    reportConverterOverride() = path;
}

const tagREPORT_OUTPUT& CPrintReportDlg::HtmlOutput()
{
    // Built at the first call and kept until the program ends, so callers may hold the reference.
    static const tagREPORT_OUTPUT output{669, 428, 0, QStringLiteral("HTML files (*.html)"), QStringLiteral("html")};
    return output;
}

const tagREPORT_OUTPUT& CPrintReportDlg::PdfOutput()
{
    static const tagREPORT_OUTPUT output{669, 428, 1, QStringLiteral("PDF files (*.pdf)"), QStringLiteral("pdf")};
    return output;
}

const tagREPORT_OUTPUT& CPrintReportDlg::WordOutput()
{
    static const tagREPORT_OUTPUT output{550, 400, 2, QStringLiteral("MS Word files (*.doc)"), QStringLiteral("doc")};
    return output;
}

CPrintReportDlg::CPrintReportDlg(QWidget* parent)
    : LYTLayoutDialog(kTemplateId, parent, QStringLiteral("PrintReportDlg"), true)
    , m_saveHtml(platform::withControlId(new QPushButton(QStringLiteral("Save as HTML"), this), kSaveHtmlButton))
    , m_savePdf(platform::withControlId(new QPushButton(QStringLiteral("Save as PDF"), this), kSavePdfButton))
    , m_saveWord(platform::withControlId(new QPushButton(QStringLiteral("Save as Word document"), this), kSaveWordButton))
    , m_chooseLogo(platform::withControlId(new QPushButton(QStringLiteral("Choose logo..."), this), kChooseLogoButton))
    , m_ok(platform::withControlId(new QPushButton(QStringLiteral("OK"), this), IDOK))
{
    setWindowTitle(QStringLiteral("Print report"));
    m_ok->setDefault(true);
    connect(m_saveHtml, &QPushButton::clicked, this, [this] { OnSaveHtml(); });
    connect(m_savePdf, &QPushButton::clicked, this, [this] { OnSavePdf(); });
    connect(m_saveWord, &QPushButton::clicked, this, [this] { OnSaveWord(); });
    connect(m_chooseLogo, &QPushButton::clicked, this, [this] { OnChooseLogo(); });
    connect(m_ok, &QPushButton::clicked, this, &QDialog::accept);
    resize(260, 190);
}

CPrintReportDlg::~CPrintReportDlg() = default;

bool CPrintReportDlg::OnInitDialog()
{
    LYTLayoutDialog::OnInitDialog();
    setWindowIcon(CZmDialog::ResourceIcon(kDialogIcon));
    // The growing item takes the spare height and keeps the OK row at the bottom; the one inside
    // that row pushes the button to the right.
    CreateRoot(lyt::VERTICAL, 7, 6) << item(m_saveHtml, lyt::FIXED_HEIGHT) << item(m_savePdf, lyt::FIXED_HEIGHT)
                                    << item(m_saveWord, lyt::FIXED_HEIGHT) << item(m_chooseLogo, lyt::FIXED_HEIGHT)
                                    << itemGrowing(lyt::VERTICAL)
                                    << (pane(lyt::HORIZONTAL, lyt::FIXED_HEIGHT, 0, 6)
                                        << itemGrowing(lyt::HORIZONTAL) << item(m_ok, lyt::NORESIZE));
    UpdateLayout();
    // Runs after the constructor has set the English captions, which are the texts to translate.
    CGettext::Get()->TranslateWnd(this, true);
    return true;
}

void CPrintReportDlg::OnOK()
{
    EndDialog(IDOK);
}

void CPrintReportDlg::SetOutputParameters(const tagREPORT_OUTPUT& output)
{
    // The height is shared by the graphs: with the PDF output's 669 x 428 and three graphs,
    // AppendGraphPictures makes each picture 669 x 142. The values stay until the next output sets
    // its own.
    m_pictureWidth = output.pictureWidth;
    m_pictureHeight = output.pictureHeight;
    m_logoVariant = output.logoVariant;
}

bool CPrintReportDlg::ChooseReportFile(QString& path, const tagREPORT_OUTPUT& output)
{
    const QString documents = ZmGetMyDocumentsPath();
    // Without a documents folder the output ends silently, just as when the user cancels; path is
    // left untouched in both cases.
    if (documents.isEmpty())
        return false;
    FileChoiceRequest request;
    request.mode = FileChoiceRequest::Mode::Save;
    request.title = ZmTranslate("Generate report");
    request.nameFilters = QStringList{output.filter};
    request.proposedPath = documents;
    request.defaultSuffix = output.suffix;
    const FileChoice choice = ChooseFiles(request, this);
    if (choice.cancelled())
        return false;
    path = choice.paths.front();
    return true;
}

void CPrintReportDlg::ReportWriteFailure(const QString& path)
{
    // Also used when the conversion fails, so the path shown is the file the user chose, not the
    // temporary HTML.
    TransMessageBox(ZmFormatTexts(ZmTranslate("Could not write to file %s."), {path}),
                    unsigned(platform::prompt::Ok) | unsigned(platform::prompt::IconStop));
}

void CPrintReportDlg::WriteAndOpen(const QString& text, const QString& path)
{
    if (!WriteUnicodeFile(text, path)) {
        ReportWriteFailure(path);
        return;
    }
    platform::openFinishedFile(path);
}

void CPrintReportDlg::OnSaveHtml()
{
    SetOutputParameters(HtmlOutput());
    QString path;
    if (!ChooseReportFile(path, HtmlOutput()))
        return;
    // Starts after the file is chosen, so a cancelled save does not disable the dialog. It ends
    // with the handler, after any failure message.
    ReportOutputRun run(this);
    WriteAndOpen(BuildReportHtml(), path);
}

QString CPrintReportDlg::WriteTempHtml()
{
    const QString path = newTempReportName();
    // The caller has to delete the file; OnSavePdf does so whether or not the conversion succeeds.
    return WriteUnicodeFile(BuildReportHtml(), path) ? path : QString();
}

bool CPrintReportDlg::ConvertToPdf(const QString& htmlPath, const QString& pdfPath)
{
    // Declared before the process: its end, even in the destructor, reports to them.
    platform::Event ended(platform::Event::Reset::Manual);
    bool succeeded = false;
    QProcess converter;
    converter.setProgram(GetReportConverterPath());
    // The logo is linked by a file URL, which wkhtmltopdf refuses to load without this option; the
    // graphs are embedded as data and don't need it. The paths are separate arguments with no
    // shell between, so spaces need no quoting.
    converter.setArguments({QStringLiteral("--enable-local-file-access"), htmlPath, pdfPath});
    // The converter's progress lines are of no use to the user.
    converter.setStandardOutputFile(QProcess::nullDevice());
    converter.setStandardErrorFile(QProcess::nullDevice());
    // The result is stored before the event is set, because the waiting code reads it as soon as
    // the wait ends. After a crash the exit code means nothing, hence the check of the status too.
    connect(&converter, &QProcess::finished, this, [&](int exitCode, QProcess::ExitStatus status) {
        succeeded = status == QProcess::NormalExit && exitCode == 0;
        ended.set();
    });
    // QProcess sends no finished signal when the program can't be started; without this the user
    // would wait for the whole time-out. A crash does send finished and is handled there.
    connect(&converter, &QProcess::errorOccurred, this, [&](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart)
            ended.set();
    });
    converter.start();
    // A converter that hangs must not hold the program: after the time-out it is ended and the
    // output counts as failed.
    if (!ZEMIWaitForSingleEvent(&ended, platform::scaledMilliseconds(kConverterTimeoutMs))) {
        converter.kill();
        // Lets the killed process really end before OnSavePdf removes the HTML file it was
        // reading.
        converter.waitForFinished();
        return false;
    }
    // An exit code of 0 is not enough; without a file at the target the output counts as failed.
    return succeeded && QFileInfo(pdfPath).isFile();
}

void CPrintReportDlg::OnSavePdf()
{
    SetOutputParameters(PdfOutput());
    QString path;
    if (!ChooseReportFile(path, PdfOutput()))
        return;
    ReportOutputRun run(this);
    const QString htmlPath = WriteTempHtml();
    const bool converted = !htmlPath.isEmpty() && ConvertToPdf(htmlPath, path);
    // An empty path means that WriteTempHtml failed, so there is nothing to remove.
    if (!htmlPath.isEmpty())
        QFile::remove(htmlPath);
    if (!converted) {
        ReportWriteFailure(path);
        return;
    }
    // The converter has ended; the file is given a moment to settle before a viewer reads it.
    SleepMsg(platform::scaledMilliseconds(kSettlePauseMs));
    platform::openFinishedFile(path);
}

QString CPrintReportDlg::BuildWordHeaderFooter(const QString& footer)
{
    // The id ties this table to the style in BuildWordDocument, whose 9in left margin moves it off
    // the page, so the header and footer texts don't show again in the body.
    QString text = QStringLiteral("<table id='hrdftrtbl'>");
    text += QStringLiteral("<div style=\"mso-element:footer\" id=\"f1\"><p class=\"MsoFooter\">");
    text += ReportHtmlText(footer);
    // Word fills in both fields itself, giving for example "2/5". The two tabs pass the centre
    // stop at 216pt and reach the right one at 432pt, which is 6in, the text width of Letter paper
    // between its 1.25in margins.
    text += QStringLiteral(" <span style='mso-tab-count:2'></span><span style='mso-field-code:\" PAGE \"'></span>/<span "
                           "style='mso-field-code:\" NUMPAGES \"'></span></p></div>");
    text += QStringLiteral("<div style=\"mso-element:footer\" id=\"h1\"><p class=\"MsoFooter\" >");
    text += QStringLiteral("<table width=\"100%\"><tr>");
    text += QStringLiteral("<td align=\"left\">");
    AppendLogoImage(text);
    text += QStringLiteral("</td>");
    text += QStringLiteral("<td align=\"right\">");
    text += QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
    text += QStringLiteral("</td>");
    text += QStringLiteral("</table>");
    text += QStringLiteral("</p></div>");
    text += QStringLiteral("</td></tr></table>");
    return text;
}

QString CPrintReportDlg::BuildWordDocument(const QString& path)
{
    // Word reads an HTML file as a document when the opening tag declares its Office and Word
    // namespaces.
    QString text = QStringLiteral("<html xmlns:o='urn:schemas-microsoft-com:office:office' ")
        + QStringLiteral("xmlns:w='urn:schemas-microsoft-com:office:word'")
        + QStringLiteral("xmlns='http://www.w3.org/TR/REC-html40'>");
    text += QStringLiteral("<head><title>") + ReportHtmlText(ZmTranslate("Report")) + QStringLiteral("</title>");
    text += QStringLiteral("<meta http-equiv=Content-Type content=\"text/html; charset=UTF-8\">");
    // A conditional comment that Office 9 and later read and browsers skip; it opens the document
    // in print view at 90 percent.
    text += QStringLiteral("<!--[if gte mso 9]><xml><w:WordDocument><w:View>Print</w:View><w:Zoom>90</w:Zoom>"
                           "<w:DoNotOptimizeForBrowser/></w:WordDocument></xml><![endif]-->");
    text += QStringLiteral("<style><!-- /* Style Definitions */ @page Section1{size:") + wordPaperSize()
        + QStringLiteral("margin:1.0in 1.25in 1.0in 1.25in; mso-header-margin:.5in;    mso-footer-margin:.5in; "
                         "mso-paper-source:0;} div.Section1   {page:Section1;} -->");
    // The names h1 here and f1 in the next rule must match the ids of the blocks in
    // BuildWordHeaderFooter.
    text += QStringLiteral("@page Section1 {mso-header:h1;} div.Section1{page:Section1;} }");
    text += QStringLiteral("@page Section1 {mso-footer:f1;} div.Section1{page:Section1;} p.MsoFooter, li.MsoFooter, "
                           "div.MsoFooter{mso-pagination:widow-orphan;tab-stops:center 216.0pt right 432.0pt;}");
    text += QStringLiteral("table#hrdftrtbl { margin:0in 0in 0in 9in; border-style: hidden;}");
    text += QStringLiteral("div#hrdftrtbl { margin:0in 0in 0in 9in; border-style: hidden;}");
    text += QStringLiteral("</style></head>");
    text += QStringLiteral("<body lang=EN-US style='tab-interval:.5in'> <div class=Section1>");
    // Relies on the Word parameters being set: with logo variant 2 the body leaves the logo out,
    // and with another value it would appear both here and in the page header.
    text += BuildReportHtml();
    text += BuildWordHeaderFooter(path);
    return text;
}

void CPrintReportDlg::OnSaveWord()
{
    SetOutputParameters(WordOutput());
    QString path;
    if (!ChooseReportFile(path, WordOutput()))
        return;
    ReportOutputRun run(this);
    // The path is needed for the document itself, as its footer text, and not just for writing the
    // file.
    WriteAndOpen(BuildWordDocument(path), path);
}

void CPrintReportDlg::OnChooseLogo()
{
    const QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    if (pictures.isEmpty())
        return;
    FileChoiceRequest request;
    request.mode = FileChoiceRequest::Mode::OpenOne;
    request.nameFilters = QStringList{QStringLiteral("PNG (*.png)"), QStringLiteral("JPEG (*.jpg)"), QStringLiteral("BMP (*.bmp)")};
    request.proposedPath = pictures;
    request.defaultSuffix = QStringLiteral("png");
    const FileChoice choice = ChooseFiles(request, this);
    if (choice.cancelled())
        return;
    // Only the path is stored. LoadLogo reads the image anew for each document, so a file later
    // moved or unreadable gives a report without a logo.
    SetConfigString(QStringLiteral("Settings"), QStringLiteral("ReportLogoFilename"), choice.paths.front());
}
