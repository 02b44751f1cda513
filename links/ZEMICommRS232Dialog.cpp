/*
 * Lets the user pick the serial port of the link and turns the choice into open parameters.
 * GetOpenParams runs the dialog on the main thread, whichever thread asks, and saves the port
 * accepted there; AutoGetOpenParams builds the same parameters from the saved port without a
 * dialog. Inside the dialog a refresh runs three steps in a fixed order: the search probes the
 * ports and fills the port lists, the combo box is filled from them, and the preselection then
 * looks its port up in the combo box. The selected index and text are the state these steps share
 * with the caller.
 */
#include "links/ZEMICommRS232Dialog.h"

#include "links/CommandSet.h"
#include "links/PortSearch.h"
#include "links/WaitText.h"
#include "links/ZEMICommRS232.h"
#include "common/settings/Gettext.h"
#include "common/bus/ZEMIThreadedFunc.h"
#include "common/bus/ZEMIWait.h"
#include "config/ZemiConfig.h"
#include "platform/Event.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QThread>
#include <QtGui/QFont>
#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>

#include <algorithm>
#include <functional>

namespace {

const QString kCommunication = QStringLiteral("Communication");
// GetOpenParams writes this entry and savedPort reads it, so both must use the same section and
// key.
const QString kPortEntry = QStringLiteral("RS232Port");
constexpr int kTemplate = 174;
constexpr int kBannerIcon = 297;

QString savedPort()
{
    return GetConfigString(kCommunication, kPortEntry, QString());
}

// The caller owns the result; OpenCommunication, for one, takes it into a unique_ptr.
tagCOMPORT_DATA* NewOpenParams(const QString& portName)
{
    auto* params = new tagCOMPORT_DATA;
    params->portName = portName;
    params->portNumber = links::portNumberOfName(portName);
    return params;
}

// Runs the work on the main thread, where widgets live; a worker waits for it, pumping its own
// messages meanwhile.
template <class Result>
Result RunOnMainThread(const std::function<Result()>& work)
{
    // On the main thread the work has to run directly: a queued call would wait for the very
    // thread that is to run it. Without an application there is no queue to post to, so the work
    // runs in place as well.
    QCoreApplication* application = QCoreApplication::instance();
    if (application == nullptr || QThread::currentThread() == application->thread())
        return work();
    Result result{};
    platform::Event done(platform::Event::Reset::Manual);
    // The queued call holds references to work, result and done, which live on this stack frame.
    // The wait below therefore has no time limit (-1): returning early would leave the call
    // writing to dead variables.
    QMetaObject::invokeMethod(
        application,
        [&] {
            result = work();
            done.set();
        },
        Qt::QueuedConnection);
    ZEMIWaitForSingleEvent(&done, -1);
    return result;
}

} // namespace

// --- CRS232ComboBox --------------------------------------------------------------------------

CRS232ComboBox::CRS232ComboBox(QWidget* parent)
    : QComboBox(parent)
{
}

void CRS232ComboBox::SetItemIcon(int index, int iconId)
{
    // An item that never had a bold flag gives an invalid QVariant, which toInt turns into 0, so
    // it is stored and drawn as not bold.
    const int bold = itemData(index, BoldRole).toInt();
    setItemData(index, CZmDialog::ResourceIcon(iconId), Qt::DecorationRole);
    setItemData(index, iconId, IconIdRole);
    setItemData(index, bold, BoldRole);
    // Starting from the combo box's own font keeps family and size, so that only the weight can
    // differ between items.
    QFont font = this->font();
    font.setBold(bold == 1);
    setItemData(index, font, Qt::FontRole);
    update();
}

// --- CZEMICommRS232Dialog --------------------------------------------------------------------

