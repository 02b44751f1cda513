#pragma once

#include "app/shell/main/MainDlg.h"
#include "app/shell/program/LegendDlg.h"
#include "common/bus/ZEMIDataClient.h"
#include "common/ui/MenuResource.h"
#include "platform/controls/panes/SplitterWnd.h"
#include "platform/controls/dialogs/LayoutDialog.h"

#include <QtCore/QPointer>
#include <QtCore/QString>
#include <QtWidgets/QMenuBar>

#include <memory>

class CDlgKSplitterWnd;
class CLegendDlg;
class CMainDlg;
class QLibrary;

class QTimer;

// The program's top-level window: the legend pane on the left, the main dialog on the right,
// a movable splitter between them, the menu bar above them (menu 360 of its own until another
// bar is set, as the menu manager plug-in sets its own). Commands are shown to the main dialog
// first; the close box, Escape and command 40150 ask the main dialog to close, and the window
// ends only once it has closed (a postponed close ends it later, a refused one never).
class CSplitterDlg : public DataClientWindow<LYTLayoutDialog>, public IMenuWindow
{
    ZEMI_DECLARE_SUBMAP(CSplitterDlg)

public:
    static constexpr int kTemplate = 413;
    enum ControlId : int {
        IDC_SPLITTER = 1489,
        IDC_LEGEND = 4711,
    };
    static constexpr int kExitCommand = 40150;
    static constexpr int kServiceModeCommand = 40111;
    static constexpr int kWindowPictureCommand = 57634;
    static constexpr int kLegendPictureCommand = 40074;
    // The least width of the window unless the instrument model is 1.
    static constexpr int kMinimumWidth = 900;
    static constexpr int kTitleTimerMs = 1000;

    explicit CSplitterDlg(QWidget* parent = nullptr);
    ~CSplitterDlg() override;

    void SetCommandLine(const QString& commandLine) { m_commandLine = commandLine; }

    // The title from the connection state (2 disconnected), service mode, a running measurement
    // and the indexer's state, translated.
    static QString MakeTitle(int connectionState, bool serviceMode, bool measuring, bool indexerPaused,
                             int filesLeft);
    // Sets the title when it changed and logs "Window title: <text>" then.
    void UpdateTitle();
    // The indexer's state that the title shows.
    void SetIndexerState(bool paused, int filesLeft);
    bool IsServiceMode() const { return m_bServiceMode; }

    CLegendDlg* GetLegendDlg() const { return m_legendDlg; }
    CMainDlg* GetMainDlg() const { return m_mainDlg; }
    CDlgKSplitterWnd* GetSplitter() const { return m_splitter; }
    // The bar the window holds now; null when it holds none.
    QMenuBar* GetMenuBar() const { return m_menuBar; }
    QMenuBar* GetWindowMenuBar() const override { return m_menuBar; }
    // The bar becomes a child of the window; a triggered item of it gives the command of its
    // data(). The bar held before is hidden and kept (a bar of its own is deleted with the window).
    void SetWindowMenuBar(QMenuBar* menuBar) override;
    // The child of either pane or the window itself with the control id; null when none.
    QWidget* GetSubDlgItem(int controlId) const;
    // The area below the menu bar, which the panes fill.
    QRect ClientRect() const;

    // The graph-settings dialog's operations, carried out by the main dialog.
    void CaptureTabPresets();
    void ReloadGraphSettings();

    // The command as the menu gives it: first to the main dialog (but Cancel and 40150), then
    // this window's own handling.
    void OnCommand(int commandId);
    // Minimum width and height from the panes' least sizes.
    QSize MinimumSize() const;

protected:
    bool OnInitDialog() override;
    void OnDestroy() override;
    void OnOK() override {}
    void OnCancel() override;
    void OnSize(int width, int height) override;
    bool event(QEvent* event) override;

private:
    // Bus answers: the window services others ask for and the indexer's state.
    void OnGetMenuResource(IZEMIDataItem* item);
    void OnGetDynamicMenuStart(IZEMIDataItem* item);
    void OnGetDynamicMenuEnd(IZEMIDataItem* item);
    void OnGetMainDialog(IZEMIDataItem* item);
    void OnGetSubDlgItem(IZEMIDataItem* item);
    void OnIndexerPaused(IZEMIDataItem* item);
    void OnIndexerProgressReport(IZEMIDataItem* item);

    void CreateMenuBar();
    void OnMenuTriggered(QAction* action);
    // Ends the window once the main dialog has run its close; true then.
    bool EndWhenMainDialogClosed();
    bool CreatePanes();
    void LoadLibraries();
    void PlacePanes();
    void OnSplitterMoved(int offset);
    void RestorePlacement();
    void SavePlacement() const;
    void CopyPictureOf(QWidget* window, const QRect& area);

    QString m_commandLine;
    QString m_lastTitle;
    QPointer<CLegendDlg> m_legendDlg;
    QPointer<CMainDlg> m_mainDlg;
    QPointer<CDlgKSplitterWnd> m_splitter;
    QPointer<QMenuBar> m_menuBar;
    QMetaObject::Connection m_menuRoute;
    QTimer* m_titleTimer = nullptr;
    std::unique_ptr<QLibrary> m_importLibrary;
    std::unique_ptr<QLibrary> m_exportLibrary;
    int m_legendWidth = 230;
    bool m_bServiceMode = false;
    bool m_bIndexerPaused = false;
    int m_nFilesLeft = 0;
    bool m_bEnded = false;
};
