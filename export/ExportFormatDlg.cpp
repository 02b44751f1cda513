/*
 * Lets the user pick the column and decimal separators of a table export and shows at once what
 * the table will look like. Opening the dialog loads the stored choice into the radios and the
 * edit. From then on a click or a typed character runs ReadSeparators, which turns the controls
 * into two texts and settles a clash, and then UpdatePreview, which formats sample curves with
 * them. That order matters, since the preview uses the two kept texts and does not look at the
 * radios. OK copies the texts to the exporter and writes the choice to the configuration.
 */
#include "export/ExportFormatDlg.h"

#include "export/BasicExport.h"

#include "common/settings/Gettext.h"
#include "config/ZemiConfig.h"
#include "platform/ControlIds.h"

#include <QtCore/QLocale>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>

#include <algorithm>
#include <cstdint>

namespace {

// Both separator entries hold the number of a radio, not a character; only ColumnSepOther holds
// text as typed.
const QString kSeparatorSection = QStringLiteral("Export");
const QString kColumnSeparatorKey = QStringLiteral("ColumnSep");
const QString kDecimalSeparatorKey = QStringLiteral("DecimalSep");
const QString kOtherSeparatorKey = QStringLiteral("ColumnSepOther");

// The column radios in the order of their stored numbers "0" to "3", and the decimal radios in
// the order of "0" to "2".
constexpr int kColumnSeparatorRadios[] = {CExportFormatDlg::kColumnComma, CExportFormatDlg::kColumnSemicolon,
                                 CExportFormatDlg::kColumnTab, CExportFormatDlg::kColumnOther};
// A radio's position is the number SaveSettings stores, and SelectStoredChoice compares with the
// same numbers by hand, so reordering changes the meaning of configurations already written.
// kDecimalPoint stands second and is stored as "1".
constexpr int kDecimalSeparatorRadios[] = {CExportFormatDlg::kDecimalComma, CExportFormatDlg::kDecimalPoint,
                                  CExportFormatDlg::kDecimalSystem};

// Splits the radios into their two groups: an id that is not found here is taken for a decimal
// radio, so a new column radio has to be entered in kColumnSeparatorRadios.
bool IsColumnSeparatorRadio(int id)
{
    return std::find(std::begin(kColumnSeparatorRadios), std::end(kColumnSeparatorRadios), id) != std::end(kColumnSeparatorRadios);
}

// The preview's numbers: the linear congruential generator of the C library on the system the
// dialog comes from (integers 0 to 32767), kept apart from the process-wide rand so that the
// preview never disturbs nor depends on another user of it.
class PreviewRandom
{
public:
    explicit PreviewRandom(std::uint32_t seed) : m_state(seed) {}
    int Next()
    {
        // The generator relies on the unsigned 32-bit state wrapping around on overflow. Seed 1000
        // gives the state 216544011, whose bits 16 to 30 are 3304, the first number returned.
        m_state = m_state * 214013u + 2531011u;
        return int((m_state >> 16) & 0x7fffu);
    }

private:
    std::uint32_t m_state;
};

constexpr int kPreviewSampleCurves = 3;
constexpr int kPreviewSamplePoints = 20;
constexpr std::uint32_t kPreviewSampleSeed = 1000;
// Next gives at most 32767, so the factors keep the frequencies below about 1089.5 and the values
// below about 2443.2.
constexpr float kPreviewFrequencyStep = 0.03325f;
constexpr float kPreviewValueStep = 0.07456f;

} // namespace

QString SystemDecimalCharacter()
{
    const QString point = GetUserLocale().decimalPoint();
    // The size counts UTF-16 units; a locale whose decimal mark needs more than one gets the
    // point.
    return point.size() == 1 ? point : QStringLiteral(".");
}

tagCURVEDATA_LIST CExportFormatDlg::PreviewSamples()
{
    tagCURVEDATA_LIST samples;
    std::vector<double> frequencies;
    for (int curve = 0; curve < kPreviewSampleCurves; ++curve) {
        // Each curve restarts the sequence, so the samples are the same at every call. Curve0
        // draws two numbers per point, a frequency and then a value: its first point is 3304 *
        // 0.03325, about 109.86, with 8221 * 0.07456, about 612.96. The later curves draw values
        // only and start with 3304 * 0.07456, about 246.35.
        PreviewRandom random(kPreviewSampleSeed);
        tagCURVE_DATA entry;
        entry.name = QStringLiteral("Curve%1").arg(curve);
        entry.thirdText = QStringLiteral("Unit");
        entry.count = kPreviewSamplePoints;
        for (int point = 0; point < kPreviewSamplePoints; ++point) {
            // Only the first curve fills the frequencies; the vector then goes unchanged into the
            // others, so the three curves share the same 20 x values.
            if (curve == 0)
                frequencies.push_back(double(float(random.Next()) * kPreviewFrequencyStep));
            entry.y.push_back(double(float(random.Next()) * kPreviewValueStep));
        }
        entry.x = frequencies;
        samples.items.push_back(std::move(entry));
    }
    samples.count = kPreviewSampleCurves;
    return samples;
}

