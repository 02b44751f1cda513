#pragma once

#include "app/shell/LogDlg.h"
#include "app/shell/gsettings/CustomGSTab.h"
#include "app/shell/plugins/ZmPluginManager.h"
#include "app/shell/state/CritSection.h"
#include "app/shell/state/StateThread.h"
#include "app/shell/views/ViewTabs.h"
#include "common/bus/ZEMIDataClient.h"
#include "common/ui/ZEMIWaitDialog.h"
#include "platform/Event.h"
#include "platform/controls/dialogs/LayoutDialog.h"

#include <QtGui/QIcon>
#include <QtCore/QList>
#include <QtCore/QMap>
#include <QtCore/QPointer>
#include <QtCore/QRect>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <array>
#include <functional>
#include <memory>

class CAnalyzerTab;
class CButtomWnd;
class CGraphSettingsDlg;
class CGraphSettingBtn;
class CLogDlg;
class CStateButton;
class CTabCtrlSSL;
class CTabWorkspace;
class CZEMIWorkspace;
class IKFilterCtrl;
class IBaseAnalyzer;
class IKModelsCtrl;
class IZEMIHelperManager;
class QLabel;
class QLibrary;
class QCloseEvent;
class QMenu;
class QAbstractButton;
class QPushButton;
struct tagSTARTMEASURE_DATA;

// A command of a button, a menu or an accelerator, posted or sent to the main dialog as a window
// message: wParam the command id, lParam 0.
inline constexpr unsigned WM_COMMAND = 0x0111;
// A command of the window menu: wParam the command (its low four bits are the system's own).
inline constexpr unsigned WM_SYSCOMMAND = 0x0112;

// The main dialog: the right-hand pane of the top-level window, holding the view tabs, the action
// and state buttons, the bottom window with the models window and the filter bar, and the
// connection-state thread that has it test the instrument link once a second while idle. It is a
// bus client from InitDataManagers on; the helper managers of the data manager library are
// created, registered and deleted by it.
//
// Start-up is OnInitDialog, run once by the top-level window's creation of the dialog (Create or
// CreateChild). The pages (nameplate page, view tabs, the loaded views and their axis presets)
// are the view-tab owner's; the dialog's page operations ask it.
//
// A menu command is an action of a QMenu whose data() holds the command id as an int.
class CMainDlg : public DataClientWindow<LYTLayoutDialog>
{
    ZEMI_DECLARE_SUBMAP(CMainDlg)

public:
    static constexpr int kTemplate = 172;
    static constexpr int kLogTemplate = 173;
    static constexpr int kIcon = 214;
    // The height of the bottom window's row.
    static constexpr int kBottomWindowHeight = 100;

    // Controls of the dialog.
    enum ControlId : int {
        IDC_INDEX_VIEWER = 1001,
        IDC_CONNECT = 1002,
        IDC_MEASURE = 1003,
        IDC_STOP = 1005,
        IDC_TABCTRL = 1006,
        IDC_TAB_WORKSPACE = 1007,
        IDC_STATIC_1008 = 1008,
        IDC_STATIC_1016 = 1016,
        IDC_DISCONNECT = 1020,
        IDC_NEW_TEST = 1027,
        IDC_EDIT_NAMEPLATE = 1028,
        IDC_CLOSE_FILE = 1029,
        IDC_ACTIVE_PAGE = 1031,
        IDC_GRAPH_SETTINGS = 1092,
        IDC_PRESET_1 = 1087,
        IDC_PRESET_2 = 1172,
        IDC_PRESET_3 = 1174,
        IDC_PRESET_4 = 1173,
        IDC_PRESET_5 = 1175,
        IDC_STATIC_1189 = 1189,
        IDC_FILTER = 1112,
        IDC_MODELS = 1113,
        IDC_LEGEND = 4711,
    };

