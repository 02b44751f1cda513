#pragma once

#include <QtCore/QStringList>
#include <QtWidgets/QComboBox>

// An editable combo box whose list holds the lines (presets) its owner adds and stores. With
// "save user line" on (the default), a text the user types that the list does not hold yet
// joins the list when the editing ends (Return, or leaving the field), so that the owner stores
// it with the others.
class CSettingCombo : public QComboBox
{
    Q_OBJECT

public:
    explicit CSettingCombo(QWidget* parent = nullptr);
    ~CSettingCombo() override;

    // Adds a line to the end of the list; an empty line or one the list holds already is left
    // out (false).
    bool AddLine(const QString& line);
    int GetLineCount() const;
    // The line of that index, "" when there is none.
    QString GetLine(int index) const;
    QStringList GetLines() const;
    void RemoveAllLines();

    void SetSaveUserLine(bool save);
    bool GetSaveUserLine() const;

    QString GetText() const;
    void SetText(const QString& text);

private:
    void takeUserLine();

    bool m_saveUserLine = true;
};
