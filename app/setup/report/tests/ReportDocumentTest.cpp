// The report document: the nameplate table of the selected file, the logo and the pictures of
// the view tab's graphs.
#include "app/setup/report/tests/ReportFixture.h"

#include "common/files/ZEMIPaths.h"
#include "testing/Screenshots.h"

#include <QtCore/QRegularExpression>
#include <QtGui/QImage>

namespace report_test {
namespace {

// The value goes in exactly as given, so callers pass the escaped form: a nameplate text "A & B"
// is expected as "A &amp; B". Both tags are part of the result, so a match also proves that the
// cell holds nothing before or after the value.
QString nameplatePair(const QString& caption, const QString& value)
{
    return QStringLiteral("<th style=\"text-align: left; border-style: solid; border-width: thin;width:10%;\">")
        + caption + QStringLiteral("</th><td style=\"text-align: left; border-style: solid; border-width: thin;\">")
        + value + QStringLiteral("</td>");
}

// The caption and value of the power row in a document.
QString powerRowOf(const QString& document)
{
    // The attributes of the value cell are skipped and the value ends at the next tag, so styling
    // may change without breaking the power tests. Caption and value are joined by one blank,
    // giving for example "Power rating (MVA): 40-30-10". A missing row yields a readable
    // placeholder, which then shows up in the failed comparison.
    static const QRegularExpression row(QStringLiteral("(Power rating \\([kM]VA\\):)</th><td[^>]*>([^<]*)</td>"));
    const QRegularExpressionMatch match = row.match(document);
    return match.hasMatch() ? match.captured(1) + u' ' + match.captured(2) : QStringLiteral("<no power row>");
}

// The embedded pictures: their sizes and their PNG data.
struct EmbeddedPicture
{
    int width = 0;
    int height = 0;
    QString base64;
};

// Matches just images inside a full-width paragraph, which is how graph pictures are embedded. The
// logo stands in a table cell and is therefore not counted. The list keeps the order of the
// document, so an index here corresponds to the order of the drawn graphs.
QList<EmbeddedPicture> picturesOf(const QString& document)
{
    static const QRegularExpression picture(
        QStringLiteral("<P width=\"100%\"><img width=(\\d+) height=(\\d+) src=\"data:image/png;base64,([^\"]*)\"></img></P>"));
    QList<EmbeddedPicture> pictures;
    for (const QRegularExpressionMatch& match : picture.globalMatch(document))
        pictures.append({match.captured(1).toInt(), match.captured(2).toInt(), match.captured(3)});
    return pictures;
}

// Counts opaque, pure red pixels. The colour bits and the alpha are compared separately, and
// blended shades at the edge of a smoothed curve do not count.
int redPixels(const QImage& image)
{
    int red = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            red += (image.pixel(x, y) & 0xFFFFFFu) == 0xFF0000u && qAlpha(image.pixel(x, y)) == 255 ? 1 : 0;
    return red;
}

// The dialog is a member, so it is constructed after the fixture's configuration and resources but
// before SetUp attaches the helpers and the legend to the bus. One dialog serves the whole test,
// so whatever is set on it stays until it is set again.
class ReportDocumentTest : public ReportFixture
{
protected:
    // Output and tab are both set on each call, so nothing carries over from the previous
    // document: leaving out the tab clears an earlier one. The output parameters decide the
    // picture size and whether the logo stands at the top.
    QString documentFor(const tagREPORT_OUTPUT& output, IBaseTab* tab = nullptr)
    {
        dialog.SetOutputParameters(output);
        dialog.SetViewTab(tab);
        return dialog.BuildReportHtml();
    }

    // Starting from an empty text, the result is the image element alone, or still empty when no
    // logo could be read.
    QString logoElement()
    {
        QString text;
        dialog.AppendLogoImage(text);
        return text;
    }

    // The setting takes effect with the next element or document built, which lets a loop change
    // the logo while it keeps using the same dialog.
    void setLogo(const QString& path)
    {
        SetConfigString(QStringLiteral("Settings"), QStringLiteral("ReportLogoFilename"), path);
    }