    // The graph-setting buttons in preset order.
    static constexpr std::array<int, 5> kPresetButtons{IDC_PRESET_1, IDC_PRESET_2, IDC_PRESET_3, IDC_PRESET_4,
                                                      IDC_PRESET_5};
    // Connection states: 0 or 1 connected, 2 disconnected.
    static constexpr int kDisconnected = 2;
    // Ids of the helper managers at the data manager.
    static constexpr quint16 kOpenHelper = 0;
    static constexpr quint16 kRecordingHelper = 1;
    static constexpr quint16 kUploadHelper = 3;
    static constexpr quint16 kStoreHelper = 4;
    // The command that disconnects the instrument.
    static constexpr int kDisconnectCommand = 40017;
    // The command that connects the instrument.
    static constexpr int kConnectCommand = 40031;
    // The command that closes the application.
    static constexpr int kExitCommand = 40150;

    explicit CMainDlg(QWidget* parent = nullptr);
    ~CMainDlg() override;

    // --- Supporting operations ----------------------------------------------------------------
    void SetCommandLine(const QString& commandLine) { m_strCommandLine = commandLine; }
    const QString& GetCommandLine() const { return m_strCommandLine; }
    int GetConnectionState() const { return m_nConnectionState; }
    bool IsMeasuring() const { return m_bMeasuring; }
    bool IsConnected() const { return m_bConnected; }
    // True once OnInitDialog went through to its end.
    bool IsStarted() const { return m_bStarted; }

    // The names of the folder's entries that match the mask (any case), sorted without regard
    // to case; files, folders and links alike.
    void ListFiles(const QString& folder, const QString& mask, QStringList& names) const;
    // Asks for the path of a new measurement file through the file chooser; empty on cancel.
    QString AskNewFilePath(const QString& fileName, const QString& defaultFolder);
    // Creates the log window when there is none, then shows or hides it.
    void ShowLogWindow(bool show);
    CLogDlg* GetLogWindow() const { return m_pLogDlg; }
    // Asks the menu manager to delete the item of the main menu.
    void DeleteMenuItem(int id);

    // Menu searches, recursive over sub-menus: the menu that holds the sub-menu, the menu that
    // holds the command; null when absent. The position of a sub-menu among the menu's actions,
    // -1 when it is not there.
    static QMenu* FindMenuOfSubMenu(QMenu* menu, const QMenu* subMenu);
    static QMenu* FindMenuOfCommand(QMenu* menu, int commandId);
    static int FindSubMenuPosition(const QMenu* menu, const QMenu* subMenu);

    // --- Pages --------------------------------------------------------------------------------
    // The nameplate page as the first page, on the bus after the dialog's own subscriptions,
    // and the first graph-setting button checked; null when the tab control is gone.
    CNameplateTab* InitTabs();
    CNameplateTab* GetNameplateTab() const { return m_viewTabs->GetNameplateTab(); }
    // The views of the standard and the custom views folder, with their tabs.
    void LoadStandardViews() { m_viewTabs->LoadStandardViews(); }
    void LoadCustomViews() { m_viewTabs->LoadCustomViews(); }
    static void LoadTabSettings(const tagVIEW_SETTINGS& view, TabPresets& presets) { ::LoadTabSettings(view, presets); }
    void CaptureTabPresets() { m_viewTabs->CaptureTabPresets(); }
    // The position of the first checked graph-setting button in preset order; -1 when none.
    int CheckedPresetIndex() const;
    void CheckFirstPresetButton();
    // Applies the preset of the first checked graph-setting button to the view tabs, with one
    // repaint; nothing, and false, when no button is checked.
    bool ApplyCheckedPreset() { return m_viewTabs->ApplyCheckedPreset(CheckedPresetIndex()); }
    void RemoveTabs() { m_viewTabs->RemoveTabs(); }
    bool DeleteViewFile(const QString& path) { return m_viewTabs->DeleteViewFile(path); }
    tagVIEW_SETTINGS* FindView(const QString& text) const { return m_viewTabs->FindView(text); }
    TabPresets* FindPresets(const QString& text) const { return m_viewTabs->FindPresets(text); }
    CBaseViewTab* FindViewTab(const QString& ident) const { return m_viewTabs->FindViewTab(ident); }
    CBaseViewTab* GetViewTab(int position) const { return m_viewTabs->GetViewTab(position); }
    int GetViewTabCount() const { return m_viewTabs->GetViewTabCount(); }
    CCustomTab* FindCustomTab(const QString& viewPath) const { return m_viewTabs->FindCustomTab(viewPath); }
    CViewTabs& GetViewTabs() const { return *m_viewTabs; }