// Builds the controls only. Their state comes from the configuration in OnInitDialog, and both
// separators are empty until ReadSeparators has run.
CExportFormatDlg::CExportFormatDlg(CBasicExport& exporter, QWidget* parent)
    : LYTLayoutDialog(kTemplateId, parent, QStringLiteral("ExportFormatDlg"), true)
    , m_exporter(exporter)
{
    setWindowTitle(ZmTranslate("Export format"));
    AddRadio(kColumnComma, ZmTranslate("Comma (,)"));
    AddRadio(kColumnSemicolon, ZmTranslate("Semicolon (;)"));
    AddRadio(kColumnTab, ZmTranslate("Tab"));
    AddRadio(kColumnOther, ZmTranslate("Other:"));
    m_otherText = new QLineEdit(this);
    m_otherText->setObjectName(platform::controlName(kOtherText));
    AddRadio(kDecimalComma, ZmTranslate("Comma (,)"));
    AddRadio(kDecimalPoint, ZmTranslate("Point (.)"));
    // The caption's "?" shows the system's character.
    AddRadio(kDecimalSystem, ZmTranslate("System (?)").replace(u'?', SystemDecimalCharacter()));
    m_preview = new QPlainTextEdit(this);
    m_preview->setObjectName(platform::controlName(kPreview));
    m_preview->setReadOnly(true);
    m_preview->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_ok = new QPushButton(ZmTranslate("OK"), this);
    m_ok->setObjectName(platform::controlName(IDOK));
    m_ok->setDefault(true);
    m_cancel = new QPushButton(ZmTranslate("Cancel"), this);
    m_cancel->setObjectName(platform::controlName(IDCANCEL));
    connect(m_ok, &QPushButton::clicked, this, &CExportFormatDlg::accept);
    connect(m_cancel, &QPushButton::clicked, this, &CExportFormatDlg::reject);
    connect(m_otherText, &QLineEdit::textChanged, this, &CExportFormatDlg::OnOtherSeparatorChanged);
}

QRadioButton* CExportFormatDlg::AddRadio(int id, const QString& caption)
{
    auto* radio = new QRadioButton(caption, this);
    radio->setObjectName(platform::controlName(id));
    // The seven radios are all children of the dialog, so the toolkit's own exclusion would treat
    // them as one group and a decimal choice would clear the column choice. It would also refuse
    // to uncheck the checked radio directly, which ReadSeparators has to do.
    radio->setAutoExclusive(false);
    connect(radio, &QRadioButton::clicked, this, [this, id] { OnOptionClicked(id); });
    m_radios.append({id, radio});
    return radio;
}

QRadioButton* CExportFormatDlg::Radio(int id) const
{
    // The result is null for an unknown id and for a radio already destroyed, since the list holds
    // QPointers. IsChecked then answers false and SetChecked does nothing.
    for (const auto& [radioId, radio] : m_radios) {
        if (radioId == id)
            return radio;
    }
    return nullptr;
}

bool CExportFormatDlg::IsChecked(int id) const
{
    const QRadioButton* radio = Radio(id);
    return radio != nullptr && radio->isChecked();
}

void CExportFormatDlg::SetChecked(int id, bool checked)
{
    if (QRadioButton* radio = Radio(id))
        radio->setChecked(checked);
}

