#pragma once

#include "platform/controls/ControlColours.h"
#include "platform/controls/dialogs/ZmDialog.h"

#include <QtCore/QChar>

class CVLDNumericEdit;
class QLabel;
class QPushButton;

// The generator output voltage of the instrument, kept by the configuration library as the
// output voltage factor (the voltage divided by 10). The field shows the voltage with the user's
// decimal symbol and turns red while the value is outside 0.1 to 12.0 V; OK refuses such a value.
class COutputVoltageDlg : public CZmDialog
{
    Q_OBJECT

public:
    static constexpr int kTemplateId = 1474;
    static constexpr int kDialogIcon = 214;
    static constexpr int kBannerIcon = 296;
    static constexpr int kVoltageField = 1502;
    static constexpr double kMinimumVoltage = 0.1;
    static constexpr double kMaximumVoltage = 12.0;
    // The text colour of a value outside the limits.
    static constexpr COLORREF kOutOfLimitsColour = RGB(200, 0, 0);

    explicit COutputVoltageDlg(QWidget* parent = nullptr);

    CVLDNumericEdit* GetVoltageField() const { return m_voltage; }
    // The field's value: "," read as the decimal point; a text that is no number reads 0.
    double GetVoltage() const;
    static bool IsWithinLimits(double voltage);

protected:
    bool OnInitDialog() override;
    void OnOK() override;

private:
    void LayOutControls();
    void OnVoltageChanged();

    QChar m_decimalSymbol = QLatin1Char('.');
    QLabel* const m_label;
    CVLDNumericEdit* const m_voltage;
    QPushButton* const m_ok;
    QPushButton* const m_cancel;
};