    // The minimum size of the root layout.
    virtual int GetMinWidth() const;
    virtual int GetMinHeight() const;

    // --- Start-up -----------------------------------------------------------------------------
    // Creates the built-in calculation models and registers them with the models window.
    void RegisterBuiltInModels();
    // Brings the registered custom models in line with the "CustomModels" folder of the
    // application data: a file read before keeps its model, a new file that reads as a model is
    // registered, and the model of a file that is gone is unregistered. Only models the models
    // window accepted are kept; it owns them, so they are known by file and model id.
    void LoadCustomModels();
    // "GRAPH_ReloadModels": the models window saved or deleted a custom model's file.
    void OnReloadModels(IZEMIDataItem*) { LoadCustomModels(); }
    // The plug-ins of the program folder's "ZmPlugins": loaded (all unloaded again when that
    // fails) and the enabled ones started; the result of the start.
    bool LoadPlugins();
    CZmPluginManager& GetPluginManager() { return m_pluginManager; }
    // The menu items that "AppData.xml" names under "ServiceMode" get the service-mode state.
    void ReadServiceMode();
    // Applies a clone of every registered model that the settings mark as applied.
    void ApplySavedModels();
    // Opens the file unless the legend has it open already, then repaints.
    void OpenFileFromCommandLine(const QString& path);
    // The paths of the stored command line: split at double quotes and trimmed when it holds
    // one, else split at blanks; empty ones dropped.
    QStringList CommandLineFiles() const;
    // After the graph settings changed: the graph-setting buttons are redrawn for the active tab
    // and the pressed preset is applied to the view tabs again.
    void ReloadGraphSettings();
    // Loads the data manager library, creates its four helper managers, joins the bus and
    // registers them (0 open, 1 recording, 3 firmware upload, 4 file store); false when the
    // library, a factory or the data manager is missing.
    bool InitDataManagers();
    // The bottom window under the tab workspace, 100 pixels high.
    void CreateBottomWindow();
    // The models window and the filter bar from the graph library, in the bottom window and on
    // the bus; false when the library or the factory is missing.
    bool CreateModelsControl();
    bool CreateFilterControl();
    // The controls whose template rectangles are kept, and the bottom window's panes.
    void InitLayoutControls();
    void RecordControlRects();
    // Puts every kept control back on its rectangle and builds the root layout again for the
    // panes shown.
    virtual void RebuildLayout();
    // Starts the connection-state thread and switches it to idle; false when it runs already.
    bool StartStateThread();
    // Binds the tab control to its workspace and sets its look.
    void InitTabControl();
    // The looks of the Measure and Stop buttons; Stop shows its only look.
    void InitStateButtons();

    // --- Buttons ------------------------------------------------------------------------------
    // 0 or 1 shows Disconnect in place of Connect, 2 Connect in place of Disconnect.
    void SetConnectionState(int state);
    // Measure red when not connected, green when a writable unmeasured test is selected, else
    // yellow.
    void UpdateStateButtons();
    void RestoreControlRects();
    // The layout, then Disconnect onto Connect's place and Stop onto Measure's.
    void UpdateLayout() override;

    // --- Connection-state thread --------------------------------------------------------------
    void EnterBusyState() { m_stateThread.EnterBusyState(); }
    void EnterIdleState() { m_stateThread.EnterIdleState(); }
    void LeaveBusyState() { m_stateThread.LeaveBusyState(); }
    int GetThreadState() const { return m_stateThread.GetThreadState(); }
    int TicksPosted() const { return m_stateThread.TicksPosted(); }
    // One test of the link under the state lock; the connected flag (false while busy or
    // without a data manager). A lost link is reported once, while Disconnect is enabled, and
    // the disconnect command posted.
    bool CheckConnectionAlive();
    // The lock that orders the test against the commands that use the link.
    ZmCriticalSection& GetStateLock() { return m_stateLock; }
    CStateManager& GetStateManager() { return m_stateManager; }

