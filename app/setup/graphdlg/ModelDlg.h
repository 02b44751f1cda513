#pragma once

#include "common/bus/ZEMIDataClient.h"
#include "platform/controls/dialogs/ZmDialog.h"
#include "platform/controls/grid/GridCtrl.h"

#include <QtCore/QList>
#include <QtGui/QIcon>

#include <vector>

class COptionsListCtrl;
class QGroupBox;
class QPushButton;
struct tagMODELLIST_DATA;

// The choice of the models applied to the graphs: one check item per registered model, standard
// models and user-defined ones in two groups, each bound to the model's applied flag in the
// caller's list. The list writes every click into the flags; Cancel puts back the flags as they
// came, since the caller applies whatever they hold once the dialog is closed.
class CModelDlg : public CZmDialog
{
    Q_OBJECT

public:
    static constexpr int kTemplateId = 216;
    static constexpr int kDialogIcon = 214;
    static constexpr int kBannerIcon = 300;
    static constexpr int kImageBitmap = 305;
    static constexpr int kStandardGroupImage = 10;
    static constexpr int kUserGroupImage = 11;
    static constexpr int kOptionList = 1451;
    static constexpr int kManageModels = 1415;

    explicit CModelDlg(QWidget* parent = nullptr);
    ~CModelDlg() override;

    // The caller's list; it outlives the dialog's run.
    void SetModelList(tagMODELLIST_DATA* modelList);
    void OnManageModels();

    // The images of the group rows: bitmap 305 cut into 16 x 16 pictures, magenta transparent.
    static QList<QIcon> LoadGroupImages();

protected:
    bool OnInitDialog() override;
    void OnCancel() override;

private:
    void FillModels();

    tagMODELLIST_DATA* m_modelList = nullptr;
    // The flags as the caller gave them.
    std::vector<int> m_flagsAsGiven;
    // Children of the dialog.
    COptionsListCtrl* const m_optionList;
    QPushButton* const m_manageModels;
    QPushButton* const m_ok;
    QPushButton* const m_cancel;
};

// The user-defined models registered with the graph library: name and description, read only.
class CManageModelsDlg : public DataClientWindow<LYTLayoutDialog>
{
    ZEMI_DECLARE_SUBMAP(CManageModelsDlg)

public:
    static constexpr int kTemplateId = 231;
    static constexpr int kDialogIcon = 214;
    static constexpr int kFrame = 1417;
    static constexpr int kGrid = 1416;
    static constexpr int kFirstSideButton = 1181;
    static constexpr int kSecondSideButton = 1182;
    // What the description column leaves free of the grid's client width.
    static constexpr int kColumnSlack = 10;

    explicit CManageModelsDlg(QWidget* parent = nullptr);
    ~CManageModelsDlg() override;

    const CGridCtrl& Grid() const { return m_grid; }
    // The layout, then the columns fitted to the grid's new width.
    void UpdateLayout() override;

protected:
    bool OnInitDialog() override;
    void OnDestroy() override;

private:
    void SetupGrid();
    void FillModels();
    void ResizeColumns();

    CGridCtrl m_grid;
    // Children of the dialog.
    QGroupBox* const m_frame;
    QPushButton* const m_firstSideButton;
    QPushButton* const m_secondSideButton;
    QPushButton* const m_ok;
    QPushButton* const m_cancel;
};
