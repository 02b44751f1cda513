/*
 * Builds and runs the top-level window. OnInitDialog loads two optional libraries, creates the
 * panes, restores the saved placement and starts the timer that refreshes the title. All layout
 * goes through PlacePanes, which works from m_legendWidth and is called after a resize, a splitter
 * move or a change of menu bar. Menu items and WM_COMMAND meet in OnCommand, while the bus
 * handlers fill in the caller's data or store indexer state for the next title. A close goes from
 * OnCancel through the main dialog to EndWhenMainDialogClosed, and OnDestroy saves the placement
 * before it deletes the panes.
 */
#include "app/shell/program/SplitterDlg.h"

#include "app/shell/ScreenShot.h"
#include "app/shell/main/MainDlg.h"
#include "app/shell/program/LegendDlg.h"
#include "app/shell/program/MainMenu.h"
#include "common/bus/ZEMISend.h"
#include "common/messages/BusRecords.h"
#include "common/messages/IndexerMessages.h"
#include "common/messages/MenuMessages.h"
#include "common/settings/Gettext.h"
#include "common/settings/ZEMIAppValues.h"
#include "common/ui/MenuResource.h"
#include "config/ZemiConfig.h"
#include "platform/ControlIds.h"
#include "platform/Library.h"
#include "platform/WindowMessage.h"
#include "platform/controls/panes/SplitterWnd.h"

#include <QtCore/QLibrary>
#include <QtCore/QTimer>
#include <QtGui/QAction>
#include <QtGui/QScreen>
#include <QtWidgets/QMenuBar>

#include <algorithm>
#include <iostream>

ZEMI_BEGIN_SUBMAP(CSplitterDlg)
    ZEMI_ON_MESSAGE(message::kZemiGetMenuResource, 0, OnGetMenuResource)
    ZEMI_ON_MESSAGE(message::kZemiGetDynamicMenuStart, 0, OnGetDynamicMenuStart)
    ZEMI_ON_MESSAGE(message::kZemiGetDynamicMenuEnd, 0, OnGetDynamicMenuEnd)
    ZEMI_ON_MESSAGE(message::kZemiGetMainDialog, 0, OnGetMainDialog)
    ZEMI_ON_MESSAGE(message::kZemiGetSubDlgItem, 0, OnGetSubDlgItem)
    ZEMI_ON_MESSAGE(message::kIndexerPaused, 0, OnIndexerPaused)
    ZEMI_ON_MESSAGE(message::kIndexerProgressReport, 0, OnIndexerProgressReport)
ZEMI_END_SUBMAP()

namespace {

constexpr int kSplitterWidth = 4;
constexpr int kInitialWidth = 1200;
constexpr int kInitialHeight = 800;
constexpr int kPictureRightMargin = 100;
constexpr char kImportLibraryFile[] = "libZemiImport.so";
constexpr char kExportLibraryFile[] = "libZemiExport.so";

using ExportInitializeFunc = bool (*)();
using ExportUnInitializeFunc = void (*)();

// The default is a null string, on which toInt reports failure, so RestorePlacement can tell an
// absent edge from a stored 0.
QString windowSetting(const char* name)
{
    return GetConfigString(QStringLiteral("WindowSettings"), QLatin1String(name), QString());
}

} // namespace

CSplitterDlg::CSplitterDlg(QWidget* parent)
    : DataClientWindow<LYTLayoutDialog>(kTemplate, parent)
{
    resize(kInitialWidth, kInitialHeight);
    setWindowTitle(QStringLiteral("ZEMI"));
    // The panes do not exist yet, so the PlacePanes call at the end of SetWindowMenuBar returns at
    // once; OnInitDialog lays them out later.
    CreateMenuBar();
}

// UnInitialize pairs with the Initialize call in LoadLibraries. It is looked up by name, so it has
// to run while m_exportLibrary still holds the library; one without that symbol is just released.
CSplitterDlg::~CSplitterDlg()
{
    if (m_exportLibrary) {
        if (const auto unInitialize =
                reinterpret_cast<ExportUnInitializeFunc>(m_exportLibrary->resolve("UnInitialize")))
            unInitialize();
    }
    m_importLibrary.reset();
    m_exportLibrary.reset();
}

