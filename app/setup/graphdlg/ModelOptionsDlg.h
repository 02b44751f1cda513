#pragma once

#include "platform/controls/dialogs/ZmDialog.h"

#include <QtCore/QString>
#include <QtCore/QStringList>

class IBaseModel;
class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;

// The options of one applied model. The model builds its option items into the dialog, on the
// placeholder's rectangle; a model whose options depend on the measurement file also gets the
// file and the sweep its options belong to, chosen from the files and sweeps the legend shows.
//
// "*ALL*" in the file combo and the preselected sweep leave the model's file and sweep as they
// were: the dialog selects them itself while it opens, and binding them then would change a
// model the user only looked at. "*ALL*" in the sweep combo, chosen by the user, clears the
// model's sweep.
class CModelOptionsDlg : public CZmDialog
{
    Q_OBJECT

public:
    static constexpr int kTemplateId = 217;
    static constexpr int kDialogIcon = 214;
    static constexpr int kBannerIcon = 300;
    static constexpr int kFileFrame = 1412;
    static constexpr int kFileCombo = 1243;
    static constexpr int kSweepLabel = 1413;
    static constexpr int kSweepCombo = 1410;
    static constexpr int kOptionsPlaceholder = 1374;

    explicit CModelOptionsDlg(QWidget* parent = nullptr);
    ~CModelOptionsDlg() override;

    void SetFileId(const QString& fileId);
    void SetSweepId(const QString& sweepId);
    // The model stays the caller's and outlives the dialog's run.
    void SetModel(IBaseModel* model);

    void OnFileSelChanged();
    void OnSweepSelChanged();

    // The identifiers behind the combo items 1, 2, ... (item 0 is "*ALL*").
    const QStringList& FileIds() const { return m_fileIds; }
    const QStringList& SweepIds() const { return m_sweepIds; }
    void UpdateLayout() override;

protected:
    bool OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    void OnDestroy() override;
    bool event(QEvent* event) override;

private:
    bool IsFileDependent() const;
    void FillFileList();
    void FillSweepList(const QString& fileId);
    void SelectPresets();
    // The model takes the file or sweep and shows the options stored for it.
    void ReloadModelOptions();
    void ArrangeOptionGroups();

    QString m_presetFileId;
    QString m_presetSweepId;
    QStringList m_fileIds;
    QStringList m_sweepIds;
    bool m_itemsReady = false;
    bool m_itemsCreated = false;
    // Borrowed from the caller, who keeps it for the whole run (see SetModel).
    IBaseModel* m_model = nullptr;
    // Children of the dialog.
    QGroupBox* const m_fileFrame;
    QComboBox* const m_fileCombo;
    QLabel* const m_sweepLabel;
    QComboBox* const m_sweepCombo;
    QWidget* const m_placeholder;
    QPushButton* const m_ok;
    QPushButton* const m_cancel;
};
