/*
 * Wraps QSettings in its INI format so that callers deal in plain text by section and key. Each
 * access builds a short-lived QSettings on the stored file name, enters the section as a group and
 * turns values back into text.
 */
#include "config/IniFile.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QFileInfo>
#include <QtCore/QSettings>

namespace {

// An unquoted value with commas reads back as a list; the file held the items joined.
QString textOf(const QVariant& value)
{
    // A line List=1,2 arrives as the items 1 and 2 and is returned as "1, 2", whatever spacing the
    // file had.
    if (value.typeId() == QMetaType::QStringList)
        return value.toStringList().join(QStringLiteral(", "));
    return value.toString();
}

} // namespace

CIniFile::CIniFile(const QString& fileName)
    : m_fileName(fileName)
{
}

void CIniFile::SetFileName(const QString& fileName)
{
    m_fileName = fileName;
}

QString CIniFile::GetString(const QString& section, const QString& key, const QString& defaultValue) const
{
    QSettings settings(m_fileName, QSettings::IniFormat);
    settings.beginGroup(section);
    const QVariant value = settings.value(key);
    // An entry that is present but empty is still valid, so it yields empty text and not the
    // default.
    return value.isValid() ? textOf(value) : defaultValue;
}

bool CIniFile::WriteString(const QString& section, const QString& key, const QString& value)
{
    QSettings settings(m_fileName, QSettings::IniFormat);
    settings.beginGroup(section);
    settings.setValue(key, value);
    // Forces the write now, so that the status below covers it.
    settings.sync();
    return settings.status() == QSettings::NoError;
}

QStringList CIniFile::GetSectionEntries(const QString& section) const
{
    QSettings settings(m_fileName, QSettings::IniFormat);
    settings.beginGroup(section);
    QStringList entries;
    for (const QString& key : settings.childKeys())
        entries.append(key + u'=' + textOf(settings.value(key)));
    return entries;
}

QStringList CIniFile::GetSectionNames() const
{
    return QSettings(m_fileName, QSettings::IniFormat).childGroups();
}

bool CIniFile::HasEntries(const QString& section) const
{
    QSettings settings(m_fileName, QSettings::IniFormat);
    settings.beginGroup(section);
    return !settings.childKeys().isEmpty();
}

QString GetProgramIniFile()
{
    const QString program = QCoreApplication::applicationFilePath();
    const QFileInfo info(program);
    const QString suffix = info.suffix();
    // The extra 1 takes the dot: for "tool.exe" four characters go, leaving "tool".
    const QString base = suffix.isEmpty() ? program : program.chopped(suffix.size() + 1);
    return base + QStringLiteral(".ini");
}
