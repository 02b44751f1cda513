#pragma once

#include <QtCore/QString>
#include <QtCore/QStringList>

// Reads and writes keys of an ini file by section. Every call opens the file anew, so it sees
// what others wrote meanwhile.
class CIniFile
{
public:
    CIniFile() = default;
    explicit CIniFile(const QString& fileName);

    void SetFileName(const QString& fileName);
    QString GetFileName() const { return m_fileName; }

    // The key's text, else the default.
    QString GetString(const QString& section, const QString& key, const QString& defaultValue = QString()) const;
    // False when the file could not be written.
    bool WriteString(const QString& section, const QString& key, const QString& value);
    // The section's entries as "key=value", sorted by key.
    QStringList GetSectionEntries(const QString& section) const;
    QStringList GetSectionNames() const;
    bool HasEntries(const QString& section) const;

private:
    QString m_fileName;
};

// The running program's path with its extension replaced by ".ini" (appended when it has none).
QString GetProgramIniFile();
