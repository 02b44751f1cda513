#pragma once

#include "common/messages/MeasurementRecords.h"
#include "platform/controls/dialogs/ZmDialog.h"

#include <QtCore/QList>
#include <QtCore/QStringList>

#include <vector>

class CPropertyGridCtrl;
class IPropertyHost;
class IPropertyItem;
class QComboBox;
class QGroupBox;
class QPushButton;

// The properties of one sweep in a property grid: the given pairs go into the host's first
// category, and the user edits their values, inserts declared properties and removes them. The
// declarations come from the measurement file (given) and from Properties.xml (global); a name is
// looked up in the file's first. The caller reads the host after OK.
class CPropertiesDlg : public CZmDialog
{
    Q_OBJECT

public:
    static constexpr int kTemplateId = 102;
    static constexpr int kDeclaredNames = 1466;
    static constexpr int kInsert = 1400;
    static constexpr int kEdit = 1468;
    static constexpr int kRemove = 1008;

    // The host and the declarations stay the caller's; the declarations may be null.
    CPropertiesDlg(IPropertyHost* host, const QList<tagDECLARATION_DATA>* fileDeclarations, const QStringList& names,
                   const QStringList& values, QWidget* parent = nullptr);

    CPropertyGridCtrl* GetGrid() const { return m_grid; }

protected:
    bool OnInitDialog() override;

private:
    void LayOutControls();
    // The declaration of the name, the file's before the global ones; null when none.
    const tagDECLARATION_DATA* FindDeclaration(const QString& name) const;
    // A new item of the name and value as its declaration makes it: text without one or for
    // "text", a drop-down for "enum" (an empty value takes the first choice on insertion, the last
    // on pre-filling); null for any other type.
    IPropertyItem* MakeItem(const QString& name, const QString& value, bool inserting) const;
    void AddToFirstCategory(IPropertyItem* item) const;
    void ShowHost();
    void FillDeclaredNames();
    void PreFillFromGlobalDeclarations();
    void UpdateButtons();
    const tagDECLARATION_DATA* SelectedDeclaration() const;

    void OnInsert();
    void OnRemove();
    void OnEdit();
    void OnGridSelectionChanged();

    IPropertyHost* m_host;
    const QList<tagDECLARATION_DATA>* m_givenDeclarations;
    QStringList m_names;
    QStringList m_values;
    QList<tagDECLARATION_DATA> m_fileDeclarations;
    QList<tagDECLARATION_DATA> m_globalDeclarations;
    // The declaration of each entry of the drop-down list, by the entry's index.
    std::vector<const tagDECLARATION_DATA*> m_listed;

    QGroupBox* const m_group;
    CPropertyGridCtrl* const m_grid;
    QComboBox* const m_declaredNames;
    QPushButton* const m_insert;
    QPushButton* const m_edit;
    QPushButton* const m_remove;
    QPushButton* const m_ok;
    QPushButton* const m_cancel;
};
