#pragma once

// The whole program in the test's process, as a user starts it but offscreen: the application
// object's environment in a temporary application-data folder (the shipped views and defaults
// copied in), the data manager library loaded as the program loads it, the simulated instrument
// on a pseudo-terminal stored as the serial port, and the top-level window (legend pane and main
// dialog) at 1200 x 800, with the models that the data folder's settings switch on (at a first
// start those of the shipped defaults). Prompts are scripted. The program loads the plug-ins of
// the program folder's "ZmPlugins" and starts only those the test asks for (none unless told).
// Everything is taken down in the program's order when the rig ends.

#include "testing/ResourceBundle.h"
#include "testing/ScriptedPrompt.h"
#include "testing/TempAppData.h"
#include "tools/instrument-sim/InstrumentSimulator.h"

#include <QtCore/QString>
#include <QtCore/QStringList>

#include <memory>
#include <optional>

class CApp;
class CMainDlg;
class CSplitterDlg;
class QWidget;

namespace testing_kit {

class ProgramRig
{
public:
    // Where the program's questions and messages go: to the scripted prompt service, or on screen
    // as message boxes, which a test answers through their buttons as a person does.
    enum class Prompts { Scripted, OnScreen };

    // The plug-ins are the names of the shipped plug-ins the program is to start.
    explicit ProgramRig(Prompts prompts = Prompts::Scripted, const QStringList& plugins = {});
    ~ProgramRig();
    ProgramRig(const ProgramRig&) = delete;
    ProgramRig& operator=(const ProgramRig&) = delete;

    // Starts the top-level window with the files on its command line; false when the data
    // manager or the window could not start, or a plug-in asked for is not shipped. The
    // simulator's port is the stored port unless `storePort` is false.
    bool start(const QStringList& files = {}, bool storePort = true);
    // Ends the window as the program's close does not: at once, without asking anybody.
    void stopWindow();

    instrument_sim::InstrumentSimulator& sim() { return m_sim; }
    // The scripted prompt service; only with Prompts::Scripted.
    ScriptedPrompt& prompt() const { return **m_prompt; }
    CSplitterDlg* window() const { return m_window.get(); }
    CMainDlg* mainDlg() const;
    CApp& app() const { return *m_app; }
    QString appDataDir() const { return m_appData.appDataDir(); }

    // The control of the id in either pane or the window; null when none has it.
    QWidget* control(int id) const;
    // Clicks the button of the id; false when it is missing, hidden or disabled.
    bool click(int id) const;
    // The window's title now.
    QString title() const;
    // Clicks Connect and waits until the main dialog's connection test found the link alive and
    // the title says so.
    bool connect();

private:
    TempAppData m_appData;
    ScopedResourceBundle m_bundle;
    std::optional<ScriptedPrompt::Installation> m_prompt;
    instrument_sim::InstrumentSimulator m_sim;
    QString m_previousAppDataDir;
    std::unique_ptr<CApp> m_app;
    std::unique_ptr<CSplitterDlg> m_window;
    QStringList m_plugins;
    bool m_dataManagerLoaded = false;
};

} // namespace testing_kit
