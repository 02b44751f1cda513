#pragma once

#include <QtCore/QPointer>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <memory>

class CSplitterDlg;
class IZEMIComDataManager;
class QEvent;
class QLibrary;
class QObject;
namespace zemilanguage {
class IResource;
}

// The application object: brings the libraries up in a fixed order, fills the per-user
// application-data folder from the program folder, runs the top-level window modally and takes
// the libraries down again once it has closed.
class CApp
{
public:
    CApp();
    ~CApp();
    CApp(const CApp&) = delete;
    CApp& operator=(const CApp&) = delete;

    // The running application object; null outside a start-up.
    static CApp* Get();

    // The command line handed to the top-level window: each argument quoted, joined by blanks.
    void SetCommandLine(const QStringList& arguments);
    const QString& GetCommandLine() const { return m_commandLine; }

    // Start-up, the top-level window's modal run, then ExitInstance. 0 after the window closed;
    // 1, after a line on standard error, when start-up stopped.
    int Run();

    bool InitInstance();
    void ExitInstance();

    // Sets the configured language and registers the resource bundle. While the bundle cannot be
    // loaded the start-up language dialog is shown and the load tried again after its OK; false
    // after its Cancel, or when there is no resource loader (the caller reports it).
    bool SelectLanguage();
    // The resource loader the language step uses from now on, kept for the process's life (its
    // registered resources point into the bundle it holds); the library's own one by default.
    // Returns the one used until now.
    static zemilanguage::IResource* SetResourceLoader(zemilanguage::IResource* loader);
    // Loads the data manager library and publishes the data manager it makes; false when the
    // library, its factory or the data manager is missing.
    bool LoadDataManager();
    // The file name of the data manager library in the program folder ("libZemiData.so"); returns
    // the one used until now.
    static QString SetDataLibraryFile(const QString& fileName);
    // The application-data and documents folders, the shipped documents and default folders.
    void InitEnvironment();
    // Copies the files of the source folder that match the mask (any case), one level, into the
    // target folder, which is created only when there is something to copy; a file already in
    // the target is never overwritten.
    static void CopyDefaultFolder(const QString& source, const QString& target, const QString& mask);
    // The program folder with a trailing "/".
    static QString GetProgramFolder();
    static QString GetLanguageSetting();

    // Accelerators: off while a modal dialog runs. Only the main thread takes them.
    bool DisableHotkeys();
    bool EnableHotkeys();
    bool HotkeysEnabled() const { return m_hotkeysEnabled; }

    // The top-level window whose main dialog the accelerators reach; they are translated while it
    // is set and lives (null stops them).
    void SetMainWindow(CSplitterDlg* window);
    // A key of the accelerator table pressed in a window of the program, outside modal dialogs,
    // while accelerators are enabled: its command is posted to the main dialog and the key goes
    // no further (true). Any other event, or a key while accelerators are off, passes untouched.
    bool ProcessMessageFilter(QObject* receiver, QEvent* event);

    IZEMIComDataManager* GetDataManager() const { return m_dataManager; }

private:
    QString m_commandLine;
    IZEMIComDataManager* m_dataManager = nullptr;
    std::unique_ptr<QLibrary> m_dataLibrary;
    bool m_hotkeysEnabled = true;
    bool m_hotkeysHeld = false;
    QPointer<CSplitterDlg> m_mainWindow;
    // Hands every event of the application to ProcessMessageFilter while a main window is set.
    std::unique_ptr<QObject> m_acceleratorFilter;
};

// The configuration's measurement standard, "IEEE" by default.
QString GetStandardSetting();

// Turns accelerators off on the running application object; false when there is none or they
// are off already and cannot be taken again.
bool DisableAppHotkeys();

// A scope in which accelerators may be off: constructed with true it turns them off; its end
// always turns them on again.
class CHotkeyImob
{
public:
    explicit CHotkeyImob(bool disable);
    ~CHotkeyImob();
    CHotkeyImob(const CHotkeyImob&) = delete;
    CHotkeyImob& operator=(const CHotkeyImob&) = delete;
};

// The program: installs the crash handlers, then runs the application object with the
// arguments after the program's name as its command line. The exit status.
int RunZemiUI(int argc, char** argv);
