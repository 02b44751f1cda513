/*
 * Builds the main dialog's controls from fixed geometry, routes commands to their handlers and
 * takes the dialog apart again. Bus messages arrive through the map below, while button clicks
 * become WM_COMMAND messages that event() passes to OnCommand. Teardown starts either at the
 * window's end or in the destructor; both enter OnDestroyDataClient, which does its work once, and
 * the destructor then removes the pages and frees the libraries last. The order matters
 * throughout, because panes, helpers and pages may run code of those libraries.
 */
#include "app/shell/main/MainDlg.h"

#include "app/shell/GraphSettingBtn.h"
#include "app/shell/LogDlg.h"
#include "app/shell/ZEMIWorkspace.h"
#include "app/shell/bottom/ButtomWnd.h"
#include "common/bus/ZEMISend.h"
#include "common/files/ZEMIPaths.h"
#include "common/messages/AnalyzerMessages.h"
#include "common/messages/GraphWindowMessages.h"
#include "common/messages/LegendListMessages.h"
#include "common/messages/MenuMessages.h"
#include "common/messages/ZemiMessages.h"
#include "common/messages/ModelRecords.h"
#include "common/settings/MeasDefaults.h"
#include "common/settings/ZEMIAppValues.h"
#include "common/ui/FileChooser.h"
#include "config/ZemiConfig.h"
#include "graph/filterbar/KFilterCtrl.h"
#include "graph/modelswnd/KModelsCtrl.h"
#include "platform/ControlIds.h"
#include "platform/WindowMessage.h"
#include "platform/controls/buttons/StateButton.h"
#include "platform/controls/tabs/TabCtrl.h"
#include "platform/controls/tabs/TabPage.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QLibrary>
#include <QtGui/QAction>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPushButton>