bool CSplitterDlg::OnInitDialog()
{
    LYTLayoutDialog::OnInitDialog();
    setWindowIcon(GetZmIcon());
    AttachDataManager(this);
    LoadLibraries();
    if (!CreatePanes()) {
        EndDialog(-1);
        return false;
    }
    // This needs the panes, because MinimumSize is 0 by 0 without them. PlacePanes follows
    // explicitly, since a placement that leaves the size as it was brings no resize.
    RestorePlacement();
    PlacePanes();
    UpdateTitle();
    // The indexer handlers only store their values, and connection and measurement are polled from
    // the main dialog, so the title may lag by up to a second.
    m_titleTimer = new QTimer(this);
    connect(m_titleTimer, &QTimer::timeout, this, &CSplitterDlg::UpdateTitle);
    m_titleTimer->start(kTitleTimerMs);
    return true;
}

void CSplitterDlg::LoadLibraries()
{
    // Either library may be absent; what it would offer is then missing, nothing else.
    m_importLibrary = platform::loadProgramLibrary(QLatin1String(kImportLibraryFile));
    m_exportLibrary = platform::loadProgramLibrary(QLatin1String(kExportLibraryFile));
    if (m_exportLibrary) {
        if (const auto initialize = reinterpret_cast<ExportInitializeFunc>(m_exportLibrary->resolve("Initialize")))
            initialize();
    }
}

void CSplitterDlg::CreateMenuBar()
{
    SetWindowMenuBar(LoadMenuResource(kMainMenuResource));
}

// Null is accepted and leaves the window without a bar. Setting the bar already held does nothing,
// so its signal is never connected twice. The old route is cut first, so the hidden bar can no
// longer give commands here.
void CSplitterDlg::SetWindowMenuBar(QMenuBar* menuBar)
{
    if (menuBar == m_menuBar)
        return;
    QObject::disconnect(m_menuRoute);
    if (m_menuBar)
        m_menuBar->hide();
    m_menuBar = menuBar;
    if (m_menuBar) {
        m_menuBar->setParent(this);
        // A menu command reaches the window as a command of its own: the main dialog sees it first.
        m_menuRoute = connect(m_menuBar, &QMenuBar::triggered, this, &CSplitterDlg::OnMenuTriggered);
        // PlacePanes also sizes the bar, but not before the panes exist, so the first bar gets its
        // geometry here.
        m_menuBar->setGeometry(0, 0, width(), m_menuBar->sizeHint().height());
        // setParent leaves a widget hidden, so even a bar that was visible before must be shown
        // again.
        m_menuBar->show();
    }
    // The client area moves below the new bar.
    PlacePanes();
}

void CSplitterDlg::OnMenuTriggered(QAction* action)
{
    // Separators (even one that marks a place by an id) and the entries of popups give no command.
    const int command = action != nullptr && !action->isSeparator() ? action->data().toInt() : 0;
    if (command > 0)
        OnCommand(command);
}

// Takes the bar's size hint rather than its present height, so the result holds before the bar is
// laid out. With a hint of 25, a 1200 by 800 window gives top 25 and height 775; a window lower
// than the bar gives height 0.
QRect CSplitterDlg::ClientRect() const
{
    const int top = m_menuBar ? m_menuBar->sizeHint().height() : 0;
    return QRect(0, top, width(), std::max(0, height() - top));
}

bool CSplitterDlg::CreatePanes()
{
    m_legendDlg = new CLegendDlg(this);
    if (!m_legendDlg->CreateChild(this) || m_legendDlg->GetLegendCtrl() == nullptr)
        return false;
    // The width the legend was created with replaces the default of 230; from here on only
    // splitter moves change it.
    m_legendWidth = m_legendDlg->width();

    m_splitter = new CDlgKSplitterWnd(this);
    m_splitter->setObjectName(platform::controlName(IDC_SPLITTER));
    m_splitter->SetStyle(CDlgKSplitterWnd::StyleVertical);

    m_mainDlg = new CMainDlg(this);
    // The command line is handed on only here, so SetCommandLine must be called on this window
    // before OnInitDialog runs.
    m_mainDlg->SetCommandLine(m_commandLine);
    if (!m_mainDlg->CreateChild(this) || !m_mainDlg->IsStarted())
        return false;
    m_legendDlg->show();
    m_splitter->show();
    m_mainDlg->show();
    return true;
}

// Counts the legend at its current width, not its least one, so moving the splitter right also
// raises the window's least width. With a main dialog of at least 600 and a legend of 230 the sum
// is 834, which becomes 900 unless the model is 1.
QSize CSplitterDlg::MinimumSize() const
{
    if (!m_legendDlg || !m_mainDlg)
        return QSize(0, 0);
    int width = m_mainDlg->GetMinWidth() + m_legendWidth + kSplitterWidth;
    if (ZmGetZemiModel() != 1)
        width = std::max(width, kMinimumWidth);
    const int height = std::max(m_mainDlg->GetMinHeight(), m_legendDlg->GetMinHeight());
    return QSize(width, height + ClientRect().top());
}

