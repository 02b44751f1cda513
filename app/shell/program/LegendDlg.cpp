/*
 * Shows the legend pane and keeps its two buttons in step with what is selected, whether it may be
 * written and whether a measurement runs. OnInitDialog loads the data library, joins the bus,
 * makes the legend control through a factory of the graph library and lays it out above the
 * buttons. From then on bus messages drive the state: the handlers keep the selection and
 * measuring flags, ask over the bus for the read-only flag and enable or grey the buttons. The
 * button commands send their own requests onto the bus. Teardown goes through OnDestroyDataClient,
 * which a flag limits to one run.
 */
#include "app/shell/program/LegendDlg.h"

#include "app/setup/sweep/MeasSettingsDlg.h"
#include "app/shell/program/App.h"
#include "app/shell/program/WndWatcher.h"
#include "common/bus/ZEMISend.h"
#include "common/messages/LegendCtrlMessages.h"
#include "common/messages/LegendCtrlRecords.h"
#include "common/messages/LegendListMessages.h"
#include "common/messages/LegendRecords.h"
#include "common/messages/GraphMessages.h"
#include "common/messages/ZemiMessages.h"
#include "common/settings/Gettext.h"
#include "common/ui/KGraphCtrl.h"
#include "common/ui/KLegendCtrlInterface.h"
#include "platform/ControlIds.h"
#include "platform/Library.h"
#include "platform/Prompt.h"

#include <QtCore/QLibrary>
#include <QtGui/QIcon>
#include <QtWidgets/QPushButton>

ZEMI_BEGIN_SUBMAP(CLegendDlg)
    ZEMI_ON_MESSAGE(message::kZemiCloseFile, 0, OnCloseFile)
    ZEMI_ON_MESSAGE(message::kGraphSweepSelected, 0, OnSweepSelected)
    ZEMI_ON_MESSAGE(message::kGraphFileSelected, 0, OnFileSelected)
    ZEMI_ON_MESSAGE(message::kZemiStartMeasure, 0, OnStartMeasure)
    ZEMI_ON_MESSAGE(message::kZemiEndCurveData, 0, OnEndCurveData)
ZEMI_END_SUBMAP()

namespace {

constexpr int kLegendBorder = 5;
constexpr int kLegendButtonHeight = 24;
constexpr int kLegendPaneWidth = 230;
constexpr int kLegendPaneHeight = 600;
constexpr int kNoLayoutMinimum = 100;

// The messages of an opening and a measurement that the legend takes first.
const char* const kLegendPaneSubscriptions[] = {message::kZemiAllocateFile, message::kZemiRenameFile,
                                                message::kZemiAllocateSweep, message::kZemiRenameSweep,
                                                message::kZemiNewCurveData};

} // namespace

CLegendDlg::CLegendDlg(QWidget* parent)
    : DataClientWindow<LYTLayoutDialog>(kTemplate, parent, QStringLiteral("LegendDlg"))
{
    resize(kLegendPaneWidth, kLegendPaneHeight);
    m_deleteButton = new QPushButton(CGettext::Get()->Translate("Delete Test"), this);
    m_deleteButton->setObjectName(platform::controlName(IDC_DELETE_TEST));
    // Nothing is selected yet, so both buttons start greyed until a selection message enables
    // them.
    m_deleteButton->setEnabled(false);
    connect(m_deleteButton, &QPushButton::clicked, this, &CLegendDlg::OnDeleteTest);
    m_addButton = new QPushButton(CGettext::Get()->Translate("Add Sweep"), this);
    m_addButton->setObjectName(platform::controlName(IDC_ADD_SWEEP));
    m_addButton->setEnabled(false);
    connect(m_addButton, &QPushButton::clicked, this, &CLegendDlg::OnAddSweep);
}

CLegendDlg::~CLegendDlg()
{
    // Runs while the members and child widgets still exist, so the legend control is ended before
    // its window and the library object go.
    OnDestroyDataClient();
}

