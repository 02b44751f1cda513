/*
 * Edits the generator's output voltage, which is kept as a factor of a tenth of the volts shown.
 * The field's text is the only working copy: GetVoltage parses it anew for the colour check on
 * each edit and again on OK. Both use the same limit test, so a value in the warning colour is
 * also one that OK refuses.
 */
#include "app/shell/dialogs/OutputVoltageDlg.h"

#include "common/settings/Gettext.h"
#include "common/text/ZEMINumbers.h"
#include "config/ZemiConfig.h"
#include "platform/ControlIds.h"
#include "platform/Prompt.h"
#include "platform/controls/ControlColours.h"
#include "platform/controls/edits/VLDEdit.h"

#include <QtCore/QLocale>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>

COutputVoltageDlg::COutputVoltageDlg(QWidget* parent)
    : CZmDialog(kTemplateId, parent, QStringLiteral("OutputVoltageDlg"))
    , m_label(new QLabel(QStringLiteral("Output voltage (V):"), this))
    , m_voltage(new CVLDNumericEdit(9, 4, this))
    , m_ok(new QPushButton(QStringLiteral("OK"), this))
    , m_cancel(new QPushButton(QStringLiteral("Cancel"), this))
{
    setWindowTitle(QStringLiteral("Change output voltage"));
    m_voltage->setObjectName(platform::controlName(kVoltageField));
    m_ok->setObjectName(platform::controlName(IDOK));
    m_cancel->setObjectName(platform::controlName(IDCANCEL));
    m_ok->setDefault(true);
    connect(m_ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    // textChanged is emitted for setText as well as for typing, so the colour also follows values
    // set by code.
    connect(m_voltage, &QLineEdit::textChanged, this, &COutputVoltageDlg::OnVoltageChanged);
    resize(320, 150);
}

bool COutputVoltageDlg::IsWithinLimits(double voltage)
{
    // Both limits are themselves allowed. A NaN fails both comparisons and so counts as outside.
    return voltage >= kMinimumVoltage && voltage <= kMaximumVoltage;
}

double COutputVoltageDlg::GetVoltage() const
{
    // Accepts either decimal sign: "7,5" and "7.5" both give 7.5. text() returns a copy, so the
    // replacement does not alter what the field shows.
    return strToFloat(m_voltage->text().replace(QLatin1Char(','), QLatin1Char('.')));
}

bool COutputVoltageDlg::OnInitDialog()
{
    if (!CZmDialog::OnInitDialog())
        return false;
    SetDialogIcon(kDialogIcon);
    SetBannerIcon(kBannerIcon);
    SetBannerTitle(ZmTranslate("Change output voltage"));
    SetBannerCaption(ZmTranslate("Set generator output voltage"));
    const QString separator = GetUserLocale().decimalPoint();
    // Only one character is used as the decimal sign: the first of the locale's separator, or a
    // point if the locale gives none.
    m_decimalSymbol = separator.isEmpty() ? QLatin1Char('.') : separator.front();
    // The reverse of the division in OnOK: a factor of 0.75 is shown as 7.5 V, and 7.5 V is stored
    // as 0.75. Both places must use the same 10.
    m_voltage->setText(ZEMIFormatValue(GetOutputVoltageFactor() * 10.0, -1, -1, false, true, m_decimalSymbol));
    // textChanged is not emitted when the new text equals the old one, so the first colouring is
    // done explicitly.
    OnVoltageChanged();
    CGettext::Get()->TranslateWnd(this, true);
    LayOutControls();
    return true;
}

void COutputVoltageDlg::LayOutControls()
{
    CreateRoot(lyt::VERTICAL, 7, 6) << itemFixed(lyt::VERTICAL, kBannerHeight)
                                    << (pane(lyt::HORIZONTAL, lyt::FIXED_HEIGHT, 0, 6)
                                        << item(m_label, lyt::NORESIZE) << item(m_voltage, lyt::FIXED_HEIGHT))
                                    << itemGrowing(lyt::VERTICAL)
                                    << (pane(lyt::HORIZONTAL, lyt::FIXED_HEIGHT, 0, 6)
                                        << itemGrowing(lyt::HORIZONTAL) << item(m_ok, lyt::NORESIZE)
                                        << item(m_cancel, lyt::NORESIZE));
    UpdateLayout();
}

void COutputVoltageDlg::OnVoltageChanged()
{
    QPalette colours = m_voltage->palette();
    // The normal colour comes from the dialog's palette, not the field's, because the field's own
    // may still hold the warning colour from an earlier value.
    const QColor text = IsWithinLimits(GetVoltage()) ? palette().color(QPalette::WindowText)
                                                     : controls::toQColor(kOutOfLimitsColour);
    colours.setColor(QPalette::Text, text);
    m_voltage->setPalette(colours);
}

void COutputVoltageDlg::OnOK()
{
    const double voltage = GetVoltage();
    if (!IsWithinLimits(voltage)) {
        TransMessageBox(ZmTranslate("Set voltage is outside the limits."), platform::prompt::Ok);
        // Returns without calling the base class, so the dialog stays open with the typed value
        // and the stored factor is unchanged.
        return;
    }
    SetOutputVoltageFactor(voltage / 10.0);
    CZmDialog::OnOK();
}
