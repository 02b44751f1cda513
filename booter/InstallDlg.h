#pragma once

#include <QtWidgets/QDialog>

#include <vector>

class CPreRequisitesCheck;
class QCheckBox;
class QPushButton;

// Dialog 133: lists the missing prerequisites, each with a check box, and installs the chosen
// ones. It ends with the installers' result (0 when all succeeded), or with
// CPreRequisitesCheck::kCancelled when the user cancels or closes it.
class CInstallDlg : public QDialog
{
public:
    // The buttons' control ids.
    static constexpr int kInstallId = 1;
    static constexpr int kCancelId = 2;

    // One box per row of the check's table: every box checked, then the boxes whose bits are not
    // in the flags unchecked and hidden.
    CInstallDlg(CPreRequisitesCheck& check, int flags, QWidget* parent = nullptr);

    // The flags of the boxes checked now.
    int ChosenFlags() const;

    void reject() override;

private:
    void OnInstall();

    CPreRequisitesCheck& m_check;
    std::vector<std::pair<QCheckBox*, int>> m_boxes;
    bool m_installing = false;
};
