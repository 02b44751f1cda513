#pragma once

#include "platform/controls/dialogs/LayoutDialog.h"

class QLabel;
class QPushButton;

// The about box: the program's notice with its year, the version, the word "build" and the
// build number.
class CAboutDlg : public LYTLayoutDialog
{
    Q_OBJECT

public:
    static constexpr int kTemplateId = 100;
    static constexpr int kNotice = 40151;
    static constexpr int kVersion = 1406;
    static constexpr int kBuildWord = 1407;
    static constexpr int kBuildNumber = 1408;
    static constexpr int kBuild = 3;
    static constexpr char kNoticeYear[] = "2023";

    explicit CAboutDlg(QWidget* parent = nullptr);

    QLabel* GetLabel(int controlId) const;

protected:
    bool OnInitDialog() override;

private:
    void LayOutControls();

    QLabel* const m_icon;
    QLabel* const m_notice;
    QLabel* const m_version;
    QLabel* const m_buildWord;
    QLabel* const m_buildNumber;
    QPushButton* const m_ok;
};
