#pragma once

#include "platform/controls/dialogs/ZmDialog.h"

class QComboBox;
class QPushButton;

// The choice of the measurement standard the system follows, stored as "Settings"/"Standard" and
// read at the next start. The list shows the standards translated, but what is stored is the
// standard's key ("IEC" or "IEEE"), as the measurement-data folder is named after it.
class CChangeStandardDlg : public CZmDialog
{
    Q_OBJECT

public:
    static constexpr int kTemplateId = 1469;
    static constexpr int kDialogIcon = 214;
    static constexpr int kBannerIcon = 296;
    static constexpr int kStandardList = 1491;

    explicit CChangeStandardDlg(QWidget* parent = nullptr);

    QComboBox* GetStandardList() const { return m_standards; }
    // The position of the standard that the stored value names: the first key, searched from the
    // second entry round to the first, that begins with the value (any case); 0 when none does.
    static int IndexOfStoredStandard(const QString& stored);

protected:
    bool OnInitDialog() override;
    void OnOK() override;

private:
    void LayOutControls();

    QComboBox* const m_standards;
    QPushButton* const m_ok;
    QPushButton* const m_cancel;
};