bool CExportFormatDlg::OnInitDialog()
{
    LYTLayoutDialog::OnInitDialog();

    auto* columnGroup = new QGroupBox(ZmTranslate("Column separator"), this);
    auto* decimalGroup = new QGroupBox(ZmTranslate("Decimal separator"), this);
    auto* previewGroup = new QGroupBox(ZmTranslate("Preview"), this);
    // The boxes are siblings of the radios and are created after them; without lower() they would
    // lie on top and keep clicks from reaching them.
    for (QGroupBox* group : {columnGroup, decimalGroup, previewGroup})
        group->lower();
    constexpr int kRadioWidth = 130;
    const int rowHeight = Radio(kColumnComma)->sizeHint().height();
    const int titleRoom = columnGroup->fontMetrics().height();

    CPane columns = paneCtrl(columnGroup, lyt::VERTICAL, lyt::FIXED_HEIGHT, 8, 4, titleRoom);
    for (int id : {kColumnComma, kColumnSemicolon, kColumnTab})
        columns << item(Radio(id), lyt::FIXED_HEIGHT, kRadioWidth, rowHeight);
    columns << (pane(lyt::HORIZONTAL, lyt::FIXED_HEIGHT, 0, 6)
                << item(Radio(kColumnOther), lyt::NORESIZE, 80, rowHeight)
                << item(m_otherText, lyt::FIXED_HEIGHT, 60, m_otherText->sizeHint().height(), 40));
    CPane decimals = paneCtrl(decimalGroup, lyt::VERTICAL, lyt::FIXED_HEIGHT, 8, 4, titleRoom);
    for (int id : {kDecimalComma, kDecimalPoint, kDecimalSystem})
        decimals << item(Radio(id), lyt::FIXED_HEIGHT, kRadioWidth, rowHeight);
    // The decimal group has three rows against four in the column group; the growing item takes up
    // the difference.
    decimals << itemGrowing(lyt::VERTICAL);

    CPane root = CreateRoot(lyt::VERTICAL, 10, 6);
    root << (pane(lyt::HORIZONTAL, lyt::FIXED_HEIGHT, 0, 8) << columns << decimals)
         << (paneCtrl(previewGroup, lyt::VERTICAL, lyt::GREEDY, 8, 4, titleRoom)
             << item(m_preview, lyt::GREEDY, 360, 160, 120, 60))
         << (pane(lyt::HORIZONTAL, lyt::FIXED_HEIGHT, 0, 6) << itemGrowing(lyt::HORIZONTAL)
                                                            << item(m_ok, lyt::NORESIZE, 88, m_ok->sizeHint().height())
                                                            << item(m_cancel, lyt::NORESIZE, 88, m_cancel->sizeHint().height()));
    UpdateLayout();
    // A stored placement wins; without one the dialog opens at least 460 wide and 420 high.
    if (!StoredPlacement(GetLayoutName()))
        resize(std::max(width(), 460), std::max(height(), 420));

    // setText emits textChanged at once, and without the flag the handler would select the "Other"
    // radio. The text has to be in place before ReadSeparators, which reads the edit as well as
    // the radios.
    m_settingOtherText = true;
    m_otherText->setText(GetConfigString(kSeparatorSection, kOtherSeparatorKey, QStringLiteral(",")));
    m_settingOtherText = false;
    SelectStoredChoice();
    ReadSeparators();
    UpdatePreview();
    return true;
}

void CExportFormatDlg::SelectStoredChoice()
{
    // Values without a case of their own fall to the third radio: a column entry of "2" or "7"
    // gives the tab. With nothing stored the choice is comma and system; where the system's
    // character is itself a comma, ReadSeparators then moves the column to the semicolon.
    const QString column = GetConfigString(kSeparatorSection, kColumnSeparatorKey, QStringLiteral("0"));
    int columnRadio = kColumnTab;
    if (column == u"0")
        columnRadio = kColumnComma;
    else if (column == u"1")
        columnRadio = kColumnSemicolon;
    else if (column == u"3")
        columnRadio = kColumnOther;
    // This sets one radio and clears none, which is enough because the radios are still unchecked
    // when OnInitDialog calls it.
    SetChecked(columnRadio, true);

    const QString decimal = GetConfigString(kSeparatorSection, kDecimalSeparatorKey, QStringLiteral("2"));
    int decimalRadio = kDecimalSystem;
    if (decimal == u"0")
        decimalRadio = kDecimalComma;
    else if (decimal == u"1")
        decimalRadio = kDecimalPoint;
    SetChecked(decimalRadio, true);
}