    // --- Panes --------------------------------------------------------------------------------
    CButtomWnd* GetBottomWindow() const { return m_pBottomWnd; }
    IKModelsCtrl* GetModelsControl() const { return m_pModelsCtrl; }
    IKFilterCtrl* GetFilterControl() const { return m_pFilterCtrl; }
    CTabCtrlSSL* GetTabCtrl() const { return m_pTabCtrl; }
    CTabWorkspace* GetTabWorkspace() const { return m_pTabWorkspace; }

    // --- Commands -----------------------------------------------------------------------------
    // Runs the handler of a button, menu or accelerator command by its id (several ids share a
    // handler); the plug-in menu range goes to the menu manager. False when no handler takes it.
    bool OnCommand(int commandId, qintptr lParam = 0);
    // The button of a command: the dialog's own, else the legend pane's (asked over the bus).
    QWidget* CommandButton(int id) const;

    // Commands with their bodies here.
    void OnExport();
    void OnImport();
    // --- File and test commands ---------------------------------------------------------------
    // A new measurement file from the page the user finishes the "Measurement type" sheet on:
    // the sheet is shown again while a page refuses or no path is chosen, each attempt's
    // document closed; the file written is announced and opened (after the page's own source
    // file, when it has one).
    void OnNewTest();
    // The measurement files chosen in a file dialog, opened in the order given.
    void OnOpenFile();
    // Asks the legend to close the selected file.
    void OnCloseFile();
    // The nameplate of the selected file, after a question when it was opened from disk rather
    // than made since the start.
    void OnEditNameplate();
    // The legend pane's add-test and delete-test commands, run on its buttons.
    void OnAddSweep();
    void OnDeleteSweep();
    // The preset bands that new tests start with.
    void OnDefaultBands();
    // The sweep settings of the selected test.
    void OnChangeSweepColor();
    // The files chosen in the indexer's viewer, opened in order; retried while the store is busy.
    void OnShowIndexViewer();
    // The command that brings the index viewer: posted again while the file store is busy.
    static constexpr int kIndexViewerCommand = 40176;
    void OnChangeAnalyzer();
    void OnChangeModel();
    void OnModifyLabels();
    // Bring the tab page of the index (0 the nameplate page) to the front.
    void OnFocusTab(int index);
    void OnNextSweep();
    void OnPrevSweep();
    void OnNextFile();
    void OnPrevFile();
    // Creates the log window when there is none and shows it, else shows or hides it.
    void ToggleLogWindow();
    void OnChangeLanguage();
    // Opens the user manual of the program folder with the desktop's viewer.
    void OnHelp();
    void OnPluginMenuCommand(int commandId);
    static QString HelpFilePath();

    // --- Instrument commands --------------------------------------------------------------------
    // Opens the serial link through the data manager (the port saved or asked), the connection
    // test paused meanwhile; Disconnect replaces Connect on success.
    void OnConnect();
    // Closes the link (a running measurement stopped first, after a question); re-posted while
    // the link test holds the state lock.
    void OnDisconnect();
    // The port dialog on a temporary link; refused while connected.
    void OnConfigureCommunication();
    // Sends a firmware file chosen through the file chooser to the upload helper.
    void OnUploadFirmware();
    // Stops the measurement; on instrument model 1 also closes the program and, once the close
    // went through and the top-level window is gone, powers the machine off.
    void OnShutdownInstrument();
    // Starts whatever powers the machine off: detached, no shell. The program's starter runs
    // "systemctl poweroff"; tests put a recorder in its place. Returns the one replaced; an
    // empty starter brings the program's back. Main thread only.
    using ShutdownStarter = std::function<void()>;
    static ShutdownStarter SetShutdownStarter(ShutdownStarter starter);
    bool IsShutdownRequested() const { return m_bShutdownRequested; }

    // --- Measuring ----------------------------------------------------------------------------
    // The Measure button by its state: asks the legend to start, connects, or asks what to do
    // when nothing measurable is selected.
    void OnStartMeasure();
    // Asks the recording side to stop and waits, pumping messages, for the end of the data.
    void OnStopMeasure();
    // The measurement-ended signal: set by the end of the data, consumed by the stop's wait.
    platform::Event& GetMeasurementEnded() { return m_measurementEnded; }

