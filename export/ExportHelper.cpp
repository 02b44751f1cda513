/*
 * Collects the points and descriptive texts of the selected test for a file writer and lets the
 * user correct the texts before they are used. GatherTest clears the helper, fills it from the
 * nameplate, then the sweep properties, then the sweep name, and runs the dialog, which writes the
 * edited texts back into the helper on OK. Tables that pair a name or a control with a member
 * pointer drive the clearing, the filling and the dialog, so one field may stand in several of
 * them. TerminalsOfSweepName and ParseDateTime are free functions that work without a helper.
 */
#include "export/ExportHelper.h"

#include "export/SelectedTest.h"

#include "common/bus/ZEMISend.h"
#include "common/settings/Gettext.h"
#include "config/ZemiConfig.h"
#include "platform/ControlIds.h"
#include "platform/Prompt.h"

#include <QtCore/QLocale>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>

#include <algorithm>
#include <utility>

namespace {

// The nameplate entries the helper keeps, by exact name, and where each goes.
struct NameplateText
{
    const char16_t* name;
    QString CExportHelper::*text;
};

// ClearTexts walks this table too, so a field entered here is both filled and emptied between
// tests. The comparison is case-sensitive: "company" would not match.
constexpr NameplateText kNameplateTexts[] = {
    {u"Company", &CExportHelper::m_strCompany},
    {u"Location", &CExportHelper::m_strLocation},
    {u"Manufacturer", &CExportHelper::m_strManufacturer},
    {u"SerialNumber", &CExportHelper::m_strSerialNumber},
    {u"Year", &CExportHelper::m_strYear},
    {u"Reason", &CExportHelper::m_strReason},
    {u"Tester", &CExportHelper::m_strTester},
    {u"Notes", &CExportHelper::m_strNotes},
    {u"LTCPos", &CExportHelper::m_strLTCPos},
    {u"Object", &CExportHelper::m_strObject},
    {u"WindingConfig", &CExportHelper::m_strWindingConfig},
    {u"KV1", &CExportHelper::m_strKV1},
    {u"KV2", &CExportHelper::m_strKV2},
    {u"KV3", &CExportHelper::m_strKV3},
    {u"MVA1", &CExportHelper::m_strMVA1},
    {u"MVA2", &CExportHelper::m_strMVA2},
    {u"MVA3", &CExportHelper::m_strMVA3},
    {u"Impedance", &CExportHelper::m_strImpedance},
    {u"NLTCPos", &CExportHelper::m_strNLTCPos},
    {u"Cooling", &CExportHelper::m_strCooling},
    {u"AmbientTemp", &CExportHelper::m_strAmbientTemp},
    {u"RH", &CExportHelper::m_strRH},
    {u"Weather", &CExportHelper::m_strWeather},
    {u"TopOilTemp", &CExportHelper::m_strTopOilTemp},
    {u"ShellCore", &CExportHelper::m_strShellCore},
};

// The sweep properties that name terminals and the tap, compared without regard to case.
struct PropertyText
{
    const char* name;
    QString CExportHelper::*text;
};

// Each target here is also a row of kDialogLines, and that is how ClearTexts empties it; a target
// outside that table would keep the previous test's text unless it is cleared separately.
constexpr PropertyText kPropertyTexts[] = {
    {"Phase", &CExportHelper::m_strReferenceTerminal},
    {"Reference terminal", &CExportHelper::m_strReferenceTerminal},
    {"Response terminal", &CExportHelper::m_strResponseTerminal},
    {"Shorted terminals", &CExportHelper::m_strShortedTerminals},
    {"Grounded terminal", &CExportHelper::m_strGroundedTerminals},
    {"Tap", &CExportHelper::m_strTapPosition},
};

// The single-line edits of the test dialog, in tab order, with their captions.
struct DialogLine
{
    int id;
    const char* caption;
    QString CExportHelper::*text;
};

// The order ties this table to m_lineEdits: the dialog makes one edit per row and later finds the
// caption and the target field by the same index.
constexpr DialogLine kDialogLines[] = {
    {1479, "Test name", &CExportHelper::m_strTestName},
    {1481, "Date", &CExportHelper::m_strDate},
    {1483, "Time", &CExportHelper::m_strTime},
    {1485, "Transformer manufacturer", &CExportHelper::m_strTransformerManufacturer},
    {1487, "Transformer serial number", &CExportHelper::m_strTransformerSerialNumber},
    {1489, "Test instrument", &CExportHelper::m_strTestInstrument},
    {1491, "Reference terminal", &CExportHelper::m_strReferenceTerminal},
    {1493, "Response terminal", &CExportHelper::m_strResponseTerminal},
    {1495, "Shorted terminals", &CExportHelper::m_strShortedTerminals},
    {1497, "Grounded terminals", &CExportHelper::m_strGroundedTerminals},
    {1499, "Tap position", &CExportHelper::m_strTapPosition},
};

// Returned by reference so that SetExportTestDialogRunner can replace the one kept object, which
// is empty until a runner is set.
ExportTestDialogRunner& InstalledTestDialogRunner()
{
    static ExportTestDialogRunner runner;
    return runner;
}

int RunTestDialog(CExportTestDialog& dialog)
{
    // An installed runner takes the place of the modal dialog, and its return value counts as the
    // dialog's answer: GatherTest's callback accepts only IDOK.
    if (const ExportTestDialogRunner& runner = InstalledTestDialogRunner())
        return runner(dialog);
    return dialog.DoModal();
}

// The text behind the first occurrence of the marker with every blank and bracket removed;
// empty when the marker is not in the text.
QString TerminalsBehind(const QString& name, QLatin1StringView marker)
{
    // The search is case-sensitive. With the marker "[short" the name "H1-H2 [short X1 X2]" leaves
    // " X1 X2]", which becomes "X1X2".
    const qsizetype at = name.indexOf(marker);
    if (at < 0)
        return QString();
    QString rest = name.mid(at + marker.size());
    rest.removeIf([](QChar c) { return c == u' ' || c == u'[' || c == u']'; });
    return rest;
}

// The next token of the text from the position on, as the system's tokenizer reads it: leading
// delimiters are skipped, the token runs to the next delimiter, and the position moves behind
// that delimiter. An empty token when only delimiters are left.
QString NextToken(const QString& text, QChar delimiter, qsizetype& position)
{
    while (position < text.size() && text[position] == delimiter)
        ++position;
    const qsizetype start = position;
    while (position < text.size() && text[position] != delimiter)
        ++position;
    const QString token = text.mid(start, position - start);
    // The position steps over a delimiter only when the token ended at one, so it never passes the
    // end of the text and a further call gives an empty token.
    if (position < text.size())
        ++position;
    return token;
}

// The date formats of the locale, a two-digit year also as four digits, since the files and
// the users write full years where the locale's short form has two.
QStringList LocaleDateFormats(const QLocale& locale)
{
    QStringList formats;
    for (const QLocale::FormatType type : {QLocale::ShortFormat, QLocale::LongFormat}) {
        const QString format = locale.dateFormat(type);
        formats.append(format);
        // "M/d/yy" is followed by "M/d/yyyy". A format that already has four digits also contains
        // "yy", and replacing there would double its year, hence the second test.
        if (format.contains(QLatin1String("yy")) && !format.contains(QLatin1String("yyyy"))) {
            QString fullYear = format;
            formats.append(fullYear.replace(QLatin1String("yy"), QLatin1String("yyyy")));
        }
    }
    formats.removeDuplicates();
    return formats;
}

QStringList TimeFormats(const QLocale& locale)
{
    // A format has to match the whole text: "14:05" fails with "hh:mm:ss" and is read by "hh:mm".
    QStringList formats{QStringLiteral("hh:mm:ss"), QStringLiteral("hh:mm"), locale.timeFormat(QLocale::ShortFormat),
                        locale.timeFormat(QLocale::LongFormat)};
    formats.removeDuplicates();
    return formats;
}

} // namespace

