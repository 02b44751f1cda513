/*
 * Edits two configuration values, a format code and a number kept as text. Opening the dialog
 * turns the stored code into a checked radio button, and OK turns the checked button back into a
 * code. The number field follows the radio buttons: it is updated on each click and once during
 * initialisation. The stored values are touched only in OnOK.
 */
#include "app/shell/dialogs/FilenameSettingsDlg.h"

#include "common/settings/Gettext.h"
#include "common/text/ZEMINumbers.h"
#include "config/ZemiConfig.h"
#include "platform/ControlIds.h"
#include "platform/controls/edits/VLDEdit.h"

#include <QtWidgets/QButtonGroup>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>

namespace {

const QString kFileSection = QStringLiteral("Settings");
const QString kFileFormatKey = QStringLiteral("FileFormat");
const QString kFileNumberKey = QStringLiteral("FileNumber");
constexpr unsigned kNumberFieldFlags = 0x100;

} // namespace

CFilenameSettingsDlg::CFilenameSettingsDlg(QWidget* parent)
    : CZmDialog(kTemplateId, parent, QStringLiteral("FilenameSettingsDlg"))
    , m_numbered(new QRadioButton(QStringLiteral("Numbered"), this))
    , m_dateTime(new QRadioButton(QStringLiteral("Date and time"), this))
    , m_noName(new QRadioButton(QStringLiteral("No proposed name"), this))
    , m_formats(new QButtonGroup(this))
    , m_number(new CVLDNumericEdit(9, 4, this))
    , m_ok(new QPushButton(QStringLiteral("OK"), this))
    , m_cancel(new QPushButton(QStringLiteral("Cancel"), this))
{
    setWindowTitle(QStringLiteral("Default filename"));
    m_numbered->setObjectName(platform::controlName(kNumberedRadio));
    m_dateTime->setObjectName(platform::controlName(kDateTimeRadio));
    m_noName->setObjectName(platform::controlName(kNoNameRadio));
    m_number->setObjectName(platform::controlName(kNumberField));
    m_ok->setObjectName(platform::controlName(IDOK));
    m_cancel->setObjectName(platform::controlName(IDCANCEL));
    m_ok->setDefault(true);
    // clicked is emitted for user clicks but not for setChecked, so OnInitDialog has to update the
    // number field itself. The group keeps the three buttons exclusive.
    for (QRadioButton* radio : {m_numbered, m_dateTime, m_noName}) {
        m_formats->addButton(radio);
        connect(radio, &QRadioButton::clicked, this, &CFilenameSettingsDlg::UpdateNumberField);
    }
    connect(m_ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    resize(320, 220);
}

// Gives null for an id that is not one of the three radio buttons, so callers must pass a known id
// or check the result.
QRadioButton* CFilenameSettingsDlg::GetRadio(int controlId) const
{
    switch (controlId) {
    case kNumberedRadio:
        return m_numbered;
    case kDateTimeRadio:
        return m_dateTime;
    case kNoNameRadio:
        return m_noName;
    default:
        return nullptr;
    }
}

bool CFilenameSettingsDlg::OnInitDialog()
{
    if (!CZmDialog::OnInitDialog())
        return false;
    SetDialogIcon(kDialogIcon);
    SetBannerIcon(kBannerIcon);
    SetBannerTitle(ZmTranslate("Default filename"));
    SetBannerCaption(ZmTranslate("Select the default filename format"));
    CVLDEdit::NumericBehavior* numeric = m_number->GetNumericBehavior();
    // Seven places, matching the seven characters of the default "0000001". The mask and sign rule
    // are set before the text, so they are already in force when the stored number is put in.
    numeric->SetMask(QStringLiteral("#######"));
    numeric->AllowNegative(false);
    numeric->AddBehaviorFlags(kNumberFieldFlags);
    m_number->SetText(GetConfigString(kFileSection, kFileNumberKey, QStringLiteral("0000001")));
    const int format = ZEMISaturatedCast<int>(strToFloat(GetConfigString(kFileSection, kFileFormatKey, QStringLiteral("1"))));
    // The stored text is read as a number: "0" checks Numbered, "2" checks No proposed name, and a
    // missing value counts as "1", Date and time. Another code such as "7" checks nothing, which
    // also leaves the number field disabled.
    if (QRadioButton* chosen = format == 0 ? m_numbered : format == 1 ? m_dateTime : format == 2 ? m_noName : nullptr)
        chosen->setChecked(true);
    UpdateNumberField();
    CGettext::Get()->TranslateWnd(this, true);
    LayOutControls();
    return true;
}

void CFilenameSettingsDlg::LayOutControls()
{
    // The number field shares a row with the Numbered button it depends on; the other two choices
    // follow on rows of their own.
    CreateRoot(lyt::VERTICAL, 7, 6) << itemFixed(lyt::VERTICAL, kBannerHeight)
                                    << (pane(lyt::HORIZONTAL, lyt::FIXED_HEIGHT, 0, 6)
                                        << item(m_numbered, lyt::NORESIZE) << item(m_number, lyt::FIXED_HEIGHT))
                                    << item(m_dateTime, lyt::NORESIZE) << item(m_noName, lyt::NORESIZE)
                                    << itemGrowing(lyt::VERTICAL)
                                    << (pane(lyt::HORIZONTAL, lyt::FIXED_HEIGHT, 0, 6)
                                        << itemGrowing(lyt::HORIZONTAL) << item(m_ok, lyt::NORESIZE)
                                        << item(m_cancel, lyt::NORESIZE));
    UpdateLayout();
}

void CFilenameSettingsDlg::UpdateNumberField()
{
    m_number->setEnabled(m_numbered->isChecked());
}

// Numbered is tested first, and "1" is the fallback, not a test of its own. These codes must stay
// in step with the ones OnInitDialog reads.
QString CFilenameSettingsDlg::ChosenFormat() const
{
    if (m_numbered->isChecked())
        return QStringLiteral("0");
    if (m_noName->isChecked() && !m_dateTime->isChecked())
        return QStringLiteral("2");
    return QStringLiteral("1");
}

void CFilenameSettingsDlg::OnOK()
{
    // Stored as text, so leading zeros survive: "0000042" is not shortened to "42". It is written
    // whatever format is chosen, so an edited number is kept even if the user then switches to
    // another format.
    SetConfigString(kFileSection, kFileNumberKey, m_number->text());
    SetConfigString(kFileSection, kFileFormatKey, ChosenFormat());
    CZmDialog::OnOK();
}