    // The output-voltage dialog, modal, with accelerators off.
    void OnOutputVoltage();
    // Opens the graph-settings dialog modeless over the presets of every view tab with presets,
    // the active one first. When one is open already, its values are saved first: refused, it
    // stays open on the refusing page and nothing else happens; saved, it ends and a new one opens
    // over the presets as they are now.
    void OnGraphSettings();
    // The graph-settings dialog of the last command, open or ended; null before the first.
    CGraphSettingsDlg* GetGraphSettingsDlg() const;
    // "GRAPH_SelectGraphType": the graph type list, preset with the item's type unless it is -1;
    // on OK a chosen type is written back. Nothing chosen leaves the number as it was.
    void OnSelectGraphType(IZEMIDataItem* item);
    // Presses the graph-setting button of the preset (0 .. 4), releases the others and applies
    // the preset to every view tab with axis presets.
    void OnStateButton(int presetIndex);
    // The views dialog; on OK every custom view is written to its file, the files of views no
    // longer listed are deleted with their tabs, and the views are read again.
    void OnManageViews();
    // The error curve of the active page.
    void OnActivePageCommand();
    // The active view tab's window, or the dialog's client area, to the clipboard as a picture.
    void OnCopyGraph();
    void OnCopyWindow();
    // The report dialog for the active view tab.
    void OnPrintReport();
    // The plug-ins dialog over the host's list, modal; a confirmed choice is applied at once.
    void OnPlugins();
    // The about box, modal.
    void OnAbout();
    // The window menu's command: About (0x0010) opens the about box; false for every other
    // command, which gets the default processing. There is no window menu to hold the item on
    // this platform, so the command is reached only when sent.
    bool OnSysCommand(unsigned command);
    // The standard dialog, modal, with accelerators off.
    void OnChangeStandard();
    // The file-name settings dialog, modal.
    void OnFilenameSettings();
    // Runs the language dialog modally over the main dialog.
    void RunChangeLanguageDialog();

    // --- Views, analyzers and panes -----------------------------------------------------------
    // Redraws the graph-setting buttons when the active page is a view tab with a known view.
    void RefreshGraphSettingButtons();
    // Presses again the first pressed graph-setting button; nothing when none is.
    void ReapplyCheckedButton();
    // Every view tab is told whether it is the active page, and shows its dialogs only then.
    void OnTabSelChange();
    // The view tab of the active page; null for the nameplate page or without a tab control.
    CBaseViewTab* GetActiveViewTab() const;
    // The analyzer tabs in the order they were added.
    QList<CAnalyzerTab*> GetAnalyzerTabs() const;
    bool IsLegendShown() const { return m_bLegendShown; }
    bool IsActionsShown() const { return m_bActionsShown; }
    bool IsModelsShown() const { return m_bModelsShown; }
    bool IsFilterShown() const { return m_bFilterShown; }

    // --- Selection state ----------------------------------------------------------------------
    bool IsSweepSelected() const { return m_bSweepSelected; }
    bool IsFileSelected() const { return m_bFileSelected; }
    bool IsSweepMeasured() const { return m_bSweepMeasured; }
    bool IsSelectionReadOnly() const { return m_bReadOnly; }
    bool IsPreviouslyCreated() const { return m_bPreviouslyCreated; }
    const QString& GetSelectedFileId() const { return m_strSelectedFileId; }
    const QStringList& GetOpenedFiles() const { return m_openedFiles; }
    const QStringList& GetNewFiles() const { return m_newFiles; }

    // --- Close --------------------------------------------------------------------------------
    // The close: asks the bus whether anything must finish first ("Closing Application" shown
    // meanwhile); refused, false; busy, the command is posted again a second later and false;
    // else hides the dialog, stops the link tests, closes the instrument link, removes the tabs,
    // unloads the plug-ins and saves which models are applied, and true. Once closed, true at once.
    bool CanClose();
    // The close, as the close request of the window asks for it.
    virtual bool CloseIfAllowed();
    // The exit command (40150): the close, after which the window around the dialog is told to
    // end with the same command. lParam kCloseRetry marks the dialog's own repeated attempt.
    void OnExitCommand(qintptr lParam = 0);
    bool IsClosed() const { return m_bClosed; }
    // Writes "Models": per registered model its ident, "1" when applied, else "0".
    void SaveModels();
    // Stops and unloads every plug-in, the last in dependency order first.
    void UnloadPlugins();
    // The mark of the close command that the dialog posts itself while the store is busy.
    static constexpr qintptr kCloseRetry = 0x436C6F;

