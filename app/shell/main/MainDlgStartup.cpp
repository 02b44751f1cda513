/*
 * Builds the working parts of the main window and arranges them. Helpers come from the data
 * library and the two lower panes from the graph library; both panes live inside the bottom
 * window, so that window has to exist before either is made. The layout list must be filled before
 * control rectangles can be recorded, and each rebuild starts from those recorded rectangles. The
 * pane flags decide what a rebuild places and shows, while the connection and sweep flags decide
 * which of the Connect, Disconnect and Measure looks appear.
 */
#include "app/shell/main/MainDlg.h"

#include "app/shell/GraphSettingBtn.h"
#include "app/shell/bottom/ButtomWnd.h"
#include "common/bus/ZEMISend.h"
#include "common/messages/ModelRecords.h"
#include "common/messages/ZemiMessages.h"
#include "common/settings/ZEMIAppValues.h"
#include "config/ZemiConfig.h"
#include "graph/filterbar/KFilterCtrl.h"
#include "graph/frame/ModelExports.h"
#include "graph/modelswnd/KModelsCtrl.h"
#include "platform/Library.h"
#include "platform/NumberText.h"
#include "platform/controls/ControlColours.h"
#include "platform/controls/buttons/StateButton.h"
#include "platform/controls/tabs/TabCtrl.h"
#include "platform/controls/tabs/TabPage.h"

#include <QtCore/QLibrary>

#include <cmath>
#include <limits>

namespace {

using CreateHelperManagerFunc = IZEMIHelperManager* (*)();

// A child window of the graph library's factories: created hidden (WS_CHILD).
constexpr unsigned kChildStyle = 0x40000000;
// The rectangle the models window and the filter bar are made on; the bottom window places them.
const QRect kPaneRect(0, 0, 200, 200);

// The buttons of the action column, shown and hidden with the actions flag.
constexpr int kActionButtons[] = {
    CMainDlg::IDC_GRAPH_SETTINGS, CMainDlg::IDC_PRESET_1,       CMainDlg::IDC_PRESET_2,
    CMainDlg::IDC_PRESET_3,       CMainDlg::IDC_PRESET_4,       CMainDlg::IDC_PRESET_5,
    CMainDlg::IDC_MEASURE,        CMainDlg::IDC_CONNECT,        CMainDlg::IDC_STATIC_1189,
    CMainDlg::IDC_EDIT_NAMEPLATE, CMainDlg::IDC_STATIC_1016,    CMainDlg::IDC_INDEX_VIEWER,
    CMainDlg::IDC_NEW_TEST,
};

// The controls whose template rectangles the layout rebuild puts back first.
constexpr int kLayoutControls[] = {
    CMainDlg::IDC_TABCTRL,     CMainDlg::IDC_TAB_WORKSPACE, CMainDlg::IDC_MODELS,      CMainDlg::IDC_FILTER,
    CMainDlg::IDC_LEGEND,      CMainDlg::IDC_GRAPH_SETTINGS, CMainDlg::IDC_PRESET_1,   CMainDlg::IDC_PRESET_2,
    CMainDlg::IDC_PRESET_3,    CMainDlg::IDC_PRESET_4,      CMainDlg::IDC_PRESET_5,    CMainDlg::IDC_NEW_TEST,
    CMainDlg::IDC_INDEX_VIEWER, CMainDlg::IDC_EDIT_NAMEPLATE, CMainDlg::IDC_CONNECT,   CMainDlg::IDC_MEASURE,
};

constexpr int kRootBorder = 5;
constexpr int kRootGap = 5;
constexpr int kColumnGap = 4;

// Measure's looks: green when a measurement can start, yellow when not, red when disconnected.
constexpr int kMeasureReady = 0;
// These values follow the order in which InitStateButtons adds Measure's three states, so the two
// places have to change together.
constexpr int kMeasureNotReady = 1;
constexpr int kMeasureDisconnected = 2;

// The configured default curve width as the models window takes it; 1 for what is no width.
int defaultCurveWidth()
{
    const double width = platform::readLeadingNumber(
        GetConfigString(QStringLiteral("GraphSettings"), QStringLiteral("DefaultCurveWidth"), QStringLiteral("1")));
    // The test comes before the cast because converting a NaN or an out-of-range double to int is
    // undefined. Zero passes: 2.7 becomes 2 and 0.5 becomes 0, while -0.5 falls back to 1.
    if (!std::isfinite(width) || width < 0 || width > std::numeric_limits<int>::max())
        return 1;
    return static_cast<int>(width);
}

} // namespace