void CSplitterDlg::PlacePanes()
{
    if (!m_legendDlg || !m_mainDlg || !m_splitter)
        return;
    // Raising the minimum can enlarge the window at once, so this comes before the client area is
    // read.
    setMinimumSize(MinimumSize());
    const QRect client = ClientRect();
    if (m_menuBar)
        m_menuBar->setGeometry(0, 0, width(), client.top());
    // For example, at width 1200 with a legend of 230, the splitter stands at 230 and the main
    // dialog starts at 234 and is 966 wide. If the least widths are 150 and 700, the splitter may
    // move between 150 and 496.
    const int top = client.top();
    const int height = client.height();
    m_legendDlg->setGeometry(0, top, m_legendWidth, height);
    m_splitter->setGeometry(m_legendWidth, top, kSplitterWidth, height);
    const int mainLeft = m_legendWidth + kSplitterWidth;
    m_mainDlg->setGeometry(mainLeft, top, std::max(0, width() - mainLeft), height);
    // The bar may go as far as both panes keep their least widths.
    m_splitter->SetRange(m_legendDlg->GetMinWidth(), std::max(m_legendDlg->GetMinWidth(),
                                                              width() - kSplitterWidth - m_mainDlg->GetMinWidth()));
}

void CSplitterDlg::OnSize(int width, int height)
{
    LYTLayoutDialog::OnSize(width, height);
    PlacePanes();
}

// The offset is relative to the present position: -30 turns a legend of 230 into 200. Only 0 is
// enforced here; the real limits are those PlacePanes gives the splitter through SetRange.
void CSplitterDlg::OnSplitterMoved(int offset)
{
    m_legendWidth = std::max(0, m_legendWidth + offset);
    PlacePanes();
}

// Every state other than kDisconnected reads as connected. The count replaces %d after
// translation, so translated texts must keep that placeholder. Connected, measuring and paused
// with 5 files left gives "ZEMI (Connected) (Measurement in progress...) (Indexer paused! 5 files
// left)" when the texts are untranslated.
QString CSplitterDlg::MakeTitle(int connectionState, bool serviceMode, bool measuring, bool indexerPaused,
                                int filesLeft)
{
    CGettext* text = CGettext::Get();
    QString title = text->Translate(connectionState == CMainDlg::kDisconnected ? "ZEMI (Disconnected)"
                                                                               : "ZEMI (Connected)");
    if (serviceMode)
        title += QLatin1Char(' ') + text->Translate("(Service Mode)");
    if (measuring)
        title += QLatin1Char(' ') + text->Translate("(Measurement in progress...)");
    QString indexer;
    // With 2 files or fewer left, a paused indexer is shown without a number and a running one not
    // at all.
    if (indexerPaused)
        indexer = filesLeft > 2 ? text->Translate("(Indexer paused! %d files left)")
                                      .replace(QLatin1String("%d"), QString::number(filesLeft))
                                : text->Translate("(Indexer paused!)");
    else if (filesLeft > 2)
        indexer = text->Translate("(Indexing files: %d files left)").replace(QLatin1String("%d"), QString::number(filesLeft));
    if (!indexer.isEmpty())
        title += QLatin1Char(' ') + indexer;
    return title;
}

void CSplitterDlg::UpdateTitle()
{
    if (!m_mainDlg)
        return;
    const QString title = MakeTitle(m_mainDlg->GetConnectionState(), m_bServiceMode, m_mainDlg->IsMeasuring(),
                                    m_bIndexerPaused, m_nFilesLeft);
    // The timer comes by every second; without this check each tick would add a line to the log.
    if (title == m_lastTitle)
        return;
    m_lastTitle = title;
    setWindowTitle(title);
    std::cout << "Window title: " << title.toStdString() << std::endl;
}

void CSplitterDlg::SetIndexerState(bool paused, int filesLeft)
{
    m_bIndexerPaused = paused;
    m_nFilesLeft = filesLeft;
}

// Controls are found by object name, at any depth. If both panes hold the same id, the legend's
// control wins; the last search covers children outside the panes, such as the splitter.
QWidget* CSplitterDlg::GetSubDlgItem(int controlId) const
{
    const QString name = platform::controlName(controlId);
    for (QWidget* pane : {static_cast<QWidget*>(m_legendDlg.data()), static_cast<QWidget*>(m_mainDlg.data())}) {
        if (pane == nullptr)
            continue;
        if (QWidget* found = pane->findChild<QWidget*>(name))
            return found;
    }
    return findChild<QWidget*>(name);
}

