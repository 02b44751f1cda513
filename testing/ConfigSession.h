#pragma once

#include "common/settings/ZEMIAppValues.h"

#include <QtCore/QDir>
#include <QtCore/QString>

namespace testing_kit {

// Points the program's application-data folder at the given one (made when missing) and names the
// configuration session, for the life of the object; the folder and session before it come back at
// its end. A fixture declares it after the TempAppData whose folder it names.
class ConfigSession
{
public:
    explicit ConfigSession(const QString& appDataDir, const QString& session = QStringLiteral("ZEMI"))
        : m_previousFolder(GetZmAppDataDir())
        , m_previousSession(GetZmSessionFile())
    {
        QDir().mkpath(appDataDir);
        SetZmAppDataDir(appDataDir);
        SetZmSessionFile(session);
    }

    ~ConfigSession()
    {
        SetZmAppDataDir(m_previousFolder);
        SetZmSessionFile(m_previousSession);
    }

    ConfigSession(const ConfigSession&) = delete;
    ConfigSession& operator=(const ConfigSession&) = delete;

private:
    QString m_previousFolder;
    QString m_previousSession;
};

} // namespace testing_kit