SweepNameTerminals TerminalsOfSweepName(const QString& name)
{
    SweepNameTerminals terminals;
    qsizetype position = 0;
    // For "H1-H2 [short X1]" the first token is "H1" and the position moves to 3; the second runs
    // to the blank and gives "H2". A name without "-" goes whole into the reference and leaves the
    // response empty.
    terminals.reference = NextToken(name, QLatin1Char('-'), position);
    if (!terminals.reference.isEmpty())
        terminals.response = NextToken(name, QLatin1Char(' '), position);
    terminals.shorted = TerminalsBehind(name, QLatin1StringView("[short"));
    terminals.grounded = TerminalsBehind(name, QLatin1StringView("GND"));
    return terminals;
}

bool ParseDateTime(const QString& date, const QString& time, QDateTime& result)
{
    const QString text = date + QLatin1Char(' ') + time;
    const QLocale iso = QLocale::c();
    const QLocale user = GetUserLocale();
    const QStringList timeFormats = TimeFormats(user);
    // Joins one date format with each time format in turn; an invalid QDateTime tells the caller
    // that none of them fits.
    const auto readWith = [&](const QLocale& locale, const QString& dateFormat) {
        for (const QString& timeFormat : timeFormats) {
            const QDateTime read = locale.toDateTime(text, dateFormat + QLatin1Char(' ') + timeFormat);
            if (read.isValid())
                return read;
        }
        return QDateTime();
    };
    // The year-month-day form goes first and with the C locale, so its reading does not hang on
    // the user's date order. The user's formats follow until one fits, so for a text that fits
    // several the earlier one decides.
    QDateTime read = readWith(iso, QStringLiteral("yyyy-MM-dd"));
    for (const QString& dateFormat : LocaleDateFormats(user)) {
        if (read.isValid())
            break;
        read = readWith(user, dateFormat);
    }
    // The result is left untouched when no format fits, as with an empty date or time.
    if (!read.isValid())
        return false;
    // Only the date and the clock reading are kept. A time zone that a long time format may have
    // read is dropped and the pair is taken as local time.
    result = QDateTime(read.date(), read.time(), Qt::LocalTime);
    return result.isValid();
}