// The dialog's rows (connect, files, measuring, models, panes, analyzers, tabs) follow the two
// base rows in this order, each put in its place as its handler comes (the file bookkeeping, the
// selection and the visible-curve count are there): ZEMI_Connect, ZEMI_Disconnect,
// ZEMI_EditNameplate, ZEMI_NewFile, ZEMI_OpeningFile, ZEMI_ClosingFile, ZEMI_EndCurveData,
// ZEMI_ModSettings, GRAPH_SelectGraphType, GRAPH_ReloadModels, GRAPH_SetupModel,
// GRAPH_ModifyModels, GRAPH_SweepSelected, GRAPH_FileSelected, GRAPH_AxisLogLin,
// ZEMI_StartMeasure, ZEMI_StopMeasure, APP_FocusTab, GRAPH_VisibleCurveCount,
// ANALYZER_SelectAnalyzer, ZEMI_ShowLegend, ZEMI_ShowFilter, ZEMI_ShowModels, ZEMI_ShowActions,
// GRAPH_ChangeSweepColor, GRAPH_FailedCloseFile, ZEMI_GetCustomTab, then the error replies of
// ZEMI_RemoveSweep, GRAPH_StartMeasure and ZEMI_StartMeasure.
ZEMI_BEGIN_SUBMAP(CMainDlg)
    ZEMI_ON_MESSAGE(message::kZemiConnect, 0, OnConnectMessage)
    ZEMI_ON_MESSAGE(message::kZemiDisconnect, 0, OnDisconnectMessage)
    ZEMI_ON_MESSAGE(message::kZemiEditNameplate, 0, OnEditNameplateMessage)
    ZEMI_ON_MESSAGE(message::kZemiNewFile, 0, OnNewFileMessage)
    ZEMI_ON_MESSAGE(message::kZemiOpeningFile, 0, OnOpeningFile)
    ZEMI_ON_MESSAGE(message::kZemiClosingFile, 0, OnClosingFile)
    ZEMI_ON_MESSAGE(message::kGraphSelectGraphType, 0, OnSelectGraphType)
    ZEMI_ON_MESSAGE(message::kZemiModSettings, 0, OnModSettings)
    ZEMI_ON_MESSAGE(message::kGraphSetupModel, 0, OnSetupModel)
    ZEMI_ON_MESSAGE(message::kGraphModifyModels, 0, OnModifyModels)
    ZEMI_ON_MESSAGE(message::kGraphSweepSelected, 0, OnSweepSelected)
    ZEMI_ON_MESSAGE(message::kGraphFileSelected, 0, OnFileSelected)
    ZEMI_ON_MESSAGE(message::kGraphAxisLogLin, 0, OnAxisLogLin)
    ZEMI_ON_MESSAGE(message::kAppFocusTab, 0, OnFocusTabMessage)
    ZEMI_ON_MESSAGE(message::kZemiEndCurveData, 0, OnEndCurveData)
    ZEMI_ON_MESSAGE(message::kZemiStartMeasure, 0, OnStartMeasureMessage)
    ZEMI_ON_MESSAGE(message::kZemiStopMeasure, 0, OnStopMeasureMessage)
    ZEMI_ON_MESSAGE(message::kGraphVisibleCurveCount, 0, OnVisibleCurveCount)
    ZEMI_ON_MESSAGE(message::kAnalyzerSelectAnalyzer, 0, OnSelectAnalyzer)
    ZEMI_ON_MESSAGE(message::kZemiShowLegend, 0, OnShowLegend)
    ZEMI_ON_MESSAGE(message::kZemiShowFilter, 0, OnShowFilter)
    ZEMI_ON_MESSAGE(message::kZemiShowModels, 0, OnShowModels)
    ZEMI_ON_MESSAGE(message::kZemiShowActions, 0, OnShowActions)
    ZEMI_ON_MESSAGE(message::kZemiGetCustomTab, 0, OnGetCustomTab)
    ZEMI_ON_MESSAGE(message::kGraphReloadModels, 0, OnReloadModels)
    ZEMI_ON_MESSAGE(message::kGraphChangeSweepColor, 0, OnChangeSweepColorMessage)
    ZEMI_ON_MESSAGE(message::kGraphFailedCloseFile, 0, OnFailedCloseFile)
    ZEMI_ON_ERROR(message::kZemiRemoveSweep, 0, OnRemoveSweep)
    ZEMI_ON_ERROR(message::kGraphStartMeasure, 0, OnStartMeasureError)
    ZEMI_ON_ERROR(message::kZemiStartMeasure, 0, OnStartMeasureError)
ZEMI_END_SUBMAP()

namespace {

// Template geometry: the action buttons stand in a column at the right of the tab area.
constexpr int kDialogWidth = 1000;
constexpr int kDialogHeight = 700;
constexpr int kBorder = 5;
constexpr int kColumnWidth = 110;
constexpr int kButtonHeight = 24;
constexpr int kButtonGap = 4;
constexpr int kSpacerHeight = 8;
constexpr int kTabStripHeight = 26;
// 1000 - 5 - 110 puts the column at x = 885, which leaves 885 - 10 = 875 pixels for the tab area,
// with a border on either side of it.
constexpr int kColumnLeft = kDialogWidth - kBorder - kColumnWidth;
constexpr int kTabAreaWidth = kColumnLeft - 2 * kBorder;

// Where a control of the column starts in the template: each button below the one before.
QRect columnRect(int row, int height)
{
    // Rows have a fixed pitch of 24 + 4 = 28 pixels whatever height is passed, so row 3 starts at
    // 5 + 3 * 28 = 89. An 8-pixel spacer still uses up a whole row.
    return QRect(kColumnLeft, kBorder + row * (kButtonHeight + kButtonGap), kColumnWidth, height);
}

} // namespace

CMainDlg::CMainDlg(QWidget* parent)
    : DataClientWindow<LYTLayoutDialog>(kTemplate, parent, QStringLiteral("ZEMIMainDlg"))
    , m_icon(GetZmIcon())
{
    // The controls must exist before the view-tab owner is made, since m_pTabCtrl is null until
    // CreateTemplate has run.
    CreateTemplate();
    m_viewTabs = std::make_unique<CViewTabs>(this, m_pTabCtrl);
}