CZEMICommRS232Dialog::CZEMICommRS232Dialog(int flag, QWidget* parent)
    : CZmDialog(kTemplate, parent, QStringLiteral("RS323Dlg"))
    , m_portList(new CRS232ComboBox(this))
    , m_message(new QLabel(this))
    , m_note(new QLabel(this))
    , m_refresh(new QPushButton(QStringLiteral("Refresh"), this))
    , m_buttons(new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this))
    , m_flag(static_cast<quint8>(flag))
{
    setObjectName(QStringLiteral("RS323Dlg"));
    m_portList->setObjectName(QStringLiteral("ctl1004"));
    m_message->setObjectName(QStringLiteral("ctl1254"));
    m_note->setObjectName(QStringLiteral("ctl1255"));
    m_refresh->setObjectName(QStringLiteral("ctl1241"));
    for (QLabel* text : {m_message, m_note}) {
        text->setWordWrap(true);
        text->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    }
    connect(m_refresh, &QPushButton::clicked, this, [this] { OnRefresh(); });
    connect(m_buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(m_buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    resize(440, 250);
}

bool CZEMICommRS232Dialog::OnInitDialog()
{
    CZmDialog::OnInitDialog();
    CGettext* translator = CGettext::Get();
    // The locale is set before the first text is translated; without a configured language it is
    // "en".
    translator->SetLocale(GetConfigString(QStringLiteral("Settings"), QStringLiteral("Language"), QStringLiteral("en")));
    setWindowTitle(QStringLiteral("Connection settings"));
    SetBannerIcon(kBannerIcon);
    SetBannerTitle(ZmTranslate("Connection settings"));
    SetBannerCaption(ZmTranslate("Change the connection port"));

    // The message takes what the dialog gains; the note keeps room for two lines.
    const int line = m_note->fontMetrics().lineSpacing();
    CreateRoot(lyt::VERTICAL, 7, 4)
        << itemFixed(lyt::VERTICAL, kBannerHeight)
        << (pane(lyt::HORIZONTAL, lyt::FIXED_HEIGHT, 0, 4) << item(m_portList, lyt::FIXED_HEIGHT)
                                                          << item(m_refresh, lyt::NORESIZE))
        << item(m_message, lyt::GREEDY, 0, 0, -1, 3 * line) << item(m_note, lyt::FIXED_HEIGHT, 0, 2 * line)
        << item(m_buttons, lyt::FIXED_HEIGHT);
    UpdateLayout();

    OnRefresh();
    translator->TranslateWnd(this, true);
    return true;
}

// The order matters: the list is filled from the search results, and the preselection searches the
// filled list.
void CZEMICommRS232Dialog::OnRefresh()
{
    SearchConnections();
    FillPortList();
    Preselect();
}

void CZEMICommRS232Dialog::OnOK()
{
    // GetOpenParams reads the selected text after DoModal has returned, so a port the user picked
    // by hand must be copied from the combo box here; until now the members hold the preselection.
    m_selectedIndex = m_portList->currentIndex();
    m_selectedPortText = m_portList->currentText();
    CZmDialog::OnOK();
}

void CZEMICommRS232Dialog::SearchConnections()
{
    const ZEMI_THREADED_FUNC search = [](void* dialog, void*, void*) {
        auto* self = static_cast<CZEMICommRS232Dialog*>(dialog);
        CLinkWaitDialog wait;
        wait.SetMessage(ZmTranslate("Loading system connections."));
        // Only the exact text "true" limits the search to USB adaptors; a missing entry or another
        // spelling searches the serial ports.
        const bool usbOnly = GetConfigString(kCommunication, QStringLiteral("OnlyUseUSB"), QStringLiteral("false"))
                             == QLatin1String("true");
        const QStringList ports = usbOnly ? links::listUsbAdaptorPorts() : links::listSerialPorts();
        // A refresh starts from empty lists, otherwise ports found earlier would appear twice or
        // outlive their removal.
        self->m_listedPorts.clear();
        self->m_otherPorts.clear();
        self->m_instrumentPorts.clear();
        for (const QString& port : ports) {
            CComFinder finder;
            const int result = finder.Probe(port, command::kReset, command::kProbeReply);
            // A port that cannot be opened goes into none of the lists, so the user is not offered
            // it.
            if (result == CComFinder::NotOpened)
                continue;
            // With ports A, B and C and an instrument on B, the listed ports become A, B, C, the
            // instrument ports B, and the others C, A. The reversed order of the others has no
            // effect, since they are only asked whether they contain a port.
            self->m_listedPorts.append(port);
            if (result == CComFinder::Found)
                self->m_instrumentPorts.append(port);
            else
                self->m_otherPorts.prepend(port);
        }
    };
    // OnRefresh reads the lists as soon as this call returns and so relies on the search being
    // complete by then.
    ZEMICreateThreadedFunc(search, this, nullptr, nullptr);
}

void CZEMICommRS232Dialog::FillPortList()
{
    m_portList->clear();
    for (const QString& port : m_listedPorts) {
        m_portList->addItem(port);
        const int icon = m_instrumentPorts.contains(port) ? CRS232ComboBox::InstrumentPortIcon
                         : m_otherPorts.contains(port)    ? CRS232ComboBox::ListedPortIcon
                                                          : CRS232ComboBox::OtherPortIcon;
        m_portList->SetItemIcon(m_portList->count() - 1, icon);
    }
    m_foundInstrumentPort = m_instrumentPorts.isEmpty() ? QString() : m_instrumentPorts.first();
    // This choice is provisional: Preselect replaces it whenever a port is listed. A failed lookup
    // gives -1, which is raised to 0.
    m_selectedIndex = m_foundInstrumentPort.isEmpty() ? 0 : std::max<int>(0, m_listedPorts.indexOf(m_foundInstrumentPort));
}

void CZEMICommRS232Dialog::Preselect()
{
    m_selectedPortText = savedPort();
    if (m_listedPorts.isEmpty())
        return;
    // A saved port takes precedence over a detected instrument. Without one, the first instrument
    // port is wanted, and failing that the first listed port.
    QString wanted = m_selectedPortText;
    if (wanted.isEmpty())
        wanted = m_foundInstrumentPort.isEmpty() ? m_listedPorts.first() : m_foundInstrumentPort;

    // The exact name first, so that a saved /dev/ttyS1 is not taken for a listed /dev/ttyS10.
    int found = m_portList->findText(wanted, Qt::MatchFixedString);
    // The fallback accepts the first item that begins with the wanted name. Neither search passes
    // MatchCaseSensitive, so upper and lower case count as equal.
    if (found < 0)
        found = m_portList->findText(wanted, Qt::MatchStartsWith);
    // When both searches fail, found is -1: the first port is selected and the note tells the user
    // that the wanted one is missing.
    m_selectedIndex = std::max(found, 0);
    m_note->setText(found < 0 && !wanted.isEmpty() ? ZmTranslate("NOTE: The previously used port is not available.")
                                                   : QString());
    // The text is taken back from the list because it may differ from the saved name after a
    // fallback or in its case. It must be set before InstrumentMessage, which compares it exactly
    // with the instrument ports.
    m_selectedPortText = m_portList->itemText(m_selectedIndex);
    m_message->setText(InstrumentMessage());
    UpdateControls();
}

// The text depends on the number of instruments (none, one, more) and on whether the selected port
// is one of them. With a single instrument on B and A selected, for example, the user is asked to
// check the connections or select another port.
QString CZEMICommRS232Dialog::InstrumentMessage() const
{
    const bool selectedIsInstrument = m_instrumentPorts.contains(m_selectedPortText);
    if (m_instrumentPorts.isEmpty())
        return ZmTranslate("No ZEMI instruments can be found. Please make sure it is connected and that it is turned "
                          "on. Press Refresh to refresh the list.");
    if (m_instrumentPorts.size() == 1) {
        return selectedIsInstrument
                   ? ZmTranslate("There is one ZEMI instrument connected to this computer. The COM port has been "
                                "pre-selected.")
                   : ZmTranslate("There is one ZEMI instrument connected to this computer. The port previously "
                                "selected is not available. Please re-check your connections or select another "
                                "COM port to continue.");
    }
    return selectedIsInstrument
               ? ZmTranslate("More than one ZEMI instruments are connected to this computer. One of these instruments "
                            "has been pre-selected in the list below.")
               : ZmTranslate("More than one ZEMI instruments are connected to this computer. The previously selected "
                            "COM port is not one of them. Please re-check your connections or select another COM "
                            "port to continue.");
}

void CZEMICommRS232Dialog::UpdateControls()
{
    // The combo box follows the member here, whereas OnOK copies the other way.
    m_portList->setCurrentIndex(m_selectedIndex);
}

// --- the link's port dialogs -----------------------------------------------------------------

tagCOMPORT_DATA* CZEMICommRS232::GetOpenParams(int flag)
{
    // The dialog is both created and run inside the work, since widgets may only be used on the
    // main thread. The flag is captured by value.
    return RunOnMainThread<tagCOMPORT_DATA*>([flag]() -> tagCOMPORT_DATA* {
        CZEMICommRS232Dialog dialog(flag);
        const int result = dialog.DoModal();
        // Cancelling returns null and leaves the saved port as it was; OpenCommunication then
        // gives up before it closes the current connection.
        if (result != LYTLayoutDialog::IDOK)
            return nullptr;
        SetConfigString(kCommunication, kPortEntry, dialog.SelectedPortText());
        tagCOMPORT_DATA* params = NewOpenParams(dialog.SelectedPortText());
        params->dialogResult = result;
        return params;
    });
}

// Returns null when no port was ever saved. The saved name is not checked against the ports
// present, so a port that has gone shows up only when it is opened. The caller owns the result.
tagCOMPORT_DATA* CZEMICommRS232::AutoGetOpenParams()
{
    const QString saved = savedPort();
    return saved.isEmpty() ? nullptr : NewOpenParams(saved);
}