void CExportHelper::SetIfEmpty(QString& target, const QString& value)
{
    // Empty means no characters at all; a text of blanks counts as given and stays.
    if (target.isEmpty())
        target = value;
}

void CExportHelper::ClearTexts()
{
    // This has to run before a new filling, because an absent entry leaves its field alone and
    // SetIfEmpty keeps whatever is there. Members outside the two tables are cleared by name.
    for (const DialogLine& line : kDialogLines)
        (this->*line.text).clear();
    m_strComments.clear();
    for (const NameplateText& entry : kNameplateTexts)
        (this->*entry.text).clear();
    m_strSweepDate.clear();
    m_strSweepTime.clear();
    m_strSweepName.clear();
    m_sweepData = CSweepDataList();
}

void CExportHelper::TakeNameplate(const CNameplateList& nameplate)
{
    // Exact names; of two entries of one name the later wins.
    for (const auto& entry : nameplate) {
        for (const NameplateText& known : kNameplateTexts) {
            // An entry with an empty value is taken like any other and can blank an earlier one of
            // the same name.
            if (entry->name == QStringView(known.name))
                this->*known.text = entry->value;
        }
    }
}

void CExportHelper::TakeProperties(const QStringList& names, const QStringList& values)
{
    // Names and values pair by index; a surplus in either list is ignored.
    const qsizetype count = std::min(names.size(), values.size());
    for (qsizetype i = 0; i < count; ++i) {
        for (const PropertyText& known : kPropertyTexts) {
            // The outer loop follows the test's own properties, so their order decides for a field
            // with two names: "Phase" with "A" and then "Reference terminal" with "H1" leaves
            // "H1", the reverse leaves "A".
            if (names[i].compare(QLatin1String(known.name), Qt::CaseInsensitive) == 0)
                this->*known.text = values[i];
        }
    }
}

