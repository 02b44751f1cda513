/*
 * Redirects XDG_DATA_HOME to a temporary folder and restores it afterwards.
 */
#include "testing/TempAppData.h"

#include <QtCore/QDir>

namespace testing_kit {

// The flag is needed because qgetenv gives an empty array for both an unset and an empty variable.
TempAppData::TempAppData()
    : m_hadPrevious(qEnvironmentVariableIsSet("XDG_DATA_HOME"))
    , m_previous(qgetenv("XDG_DATA_HOME"))
{
    qputenv("XDG_DATA_HOME", m_dir.path().toLocal8Bit());
}

TempAppData::~TempAppData()
{
    if (m_hadPrevious)
        qputenv("XDG_DATA_HOME", m_previous);
    else
        qunsetenv("XDG_DATA_HOME");
}

QString TempAppData::appDataDir() const
{
    return QDir(m_dir.path()).filePath(QStringLiteral("ZEMI"));
}

} // namespace testing_kit