bool CLegendDlg::OnInitDialog()
{
    LYTLayoutDialog::OnInitDialog();
    setWindowIcon(QIcon(QStringLiteral(":/icon/%1").arg(kIcon)));
    m_dataLibrary = platform::loadProgramLibrary(QStringLiteral("libZemiData.so"));
    if (!m_dataLibrary) {
        TransMessageBox(CGettext::Get()->Translate("Error init data manager"), platform::prompt::Ok);
        return false;
    }
    // The pane joins the bus before CreateLegendControl makes the legend's subscriptions there.
    AttachDataManager(this);
    if (!CreateLegendControl()) {
        TransMessageBox(CGettext::Get()->Translate("Could not create the legend control"), platform::prompt::Ok);
        return false;
    }

    // Painting is held back until the layout is complete; the failure returns come earlier, so
    // none of them leaves updates off.
    setUpdatesEnabled(false);
    CPane root = CreateRoot(lyt::VERTICAL, kLegendBorder);
    CPane inner = pane(lyt::VERTICAL, lyt::GREEDY, kLegendBorder);
    CPane buttons = pane(lyt::HORIZONTAL, lyt::FIXED_HEIGHT, 0, kLegendBorder, kLegendButtonHeight);
    buttons << item(IDC_DELETE_TEST, lyt::GREEDY) << item(IDC_ADD_SWEEP, lyt::GREEDY);
    inner << item(IDC_LEGEND, lyt::GREEDY) << buttons;
    root << inner;
    for (int id : {IDC_LEGEND, IDC_DELETE_TEST, IDC_ADD_SWEEP}) {
        if (QWidget* control = ControlOfId(id))
            control->show();
    }
    UpdateLayout();
    setUpdatesEnabled(true);
    return true;
}

bool CLegendDlg::CreateLegendControl()
{
    m_graphLibrary = std::make_unique<QLibrary>(GetKGraphLibraryPath());
    if (!m_graphLibrary->load())
        return false;
    // The factory is looked up by its plain name, so the library must export it with C linkage.
    const auto factory = reinterpret_cast<CreateKLegendObjectFunc>(m_graphLibrary->resolve("CreateKLegendObject"));
    if (factory == nullptr)
        return false;
    // Only a starting size: the greedy layout item gives the control its real one.
    const QRect rect(0, 0, kLegendPaneWidth, 200);
    m_legend = factory(&rect, this, IDC_LEGEND, KGRAPH_STYLE_CHILD | KGRAPH_STYLE_VISIBLE);
    // A factory that makes nothing leaves the pane without a legend: reported like a missing one.
    if (m_legend == nullptr)
        return false;
    m_legendWindow = m_legend->GetHwnd();
    QWidget* legendWindow = m_legend->GetHwnd();
    if (legendWindow == nullptr)
        return false;
    legendWindow->setObjectName(platform::controlName(IDC_LEGEND));
    // The subscriptions are made for the legend's own window, not for this pane. Without a bus
    // they are skipped and the control still counts as made.
    if (ZEMIBusUse use{GetBusGuard()}) {
        for (const char* name : kLegendPaneSubscriptions)
            use->Subscribe(QString::fromLatin1(name), legendWindow, 1);
    }
    return true;
}

int CLegendDlg::GetMinWidth() const
{
    const CPane root = RootPane();
    return root.isNull() ? kNoLayoutMinimum : root.GetMinWidth();
}

int CLegendDlg::GetMinHeight() const
{
    const CPane root = RootPane();
    return root.isNull() ? kNoLayoutMinimum : root.GetMinHeight();
}

void CLegendDlg::OnAddSweep()
{
    if (!m_addButton || !m_addButton->isEnabled())
        return;
    // Built with false, it turns nothing off itself; it is here so that its end turns the
    // accelerators on again on every way out.
    CHotkeyImob hotkeys(false);
    // Greyed while the command runs, so a second click cannot start another.
    CWndWatcher watcher(m_addButton);
    DisableAppHotkeys();
    watcher.Set(true, true, false);

    CMeasSettingsDlg settings(this, false);
    // The sweep is allocated only after OK, so a cancelled dialog leaves nothing to undo.
    if (settings.DoModal() == IDOK) {
        tagALLOCATESWEEP_DATA request;
        request.sweepName = settings.GetSweepName();
        QString sweepId = AskOnBus(message::kZemiAllocateSweep, &request, this);
        if (sweepId.isEmpty()) {
            // No file to take the sweep: nothing may go on with an empty id.
            TransMessageBox(CGettext::Get()->Translate("Could not add the test."),
                            platform::prompt::IconStop);
        } else {
            SendOnBus(message::kZemiSaveNewSweep, 0, &sweepId, this);
            // The dialog ran before the sweep existed, so it gets the id only now, ahead of
            // applying its settings to that sweep.
            settings.SetSweepId(sweepId);
            settings.ApplyToSweep();
            SendOnBus(message::kGraphSelectSweep, 0, &sweepId, this);
        }
    }
}

