#pragma once

#include "common/bus/ZEMIDataClient.h"
#include "platform/controls/dialogs/ZmDialog.h"
#include "platform/controls/grid/GridCtrl.h"

#include <QtCore/QString>

class QLineEdit;
class QPushButton;

// The properties of one graph of a view: a description and a graph type number, typed in or
// chosen from the registered types (the type list is asked for over the bus, so whoever runs it
// decides what the user may choose from). OK is available exactly while both texts are given.
class CGraphTypeDlg : public DataClientWindow<CZmDialog>
{
    ZEMI_DECLARE_SUBMAP(CGraphTypeDlg)

public:
    static constexpr int kTemplateId = 226;
    static constexpr int kDialogIcon = 214;
    static constexpr int kBannerIcon = 299;
    static constexpr int kDescriptionEdit = 1392;
    static constexpr int kTypeEdit = 1402;
    static constexpr int kSelectType = 1403;

    explicit CGraphTypeDlg(QWidget* parent = nullptr);
    ~CGraphTypeDlg() override;

    void SetDescription(const QString& description) { m_description = description; }
    void SetTypeText(const QString& typeText) { m_typeText = typeText; }
    QString GetDescription() const { return m_description; }
    QString GetTypeText() const { return m_typeText; }

    void OnEditChange();
    void OnSelectType();

protected:
    bool OnInitDialog() override;
    void OnOK() override;

private:
    QString m_description;
    QString m_typeText;
    // Children of the dialog.
    QLineEdit* const m_descriptionEdit;
    QLineEdit* const m_typeEdit;
    QPushButton* const m_selectType;
    QPushButton* const m_ok;
    QPushButton* const m_cancel;
};

// The graph types that the models applied to the graphs produce, one row each with the units of
// their curves and the models that produce them, as the models window delivers them. The row of
// the preset type is selected; the choice is the type text of the row selected last, or the
// preset when none was.
class CGraphTypesDlg : public DataClientWindow<CZmDialog>
{
    ZEMI_DECLARE_SUBMAP(CGraphTypesDlg)

public:
    static constexpr int kTemplateId = 228;
    static constexpr int kDialogIcon = 214;
    static constexpr int kBannerIcon = 300;
    static constexpr int kTypeColumnWidth = 0;
    static constexpr int kTextColumnWidth = 225;

    explicit CGraphTypesDlg(QWidget* parent = nullptr);
    ~CGraphTypesDlg() override;

    // The type to select, a decimal number; empty for none.
    void SetSelectedType(const QString& typeText) { m_selectedType = typeText; }
    QString GetSelectedType() const { return m_selectedType; }

    const CGridCtrl& Grid() const { return m_grid; }
    void OnTypeSelChanged(int row);

protected:
    bool OnInitDialog() override;
    bool event(QEvent* event) override;

private:
    void FillTypes();

    CGridCtrl m_grid;
    QString m_selectedType;
    QPushButton* const m_ok;
    QPushButton* const m_cancel;
};
