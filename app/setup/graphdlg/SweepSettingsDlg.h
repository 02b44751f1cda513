#pragma once

#include "platform/controls/dialogs/ZmDialog.h"

#include <QtCore/QString>

class CColorButton;
class CVLDIntegerEdit;
class QPushButton;
class QRadioButton;

// How the curves of one sweep are drawn: their colour and line width. The width is either the
// default width (shared by every sweep without a width of its own, kept in the configuration) or
// the sweep's own. The dialog reads the sweep's colour and width from the graph library and, on
// OK, sends the new values back and has them stored in the sweep's file unless it is read-only.
//
// Own-width mode is on exactly while the "Set as default" button is enabled; the width edit is
// enabled with it.
class CSweepSettingsDlg : public CZmDialog
{
    Q_OBJECT

public:
    static constexpr int kTemplateId = 307;
    static constexpr int kDialogIcon = 214;
    static constexpr int kBannerIcon = 308;
    static constexpr int kColorButton = 1452;
    static constexpr int kDefaultWidthOption = 1453;
    static constexpr int kOwnWidthOption = 1454;
    static constexpr int kSetAsDefault = 1399;
    static constexpr int kWidthEdit = 1455;
    static constexpr int kMinWidth = 1;
    static constexpr int kMaxWidth = 4;

    explicit CSweepSettingsDlg(QWidget* parent = nullptr);
    ~CSweepSettingsDlg() override;

    void SetSweepId(const QString& sweepId);

    void OnOwnWidth();
    void OnDefaultWidth();
    void OnSetAsDefault();

protected:
    bool OnInitDialog() override;
    void OnOK() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool IsOwnWidthMode() const;
    // Brings the width edit into 1 to 4: an empty field takes the own width text back, a value
    // outside the range its nearest bound.
    void SettleWidthEdit();
    void ShowDefaultWidthCaption();

    QString m_sweepId;
    QString m_captionTemplate;
    QString m_defaultWidthText;
    QString m_ownWidthText;
    // Children of the dialog.
    CColorButton* const m_colorButton;
    QRadioButton* const m_defaultWidthOption;
    QRadioButton* const m_ownWidthOption;
    QPushButton* const m_setAsDefault;
    CVLDIntegerEdit* const m_widthEdit;
    QPushButton* const m_ok;
    QPushButton* const m_cancel;
};
