// The report document that all three outputs share: logo, heading, nameplate table and the
// pictures of the view tab's graphs.
#include "app/setup/report/PrintReportDlg.h"

#include "common/bus/ZEMISend.h"
#include "common/files/ZEMIPaths.h"
#include "common/messages/GraphControlMessages.h"
#include "common/messages/GraphMessages.h"
#include "common/messages/GraphRecords.h"
#include "common/messages/LegendCtrlMessages.h"
#include "common/messages/SweepEditRecords.h"
#include "common/messages/ZemiMessages.h"
#include "common/settings/Gettext.h"
#include "common/ui/KGraphCtrl.h"
#include "common/ui/ViewTabInterface.h"
#include "config/ZemiConfig.h"

#include <QtCore/QBuffer>
#include <QtCore/QHash>
#include <QtCore/QUrl>
#include <QtGui/QPainter>
#include <QtGui/QPicture>

#include <algorithm>

namespace {

QString reportCaption(const char* key)
{
    return ReportHtmlText(ZmTranslate(key));
}

constexpr char kReportHeaderCell[] = "<th style=\"text-align: left; border-style: solid; border-width: thin;width:10%;\">";
constexpr char kReportNotesHeaderCell[]
    = "<th style=\"text-align: left; border-style: solid; border-width: thin;width:10%; vertical-align: top;\">";
constexpr char kReportValueCell[] = "<td style=\"text-align: left; border-style: solid; border-width: thin;\">";
constexpr char kReportNotesValueCell[]
    = "<td style=\"text-align: left; border-style: solid; border-width: thin;\" colspan=\"3\">";

// A caption and its value, the value already HTML text.
struct ReportCell
{
    QString caption;
    QString value;
};

void appendReportCellPair(QString& text, const ReportCell& cell)
{
    text += QLatin1String(kReportHeaderCell) + cell.caption + QLatin1String("</th>") + QLatin1String(kReportValueCell)
        + cell.value + QLatin1String("</td>");
}

using NameplateMap = QHash<QString, QString>;

// The nameplate of the file: each name with the value at its position, a later duplicate
// replacing an earlier one.
NameplateMap nameplateOf(const QString& fileId)
{
    tagNAMEPLATETEXT_DATA request;
    request.fileId = fileId;
    ZEMISendMessage(message::kZemiGetNameplate, &request);
    NameplateMap map;
    const qsizetype count = std::min(request.names.size(), request.values.size());
    for (qsizetype index = 0; index < count; ++index)
        map.insert(request.names[index], request.values[index]);
    return map;
}

QString nameplateValue(const NameplateMap& map, const char* key)
{
    return ReportHtmlText(map.value(QLatin1String(key)));
}

ReportCell nameplateCell(const NameplateMap& map, const char* caption, const char* key)
{
    return {reportCaption(caption), nameplateValue(map, key)};
}

// Three entries joined by hyphens, as the ratings of the three windings read.
QString windingTriple(const NameplateMap& map, const char* prefix)
{
    const QString key = QLatin1String(prefix);
    return ReportHtmlText(map.value(key + u'1')) + u'-' + ReportHtmlText(map.value(key + u'2')) + u'-'
        + ReportHtmlText(map.value(key + u'3'));
}

bool hasAnyWindingValue(const NameplateMap& map, const char* prefix)
{
    const QString key = QLatin1String(prefix);
    return !map.value(key + u'1').isEmpty() || !map.value(key + u'2').isEmpty() || !map.value(key + u'3').isEmpty();
}

// The power ratings in the unit the nameplate was written in: a nameplate kept in kVA has no MVA
// values, and showing the empty MVA row would lose its ratings.
ReportCell powerRatingCell(const NameplateMap& map)
{
    if (!hasAnyWindingValue(map, "MVA") && hasAnyWindingValue(map, "KVA"))
        return {reportCaption("Power rating (kVA):"), windingTriple(map, "KVA")};
    return {reportCaption("Power rating (MVA):"), windingTriple(map, "MVA")};
}

// The logo's size fitted into the logo box, each side truncated.
QSize fittedLogoSize(const QSize& size)
{
    const double scale = std::min(double(CPrintReportDlg::kLogoBoxWidth) / size.width(),
                                  double(CPrintReportDlg::kLogoBoxHeight) / size.height());
    return {static_cast<int>(size.width() * scale), static_cast<int>(size.height() * scale)};
}

QString selectedFileId()
{
    QString fileId;
    ZEMISendMessage(message::kGraphGetSelectedFile, &fileId);
    return fileId;
}

} // namespace