CMainDlg::~CMainDlg()
{
    // Does nothing when the window has already ended; otherwise the destructor performs the whole
    // window ending itself.
    OnDestroyDataClient();
    if (m_pLogDlg) {
        m_pLogDlg->DestroyWindow();
        // The QPointer is read again here, so if DestroyWindow had already deleted the log window
        // this would be a harmless delete of null.
        delete m_pLogDlg;
    }
    // Goes through m_viewTabs, so it has to precede the reset below.
    RemoveTabs();
    // The pages leave the bus before the libraries whose code the bus runs on are freed.
    m_viewTabs.reset();
    // The thread is joined, not just told: it may be waiting on this dialog.
    m_stateThread.Stop();
    FreeLibraries();
}

// Lays out the whole template from top to bottom. The row counter advances once per place in the
// column, and controls that replace each other share one place, so inserting a control shifts
// everything after it.
void CMainDlg::CreateTemplate()
{
    setWindowIcon(m_icon);
    resize(kDialogWidth, kDialogHeight);

    m_pWorkspace = new CZEMIWorkspace(this);
    m_pWorkspace->hide();

    m_pTabCtrl = new CTabCtrlSSL(this);
    m_pTabCtrl->setObjectName(ControlName(IDC_TABCTRL));
    m_pTabCtrl->setGeometry(kBorder, kBorder, kTabAreaWidth, kTabStripHeight);
    m_pTabWorkspace = new CTabWorkspace(this);
    m_pTabWorkspace->setObjectName(ControlName(IDC_TAB_WORKSPACE));
    // The height is 700 - 15 - 26 - 100 = 559: the workspace covers y = 31 to 590, then come a
    // border, the 100 pixels of the bottom window and the last border.
    m_pTabWorkspace->setGeometry(kBorder, kBorder + kTabStripHeight, kTabAreaWidth,
                                 kDialogHeight - 3 * kBorder - kTabStripHeight - kBottomWindowHeight);

    int row = 0;
    AddButton(IDC_GRAPH_SETTINGS, QStringLiteral("Graph settings"), columnRect(row++, kButtonHeight));
    for (size_t preset = 0; preset < kPresetButtons.size(); ++preset) {
        auto* button = new CGraphSettingBtn(this);
        button->setObjectName(ControlName(kPresetButtons[preset]));
        // The label follows the position in kPresetButtons, not the id: index 3 has id 1173 and
        // shows "4". Reordering that array therefore renumbers the buttons.
        button->setText(QString::number(preset + 1));
        button->setCheckable(true);
        button->setGeometry(columnRect(row++, kButtonHeight));
        m_presetButtons[preset] = button;
    }
    m_pMeasureButton = new CStateButton(this);
    m_pMeasureButton->setObjectName(ControlName(IDC_MEASURE));
    m_pMeasureButton->setText(QStringLiteral("Measure"));
    m_pMeasureButton->setGeometry(columnRect(row++, kButtonHeight));
    m_pStopButton = new CStateButton(this);
    m_pStopButton->setObjectName(ControlName(IDC_STOP));
    m_pStopButton->setText(QStringLiteral("Stop"));
    // Stop lies exactly on Measure and starts hidden, so the pair takes one row and only one of
    // the two should be visible at a time.
    m_pStopButton->setGeometry(m_pMeasureButton->geometry());
    m_pStopButton->hide();
    // These two are built without AddButton, so their clicks need routing here.
    for (auto [button, id] : {std::pair{m_pMeasureButton, IDC_MEASURE}, std::pair{m_pStopButton, IDC_STOP}})
        RouteClickToCommand(button, id);
    // Computed once because Connect and Disconnect share it; a second columnRect(row++) would move
    // Disconnect one row down.
    const QRect connectRect = columnRect(row++, kButtonHeight);
    AddButton(IDC_CONNECT, QStringLiteral("Connect"), connectRect);
    AddButton(IDC_DISCONNECT, QStringLiteral("Disconnect"), connectRect)->hide();
    AddStatic(IDC_STATIC_1189, columnRect(row++, kSpacerHeight));
    AddButton(IDC_EDIT_NAMEPLATE, QStringLiteral("Edit nameplate"), columnRect(row++, kButtonHeight));
    AddStatic(IDC_STATIC_1016, columnRect(row++, kSpacerHeight));
    AddButton(IDC_INDEX_VIEWER, QStringLiteral("Index viewer"), columnRect(row++, kButtonHeight));
    AddButton(IDC_NEW_TEST, QStringLiteral("New test"), columnRect(row++, kButtonHeight));
    // Commands with a button but no place of their own: reached by menu and accelerator, their
    // button's enabled state still decides whether they run.
    AddButton(IDC_CLOSE_FILE, QStringLiteral("Close file"), columnRect(row++, kButtonHeight))->hide();
    AddButton(IDC_ACTIVE_PAGE, QStringLiteral("Active page"), columnRect(row++, kButtonHeight))->hide();
    AddStatic(IDC_STATIC_1008, QRect(kBorder, kDialogHeight - kBorder - kSpacerHeight, kSpacerHeight, kSpacerHeight));
}