void CExportHelper::FillFromSweepName()
{
    // These are fallbacks: a terminal already given by a property is kept. The tap position falls
    // back to the nameplate's LTCPos instead of the name, so nameplate, properties and sweep name
    // must be in place before the call.
    const SweepNameTerminals terminals = TerminalsOfSweepName(m_strSweepName);
    SetIfEmpty(m_strReferenceTerminal, terminals.reference);
    SetIfEmpty(m_strResponseTerminal, terminals.response);
    SetIfEmpty(m_strShortedTerminals, terminals.shorted);
    SetIfEmpty(m_strGroundedTerminals, terminals.grounded);
    SetIfEmpty(m_strTapPosition, m_strLTCPos);
}

// The callback in the request fills the helper and shows the dialog, and its answer is true for
// OK. The method itself succeeds only when the read ends as Complete.
bool CExportHelper::GatherTest(const QString& path)
{
    ClearTexts();
    SelectedTestRequest request;
    request.points = true;
    request.info = true;
    request.properties = true;
    request.nameplate = true;
    request.whileOpen = [this](SelectedTest& test) {
        // The points are moved out, so test.points must not be used after this line.
        m_sweepData = std::move(test.points);
        // The user knows the test by the name the legend shows, never by its "$(property)" form.
        m_strSweepName = test.shownName;
        // The nameplate goes first: the transformer's manufacturer and serial number below are
        // copies of its entries, and the tap position may fall back to it.
        TakeNameplate(test.nameplate.list);
        m_strSweepDate = test.info.date;
        m_strSweepTime = test.info.time;
        // The dialog edits these copies; m_strSweepName, m_strSweepDate and m_strSweepTime keep
        // what the test gave.
        m_strTestName = m_strSweepName;
        m_strDate = m_strSweepDate;
        m_strTime = m_strSweepTime;
        m_strTransformerManufacturer = m_strManufacturer;
        m_strTransformerSerialNumber = m_strSerialNumber;
        if (!test.info.serial.isEmpty())
            m_strTestInstrument = QStringLiteral("ZEMI s/n %1").arg(test.info.serial);
        // Properties come before the sweep name, since FillFromSweepName only fills fields that
        // are still empty.
        TakeProperties(test.properties.names, test.properties.values);
        FillFromSweepName();
        // The comments edit takes the notes' line feeds as they are.
        m_strComments = m_strNotes;

        // The edits copy the texts when the dialog is constructed, so a field filled later would
        // not show and OK would overwrite it. If the main window is no QWidget, the cast gives
        // null and the dialog has no parent.
        CExportTestDialog dialog(*this, qobject_cast<QWidget*>(ZEMIGetMainWnd()));
        return RunTestDialog(dialog) == LYTLayoutDialog::IDOK;
    };
    const SelectedTest test = ReadSelectedTest(request);
    ReportSelectedTestStop(test, path);
    // After a stop the points are dropped but texts already gathered stay, so a caller has to go
    // by the return value. The next call clears them.
    if (test.stop != SelectedTestStop::Complete) {
        m_sweepData = CSweepDataList();
        return false;
    }
    return true;
}