// Returns false when the library, one of its four factories or the bus is unavailable. A helper
// whose factory returns null does not count as failure; it is just left off the bus.
bool CMainDlg::InitDataManagers()
{
    // A library that is already loaded is used again. It has to stay loaded as long as the helpers
    // exist, since their code lives in it.
    if (!m_dataLibrary)
        m_dataLibrary = platform::loadProgramLibrary(QStringLiteral("libZemiData.so"));
    if (!m_dataLibrary)
        return false;
    // The order is tied to the assignments below: entry 0 makes the recording helper, 1 the open
    // helper, 2 the upload helper and 3 the store helper.
    const char* const names[] = {"CreateSaveMeasDataHelperManager", "CreateOpenHelperManager",
                                 "CreateFWUploadHelperManager", "CreateDataHelperManager"};
    CreateHelperManagerFunc factories[4] = {};
    // All four names are resolved before the first factory is called, so a missing one ends the
    // start with no helper created and nothing to clean up.
    for (int index = 0; index < 4; ++index) {
        factories[index] = reinterpret_cast<CreateHelperManagerFunc>(m_dataLibrary->resolve(names[index]));
        if (factories[index] == nullptr)
            return false;
    }
    m_pRecordingHelper = factories[0]();
    m_pOpenHelper = factories[1]();
    m_pUploadHelper = factories[2]();
    m_pStoreHelper = factories[3]();

    AttachDataManager(this);
    ZEMIBusUse use{GetBusGuard()};
    if (!use) {
        // Nothing to register with: the helpers would be left to nobody.
        DeleteHelperManagers();
        return false;
    }
    const std::pair<IZEMIHelperManager*, quint16> helpers[] = {
        {m_pOpenHelper, kOpenHelper}, {m_pRecordingHelper, kRecordingHelper},
        {m_pUploadHelper, kUploadHelper}, {m_pStoreHelper, kStoreHelper}};
    // Registration and initialisation are separate passes: when the first helper is initialised,
    // the others are already on the bus under their ids.
    for (const auto& [helper, id] : helpers) {
        if (helper != nullptr)
            use->AddHelperManager(helper, id);
    }
    for (const auto& [helper, id] : helpers) {
        if (helper != nullptr)
            use->InitHelperManager(id);
    }
    return true;
}

// A second call keeps the window that is there. It starts with no width, only its height;
// RebuildLayout places it under the tabs while at least one pane is shown.
void CMainDlg::CreateBottomWindow()
{
    if (m_pBottomWnd)
        return;
    m_pBottomWnd = new CButtomWnd(this);
    m_pBottomWnd->setGeometry(0, 0, 0, kBottomWindowHeight);
    m_pBottomWnd->show();
}

// Loads the graph library on first use and shares it between both pane factories. Null means that
// either the library or the name was not found; after a failed load the next call tries again.
QFunctionPointer CMainDlg::ResolveGraphFactory(const char* name)
{
    if (!m_graphLibrary)
        m_graphLibrary = platform::loadProgramLibrary(QStringLiteral("libZemiKGraph.so"));
    return m_graphLibrary ? m_graphLibrary->resolve(name) : nullptr;
}

// False means no factory or no bottom window. Success does not promise a widget: the control's
// interface comes from the factory, but its window is looked up by object name and may be null,
// which is why later code tests m_modelsWindow before handing out m_pModelsCtrl.
bool CMainDlg::CreateModelsControl()
{
    auto create = reinterpret_cast<CreateKModelsObjectFunc>(ResolveGraphFactory("CreateKModelsObject"));
    if (create == nullptr || !m_pBottomWnd)
        return false;
    m_pModelsCtrl = create(&kPaneRect, m_pBottomWnd, IDC_MODELS, kChildStyle);
    m_modelsWindow = m_pBottomWnd->findChild<QWidget*>(ControlName(IDC_MODELS));
    if (ZEMIBusUse use{GetBusGuard()}; use && m_modelsWindow)
        use->Subscribe(QString::fromLatin1(message::kZemiInitialize), m_modelsWindow, 1);
    // The message carries the address of this local, which is valid only until the send returns.
    int width = defaultCurveWidth();
    ZEMISendMessage(message::kGraphSetDefaultWidth, &width);
    return true;
}