// Creates a push button that is already wired to its command. The dialog is its Qt parent and
// deletes it, so the returned pointer is for further setup, such as hiding it, and not for
// ownership.
QPushButton* CMainDlg::AddButton(int id, const QString& text, const QRect& rect)
{
    auto* button = new QPushButton(text, this);
    button->setObjectName(ControlName(id));
    button->setGeometry(rect);
    RouteClickToCommand(button, id);
    return button;
}

// The dialog is also the context object of the connection, so Qt drops the connection with the
// dialog and the captured pointer is not used after that. The id is captured by value, as the
// parameter is gone by the time of the click.
void CMainDlg::RouteClickToCommand(QAbstractButton* button, int id)
{
    // A click is the button's command, delivered as every other command is.
    connect(button, &QAbstractButton::clicked, this,
            [this, id] { platform::sendWindowMessage(this, WM_COMMAND, static_cast<quintptr>(id), 0); });
}

QLabel* CMainDlg::AddStatic(int id, const QRect& rect)
{
    auto* label = new QLabel(this);
    label->setObjectName(ControlName(id));
    label->setGeometry(rect);
    return label;
}

QString CMainDlg::ControlName(int id)
{
    return platform::controlName(id);
}

// A connection tick is consumed unconditionally. The two command messages are consumed only when
// their handler returns true; an unhandled one goes on to the base class, as does every other
// event.
bool CMainDlg::event(QEvent* event)
{
    if (platform::WindowMessage::match(event, WM_CONNECTION_ALIVE)) {
        OnConnectionAliveTick();
        return true;
    }
    if (platform::WindowMessage* command = platform::WindowMessage::match(event, WM_SYSCOMMAND)) {
        if (OnSysCommand(static_cast<unsigned>(command->wParam())))
            return true;
    }
    if (platform::WindowMessage* command = platform::WindowMessage::match(event, WM_COMMAND)) {
        // lParam is passed on because the exit command uses it to recognise the dialog's own
        // retry, marked kCloseRetry.
        if (OnCommand(static_cast<int>(command->wParam()), command->lParam()))
            return true;
    }
    return DataClientWindow<LYTLayoutDialog>::event(event);
}

void CMainDlg::ListFiles(const QString& folder, const QString& mask, QStringList& names) const
{
    // Every entry the mask matches: a folder or a dangling link is the caller's to refuse.
    const QDir dir(folder);
    // The result replaces what names held. Without QDir::CaseSensitive the mask matches any case,
    // while IgnoreCase concerns the sorting alone. QDir::System is what lets dangling links into
    // the list.
    names = dir.entryList({mask}, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                          QDir::Name | QDir::IgnoreCase);
}

