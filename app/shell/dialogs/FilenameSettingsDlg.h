#pragma once

#include "platform/controls/dialogs/ZmDialog.h"

class CVLDNumericEdit;
class QButtonGroup;
class QPushButton;
class QRadioButton;

// How the system proposes the name of a new measurement file ("Settings"/"FileFormat": 0
// numbered, 1 date and time, 2 none) and the number of the next numbered name
// ("Settings"/"FileNumber", seven digits). The number field is enabled while numbered names are
// chosen. OK stores both (a format with no radio chosen as "1"); Cancel stores nothing.
class CFilenameSettingsDlg : public CZmDialog
{
    Q_OBJECT

public:
    static constexpr int kTemplateId = 196;
    static constexpr int kDialogIcon = 214;
    static constexpr int kBannerIcon = 302;
    static constexpr int kNumberedRadio = 1215;
    static constexpr int kDateTimeRadio = 1214;
    static constexpr int kNoNameRadio = 1466;
    static constexpr int kNumberField = 1216;

    explicit CFilenameSettingsDlg(QWidget* parent = nullptr);

    CVLDNumericEdit* GetNumberField() const { return m_number; }
    QRadioButton* GetRadio(int controlId) const;

protected:
    bool OnInitDialog() override;
    void OnOK() override;

private:
    void LayOutControls();
    // The number field is enabled only while numbered names are chosen.
    void UpdateNumberField();
    // The stored format of the radio chosen.
    QString ChosenFormat() const;

    QRadioButton* const m_numbered;
    QRadioButton* const m_dateTime;
    QRadioButton* const m_noName;
    QButtonGroup* const m_formats;
    CVLDNumericEdit* const m_number;
    QPushButton* const m_ok;
    QPushButton* const m_cancel;
};
