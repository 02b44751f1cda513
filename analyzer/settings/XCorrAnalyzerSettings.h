#pragma once

#include "analyzer/settings/AnalyzerSettings.h"

#include "common/ui/GuiItems.h"

#include <QtCore/QByteArray>
#include <QtCore/QStringList>

#include <array>
#include <optional>

class CGridCtrl;
class IBaseAnalyzer;
class QWidget;

// The modal settings dialog of the configurable correlation analyzer: the technique, the bands
// of that technique with their thresholds, the magnitude-difference check and its limit. The
// settings file is the working copy: a technique change, the band editor and a deletion write it
// at once, and every refresh reads it back. Cancel puts the file back as it was when the dialog
// opened; OK keeps it and stores the shown record. The analyzer only gives the caption and
// outlives the dialog, which lives on the caller's stack for one ShowDialog.
class CXCorrAnalyzerSettings : public IBaseGuiManager
{
public:
    explicit CXCorrAnalyzerSettings(IBaseAnalyzer* analyzer);

    void OnGuiItemMessage(IBaseGuiItem* item, const ZmGuiItemMessage* message) override;
    void OnCreateGuiItems(IBaseGuiItem* dialog, IBaseGuiItem* root) override;
    void OnInitGuiItems(IBaseGuiItem* dialog, IBaseGuiItem* root) override;
    virtual ~CXCorrAnalyzerSettings();
    // Runs the dialog modally in the parent.
    virtual void ShowDialog(QWidget* parent);

    // Rebuilds every item's content from the file.
    void FillDialog();
    // Stores the technique, the check and the limit with the bands held, as the whole file.
    void SaveDialogSettings();
    // The technique of the selected entry: 1 or 2, else 0.
    int GetSelectedStatParam() const;
    static void GetStatParamTitles(QStringList& titles);
    void EnableBandButtons(bool enable);
    void SizeColumns();

    // The items while the dialog runs, for tests; null otherwise.
    IBaseGuiItem* Dialog() const { return m_pDialog; }
    CGridCtrl* Grid() const;
    IBaseGuiItem* AddButton() const { return m_pAddButton; }
    IBaseGuiItem* DeleteButton() const { return m_pDeleteButton; }
    IBaseGuiItem* EditButton() const { return m_pEditButton; }
    IBaseGuiItem* OkButton() const { return m_pOkButton; }
    IBaseGuiItem* CancelButton() const { return m_pCancelButton; }
    IBaseGuiItem* StatParamCombo() const { return m_pStatParamCombo; }
    IBaseGuiItem* MagnitudeCheck() const { return m_pMagnitudeCheck; }
    IBaseGuiItem* LimitEdit() const { return m_pLimitEdit; }
    int SelectedRow() const { return m_nSelectedRow; }

private:
    bool HasItemWindows() const;
    IBaseGuiItem* Spawn(int code, const QString& text = QString(), int width = -1);
    IBaseGuiItem* AddGroup(IBaseGuiItem* parent, int layout, int width = -1, int height = -1);
    void FillGrid(int technique);
    void FillStatParamCombo(int technique);
    FreqBandArray& ShownBands();
    tagFREQBAND* SelectedBand();
    // The record as the dialog shows it, stored before the band editor writes when the grid shows
    // default bands that the file does not hold, so that they stay beside the edited band.
    void StoreShownDefaults();
    void EditBand(tagFREQBAND* band);
    void DeleteSelectedBand();
    void OnStatParamChange();
    double LimitFromEdit() const;
    void EndDialog(int result);
    void RememberFile();
    void RestoreFile() const;

    IBaseAnalyzer* m_pAnalyzer;
    IBaseGuiItem* m_pDialog = nullptr;
    IBaseGuiItem* m_pGrid = nullptr;
    IBaseGuiItem* m_pAddButton = nullptr;
    IBaseGuiItem* m_pDeleteButton = nullptr;
    IBaseGuiItem* m_pEditButton = nullptr;
    IBaseGuiItem* m_pOkButton = nullptr;
    IBaseGuiItem* m_pCancelButton = nullptr;
    IBaseGuiItem* m_pStatParamCombo = nullptr;
    IBaseGuiItem* m_pMagnitudeCheck = nullptr;
    int m_nSelectedRow = -1;
    IBaseGuiItem* m_pLimitEdit = nullptr;
    tagXCORRSETTINGS m_Settings;
    // Per technique: the bands shown are the defaults, not the file's.
    std::array<bool, kStatParamCount> m_showsDefaults{};
    // The file's bytes when the dialog opened; empty when there was no file.
    std::optional<QByteArray> m_originalFile;
    bool m_bFileWritten = false;
    bool m_bAccepted = false;
};