// Proposes folder, name and suffix to the file chooser and returns the path picked there. Nothing
// is created or written here.
QString CMainDlg::AskNewFilePath(const QString& fileName, const QString& defaultFolder)
{
    const QString fallback = defaultFolder.isEmpty() ? ZmGetZemiDocumentsPath() : defaultFolder;
    // The NewFilePath setting takes precedence: defaultFolder, or the documents path when that is
    // empty, only serves as the default of this lookup.
    QString folder = GetConfigString(QStringLiteral("Settings"), QStringLiteral("NewFilePath"), fallback);
    // Either kind of slash counts as an ending. An empty folder stays empty, since adding a slash
    // would turn a bare file name into a path at the root.
    if (!folder.isEmpty() && !folder.endsWith(QLatin1Char('/')) && !folder.endsWith(QLatin1Char('\\')))
        folder += QLatin1Char('/');
    const QString name = fileName.isEmpty() ? ZEMIGetOutputFileName() : fileName;

    FileChoiceRequest request;
    request.mode = FileChoiceRequest::Mode::Save;
    request.nameFilters = {QStringLiteral("ZEMI Files (*.vey *.zemi)")};
    // The two-argument arg() fills both places in one pass, so a folder name that contains "%2" is
    // not expanded again. The name is expected without its suffix: "run1" in "data/" gives
    // "data/run1.zemi".
    request.proposedPath = QStringLiteral("%1%2.zemi").arg(folder, name);
    request.defaultSuffix = QStringLiteral("zemi");
    const FileChoice choice = ChooseFiles(request, this);
    // The cancel is tested first because first() needs a non-empty list.
    return choice.cancelled() ? QString() : choice.paths.first();
}

// Passing false also creates a missing log window and leaves it hidden. The QPointer turns null
// when the window is deleted elsewhere, so the next call builds a new one.
void CMainDlg::ShowLogWindow(bool show)
{
    if (!m_pLogDlg) {
        m_pLogDlg = new CLogDlg(this);
        m_pLogDlg->Create(this);
    }
    m_pLogDlg->setVisible(show);
}

void CMainDlg::DeleteMenuItem(int id)
{
    // The id travels as decimal text, 40017 as "40017". The record lives on this stack frame, so
    // its address is valid only during the call below.
    tagDELETEMENUITEM_DATA item{QString::fromLatin1(kMainMenuName), QString::number(id)};
    ZEMISendMessage(message::kMenuDeleteMenuItem, &item);
}

// Returns the parent menu, not the sub-menu. The direct entries are checked before the search goes
// deeper; a plain action has a null menu(), which the guard at the top turns into "not found", so
// the loop needs no test of its own.
QMenu* CMainDlg::FindMenuOfSubMenu(QMenu* menu, const QMenu* subMenu)
{
    if (menu == nullptr || subMenu == nullptr)
        return nullptr;
    if (FindSubMenuPosition(menu, subMenu) >= 0)
        return menu;
    for (QAction* action : menu->actions()) {
        if (QMenu* found = FindMenuOfSubMenu(action->menu(), subMenu))
            return found;
    }
    return nullptr;
}

// Makes two passes, so a command held by this menu itself wins over the same id deeper down. Among
// sub-menus, the first one in action order that contains it wins.
QMenu* CMainDlg::FindMenuOfCommand(QMenu* menu, int commandId)
{
    if (menu == nullptr)
        return nullptr;
    for (QAction* action : menu->actions()) {
        // The isValid test matters for id 0: an action without data converts to 0 and would match
        // otherwise. Actions that open a sub-menu are never taken for commands.
        if (action->menu() == nullptr && action->data().isValid() && action->data().toInt() == commandId)
            return menu;
    }
    for (QAction* action : menu->actions()) {
        if (QMenu* found = FindMenuOfCommand(action->menu(), commandId))
            return found;
    }
    return nullptr;
}