void CLegendDlg::OnDeleteTest()
{
    CHotkeyImob hotkeys(false);
    if (!m_deleteButton || !m_deleteButton->isEnabled())
        return;
    DisableAppHotkeys();
    const int answer = TransMessageBox(CGettext::Get()->Translate("Are you sure you want to delete the test?"),
                                       platform::prompt::YesNo);
    if (answer != platform::prompt::AnswerYes)
        return;
    QString selected;
    SendOnBus(message::kZemiRemoveSweep, 0, &selected, this);
}

void CLegendDlg::OnCloseFile(IZEMIDataItem*)
{
    EnableButton(IDC_ADD_SWEEP, false);
}

void CLegendDlg::OnFileSelected(IZEMIDataItem* item)
{
    const auto* selection = item ? static_cast<const tagFILESELECTED_DATA*>(item->GetData()) : nullptr;
    if (selection == nullptr)
        return;
    m_selectedFile = selection->fileId;
    m_bFileSelected = !m_selectedFile.isEmpty();
    // The answer comes back in the query itself, so it must be written before the send returns.
    // The flag starts false: if nobody answers, the file counts as writable.
    tagIDFLAG_DATA query{selection->fileId, false};
    SendOnBus(message::kGraphGetReadOnly, 0, &query, this);
    EnableButton(IDC_ADD_SWEEP, m_bFileSelected && !query.flag);
}

void CLegendDlg::OnSweepSelected(IZEMIDataItem* item)
{
    const auto* selected = item ? static_cast<const int*>(item->GetData()) : nullptr;
    if (selected == nullptr)
        return;
    // A value of 0 means that no sweep is selected. With a writable file selected, 0 then greys
    // delete test but leaves add sweep enabled.
    m_bSweepSelected = *selected != 0;
    const bool readOnly = SelectionIsReadOnly();
    EnableButton(IDC_DELETE_TEST, MayDeleteSelection(readOnly));
    EnableButton(IDC_ADD_SWEEP, !m_selectedFile.isEmpty() && !readOnly);
}

void CLegendDlg::OnStartMeasure(IZEMIDataItem*)
{
    // The flag outlasts this message: a sweep selected during the measurement also goes through
    // MayDeleteSelection and cannot enable the button early.
    m_bMeasuring = true;
    EnableButton(IDC_DELETE_TEST, false);
}

void CLegendDlg::OnEndCurveData(IZEMIDataItem* item)
{
    // Only the end of a measurement's data (parameter 0) ends the measurement.
    if (item == nullptr || item->GetParam() != 0)
        return;
    // Cleared before the button is worked out again, since MayDeleteSelection reads it and would
    // otherwise still refuse. The read-only flag is asked for afresh because the selection may
    // have changed meanwhile.
    m_bMeasuring = false;
    EnableButton(IDC_DELETE_TEST, MayDeleteSelection(SelectionIsReadOnly()));
}

bool CLegendDlg::MayDeleteSelection(bool readOnly) const
{
    // While a sweep runs its file is being written: no test of it may go until the sweep ends.
    return m_bSweepSelected && !readOnly && !m_bMeasuring;
}

bool CLegendDlg::SelectionIsReadOnly()
{
    // With an empty id the legend reports the flag of its selection instead of setting one.
    tagSETREADONLY_DATA query{QString(), true};
    // The query starts as read-only, so a selection nobody answers for keeps both buttons greyed.
    SendOnBus(message::kGraphSetReadOnly, 0, &query, this);
    return query.readOnly;
}

void CLegendDlg::EnableButton(int id, bool enable)
{
    if (QWidget* button = ControlOfId(id))
        button->setEnabled(enable);
}

void CLegendDlg::OnDestroy()
{
    OnDestroyDataClient();
}

void CLegendDlg::OnDestroyDataClient()
{
    if (m_bWindowEnded)
        return;
    // Set before the steps below, so that a call arriving during them, or later from OnDestroy or
    // the destructor, returns at once.
    m_bWindowEnded = true;
    if (IsInitialized())
        CZEMIDataClient::OnDestroyDataClient();
    // The watched pointer turns null when the legend's window is deleted first; Destroy is then
    // not called.
    if (m_legend && m_legendWindow)
        m_legend->Destroy();
    // Cleared in either case, so GetLegendCtrl gives null rather than a control that has ended.
    m_legend = nullptr;
    LYTLayoutDialog::OnDestroy();
}