CExportTestDialog::CExportTestDialog(CExportHelper& texts, QWidget* parent)
    : LYTLayoutDialog(kTemplateId, parent, QStringLiteral("ExportHelperExport"), true)
    , m_texts(texts)
{
    setWindowTitle(ZmTranslate("Export"));
    for (const DialogLine& line : kDialogLines) {
        // The edits are filled on construction, so an installed runner finds the texts in them
        // even before the dialog is opened.
        auto* edit = new QLineEdit(m_texts.*line.text, this);
        edit->setObjectName(platform::controlName(line.id));
        m_lineEdits.append(edit);
    }
    m_comments = new QPlainTextEdit(this);
    m_comments->setObjectName(platform::controlName(kCommentsId));
    m_comments->setPlainText(m_texts.m_strComments);
    m_ok = new QPushButton(ZmTranslate("OK"), this);
    m_ok->setObjectName(platform::controlName(IDOK));
    m_ok->setDefault(true);
    m_cancel = new QPushButton(ZmTranslate("Cancel"), this);
    m_cancel->setObjectName(platform::controlName(IDCANCEL));
    connect(m_ok, &QPushButton::clicked, this, &CExportTestDialog::accept);
    connect(m_cancel, &QPushButton::clicked, this, &CExportTestDialog::reject);
}

bool CExportTestDialog::OnInitDialog()
{
    LYTLayoutDialog::OnInitDialog();
    constexpr int kCaptionWidth = 170;
    CPane root = CreateRoot(lyt::VERTICAL, 10, 6);
    for (qsizetype i = 0; i < m_lineEdits.size(); ++i) {
        QLineEdit* edit = m_lineEdits[i];
        auto* caption = new QLabel(ZmTranslate(kDialogLines[i].caption), this);
        // The buddy lets a mnemonic in the translated caption move the focus to its edit.
        caption->setBuddy(edit);
        root << (pane(lyt::HORIZONTAL, lyt::FIXED_HEIGHT, 0, 6)
                 << item(caption, lyt::NORESIZE, kCaptionWidth, edit->sizeHint().height())
                 << item(edit, lyt::FIXED_HEIGHT, 320, lyt::kSizeOfControl, 120));
    }
    auto* commentsCaption = new QLabel(ZmTranslate("Comments"), this);
    commentsCaption->setBuddy(m_comments);
    root << (pane(lyt::HORIZONTAL, lyt::GREEDY, 0, 6)
             << (pane(lyt::VERTICAL, lyt::FIXED_WIDTH, 0, 0)
                 << item(commentsCaption, lyt::NORESIZE, kCaptionWidth, commentsCaption->sizeHint().height())
                 << itemGrowing(lyt::VERTICAL))
             << item(m_comments, lyt::GREEDY, 320, 90, 120, 60))
         << (pane(lyt::HORIZONTAL, lyt::FIXED_HEIGHT, 0, 6) << itemGrowing(lyt::HORIZONTAL)
                                                            << item(m_ok, lyt::NORESIZE, 88, m_ok->sizeHint().height())
                                                            << item(m_cancel, lyt::NORESIZE, 88, m_cancel->sizeHint().height()));
    UpdateLayout();
    // Without a kept placement the dialog opens wide enough to read the texts whole.
    if (!StoredPlacement(GetLayoutName()))
        resize(std::max(width(), 540), std::max(height(), 520));
    return true;
}

void CExportTestDialog::OnOK()
{
    // Each text goes back to the field it came from, before the base class ends the dialog, so the
    // helper is up to date when RunTestDialog returns. Cancel is wired to reject and leaves the
    // gathered texts as they were.
    for (qsizetype i = 0; i < m_lineEdits.size(); ++i) {
        if (m_lineEdits[i])
            m_texts.*kDialogLines[i].text = m_lineEdits[i]->text();
    }
    if (m_comments)
        m_texts.m_strComments = m_comments->toPlainText();
    LYTLayoutDialog::OnOK();
}

ExportTestDialogRunner SetExportTestDialogRunner(ExportTestDialogRunner runner)
{
    // The runner set before is handed back so that the caller can restore it later; setting an
    // empty one brings the modal dialog back.
    return std::exchange(InstalledTestDialogRunner(), std::move(runner));
}