// The position is an index into menu->actions(), so separators and plain commands count too: a
// sub-menu after two commands and a separator is at 3.
int CMainDlg::FindSubMenuPosition(const QMenu* menu, const QMenu* subMenu)
{
    if (menu == nullptr || subMenu == nullptr)
        return -1;
    const QList<QAction*> actions = menu->actions();
    for (int position = 0; position < actions.size(); ++position) {
        if (actions[position]->menu() == subMenu)
            return position;
    }
    return -1;
}

int CMainDlg::GetMinWidth() const
{
    return RootPane().GetMinWidth();
}

int CMainDlg::GetMinHeight() const
{
    return RootPane().GetMinHeight();
}

void CMainDlg::OnUninitClient()
{
    // The link is closed while the client is still on the bus, because the base call below leaves
    // it. The bus use lasts only for this if statement and is released before that call.
    if (ZEMIBusUse use{GetBusGuard()})
        use->CloseDataCommunication();
    CZEMIDataClient::OnUninitClient();
}

// Does not call the base version here: DestroyPanesAndHelpers calls it later, once the models
// window and the filter bar are gone.
void CMainDlg::OnDestroy()
{
    OnDestroyDataClient();
}

void CMainDlg::OnDestroyDataClient()
{
    if (m_bWindowEnded)
        return;
    // Set before any work, so a nested or later call, such as the one from the destructor, returns
    // at once.
    m_bWindowEnded = true;
    // A window ended without the close stops the plug-ins as the close does, while the bus and
    // the windows they work on are whole: the menu manager gives the top-level window its bar back.
    UnloadPlugins();
    // Ticks stop before the link closes: the test must not run on a closing link.
    m_stateThread.Stop();
    // This asks about the data client; the similarly spelled IsInitialised further down guards the
    // layout dialog's ending. The two are not interchangeable.
    if (IsInitialized())
        CZEMIDataClient::OnDestroyDataClient();
    DestroyPanesAndHelpers();
    // Comes last, so a requested power-off starts only after the bus client, panes and helpers
    // have been taken down.
    RunRequestedShutdown();
}

void CMainDlg::DestroyPanesAndHelpers()
{
    // The bottom window lets go of both panes before they are destroyed, so it is not left holding
    // pointers to them.
    if (m_pBottomWnd) {
        m_pBottomWnd->SetModels(nullptr);
        m_pBottomWnd->SetFilter(nullptr);
    }
    // The control dies with its window, and then the raw pointer dangles. The QPointer
    // m_modelsWindow shows whether the window still exists, so Destroy is called only while it
    // does; the raw pointer is cleared either way.
    if (m_modelsWindow && m_pModelsCtrl)
        m_pModelsCtrl->Destroy();
    m_pModelsCtrl = nullptr;
    // Same rule as for the models window, with m_filterWindow as the witness.
    if (m_filterWindow && m_pFilterCtrl)
        m_pFilterCtrl->Destroy();
    m_pFilterCtrl = nullptr;
    if (IsInitialised())
        LYTLayoutDialog::OnDestroy();
    // The helpers come from the data manager library, so they have to be deleted before
    // FreeLibraries unloads it.
    DeleteHelperManagers();
}

void CMainDlg::DeleteHelperManagers()
{
    // Goes over the addresses of the members so that each one can be set to null after its Delete.
    // Helpers that were never created are skipped, which lets this run after an incomplete
    // start-up and makes a second call harmless.
    for (IZEMIHelperManager** helper : {&m_pOpenHelper, &m_pRecordingHelper, &m_pUploadHelper, &m_pStoreHelper}) {
        if (*helper != nullptr)
            (*helper)->Delete();
        *helper = nullptr;
    }
}

// Unloads in the order of the list and skips libraries that were never loaded. No object whose
// code lies in one of them may be used after this.
void CMainDlg::FreeLibraries()
{
    for (std::unique_ptr<QLibrary>* library : {&m_dataLibrary, &m_graphLibrary, &m_databaseLibrary, &m_analyzerLibrary}) {
        // The explicit unload is needed because destroying a QLibrary object does not unload the
        // library; reset() alone would leave it in memory.
        if (*library)
            (*library)->unload();
        library->reset();
    }
}