    // Leaves the bus: closes the instrument link, then the data client's own leaving.
    void OnUninitClient() override;
    // The window ends: leaves the bus when on it, then takes the panes and helpers down. Runs once.
    void OnDestroyDataClient();

protected:
    // Start-up, in order: log window, helper managers, bottom window with the models window and
    // the filter bar, layout, state thread, pages, state buttons, views, models, libraries,
    // service mode, graph settings, saved models, command-line files, the connect command on
    // instrument model 1. False, after a message, when the data manager or a pane is missing.
    bool OnInitDialog() override;
    bool event(QEvent* event) override;
    // Enter never closes the dialog; Escape closes it only through the close.
    void OnOK() override {}
    void OnCancel() override;
    void closeEvent(QCloseEvent* event) override;
    // The window ends (see OnDestroyDataClient).
    void OnDestroy() override;

    // A tick of the connection-state thread.
    void OnConnectionAliveTick();

    // The legend's selection and the files opened and made since the start.
    void OnFileSelected(IZEMIDataItem* item);
    void OnSweepSelected(IZEMIDataItem* item);
    void OnOpeningFile(IZEMIDataItem* item);
    void OnNewFileMessage(IZEMIDataItem* item);
    void OnClosingFile(IZEMIDataItem* item);
    // The nameplate dialog for a file of a tagEDITNAMEPLATE_DATA, then the nameplate page again.
    void OnEditNameplateMessage(IZEMIDataItem* item);
    // The measurement settings of a test (its id); the name locked while it is measured.
    void OnModSettings(IZEMIDataItem* item);
    // The sweep settings dialog for the test of a tagSWEEPCOLOR_DATA.
    void OnChangeSweepColorMessage(IZEMIDataItem* item);
    // The legend could not close a file (its path): the user is told.
    void OnFailedCloseFile(IZEMIDataItem* item);
    // "ZEMI_Connect", "ZEMI_Disconnect": the firmware upload's reconnect.
    void OnConnectMessage(IZEMIDataItem*) { OnConnect(); }
    void OnDisconnectMessage(IZEMIDataItem*) { OnDisconnect(); }
    // "ZEMI_StartMeasure": writes the test's system information, hands its bands to the
    // instrument and starts the read-out. Every way it fails ends the data exactly once.
    void OnStartMeasureMessage(IZEMIDataItem* item);
    // Error replies of "ZEMI_StartMeasure" and "GRAPH_StartMeasure".
    void OnStartMeasureError(IZEMIDataItem* item);
    // "ZEMI_StopMeasure": the link's reset, which ends the read-out.
    void OnStopMeasureMessage(IZEMIDataItem* item);
    // "ZEMI_EndCurveData" with parameter 0: idle again, Measure back.
    void OnEndCurveData(IZEMIDataItem* item);
    // Error reply of "ZEMI_RemoveSweep".
    void OnRemoveSweep(IZEMIDataItem* item);
    // The number of visible curves: nothing to do with it.
    void OnVisibleCurveCount(IZEMIDataItem*) {}

    // "ANALYZER_SelectAnalyzer": the analyzers dialog over the record; on OK the tabs of the
    // analyzers switched off go (each deactivated first) and every analyzer switched on without
    // a tab gets one, once.
    void OnSelectAnalyzer(IZEMIDataItem* item);
    // "GRAPH_AxisLogLin": the pressed preset of the active view tab takes the axis's new scale,
    // in memory and in the configuration, and is applied again.
    void OnAxisLogLin(IZEMIDataItem* item);
    // "APP_FocusTab": brings the page of the index to the front as a click on its tab would.
    void OnFocusTabMessage(IZEMIDataItem* item);
    // Pane messages: the flag is the data pointer itself (non-null shows); an unchanged flag
    // does nothing. Legend and actions rebuild the layout, models and filter only the bottom
    // window's.
    void OnShowLegend(IZEMIDataItem* item);
    void OnShowActions(IZEMIDataItem* item);
    void OnShowModels(IZEMIDataItem* item);
    void OnShowFilter(IZEMIDataItem* item);
    // "ZEMI_GetCustomTab": the active view tab into the record; on the nameplate page a message.
    void OnGetCustomTab(IZEMIDataItem* item);
    // "GRAPH_ModifyModels": the models dialog over the list.
    void OnModifyModels(IZEMIDataItem* item);
    // "GRAPH_SetupModel": the options of the model for the legend's selection; on OK the model
    // is applied again and the graphs recalculated and repainted.
    void OnSetupModel(IZEMIDataItem* item);
    // The bottom window takes the models window and the filter bar as their flags say and lays
    // them out; the rest of the dialog keeps its layout.
    virtual void LayoutBottomPanes();