    // The format is PNG whatever the extension of the name, and an existing file of that name is
    // replaced. A failed save is recorded as a test failure, but the path is returned all the
    // same.
    QString writeLogo(const QString& name, const QSize& size)
    {
        QImage image(size, QImage::Format_RGB32);
        image.fill(Qt::blue);
        const QString path = pathIn(name);
        EXPECT_TRUE(image.save(path, "PNG"));
        return path;
    }

    CPrintReportDlg dialog;
};

TEST_F(ReportDocumentTest, DocumentCarriesTheSelectedFilesNameplateAsText)
{
    // An empty setting switches the logo off. Without it the default path in the program folder
    // would apply, and a picture lying there would change the expected text.
    setLogo(QString());
    openNameplate({{"TestDate", "2024-05-01"}, {"Time", "14:05:33"}, {"Company", "A & B"}, {"Location", "<Sub>"},
                   {"KV1", "220"}, {"KV2", "110"}, {"KV3", "10"}, {"MVA1", "40"}, {"MVA2", "30"}, {"MVA3", "10"},
                   {"Notes", "l1\nl2"}});

    // The whole document is compared, so a single changed blank or attribute fails here. Fields
    // without a nameplate entry keep their row with an empty cell. The three voltages are joined
    // by hyphens, 220, 110 and 10 giving "220-110-10", and the line break in the notes becomes a
    // BR element in a cell spanning three columns.
    const QString expected
        = QStringLiteral("<!doctype html><HTML><HEAD><meta content=\"text/html\";charset=\"UTF-8\"/>"
                         "<TITLE>Report</TITLE></HEAD><BODY BGCOLOR=\"FFFFFF\"><td align=\"left\"></td>"
                         "<H1>Report</H1><table width=\"100%\">")
        + QStringLiteral("<tr>") + nameplatePair("Test date:", "2024-05-01") + nameplatePair("Test time:", "14:05:33")
        + QStringLiteral("</tr><tr>") + nameplatePair("Company:", "A &amp; B") + nameplatePair("Substation:", "&lt;Sub&gt;")
        + QStringLiteral("</tr><tr>") + nameplatePair("Designation:", "") + nameplatePair("Manufacturer:", "")
        + QStringLiteral("</tr><tr>") + nameplatePair("Serial number:", "") + nameplatePair("Year of manufacturing:", "")
        + QStringLiteral("</tr><tr>") + nameplatePair("Type:", "") + nameplatePair("Vector group:", "")
        + QStringLiteral("</tr><tr>") + nameplatePair("Voltage rating (kV):", "220-110-10")
        + nameplatePair("Power rating (MVA):", "40-30-10") + QStringLiteral("</tr><tr>")
        + nameplatePair("Impedance:", "") + nameplatePair("Cooling:", "") + QStringLiteral("</tr><tr>")
        + nameplatePair("OLTC extreme rise position:", "") + nameplatePair("OLTC reg. winding out position:", "")
        + QStringLiteral("</tr><tr>") + nameplatePair("DETC position:", "") + nameplatePair("Object temperature:", "")
        + QStringLiteral("</tr><tr>") + nameplatePair("Air temperature:", "") + nameplatePair("Weather:", "")
        + QStringLiteral("</tr><tr>") + nameplatePair("Tested by:", "") + QStringLiteral("</tr>")
        + QStringLiteral("<tr><th style=\"text-align: left; border-style: solid; border-width: thin;width:10%; "
                         "vertical-align: top;\">Notes:</th><td style=\"text-align: left; border-style: solid; "
                         "border-width: thin;\" colspan=\"3\">l1<BR>l2</td></tr></table></BODY></HTML>");
    EXPECT_EQ(documentFor(CPrintReportDlg::HtmlOutput()), expected);
}

TEST_F(ReportDocumentTest, PowerRowShowsTheUnitTheNameplateWasWrittenIn)
{
    struct Case
    {
        const char* name;
        QList<QPair<QString, QString>> entries;
        const char* row;
    };
    // MVA entries win when one of them has text, kVA is used when only kVA entries do, and MVA is
    // the fallback when neither has. Empty windings keep their place between the hyphens: kVA
    // values 100, none and 20 give "100--20", and a lone 40 gives "40--".
    const Case cases[] = {
        {"MVA", {{"MVA1", "40"}, {"MVA2", "30"}, {"MVA3", "10"}}, "Power rating (MVA): 40-30-10"},
        {"kVA", {{"KVA1", "100"}, {"KVA2", "80"}, {"KVA3", "20"}}, "Power rating (kVA): 100-80-20"},
        {"kVA beside empty MVA entries", {{"MVA1", ""}, {"KVA1", "100"}, {"KVA3", "20"}}, "Power rating (kVA): 100--20"},
        {"both", {{"MVA1", "40"}, {"KVA1", "100"}}, "Power rating (MVA): 40--"},
        {"neither", {{"Company", "C"}}, "Power rating (MVA): --"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        openNameplate(c.entries);
        EXPECT_EQ(powerRowOf(documentFor(CPrintReportDlg::HtmlOutput())), QString::fromUtf8(c.row));
        // openNameplate writes to the same path each time, so the previous case's file is closed
        // before the next one is written and opened.
        legend.closeAllFiles();
    }
}

TEST_F(ReportDocumentTest, NameplateValuesNeverBecomeMarkup)
{
    struct Case
    {
        const char* value;
        const char* shown;
    };
    // Characters outside ASCII become decimal references: ü is U+00FC, so 252. The clef U+1D11E
    // takes two UTF-16 units but must give the single reference 119070, not one for each half. The
    // text "&amp;" is escaped once more, because nameplate text is never taken as already being
    // markup.
    const Case cases[] = {
        {"<b>bold</b>", "&lt;b&gt;bold&lt;/b&gt;"},
        {"Smith & \"Sons\" 'Ltd'", "Smith &amp; &quot;Sons&quot; &#39;Ltd&#39;"},
        {"Müller Überlandwerk", "M&#252;ller &#220;berlandwerk"},
        {"Ω 𝄞", "&#937; &#119070;"},
        {"&amp;", "&amp;amp;"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        openNameplate({{"Company", QString::fromUtf8(c.value)}});
        EXPECT_TRUE(documentFor(CPrintReportDlg::HtmlOutput()).contains(nameplatePair("Company:", QString::fromUtf8(c.shown))));
        legend.closeAllFiles();
    }
}

TEST_F(ReportDocumentTest, LaterDuplicateNamesWinAndNotesKeepTheirLines)
{
    // The duplicate has another entry between its two values, so the later one must win by name
    // and not by being adjacent. The notes hold a tag and an empty line to test escaping together
    // with line breaks.
    openNameplate({{"Company", "First"}, {"Tester", "T"}, {"Company", "Second"}, {"Notes", "a\n<b>\n\nc"}});
    const QString document = documentFor(CPrintReportDlg::HtmlOutput());
    EXPECT_TRUE(document.contains(nameplatePair("Company:", "Second")));
    EXPECT_FALSE(document.contains(QStringLiteral("First")));
    EXPECT_TRUE(document.contains(nameplatePair("Tested by:", "T")));
    // The tag from the notes is escaped while the inserted BR elements are not, so escaping has to
    // come before the line breaks are replaced. The empty line gives two BR elements in a row.
    EXPECT_TRUE(document.contains(QStringLiteral("colspan=\"3\">a<BR>&lt;b&gt;<BR><BR>c</td>")));
}

TEST_F(ReportDocumentTest, WithoutASelectedFileTheTableHasEmptyValues)
{
    // No file has been opened, so the legend has no selection to offer. The table must still be
    // complete: three empty power values joined by hyphens leave "--", with MVA as the unit.
    const QString document = documentFor(CPrintReportDlg::HtmlOutput());
    EXPECT_TRUE(document.contains(nameplatePair("Test date:", "") + nameplatePair("Test time:", "")));
    EXPECT_TRUE(document.contains(nameplatePair("Power rating (MVA):", "--")));
    EXPECT_TRUE(document.endsWith(QStringLiteral("colspan=\"3\"></td></tr></table></BODY></HTML>")));
}

TEST_F(ReportDocumentTest, LogoIsFittedIntoItsBoxWithItsAspectKept)
{
    struct Case
    {
        QSize size;
        const char* shown;
    };
    // The box is 192 by 40 and the smaller scale wins. For 400 by 100 the scales are 0.48 and 0.4,
    // giving 160 by 40. Small logos are enlarged: 100 by 10 grows by 1.92 to 192 by 19.2, written
    // as 19. A very narrow logo may end with width 0 and still gets its element.
    const Case cases[] = {
        {{400, 100}, "width=160 height=40"},
        {{100, 10}, "width=192 height=19"},
        {{50, 50}, "width=40 height=40"},
        {{192, 40}, "width=192 height=40"},
        {{1, 1000}, "width=0 height=40"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown);
        // The same file name is used for each size, so the dialog has to read the picture anew
        // each time instead of keeping the first one's measurements.
        const QString path = writeLogo(QStringLiteral("logo.png"), c.size);
        setLogo(path);
        EXPECT_EQ(logoElement(), QStringLiteral("<img %1 src=\"file://%2\"></img>").arg(QLatin1String(c.shown), path));
    }
}

TEST_F(ReportDocumentTest, LogoPathStaysInsideItsAttribute)
{
    struct Case
    {
        const char* name;
        const char* source;
    };
    // Two encodings are at work. Blanks, quotes, angle brackets and non-ASCII letters are
    // percent-encoded, the letters as UTF-8 bytes, so ö becomes %C3%B6. The ampersand is legal in
    // a URL path and stays there, but is then escaped for the HTML attribute.
    const Case cases[] = {
        {"my logo<1>.png", "/my%20logo%3C1%3E.png"},
        {"q\"><script>.png", "/q%22%3E%3Cscript%3E.png"},
        {"a&b.png", "/a&amp;b.png"},
        {"Größe.png", "/Gr%C3%B6%C3%9Fe.png"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A 40 by 40 logo fits the box height exactly, so the size is the same in each case and
        // just the source differs.
        setLogo(writeLogo(QString::fromUtf8(c.name), QSize(40, 40)));
        EXPECT_EQ(logoElement(), QStringLiteral("<img width=40 height=40 src=\"file://%1%2\"></img>")
                                     .arg(folder(), QString::fromUtf8(c.source)));
    }
}

TEST_F(ReportDocumentTest, UnreadableLogosGiveNoLogoAndNoMessage)
{
    QFile text(pathIn(QStringLiteral("l.png")));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("not a picture");
    text.close();
    QFile empty(pathIn(QStringLiteral("empty.jpg")));
    ASSERT_TRUE(empty.open(QIODevice::WriteOnly));
    empty.close();

    // The ways a logo can fail: no path, text under a picture's extension, a file of zero bytes, a
    // file that does not exist, and a folder in place of a file.
    const QString logos[] = {QString(), pathIn(QStringLiteral("l.png")), pathIn(QStringLiteral("empty.jpg")),
                             pathIn(QStringLiteral("missing.png")), folder()};
    for (const QString& logo : logos) {
        SCOPED_TRACE(logo.toStdString());
        setLogo(logo);
        EXPECT_TRUE(logoElement().isEmpty());
        // documentFor sets no tab here, so an image element in the document could only come from
        // the logo.
        EXPECT_FALSE(documentFor(CPrintReportDlg::HtmlOutput()).contains(QStringLiteral("<img")));
    }
    EXPECT_TRUE(prompts->asked().isEmpty());
}

TEST_F(ReportDocumentTest, LogoDefaultsToTheProgramFolder)
{
    EXPECT_EQ(GetReportLogoFileName(), ZmGetModulePath() + QStringLiteral("/ReportLogo.jpg"));
}

TEST_F(ReportDocumentTest, LogoStandsAtTheTopExceptForTheWordDocument)
{
    setLogo(writeLogo(QStringLiteral("logo.png"), QSize(400, 100)));
    // The element is taken from the dialog itself, so this test checks where the logo stands and
    // leaves its size and source to the tests above.
    const QString logo = QStringLiteral("<td align=\"left\">") + logoElement() + QStringLiteral("</td><H1>");
    EXPECT_TRUE(documentFor(CPrintReportDlg::HtmlOutput()).contains(logo));
    EXPECT_TRUE(documentFor(CPrintReportDlg::PdfOutput()).contains(logo));
    const QString word = documentFor(CPrintReportDlg::WordOutput());
    EXPECT_FALSE(word.contains(QStringLiteral("<img")));
    // For the Word output the logo cell is left out altogether, not just emptied: the heading
    // follows the body tag directly.
    EXPECT_TRUE(word.contains(QStringLiteral("<BODY BGCOLOR=\"FFFFFF\"><H1>")));
}

TEST_F(ReportDocumentTest, EveryGraphOfTheTabIsEmbeddedAsARedPicture)
{
    CCustomTab& tab = graphTab(3);
    const QString document = documentFor(CPrintReportDlg::HtmlOutput(), &tab);
    const QList<EmbeddedPicture> pictures = picturesOf(document);
    // An assertion rather than an expectation, because the first picture is accessed by index
    // further down.
    ASSERT_EQ(pictures.size(), 3);
    for (const EmbeddedPicture& picture : pictures) {
        EXPECT_EQ(picture.width, 669);
        // The HTML picture height of 428 is divided among three graphs: 428 / 3 is 142.67, cut to
        // 142.
        EXPECT_EQ(picture.height, 142);
        // The data is written without padding and without line breaks. QByteArray::fromBase64
        // accepts the missing padding, so decoding below works as it is.
        EXPECT_FALSE(picture.base64.contains(u'='));
        EXPECT_FALSE(picture.base64.contains(u'\n'));
        const QByteArray png = QByteArray::fromBase64(picture.base64.toLatin1());
        EXPECT_TRUE(png.startsWith("\x89PNG"));
        const QImage image = QImage::fromData(png, "PNG");
        EXPECT_EQ(image.size(), QSize(669, 142));
        EXPECT_GT(redPixels(image), 0);
    }
    testing_kit::saveScreenshot(QImage::fromData(QByteArray::fromBase64(pictures[0].base64.toLatin1()), "PNG"),
                                QStringLiteral("report-graph-picture"));
    EXPECT_TRUE(document.endsWith(QStringLiteral("</img></P></BODY></HTML>")));
}

TEST_F(ReportDocumentTest, GraphsAreAskedAtTheirShareOfTheHeightAndEmbeddedAtTheOutputsSize)
{
    struct Case
    {
        const char* name;
        int graphs;
        const tagREPORT_OUTPUT* output;
        QSize requested;
        QSize embedded;
    };
    // Two heights are divided by the number of graphs, each rounded down. The request starts from
    // 800 by 600, so seven graphs are asked for 600 / 7 = 85. The embedded size starts from the
    // output's own: 428 high for HTML and PDF, 400 for Word, so three graphs get 142 or 133 and
    // seven in Word get 57.
    const Case cases[] = {
        {"one graph, HTML", 1, &CPrintReportDlg::HtmlOutput(), {800, 600}, {669, 428}},
        {"three graphs, HTML", 3, &CPrintReportDlg::HtmlOutput(), {800, 200}, {669, 142}},
        {"three graphs, PDF", 3, &CPrintReportDlg::PdfOutput(), {800, 200}, {669, 142}},
        {"three graphs, Word", 3, &CPrintReportDlg::WordOutput(), {800, 200}, {550, 133}},
        {"seven graphs, Word", 7, &CPrintReportDlg::WordOutput(), {800, 85}, {550, 57}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The graphs are held by pointer so that their addresses stay valid while the vector
        // grows; the rig and the tab both keep plain pointers to them.
        std::vector<std::unique_ptr<RecordingGraph>> graphs;
        ListedGraphsTab tab;
        for (int index = 0; index < c.graphs; ++index) {
            graphs.push_back(std::make_unique<RecordingGraph>());
            ASSERT_TRUE(rig.attach(*graphs.back()));
            tab.graphs.push_back(graphs.back().get());
        }
        const QList<EmbeddedPicture> pictures = picturesOf(documentFor(*c.output, &tab));
        ASSERT_EQ(pictures.size(), c.graphs);
        for (int index = 0; index < c.graphs; ++index) {
            // Comparing the whole list also proves that each graph is asked exactly once per
            // document.
            EXPECT_EQ(graphs[static_cast<size_t>(index)]->requests, QList<QSize>{c.requested});
            EXPECT_EQ(QSize(pictures[index].width, pictures[index].height), c.embedded);
            const QImage image = QImage::fromData(QByteArray::fromBase64(pictures[index].base64.toLatin1()), "PNG");
            // The frame the graph drew in fills the whole picture.
            EXPECT_EQ(redPixels(image), c.embedded.width() * c.embedded.height());
        }
    }
}

TEST_F(ReportDocumentTest, TabsWithoutDrawableGraphsGiveNoPictures)
{
    RecordingGraph first;
    RecordingGraph windowless(false);
    RecordingGraph third;
    ASSERT_TRUE(rig.attach(first));
    ASSERT_TRUE(rig.attach(third));
    ListedGraphsTab withGaps;
    // Four entries, of which two can be drawn: one is null and one has no window to send the
    // request to.
    withGaps.graphs = {&first, nullptr, &windowless, &third};
    const QList<EmbeddedPicture> pictures = picturesOf(documentFor(CPrintReportDlg::HtmlOutput(), &withGaps));
    // The missing graphs leave their share of the height unused.
    ASSERT_EQ(pictures.size(), 2);
    // The share is taken from the count the tab reports, gaps included: 600 / 4 = 150 requested
    // and 428 / 4 = 107 embedded, although two pictures appear.
    EXPECT_EQ(first.requests, QList<QSize>{QSize(800, 150)});
    EXPECT_EQ(pictures[1].height, 107);
    EXPECT_TRUE(windowless.requests.isEmpty());

    ListedGraphsTab analyzerTab;
    // A tab that reports no graphs and no tab at all must both leave the document without a
    // picture paragraph.
    EXPECT_FALSE(documentFor(CPrintReportDlg::HtmlOutput(), &analyzerTab).contains(QStringLiteral("<P")));
    EXPECT_FALSE(documentFor(CPrintReportDlg::HtmlOutput(), nullptr).contains(QStringLiteral("<P")));
}

TEST_F(ReportDocumentTest, GraphWithoutAnswerGivesAnEmptyPicture)
{
    QString text;
    // A null picture stands for a graph that did not answer the request.
    CPrintReportDlg::AppendGraphPicture(text, nullptr, 20, 10);
    static const QRegularExpression element(QStringLiteral("^<img width=20 height=10 src=\"data:image/png;base64,([A-Za-z0-9+/]+)\"></img>$"));
    const QRegularExpressionMatch match = element.match(text);
    ASSERT_TRUE(match.hasMatch()) << text.toStdString();
    const QImage image = QImage::fromData(QByteArray::fromBase64(match.captured(1).toLatin1()), "PNG");
    ASSERT_EQ(image.size(), QSize(20, 10));
    // Zero means fully transparent, so the image keeps its requested size but nothing has been
    // painted on it.
    EXPECT_EQ(image.pixel(10, 5), 0u);
}

} // namespace
} // namespace report_test