// Works as CreateModelsControl does, with the same order and the same meaning of false, but has no
// default to send afterwards.
bool CMainDlg::CreateFilterControl()
{
    auto create = reinterpret_cast<CreateKFilterObjectFunc>(ResolveGraphFactory("CreateKFilterObject"));
    if (create == nullptr || !m_pBottomWnd)
        return false;
    m_pFilterCtrl = create(&kPaneRect, m_pBottomWnd, IDC_FILTER, kChildStyle);
    m_filterWindow = m_pBottomWnd->findChild<QWidget*>(ControlName(IDC_FILTER));
    if (ZEMIBusUse use{GetBusGuard()}; use && m_filterWindow)
        use->Subscribe(QString::fromLatin1(message::kZemiInitialize), m_filterWindow, 1);
    return true;
}

// Fills the id list that RecordControlRects works through, and hands the bottom window the panes
// that are both switched on and present; null stands for a pane it should not hold.
void CMainDlg::InitLayoutControls()
{
    m_layoutControlIds = QList<int>(std::begin(kLayoutControls), std::end(kLayoutControls));
    if (m_pBottomWnd) {
        m_pBottomWnd->SetModels(m_bModelsShown && m_modelsWindow ? m_pModelsCtrl : nullptr);
        m_pBottomWnd->SetFilter(m_bFilterShown && m_filterWindow ? m_pFilterCtrl : nullptr);
    }
}

// Without a list from InitLayoutControls this returns early and keeps the earlier rectangles.
// Otherwise the map is rebuilt from nothing, so a control that has gone leaves no stale entry.
void CMainDlg::RecordControlRects()
{
    if (m_layoutControlIds.isEmpty())
        return;
    m_controlRects.clear();
    for (int id : std::as_const(m_layoutControlIds)) {
        // A control the dialog does not hold (the legend lives in the other pane) keeps no place.
        if (!ControlOfIdAnywhere(id))
            continue;
        QRect rect;
        ZEMIGetDlgItemRect(this, id, rect);
        m_controlRects.insert(id, rect);
    }
}

// findChild searches at any depth, so it also reaches the models and filter panes, which are
// children of the bottom window and not of the dialog itself.
QWidget* CMainDlg::ControlOfIdAnywhere(int id) const
{
    return findChild<QWidget*>(ControlName(id));
}

void CMainDlg::RestoreControlRects()
{
    for (auto entry = m_controlRects.cbegin(); entry != m_controlRects.cend(); ++entry)
        ZEMIMoveDlgItem(this, entry.key(), entry.value());
}

// Can be run any number of times: putting the recorded rectangles back first makes each run start
// from the same sizes and not from the result of the last one. Painting is off meanwhile, so the
// steps in between are not seen.
void CMainDlg::RebuildLayout()
{
    setUpdatesEnabled(false);
    RestoreControlRects();

    CPane root = CreateRoot(lyt::HORIZONTAL, kRootBorder, kRootGap);
    CPane tabArea = pane(lyt::VERTICAL);
    tabArea << item(IDC_TABCTRL, lyt::FIXED_HEIGHT) << item(IDC_TAB_WORKSPACE, lyt::GREEDY);
    // With both panes off the bottom window is left out of the tree, and the workspace above takes
    // its height.
    if (m_pBottomWnd && (m_bModelsShown || m_bFilterShown))
        tabArea << item(m_pBottomWnd, lyt::FIXED_HEIGHT, lyt::kSizeOfControl, kBottomWindowHeight);
    root << tabArea;
    if (m_bActionsShown) {
        CPane column = pane(lyt::VERTICAL, lyt::FIXED_WIDTH, 0, kColumnGap);
        for (int id : kActionButtons)
            column << item(id, lyt::NORESIZE);
        // The growing filler at the end takes the spare height, which keeps the fixed-size buttons
        // together at the top of the column.
        column << itemGrowing(lyt::VERTICAL);
        root << column;
    }

    // This runs for a hidden column too: leaving the buttons out of the pane tree does not hide
    // them.
    for (int id : kActionButtons)
        ZEMIShowDlgItem(this, id, m_bActionsShown);
    ZEMIShowDlgItem(this, IDC_MODELS, m_bModelsShown);
    ZEMIShowDlgItem(this, IDC_FILTER, m_bFilterShown);
    if (m_pBottomWnd)
        m_pBottomWnd->setVisible(m_bModelsShown || m_bFilterShown);
    UpdateLayout();
    // The bottom window may keep its size, and so get no resize, while its panes were put back.
    if (m_pBottomWnd)
        m_pBottomWnd->LayoutChildren();
    setUpdatesEnabled(true);
}

