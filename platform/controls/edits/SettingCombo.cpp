#include "platform/controls/edits/SettingCombo.h"

#include <QtWidgets/QLineEdit>

CSettingCombo::CSettingCombo(QWidget* parent)
    : QComboBox(parent)
{
    setEditable(true);
    // The list changes only through AddLine and the user line rule, never by Qt's own insertion.
    setInsertPolicy(QComboBox::NoInsert);
    connect(lineEdit(), &QLineEdit::editingFinished, this, &CSettingCombo::takeUserLine);
}

CSettingCombo::~CSettingCombo() = default;

bool CSettingCombo::AddLine(const QString& line)
{
    if (line.isEmpty() || findText(line, Qt::MatchFixedString | Qt::MatchCaseSensitive) >= 0)
        return false;
    // Adding to an empty list would make the first line the edit's text; the text stays.
    const QString typed = currentText();
    addItem(line);
    setEditText(typed);
    return true;
}

int CSettingCombo::GetLineCount() const
{
    return count();
}

QString CSettingCombo::GetLine(int index) const
{
    return (index >= 0 && index < count()) ? itemText(index) : QString();
}

QStringList CSettingCombo::GetLines() const
{
    QStringList lines;
    for (int i = 0; i < count(); ++i)
        lines << itemText(i);
    return lines;
}

void CSettingCombo::RemoveAllLines()
{
    const QString typed = currentText();
    clear();
    setEditText(typed);
}

void CSettingCombo::SetSaveUserLine(bool save)
{
    m_saveUserLine = save;
}

bool CSettingCombo::GetSaveUserLine() const
{
    return m_saveUserLine;
}

QString CSettingCombo::GetText() const
{
    return currentText();
}

void CSettingCombo::SetText(const QString& text)
{
    setEditText(text);
}

void CSettingCombo::takeUserLine()
{
    if (m_saveUserLine)
        AddLine(currentText().trimmed());
}