    // Pane flags.
    bool m_bLegendShown = false;
    bool m_bActionsShown = false;
    bool m_bModelsShown = false;
    bool m_bFilterShown = false;
    // Selection state kept by the handlers.
    bool m_bSweepSelected = false;
    bool m_bFileSelected = false;
    bool m_bSweepMeasured = false;
    bool m_bReadOnly = false;
    QString m_strSelectedFileId;
    // The path of the selected file: the opened and new files are kept by path.
    QString m_strSelectedFilePath;
    bool m_bPreviouslyCreated = false;
    QStringList m_openedFiles;
    QStringList m_newFiles;
    bool m_bClosed = false;
    bool m_bMeasuring = false;
    // The result of the last test that changed it.
    bool m_bConnected = false;

private:
    // The object name of the control of the id.
    static QString ControlName(int id);
    void CreateTemplate();
    QPushButton* AddButton(int id, const QString& text, const QRect& rect);
    void RouteClickToCommand(QAbstractButton* button, int id);
    QLabel* AddStatic(int id, const QRect& rect);
    // The models window, the filter bar, the layout's own ending, then the helper managers.
    void DestroyPanesAndHelpers();
    void DeleteHelperManagers();
    void FreeLibraries();
    // A window factory of the graph library, bound by name; null when the library or the
    // factory is missing.
    QFunctionPointer ResolveGraphFactory(const char* name);
    void ShowConnectionLost();
    // Messages of start-up, in the configured language.
    static void ShowStartupError(const char* englishText);
    // The system menu and the menu bar belong to the top-level window, which translates them.
    void TranslateSystemMenu() {}
    // The control of the id among all the dialog's windows, or null.
    QWidget* ControlOfIdAnywhere(int id) const;
    // Stores the pane flag carried by the message; false when it did not change.
    static bool TakePaneFlag(bool& flag, IZEMIDataItem* item);
    void AddAnalyzerTab(IBaseAnalyzer* analyzer);
    void RemoveAnalyzerTab(CAnalyzerTab* tab);
    // Copies the window's area (all of it for an empty rectangle) to the clipboard.
    static void CopyWindowPicture(QWidget* window, const QRect& area);

    // One pass of the new-test command: a fresh sheet and pages, the chosen page's checks and
    // writes into a new document of the file store, its path asked, then written and opened.
    enum class NewTestPass { Cancelled, Refused, Finished };
    NewTestPass RunNewTestPass();
    // Takes a document out of the file store without writing it.
    void CloseStoreDocument(const QString& fileId);
    // Presses the legend pane's button of the id when it is there and enabled.
    void ClickLegendButton(int id);

    // A custom model the models window accepted, by the file it was read from.
    struct tagLOADED_CUSTOM_MODEL
    {
        QString filePath;
        QString modelId;
    };

    QString m_strCommandLine;
    QList<tagLOADED_CUSTOM_MODEL> m_customModels;
    CZEMIWorkspace* m_pWorkspace = nullptr;
    CTabWorkspace* m_pTabWorkspace = nullptr;
    CTabCtrlSSL* m_pTabCtrl = nullptr;
    // The template rectangle of every layout control, by id.
    QMap<int, QRect> m_controlRects;
    QList<int> m_layoutControlIds;
    CStateManager m_stateManager;
    CZEMIWaitDialog m_waitDialog;
    CButtomWnd* m_pBottomWnd = nullptr;
    CStateButton* m_pMeasureButton = nullptr;
    CStateButton* m_pStopButton = nullptr;
    std::array<CGraphSettingBtn*, 5> m_presetButtons{};
    // The records of the graph-settings dialog's pages and the dialog (a child window), which
    // goes before them.
    struct GraphSettingsDlgDeleter
    {
        void operator()(CGraphSettingsDlg* dialog) const;
    };
    GraphTabList m_graphTabs;
    std::unique_ptr<CGraphSettingsDlg, GraphSettingsDlgDeleter> m_graphSettingsDlg;
    QIcon m_icon;
    int m_nConnectionState = kDisconnected;