// Text from files and settings as HTML text: the characters HTML reserves and everything outside
// ASCII become character references, so no value can open markup and the document reads the
// same whatever encoding a reader assumes.
QString ReportHtmlText(const QString& text)
{
    QString html;
    html.reserve(text.size());
    for (const char32_t code : text.toUcs4()) {
        switch (code) {
        case U'&': html += QLatin1String("&amp;"); break;
        case U'<': html += QLatin1String("&lt;"); break;
        case U'>': html += QLatin1String("&gt;"); break;
        case U'"': html += QLatin1String("&quot;"); break;
        case U'\'': html += QLatin1String("&#39;"); break;
        default:
            if (code < 0x80)
                html += QChar(static_cast<char16_t>(code));
            else
                html += QStringLiteral("&#%1;").arg(static_cast<quint32>(code));
        }
    }
    return html;
}

QString GetReportLogoFileName()
{
    return GetConfigString(QStringLiteral("Settings"), QStringLiteral("ReportLogoFilename"),
                           ZmGetModulePath() + QStringLiteral("/ReportLogo.jpg"));
}

QImage CPrintReportDlg::LoadLogo()
{
    const QString path = GetReportLogoFileName();
    if (path.isEmpty())
        return QImage();
    return QImage(path);
}

void CPrintReportDlg::AppendLogoImage(QString& text)
{
    const QImage logo = LoadLogo();
    if (logo.isNull() || logo.width() <= 0 || logo.height() <= 0)
        return;
    const QSize shown = fittedLogoSize(logo.size());
    // The path goes in as an encoded file URL: a name holding quotes or angle brackets stays
    // inside the attribute instead of adding markup to a page the converter reads with access to
    // local files.
    const QString source = QUrl::fromLocalFile(GetReportLogoFileName()).toString(QUrl::FullyEncoded);
    text += QStringLiteral("<img width=%1 height=%2 src=\"%3\"></img>")
                .arg(shown.width())
                .arg(shown.height())
                .arg(ReportHtmlText(source));
}

void CPrintReportDlg::AppendGraphPicture(QString& text, const QPicture* picture, int width, int height)
{
    QImage image(std::max(width, 1), std::max(height, 1), QImage::Format_ARGB32);
    image.fill(0);
    if (picture != nullptr) {
        QPainter painter(&image);
        // The graph drew itself within the frame it was asked for (0, 0, request width, request
        // height); the frame is stretched onto the picture's size.
        const QRect frame = picture->boundingRect();
        if (frame.width() > 0 && frame.height() > 0) {
            painter.scale(double(image.width()) / frame.width(), double(image.height()) / frame.height());
            painter.translate(-frame.topLeft());
        }
        painter.drawPicture(0, 0, *picture);
    }
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    const QByteArray base64 = png.toBase64(QByteArray::Base64Encoding | QByteArray::OmitTrailingEquals);
    text += QStringLiteral("<img width=%1 height=%2 src=\"data:image/png;base64,%3\"></img>")
                .arg(image.width())
                .arg(image.height())
                .arg(QLatin1String(base64));
}

