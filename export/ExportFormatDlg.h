#pragma once

#include "common/messages/GraphRecords.h"
#include "platform/controls/dialogs/LayoutDialog.h"

#include <QtCore/QPointer>
#include <QtCore/QString>

class CBasicExport;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;

// The decimal character of the user's regional settings (GetUserLocale) when it is one
// character, else ".".
QString SystemDecimalCharacter();

// The separator dialog of "Data shown in SW" (template 233): the column separator (",", ";",
// tab or the typed text of "ctl1423") and the decimal separator (",", "." or the system's), with
// a preview of three sample curves in the table the export writes. The choice is kept in the
// configuration, section "Export". The two radio groups are not exclusive groups of the toolkit:
// the collision rule of the separators clears and sets column radios itself.
class CExportFormatDlg : public LYTLayoutDialog
{
    Q_OBJECT

public:
    static constexpr int kTemplateId = 233;
    static constexpr int kColumnComma = 1426;
    static constexpr int kColumnSemicolon = 1427;
    static constexpr int kColumnTab = 1418;
    static constexpr int kColumnOther = 1419;
    static constexpr int kOtherText = 1423;
    static constexpr int kDecimalComma = 1420;
    static constexpr int kDecimalPoint = 1421;
    static constexpr int kDecimalSystem = 1422;
    static constexpr int kPreview = 1199;

    // The exporter belongs to the caller and outlives the dialog; OK hands it the separators.
    explicit CExportFormatDlg(CBasicExport& exporter, QWidget* parent = nullptr);

    // The separators as the radios and the typed text give them, after the collision rule: equal
    // decimal and column separators move the column separator to "," (or ";" when the decimal
    // separator is ","). Sets which column radios are enabled.
    void ReadSeparators();
    // Shows the sample curves' table with the current separators, each line followed by CR LF.
    void UpdatePreview();
    // Stores the radios and the typed text in the configuration.
    void SaveSettings();

    const QString& GetDecimalSeparator() const { return m_decimalSeparator; }
    const QString& GetColumnSeparator() const { return m_columnSeparator; }
    // The preview's text as made, each line followed by CR LF (the control shows the lines).
    const QString& GetPreviewText() const { return m_previewText; }

    // The three sample curves of the preview ("Curve0" to "Curve2", unit "Unit", 20 points).
    static tagCURVEDATA_LIST PreviewSamples();

protected:
    bool OnInitDialog() override;
    void OnOK() override;

private:
    QRadioButton* AddRadio(int id, const QString& caption);
    QRadioButton* Radio(int id) const;
    bool IsChecked(int id) const;
    void SetChecked(int id, bool checked);
    // A click selects its radio and clears the others of its group, as a group of the system's
    // radio buttons does, then the separators and the preview follow.
    void OnOptionClicked(int id);
    void OnOtherSeparatorChanged();
    void SelectStoredChoice();

    CBasicExport& m_exporter;
    QString m_decimalSeparator;
    QString m_columnSeparator;
    QString m_previewText;
    // Set while the dialog itself puts the stored text into the edit: that change is no choice.
    bool m_settingOtherText = false;
    QList<QPair<int, QPointer<QRadioButton>>> m_radios;
    QPointer<QLineEdit> m_otherText;
    QPointer<QPlainTextEdit> m_preview;
    QPointer<QPushButton> m_ok;
    QPointer<QPushButton> m_cancel;
};
