#pragma once

#include "platform/controls/dialogs/LayoutDialog.h"

#include <QtCore/QString>
#include <QtGui/QImage>

class IBaseTab;
class QPicture;
class QPushButton;

// Text from files and settings as HTML text: the characters HTML reserves and everything outside
// ASCII become character references.
QString ReportHtmlText(const QString& text);

// The report logo's path: "Settings"/"ReportLogoFilename", by default "ReportLogo.jpg" in the
// program folder.
QString GetReportLogoFileName();

// Writes the text as a UTF-16 little-endian file with its byte-order mark (FF FE) and no
// terminating zero, whole: into a temporary file beside the target that then replaces it, so an
// existing report is never left half overwritten. False when it could not be written.
bool WriteUnicodeFile(const QString& text, const QString& path);

// The HTML-to-PDF converter: the program folder's "wkhtmltopdf" when it is there, else the one
// the system's package installs, unless a path was set (an empty path restores that).
QString GetReportConverterPath();
void SetReportConverterPath(const QString& path);

// What one output of the report dialog asks of the document and of the save dialog.
struct tagREPORT_OUTPUT
{
    int pictureWidth = 800;
    int pictureHeight = 600;
    // 0 or 1: the logo heads the document; 2: no logo in it (the Word output puts it in the page
    // header instead).
    int logoVariant = 0;
    // The save dialog's filter, e.g. "HTML files (*.html)", and the extension a typed name gets.
    QString filter;
    QString suffix;
};

// The report of the active view: logo, heading, the nameplate of the file selected in the legend
// and one picture per graph of the view tab, written as HTML, converted to PDF or written as a
// Word document, each opened once it is finished. The dialog stays open after an output.
class CPrintReportDlg : public LYTLayoutDialog
{
public:
    static constexpr int kTemplateId = 1470;
    static constexpr int kDialogIcon = 214;
    static constexpr int kSaveHtmlButton = 1493;
    static constexpr int kSavePdfButton = 1492;
    static constexpr int kSaveWordButton = 1494;
    static constexpr int kChooseLogoButton = 1495;
    // The size every graph is drawn at before it is scaled into the document.
    static constexpr int kRequestWidth = 800;
    static constexpr int kRequestHeight = 600;
    // The box the logo is fitted into, its aspect ratio kept.
    static constexpr int kLogoBoxWidth = 192;
    static constexpr int kLogoBoxHeight = 40;
    // The converter gets this long before it is ended and the output reported as failed, and the
    // finished PDF this long to settle before it is opened (both before scaling).
    static constexpr int kConverterTimeoutMs = 120000;
    static constexpr int kSettlePauseMs = 1500;

    static const tagREPORT_OUTPUT& HtmlOutput();
    static const tagREPORT_OUTPUT& PdfOutput();
    static const tagREPORT_OUTPUT& WordOutput();

    explicit CPrintReportDlg(QWidget* parent = nullptr);
    ~CPrintReportDlg() override;

    // The tab whose graphs are drawn; null for none. The tab is the caller's and must outlive
    // the dialog (the main window lends its active page while the dialog runs).
    void SetViewTab(IBaseTab* tab) { m_viewTab = tab; }
    // The picture sizes and logo place of the next document.
    void SetOutputParameters(const tagREPORT_OUTPUT& output);
    int GetPictureWidth() const { return m_pictureWidth; }
    int GetPictureHeight() const { return m_pictureHeight; }
    int GetLogoVariant() const { return m_logoVariant; }

    // The button handlers: each output asks for its file, then works behind the wait cursor.
    void OnSaveHtml();
    void OnSavePdf();
    void OnSaveWord();
    void OnChooseLogo();

    // The report document with the current parameters.
    QString BuildReportHtml();
    // The nameplate table of the open file (empty values when the id names no file).
    void AppendNameplateTable(QString& text, const QString& fileId);
    // The logo's image element; nothing when there is no readable logo.
    void AppendLogoImage(QString& text);
    // The picture drawn stretched into a transparent image of the size, embedded as PNG data.
    static void AppendGraphPicture(QString& text, const QPicture* picture, int width, int height);
    // The logo file's image; a null image when there is none or it cannot be read.
    static QImage LoadLogo();

    // The Word document around the report document, its footer naming the path.
    QString BuildWordDocument(const QString& path);
    // The Word document's page footer (the footer text, page number / page count) and page
    // header (the logo, today's date).
    QString BuildWordHeaderFooter(const QString& footer);

    // The target file of an output through the save dialog; false when none was chosen.
    bool ChooseReportFile(QString& path, const tagREPORT_OUTPUT& output);
    // The report document in a new file of the temporary folder; its path, empty when it could
    // not be written.
    QString WriteTempHtml();

protected:
    bool OnInitDialog() override;
    void OnOK() override;

private:
    void AppendGraphPictures(QString& text);
    // Runs the converter on the temporary file; true when it ended well and the PDF is there.
    bool ConvertToPdf(const QString& htmlPath, const QString& pdfPath);
    // Writes the text to the path and opens it, or tells the user that it could not be written.
    void WriteAndOpen(const QString& text, const QString& path);
    void ReportWriteFailure(const QString& path);

    IBaseTab* m_viewTab = nullptr;
    int m_pictureWidth = kRequestWidth;
    int m_pictureHeight = kRequestHeight;
    int m_logoVariant = 0;
    QPushButton* const m_saveHtml;
    QPushButton* const m_savePdf;
    QPushButton* const m_saveWord;
    QPushButton* const m_chooseLogo;
    QPushButton* const m_ok;
};
