#pragma once

#include "common/settings/ZEMIAppValues.h"
#include "testing/ResourceBundle.h"
#include "testing/ScopedConfig.h"

#include <QtCore/QDir>
#include <QtCore/QString>

namespace testing_kit {

// What a main dialog under test starts on: the configuration of a temporary user folder, that
// folder as the application data (start-up reads its views, models and service mode) and the
// resource bundle. A fixture declares it before its bus and dialog, so it ends after them: the
// folder and the configuration are given back once nothing reads them any more.
class MainDialogSession
{
public:
    MainDialogSession()
        : m_previousAppDataDir(GetZmAppDataDir())
    {
        SetZmAppDataDir(m_config.folder());
    }
    ~MainDialogSession() { SetZmAppDataDir(m_previousAppDataDir); }
    MainDialogSession(const MainDialogSession&) = delete;
    MainDialogSession& operator=(const MainDialogSession&) = delete;

    bool ready() const { return QDir(m_config.folder()).exists() && m_bundle.registered(); }
    QString appDataDir() const { return m_config.folder(); }

private:
    ScopedConfig m_config;
    ScopedResourceBundle m_bundle;
    QString m_previousAppDataDir;
};

} // namespace testing_kit