void CExportFormatDlg::ReadSeparators()
{
    const QString comma = QStringLiteral(",");
    const QString point = QStringLiteral(".");
    // The decimal separator is settled first, because the enabling and the collision rule below
    // both measure the column separator against it.
    if (IsChecked(kDecimalComma))
        m_decimalSeparator = comma;
    else if (IsChecked(kDecimalPoint))
        m_decimalSeparator = point;
    else if (IsChecked(kDecimalSystem))
        m_decimalSeparator = SystemDecimalCharacter();
    else
        m_decimalSeparator = comma;

    // A column separator equal to the decimal one cannot be chosen.
    const QString other = m_otherText ? m_otherText->text() : QString();
    // Disabling only blocks later clicks. A radio that is already checked keeps its check, so the
    // clash itself is settled further down.
    if (QRadioButton* radio = Radio(kColumnComma))
        radio->setEnabled(m_decimalSeparator != comma);
    if (QRadioButton* radio = Radio(kColumnOther))
        radio->setEnabled(!(other == point && m_decimalSeparator == point)
                          && !(other == comma && m_decimalSeparator == comma));

    if (IsChecked(kColumnComma))
        m_columnSeparator = comma;
    else if (IsChecked(kColumnSemicolon))
        m_columnSeparator = QStringLiteral(";");
    else if (IsChecked(kColumnTab))
        m_columnSeparator = QStringLiteral("\t");
    else if (IsChecked(kColumnOther))
        m_columnSeparator = other;
    else
        m_columnSeparator = QStringLiteral(";");

    // Decimal "," with column "," ends with the semicolon; decimal "." with a typed "." ends with
    // the comma. Either replacement differs from the decimal separator, so one pass is enough. The
    // radios move along with the text because SaveSettings reads the radios, not
    // m_columnSeparator.
    if (m_decimalSeparator == m_columnSeparator) {
        for (int id : kColumnSeparatorRadios)
            SetChecked(id, false);
        if (m_decimalSeparator != comma) {
            SetChecked(kColumnComma, true);
            m_columnSeparator = comma;
        } else {
            SetChecked(kColumnSemicolon, true);
            m_columnSeparator = QStringLiteral(";");
        }
    }
}

void CExportFormatDlg::UpdatePreview()
{
    // The formatter takes the separators as arguments, so a choice can be tried here while the
    // exporter still holds its earlier pair.
    const QStringList lines = CBasicExport::FormatLines(PreviewSamples(), m_decimalSeparator, m_columnSeparator);
    m_previewText.clear();
    for (const QString& line : lines) {
        m_previewText += line;
        m_previewText += QLatin1StringView("\r\n");
    }
    if (m_preview)
        m_preview->setPlainText(m_previewText);
}

void CExportFormatDlg::OnOptionClicked(int id)
{
    const bool column = IsColumnSeparatorRadio(id);
    for (const auto& [radioId, radio] : m_radios) {
        // A click on a radio that is already checked unchecks it, as the radios are not exclusive;
        // this sets it again. setChecked does not emit clicked, so the loop does not start the
        // handler anew.
        if (radio && IsColumnSeparatorRadio(radioId) == column)
            radio->setChecked(radioId == id);
    }
    ReadSeparators();
    UpdatePreview();
}

void CExportFormatDlg::OnOtherSeparatorChanged()
{
    if (m_settingOtherText)
        return;
    // Typing a separator chooses it.
    SetChecked(kColumnOther, true);
    // SetChecked touches one radio only, so the rest of the group is cleared by hand. A typed ","
    // while the decimal separator is "," stays in the edit, but ReadSeparators moves the choice to
    // the semicolon.
    SetChecked(kColumnComma, false);
    SetChecked(kColumnSemicolon, false);
    SetChecked(kColumnTab, false);
    ReadSeparators();
    UpdatePreview();
}

void CExportFormatDlg::SaveSettings()
{
    // With the semicolon checked the column loop stops at index 1 and stores "1". With no radio
    // checked the "2" stays, which SelectStoredChoice reads as system or tab.
    QString decimal = QStringLiteral("2");
    for (int i = 0; i < int(std::size(kDecimalSeparatorRadios)); ++i) {
        if (IsChecked(kDecimalSeparatorRadios[i])) {
            decimal = QString::number(i);
            break;
        }
    }
    QString column = QStringLiteral("2");
    for (int i = 0; i < int(std::size(kColumnSeparatorRadios)); ++i) {
        if (IsChecked(kColumnSeparatorRadios[i])) {
            column = QString::number(i);
            break;
        }
    }
    // One save for the three entries.
    StartConfigWrite();
    SetConfigString(kSeparatorSection, kDecimalSeparatorKey, decimal);
    SetConfigString(kSeparatorSection, kColumnSeparatorKey, column);
    // The typed text is stored whichever radio is chosen, so it is back in the edit when the
    // dialog opens again.
    SetConfigString(kSeparatorSection, kOtherSeparatorKey, m_otherText ? m_otherText->text() : QString());
    EndConfigWrite();
}

void CExportFormatDlg::OnOK()
{
    // The pair is taken as the last ReadSeparators left it; the handlers of the radios and the
    // edit have run it after each change. Cancel does not come here, so the exporter then keeps
    // its earlier separators.
    m_exporter.m_strDecimalSeparator = m_decimalSeparator;
    m_exporter.m_strColumnSeparator = m_columnSeparator;
    SaveSettings();
    LYTLayoutDialog::OnOK();
}