// WM_COMMAND carries the command id in wParam, WM_KSPLITTER_MOVED the signed offset in lParam.
bool CSplitterDlg::event(QEvent* event)
{
    if (platform::WindowMessage* message = platform::WindowMessage::match(event, WM_COMMAND)) {
        OnCommand(static_cast<int>(message->wParam()));
        return true;
    }
    if (platform::WindowMessage* message = platform::WindowMessage::match(event, WM_KSPLITTER_MOVED)) {
        OnSplitterMoved(static_cast<int>(message->lParam()));
        return true;
    }
    return DataClientWindow<LYTLayoutDialog>::event(event);
}

void CSplitterDlg::OnCommand(int commandId)
{
    // OnCancel itself sends kExitCommand to the main dialog, so passing these two on here would
    // ask for the close twice.
    if (commandId != IDCANCEL && commandId != kExitCommand && m_mainDlg)
        platform::sendWindowMessage(m_mainDlg, WM_COMMAND, static_cast<quintptr>(commandId), 0);
    switch (commandId) {
    case kServiceModeCommand: {
        tagACTIVATESTATE_DATA state{QString::fromLatin1(kMainMenuName), QString::fromLatin1(kServiceModeState)};
        ZEMISendMessage(message::kMenuActivateState, &state);
        // Nothing in this class clears the flag again, so service mode lasts as long as the
        // window.
        m_bServiceMode = true;
        UpdateTitle();
        break;
    }
    case kWindowPictureCommand: {
        // The client area without its right edge, where the action buttons stand.
        const QRect client = ClientRect();
        // A client area 1200 wide gives a picture 1100 wide.
        CopyPictureOf(this, QRect(client.left(), client.top(), std::max(0, client.width() - kPictureRightMargin),
                                  client.height()));
        break;
    }
    case kLegendPictureCommand:
        if (QWidget* legend = GetSubDlgItem(IDC_LEGEND))
            CopyPictureOf(legend, QRect());
        break;
    case IDCANCEL:
    case kExitCommand:
        OnCancel();
        break;
    default:
        break;
    }
}

void CSplitterDlg::CopyPictureOf(QWidget* window, const QRect& area)
{
    CScreenShot picture;
    picture.SetWindow(window);
    picture.SetArea(area);
    picture.Capture();
    picture.CopyToClipboard();
}

void CSplitterDlg::OnCancel()
{
    if (m_bEnded)
        return;
    // The main dialog runs the close: it may postpone it (and post itself the command again, then
    // this one once it has closed) or a client may refuse it. The window stays until it is done.
    if (m_mainDlg && !m_mainDlg->IsClosed())
        platform::sendWindowMessage(m_mainDlg, WM_COMMAND, kExitCommand, 0);
    // The send returns whether the close was done, postponed or refused, so the closed state is
    // checked afresh in this call.
    EndWhenMainDialogClosed();
}

bool CSplitterDlg::EndWhenMainDialogClosed()
{
    if (m_bEnded || (m_mainDlg && !m_mainDlg->IsClosed()))
        return false;
    // Set before EndDialog, so that a Cancel arriving while the dialog ends is stopped by the
    // check in OnCancel.
    m_bEnded = true;
    EndDialog(IDCANCEL);
    return true;
}

void CSplitterDlg::CaptureTabPresets()
{
    if (m_mainDlg)
        m_mainDlg->CaptureTabPresets();
}

void CSplitterDlg::ReloadGraphSettings()
{
    if (m_mainDlg)
        m_mainDlg->ReloadGraphSettings();
}

// The item's data points to the caller's own variable, which is filled in place and left untouched
// when item or data is null. The cast is unchecked, so the sender must use the type each of these
// handlers expects.
void CSplitterDlg::OnGetMenuResource(IZEMIDataItem* item)
{
    void* data = item ? item->GetData() : nullptr;
    if (auto* id = static_cast<unsigned*>(data))
        *id = kMainMenuResource;
}

// OnGetDynamicMenuEnd gives the other end of the range, 45055. This window's own commands, such as
// 40150 and 57634, lie outside it; a new one must too, or a plug-in's item could trigger it.
void CSplitterDlg::OnGetDynamicMenuStart(IZEMIDataItem* item)
{
    void* data = item ? item->GetData() : nullptr;
    if (auto* id = static_cast<unsigned*>(data))
        *id = kFirstDynamicMenuCommand;
}