void CPrintReportDlg::AppendNameplateTable(QString& text, const QString& fileId)
{
    const NameplateMap map = nameplateOf(fileId);
    const ReportCell rows[][2] = {
        {nameplateCell(map, "Test date:", "TestDate"), nameplateCell(map, "Test time:", "Time")},
        {nameplateCell(map, "Company:", "Company"), nameplateCell(map, "Substation:", "Location")},
        {nameplateCell(map, "Designation:", "Object"), nameplateCell(map, "Manufacturer:", "Manufacturer")},
        {nameplateCell(map, "Serial number:", "SerialNumber"), nameplateCell(map, "Year of manufacturing:", "Year")},
        {nameplateCell(map, "Type:", "ShellCore"), nameplateCell(map, "Vector group:", "WindingConfig")},
        {{reportCaption("Voltage rating (kV):"), windingTriple(map, "KV")}, powerRatingCell(map)},
        {nameplateCell(map, "Impedance:", "Impedance"), nameplateCell(map, "Cooling:", "Cooling")},
        {nameplateCell(map, "OLTC extreme rise position:", "ExtremeRisePos"),
         nameplateCell(map, "OLTC reg. winding out position:", "RegWndOut")},
        {nameplateCell(map, "DETC position:", "NLTCPos"), nameplateCell(map, "Object temperature:", "TopOilTemp")},
        {nameplateCell(map, "Air temperature:", "AmbientTemp"), nameplateCell(map, "Weather:", "Weather")},
    };
    text += QLatin1String("<table width=\"100%\">");
    for (const auto& row : rows) {
        text += QLatin1String("<tr>");
        appendReportCellPair(text, row[0]);
        appendReportCellPair(text, row[1]);
        text += QLatin1String("</tr>");
    }
    text += QLatin1String("<tr>");
    appendReportCellPair(text, nameplateCell(map, "Tested by:", "Tester"));
    text += QLatin1String("</tr>");

    text += QLatin1String("<tr>") + QLatin1String(kReportNotesHeaderCell) + reportCaption("Notes:")
        + QLatin1String("</th>") + QLatin1String(kReportNotesValueCell)
        + nameplateValue(map, "Notes").replace(u'\n', QLatin1String("<BR>")) + QLatin1String("</td>")
        + QLatin1String("</tr>");
    text += QLatin1String("</table>");
}

void CPrintReportDlg::AppendGraphPictures(QString& text)
{
    if (m_viewTab == nullptr)
        return;
    const int count = m_viewTab->GetGraphCount();
    if (count <= 0)
        return;
    const int requestHeight = count <= 1 ? kRequestHeight : kRequestHeight / count;
    for (int index = 0; index < count; ++index) {
        IKGraphCtrl* graph = m_viewTab->GetGraph(index);
        QWidget* window = graph != nullptr ? graph->GetHwnd() : nullptr;
        // A graph without a window leaves its share of the height unused.
        if (window == nullptr)
            continue;
        tagREPORTMETAFILE_DATA request{kRequestWidth, requestHeight, nullptr};
        ZEMISendSingleMessage(window, message::kGraphReportMetaFile, &request);
        text += QLatin1String("<P width=\"100%\">");
        AppendGraphPicture(text, request.picture.get(), m_pictureWidth, m_pictureHeight / count);
        text += QLatin1String("</P>");
    }
}

QString CPrintReportDlg::BuildReportHtml()
{
    const QString title = reportCaption("Report");
    QString text = QLatin1String("<!doctype html><HTML><HEAD><meta content=\"text/html\";charset=\"UTF-8\"/><TITLE>") + title
        + QLatin1String("</TITLE></HEAD><BODY BGCOLOR=\"FFFFFF\">");
    if (m_logoVariant != 2) {
        text += QLatin1String("<td align=\"left\">");
        AppendLogoImage(text);
        text += QLatin1String("</td>");
    }
    text += QLatin1String("<H1>") + title + QLatin1String("</H1>");
    AppendNameplateTable(text, selectedFileId());
    AppendGraphPictures(text);
    text += QLatin1String("</BODY></HTML>");
    return text;
}
