#pragma once

#include "testing/ResourceBundle.h"
#include "testing/TempAppData.h"

#include <QtCore/QString>

#include <memory>

class CApp;

namespace testing_kit {

// The application object's environment as the program sets it up before its window, in a
// temporary application-data folder with the resource bundle registered: the program folder as
// the base folder, then `InitEnvironment`, with every shipped plug-in switched off. A fixture declares it before its bus and window, so it
// ends after them: the application object goes first, then the folder and the configuration are
// given back.
class ProgramEnvironment
{
public:
    ProgramEnvironment();
    ~ProgramEnvironment();
    ProgramEnvironment(const ProgramEnvironment&) = delete;
    ProgramEnvironment& operator=(const ProgramEnvironment&) = delete;

    bool ready() const { return m_bundle.registered(); }
    CApp& app() const { return *m_app; }
    // A folder of the temporary home for the test's own files.
    QString dataHome() const { return m_appData.dataHome(); }

private:
    TempAppData m_appData;
    ScopedResourceBundle m_bundle;
    QString m_previousAppDataDir;
    std::unique_ptr<CApp> m_app;
};

} // namespace testing_kit
