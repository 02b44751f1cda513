#pragma once

#include "graph/labels/KLabel.h"
#include "platform/controls/dialogs/LayoutDialog.h"

#include <QtCore/QPointer>

class CVLDNumericEdit;
class QPlainTextEdit;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

// Edits a working copy of a graph's labels: a list of their texts (control 1224, one row per
// label, line breaks shown as blanks), the selected label's text (1231), frequency (1225),
// value (1226) and margin (1227); 1237 adds a label, 1236 deletes the selected one. The values
// in the fields belong to the selected label: they are stored into it when another row is
// selected and on OK.
class CLabelsDlg : public LYTLayoutDialog
{
    Q_OBJECT

public:
    static constexpr int kTemplateId = 205;

    explicit CLabelsDlg(QWidget* parent = nullptr);
    ~CLabelsDlg() override;

    // Replaces the working copy by copies of the labels.
    void SetLabels(const CKLabelList& labels);
    CKLabelList& GetLabels() { return m_labels; }
    // The position of the selected label, -1 for none.
    int GetCurrent() const { return m_current; }

    void OnAdd();
    void OnDelete();

protected:
    bool OnInitDialog() override;
    void OnOK() override;

private:
    static QString RowText(const QString& labelText);
    void ShowLabel(int index);
    void StoreFields(int index);
    void SelectRow(int index);
    void EnableFields(bool enable);
    void OnRowChanged(QTreeWidgetItem* current, QTreeWidgetItem* previous);
    void OnTextChanged();

    CKLabelList m_labels;
    int m_current = -1;
    bool m_showing = false;
    QPointer<QTreeWidget> m_list;
    QPointer<QPlainTextEdit> m_textEdit;
    QPointer<CVLDNumericEdit> m_xEdit;
    QPointer<CVLDNumericEdit> m_yEdit;
    QPointer<CVLDNumericEdit> m_marginEdit;
};