void CSplitterDlg::OnGetDynamicMenuEnd(IZEMIDataItem* item)
{
    void* data = item ? item->GetData() : nullptr;
    if (auto* id = static_cast<unsigned*>(data))
        *id = kLastDynamicMenuCommand;
}

// The answer is this top-level window, not the CMainDlg. It is written as a QObject pointer, so
// the caller's variable must have exactly that type.
void CSplitterDlg::OnGetMainDialog(IZEMIDataItem* item)
{
    void* data = item ? item->GetData() : nullptr;
    if (auto* window = static_cast<QObject**>(data))
        *window = this;
}

void CSplitterDlg::OnGetSubDlgItem(IZEMIDataItem* item)
{
    void* data = item ? item->GetData() : nullptr;
    if (auto* request = static_cast<tagSUBDLGITEM_DATA*>(data))
        request->window = GetSubDlgItem(request->controlId);
}

// Paused flag and file count arrive in separate messages; UpdateTitle combines whatever was stored
// last.
void CSplitterDlg::OnIndexerPaused(IZEMIDataItem* item)
{
    void* data = item ? item->GetData() : nullptr;
    if (const auto* paused = static_cast<const int*>(data))
        m_bIndexerPaused = *paused != 0;
}

void CSplitterDlg::OnIndexerProgressReport(IZEMIDataItem* item)
{
    void* data = item ? item->GetData() : nullptr;
    if (const auto* filesLeft = static_cast<const int*>(data))
        m_nFilesLeft = *filesLeft;
}

void CSplitterDlg::OnDestroy()
{
    if (m_titleTimer)
        m_titleTimer->stop();
    SavePlacement();
    if (IsInitialized())
        CZEMIDataClient::OnDestroyDataClient();
    // The legend leaves before the main dialog, whose end takes the data helpers down.
    delete m_legendDlg;
    // Both members are QPointers and turn null on deletion, which the null checks in PlacePanes,
    // UpdateTitle and GetSubDlgItem rely on.
    delete m_mainDlg;
    LYTLayoutDialog::OnDestroy();
}

void CSplitterDlg::RestorePlacement()
{
    bool ok[4] = {};
    const int top = windowSetting("top").toInt(&ok[0]);
    const int bottom = windowSetting("bottom").toInt(&ok[1]);
    const int left = windowSetting("left").toInt(&ok[2]);
    const int right = windowSetting("right").toInt(&ok[3]);
    // One edge that is missing or not a number, or an empty area, discards the whole saved
    // placement and keeps the constructor's 1200 by 800. The stored right and bottom lie one past
    // the last pixel: left 100 and right 1300 make a rectangle from 100 to 1299.
    if (std::all_of(std::begin(ok), std::end(ok), [](bool value) { return value; }) && right > left && bottom > top) {
        const QRect placement = LYTLayoutDialog::OntoNearestScreen(QRect(QPoint(left, top), QPoint(right - 1, bottom - 1)));
        setGeometry(placement);
    }
    const QSize least = MinimumSize();
    resize(std::max(width(), least.width()), std::max(height(), least.height()));
    // Maximizing comes after the geometry is set, so the restored rectangle is the one the window
    // returns to when it is un-maximized.
    if (windowSetting("ShowMaximised") == QLatin1String("1") || ZmGetZemiModel() == 1)
        setWindowState(windowState() | Qt::WindowMaximized);
}

void CSplitterDlg::SavePlacement() const
{
    // A maximized window saves the geometry it would return to, so its normal size survives the
    // next start. QRect's right() and bottom() name the last pixel, hence the 1 added below, which
    // RestorePlacement takes off again.
    const QRect normal = isMaximized() ? normalGeometry() : geometry();
    StartConfigWrite();
    SetConfigString(QStringLiteral("WindowSettings"), QStringLiteral("ShowMaximised"),
                    isMaximized() ? QStringLiteral("1") : QStringLiteral("0"));
    SetConfigString(QStringLiteral("WindowSettings"), QStringLiteral("top"), QString::number(normal.top()));
    SetConfigString(QStringLiteral("WindowSettings"), QStringLiteral("bottom"), QString::number(normal.bottom() + 1));
    SetConfigString(QStringLiteral("WindowSettings"), QStringLiteral("left"), QString::number(normal.left()));
    SetConfigString(QStringLiteral("WindowSettings"), QStringLiteral("right"), QString::number(normal.right() + 1));
    EndConfigWrite();
}
