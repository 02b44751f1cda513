#pragma once

#include "platform/controls/dialogs/ZmDialog.h"
#include "platform/controls/grid/GridCtrl.h"

struct tagANALYZERSELECT_DATA;
class QLabel;
class QPushButton;

// The list of available analyzers: a check per analyzer deciding whether it is switched on, and
// the settings of the selected one. The dialog edits the caller's record: OK writes the checks
// into its flags, Cancel leaves them (settings changed meanwhile stay changed).
class CAnalyzersDlg : public CZmDialog
{
public:
    static constexpr int kTemplate = 238;
    static constexpr int kDialogIcon = 214;
    static constexpr int kBannerIcon = 301;
    static constexpr int kGridId = 123;
    static constexpr int kPlaceholderId = 1460;
    static constexpr int kSettingsId = 1028;

    explicit CAnalyzersDlg(QWidget* parent = nullptr);
    ~CAnalyzersDlg() override;

    // The record to edit; it must outlive the dialog's run. A record without analyzers, or with
    // a missing array, shows an empty list.
    void SetAnalyzerList(tagANALYZERSELECT_DATA* list) { m_pList = list; }

    const CGridCtrl& Grid() const { return m_grid; }
    int GetCurrentRow() const { return m_nCurrentRow; }
    // The grid's row became the current one: the settings button follows its analyzer.
    void OnSelChanged(int row);
    // Settings of the current row's analyzer, then "ANALYZER_SettingsChange".
    void OnSettings();
    // The layout, then the grid onto the placeholder's place.
    void UpdateLayout() override;

protected:
    bool OnInitDialog() override;
    void OnOK() override;
    bool event(QEvent* event) override;

private:
    // Number of analyzers the record names, 0 when an array is missing.
    int AnalyzerCount() const;
    void FillGrid();
    void EnableSettingsFor(int row);

    tagANALYZERSELECT_DATA* m_pList = nullptr;
    int m_nCurrentRow = -1;
    CGridCtrl m_grid;
    QLabel* const m_placeholder;
    QPushButton* const m_settings;
    QPushButton* const m_ok;
    QPushButton* const m_cancel;
};
