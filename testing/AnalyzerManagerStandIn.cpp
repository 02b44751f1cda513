/*
 * Plays the analyzer side of the bus for tests and writes down what reaches it. The manager offers
 * its analyzers through select(), and the receiver answers with bus messages to the manager and
 * direct calls on the analyzers. Both write to one journal, so a test can check the order of calls
 * across them. Panels are built from real GUI items between CreatePanel and DestroyPanel.
 */
#include "testing/AnalyzerManagerStandIn.h"

#include "common/bus/ZEMISend.h"
#include "common/messages/AnalyzerMessages.h"
#include "platform/controls/grid/GridCtrl.h"

namespace testing_kit {

namespace {

constexpr int kStandInGridRows = 4;
constexpr int kStandInGridColumns = 3;

QString flagText(bool flag)
{
    return flag ? QStringLiteral("(1)") : QStringLiteral("(0)");
}

// Gives "none" when the item, its data or the analyzer in the data is null, so an incomplete
// message still leaves a journal entry.
QString analyzerNameOf(IZEMIDataItem* item)
{
    const auto* data = item != nullptr ? static_cast<const tagANALYZER_DATA*>(item->GetData()) : nullptr;
    return data != nullptr && data->pAnalyzer != nullptr ? data->pAnalyzer->GetName() : QStringLiteral("none");
}

} // namespace

// --- RecordingAnalyzer -----------------------------------------------------------------------------

RecordingAnalyzer::RecordingAnalyzer(const QString& name, bool hasSettings, QStringList& journal)
    : m_name(name)
    , m_hasSettings(hasSettings)
    , m_journal(journal)
{
}

RecordingAnalyzer::~RecordingAnalyzer()
{
    // Clears a panel that DestroyPanel was not called for. It does so without a note, so the
    // journal gains no call that nobody made.
    if (m_root != nullptr) {
        m_root->DestroyChildren();
        m_root->Destroy();
    }
}

void RecordingAnalyzer::note(const QString& call)
{
    m_journal.append(m_name + QLatin1Char('.') + call);
}

QString RecordingAnalyzer::GetGuid()
{
    return QStringLiteral("{stand-in-%1}").arg(m_name);
}

void RecordingAnalyzer::OnTabActivate(bool active)
{
    note(QStringLiteral("OnTabActivate") + flagText(active));
}

void RecordingAnalyzer::ShowDialogs(bool show)
{
    note(QStringLiteral("ShowDialogs") + flagText(show));
}

void RecordingAnalyzer::ShowErrorCurve(bool show)
{
    note(QStringLiteral("ShowErrorCurve") + flagText(show));
}

void RecordingAnalyzer::CreatePanel(QWidget* host)
{
    note(QStringLiteral("CreatePanel"));
    m_host = host;
    m_root = ZEMISpawnGuiItem(host, this, ZmGuiGroup);
    // The root only arranges; its own frame stays hidden so the group fills the page.
    m_root->Show(false);
    m_group = ZEMISpawnGuiItem(host, this, ZmGuiGroup);
    m_group->SetText(m_name);
    m_grid = ZEMISpawnGuiItem(host, this, ZmGuiGrid);
    if (CGridCtrl* table = CGridCtrl::FromWnd(m_grid->GetWnd())) {
        table->SetRowCount(kStandInGridRows);
        table->SetColumnCount(kStandInGridColumns);
        // One of the four rows is the fixed heading, which leaves three for data.
        table->SetFixedRowCount(1);
    }
    m_group->AddItem(m_grid);
    m_root->AddItem(m_group);
}

void RecordingAnalyzer::DestroyPanel()
{
    note(QStringLiteral("DestroyPanel"));
    // The call is noted even when there is no panel; only the destruction is skipped.
    if (m_root == nullptr)
        return;
    m_root->DestroyChildren();
    m_root->Destroy();
    // With the root null again, neither a second call nor the destructor destroys the items twice.
    m_root = m_group = m_grid = nullptr;
}

void RecordingAnalyzer::OnGuiItemMessage(IBaseGuiItem* item, const ZmGuiItemMessage* message)
{
    note(QStringLiteral("OnGuiItemMessage"));
    // The message is copied, so the report stays readable after the sender's own is gone; a null
    // message is kept as a default one.
    reports.append(GuiReport{item, message != nullptr ? *message : ZmGuiItemMessage{}});
}

void RecordingAnalyzer::OnPanelSize()
{
    note(QStringLiteral("OnPanelSize"));
    // Without a panel an empty rectangle is added, so the list keeps one entry per call.
    rootRectsAtPanelSize.append(m_root != nullptr ? m_root->GetRect() : QRect());
}

bool RecordingAnalyzer::Start()
{
    note(QStringLiteral("Start"));
    return true;
}

void RecordingAnalyzer::Stop()
{
    note(QStringLiteral("Stop"));
}

void RecordingAnalyzer::ShowSettings(QWidget* parent)
{
    note(QStringLiteral("ShowSettings"));
    settingsParents.append(parent);
}

// --- AnalyzerManagerStandIn ------------------------------------------------------------------------

ZEMI_BEGIN_SUBMAP(AnalyzerManagerStandIn)
    ZEMI_ON_MESSAGE(message::kAnalyzerActivateAnalyzer, 0, OnActivate)
    ZEMI_ON_MESSAGE(message::kAnalyzerDeactivateAnalyzer, 0, OnDeactivate)
    ZEMI_ON_MESSAGE(message::kAnalyzerSettingsChange, 0, OnSettingsChange)
    ZEMI_ON_MESSAGE(message::kAnalyzerChangeAnalyzer, 0, OnChangeAnalyzer)
ZEMI_END_SUBMAP()

AnalyzerManagerStandIn::AnalyzerManagerStandIn(const QList<Offer>& offers)
{
    for (const Offer& offer : offers) {
        // Each analyzer gets a reference to the manager's journal, which is declared before
        // m_analyzers and so outlives them. The flag pushed next keeps both lists the same length,
        // with equal indexes belonging together.
        m_analyzers.push_back(std::make_unique<RecordingAnalyzer>(offer.name, offer.hasSettings, journal));
        flags.push_back(0);
    }
}

AnalyzerManagerStandIn::~AnalyzerManagerStandIn() = default;

RecordingAnalyzer* AnalyzerManagerStandIn::analyzer(int index) const
{
    return index >= 0 && index < count() ? m_analyzers[static_cast<size_t>(index)].get() : nullptr;
}

bool AnalyzerManagerStandIn::select()
{
    std::vector<IBaseAnalyzer*> registry;
    for (const auto& analyzer : m_analyzers)
        registry.push_back(analyzer.get());
    // The record points into the local registry and the member flags: the registry is valid only
    // during the send, while what the receiver writes into the flags stays and is offered again
    // next time.
    tagANALYZERSELECT_DATA record{count(), flags.data(), registry.data()};
    return ZEMISendMessage(message::kAnalyzerSelectAnalyzer, &record);
}

void AnalyzerManagerStandIn::OnActivate(IZEMIDataItem* item)
{
    journal.append(QStringLiteral("activate ") + analyzerNameOf(item));
}

void AnalyzerManagerStandIn::OnDeactivate(IZEMIDataItem* item)
{
    journal.append(QStringLiteral("deactivate ") + analyzerNameOf(item));
}

void AnalyzerManagerStandIn::OnSettingsChange(IZEMIDataItem*)
{
    journal.append(QStringLiteral("settings change"));
}

void AnalyzerManagerStandIn::OnChangeAnalyzer(IZEMIDataItem*)
{
    select();
}

} // namespace testing_kit
