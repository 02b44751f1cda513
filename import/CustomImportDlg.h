#pragma once

#include "platform/controls/dialogs/LayoutDialog.h"

#include <QtCore/QPointer>
#include <QtCore/QString>
#include <QtCore/QStringList>

class CColumnSepCtrl;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

// The custom column importer's dialog: the file's lines in the column preview, with the field
// separator and the first line to use as edit fields. OK ends it; nothing is read back.
class CCustomImportDlg : public LYTLayoutDialog
{
    Q_OBJECT

public:
    static constexpr int kTemplate = 234;
    static constexpr int kDialogIcon = 214;
    static constexpr int kColumnControl = 1424;
    static constexpr int kSeparatorEdit = 1425;
    static constexpr int kEditFrame = 1427;
    static constexpr int kFirstLineEdit = 1429;

    explicit CCustomImportDlg(QWidget* parent = nullptr);

    const QString& GetPath() const { return m_path; }
    void SetPath(const QString& path) { m_path = path; }
    // Reads every line of the file into the dialog's list; false when it does not open.
    bool LoadFile(const QString& path);

    CColumnSepCtrl* ColumnControl() const { return m_columns; }

    // The leading integer of a text after blanks, 0 when there is none; held to the int range.
    static int LeadingInteger(const QString& text);

protected:
    // A file that does not open ends the dialog with Cancel before it shows.
    bool OnInitDialog() override;

private:
    void OnSeparatorChanged(const QString& text);
    void OnFirstLineChanged(const QString& text);
    void RedrawColumns();

    QString m_path;
    QStringList m_lines;
    // Children of the dialog, which ends them with itself.
    CColumnSepCtrl* const m_columns;
    QLineEdit* const m_separator;
    QGroupBox* const m_frame;
    QLineEdit* const m_firstLine;
    QLabel* const m_firstLineLabel;
    QLabel* const m_separatorLabel;
    QPushButton* const m_ok;
    QPushButton* const m_cancel;
};
