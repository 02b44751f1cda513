#pragma once

#include "common/messages/MeasurementRecords.h"
#include "platform/controls/dialogs/ZmDialog.h"
#include "platform/controls/grid/GridCtrl.h"

#include <QtCore/QList>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;

// One declaration: its name, its type ("enum" or "text") and, for "enum", its choices in a
// one-column grid. The default flag is carried through. A type read as anything but "text" is
// edited, and saved, as "enum".
class CPropertiesPropertiesDlg : public CZmDialog
{
    Q_OBJECT

public:
    static constexpr int kTemplateId = 104;
    static constexpr int kName = 1011;
    static constexpr int kType = 1012;
    static constexpr int kData = 1013;
    static constexpr int kAdd = 1018;
    static constexpr int kDelete = 1019;

    explicit CPropertiesPropertiesDlg(tagDECLARATION_DATA& declaration, QWidget* parent = nullptr);

    CGridCtrl& GetChoiceGrid() { return m_choices; }

protected:
    bool OnInitDialog() override;
    void OnOK() override;
    void OnSize(int width, int height) override;

private:
    void OnTypeChanged();
    void OnAdd();
    void OnDelete();

    tagDECLARATION_DATA& m_declaration;
    QLabel* const m_nameLabel;
    QLineEdit* const m_name;
    QLabel* const m_typeLabel;
    QComboBox* const m_type;
    QLabel* const m_dataLabel;
    QPushButton* const m_add;
    QPushButton* const m_delete;
    QPushButton* const m_ok;
    QPushButton* const m_cancel;
    CGridCtrl m_choices;
};

// The global declarations of Properties.xml, one row each (name and type), to add, edit and
// remove. OK writes them back as a whole, replacing those of the file; Cancel writes nothing.
class CManagePropertiesDlg : public CZmDialog
{
    Q_OBJECT

public:
    static constexpr int kTemplateId = 103;
    static constexpr int kList = 1006;
    static constexpr int kAdd = 1009;
    static constexpr int kEdit = 1468;
    static constexpr int kRemove = 1008;

    explicit CManagePropertiesDlg(QWidget* parent = nullptr);

protected:
    bool OnInitDialog() override;
    void OnOK() override;

private:
    void ShowRow(int row);
    void OnAdd();
    void OnEdit();
    void OnRemove();

    QList<tagDECLARATION_DATA> m_declarations;
    QTreeWidget* const m_list;
    QPushButton* const m_add;
    QPushButton* const m_edit;
    QPushButton* const m_remove;
    QPushButton* const m_ok;
    QPushButton* const m_cancel;
};