    // Libraries loaded by the dialog, freed in this order by the destructor.
    std::unique_ptr<QLibrary> m_dataLibrary;
    std::unique_ptr<QLibrary> m_graphLibrary;
    std::unique_ptr<QLibrary> m_databaseLibrary;
    std::unique_ptr<QLibrary> m_analyzerLibrary;

    QPointer<CLogDlg> m_pLogDlg;
    // The plug-in host; its plug-ins are unloaded by the close, before the dialog goes.
    CZmPluginManager m_pluginManager;
    // The nameplate page, the view tabs, the views and their presets.
    std::unique_ptr<CViewTabs> m_viewTabs;
    // The analyzer tabs among the view tabs; the view tabs own them.
    std::vector<QPointer<CAnalyzerTab>> m_analyzerTabs;
    // Made by the graph library's factories, ended through their Destroy; each dies with its
    // window, which the pointers below watch.
    IKModelsCtrl* m_pModelsCtrl = nullptr;
    IKFilterCtrl* m_pFilterCtrl = nullptr;
    QPointer<QWidget> m_modelsWindow;
    QPointer<QWidget> m_filterWindow;
    // Open, recording, firmware upload, file store; each ends through its Delete.
    IZEMIHelperManager* m_pOpenHelper = nullptr;
    IZEMIHelperManager* m_pRecordingHelper = nullptr;
    IZEMIHelperManager* m_pUploadHelper = nullptr;
    IZEMIHelperManager* m_pStoreHelper = nullptr;

    // A translated Yes/No question (6 Yes, 7 No) and a translated notice with an OK button.
    static int AskYesNo(const char* englishText);
    static void ShowNotice(const QString& text);
    // Measuring helpers.
    // How a start went: the read-out runs, it failed before the link was asked for anything, or
    // the trigger or the read command failed (the data manager then ends the data itself).
    enum class StartOutcome { Running, Refused, LinkFailed };
    StartOutcome RunStartMeasure(const tagSTARTMEASURE_DATA& start);
    // The test's date, time and system information written into its file; false when the file
    // has no test record or the test is not in it.
    bool WriteSweepSystemInfo(const QString& fileId, const QString& sweepId);
    // Ends a start that does not measure with exactly one end of the data: the one the data
    // manager sends after a link failure (given a moment), else one sent here.
    void EndFailedStart(int endsBefore, bool waitForDataManager);
    void SendEndCurveData();
    // Measure shown and Stop hidden, or the other way round.
    void ShowMeasureButton(bool measure);
    // Measure in its selection state: questions that lead to a file, a test or a new test.
    void AskForMeasurableSelection();
    // The measured test's settings copied into a new test that the sweep settings dialog sets up.
    void CopyMeasuredSweep();
    void WarnOldFirmwareForInvertedSweep(const QString& version);
    // Runs the power-off once the close went through; from the window's end.
    void RunRequestedShutdown();

    // Auto-reset: set by the end of the data.
    platform::Event m_measurementEnded{platform::Event::Reset::Auto};
    // Counts the ends of data (parameter 0) seen, so a failed start knows whether one came.
    int m_endCurveDataSeen = 0;
    bool m_bShutdownRequested = false;
    ZmCriticalSection m_stateLock;
    // Last, so that it is stopped before the members it uses go.
    CStateThread m_stateThread{m_stateManager};
    bool m_bWindowEnded = false;
    bool m_bStarted = false;
    // The close runs once at a time; a repeated attempt is queued at most once.
    bool m_bCloseRunning = false;
    bool m_bCloseRetryQueued = false;
    bool m_bCloseWaitShown = false;
};