// Disconnect and Stop are not in the layout, so they take their places from Connect and Measure,
// and can do so only after the base class has positioned those two.
void CMainDlg::UpdateLayout()
{
    LYTLayoutDialog::UpdateLayout();
    // Each pair shares one place; only one of a pair is shown at a time.
    QWidget* connect = ControlOfId(IDC_CONNECT);
    QWidget* disconnect = ControlOfId(IDC_DISCONNECT);
    if (connect && disconnect)
        disconnect->setGeometry(connect->geometry());
    QWidget* measure = ControlOfId(IDC_MEASURE);
    QWidget* stop = ControlOfId(IDC_STOP);
    if (measure && stop)
        stop->setGeometry(measure->geometry());
}

// The idle state is entered only when the thread has really started; on false the caller has no
// running state thread.
bool CMainDlg::StartStateThread()
{
    if (!m_stateThread.Start(this))
        return false;
    m_stateThread.EnterIdleState();
    return true;
}

// Tab control and workspace are linked in both directions here. The page number that comes with
// the signal is dropped because OnTabSelChange asks the tab control for the active page itself.
void CMainDlg::InitTabControl()
{
    m_pTabCtrl->raise();
    m_pTabWorkspace->SetTabCtrl(m_pTabCtrl);
    m_pTabCtrl->SetOutputWnd(m_pTabWorkspace);
    m_pTabCtrl->EnableDraw(CBaseTabCtrl::DrawAll);
    m_pTabCtrl->EnableCustomLook(5, 5);
    // The user's change of page; the program's own changes call OnTabSelChange themselves.
    connect(m_pTabCtrl, &CTabCtrlSSL::activePageChanged, this, [this](int) { OnTabSelChange(); });
}

// Measure is given three looks and Stop a single one. Stop's is activated at once, while Measure's
// is chosen by UpdateStateButtons.
void CMainDlg::InitStateButtons()
{
    const COLORREF green = RGB(0, 255, 0);
    m_pMeasureButton->AddState({0, 0, QString(), green, green});
    m_pMeasureButton->AddState({0, 1, QString(), green, RGB(255, 255, 0)});
    m_pMeasureButton->AddState({0, 2, QString(), green, RGB(255, 0, 0)});
    m_pStopButton->AddState({1000, -1, QString(), RGB(255, 0, 0), RGB(255, 128, 64)});
    m_pStopButton->ActivateState(0);
}

// The state is stored even when a button is missing. States 0 and 1 offer Disconnect,
// kDisconnected offers Connect, and other values leave both buttons as they are. Measure's look
// depends on m_bConnected, which is not set here.
void CMainDlg::SetConnectionState(int state)
{
    m_nConnectionState = state;
    QWidget* connect = ControlOfId(IDC_CONNECT);
    QWidget* disconnect = ControlOfId(IDC_DISCONNECT);
    if (!connect || !disconnect)
        return;
    if (state == 0 || state == 1) {
        disconnect->show();
        connect->hide();
    } else if (state == kDisconnected) {
        connect->show();
        disconnect->hide();
    }
}

// Being disconnected outranks the rest. When connected, Measure is ready only for a selected sweep
// that is not yet measured in a file that is not read-only; a selected but already measured sweep
// gives look 1.
void CMainDlg::UpdateStateButtons()
{
    int look = kMeasureNotReady;
    if (!m_bConnected)
        look = kMeasureDisconnected;
    else if (m_bSweepSelected && !m_bSweepMeasured && !m_bReadOnly)
        look = kMeasureReady;
    m_pMeasureButton->ActivateState(look);
}
