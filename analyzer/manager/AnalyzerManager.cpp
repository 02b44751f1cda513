/*
 * Keeps the list of known analyzers and the list of those in use, and serves both over the bus.
 * The registry owns its entries and releases them at the end, whereas the active list merely
 * borrows pointers. Requests arrive as untyped data items, and the handlers ignore a null item or
 * payload. The window must be created before AttachToBus, which needs it to join the bus.
 */
#include "analyzer/manager/AnalyzerManager.h"

#include "analyzer/IBaseAnalyzer.h"
#include "analyzer/dtl911/DTL911Analyzer.h"
#include "analyzer/xcorr/XCorrAnalyzer.h"
#include "analyzer/manager/AnalyzerBusWindow.h"

#include "common/messages/AnalyzerMessages.h"

#include <initializer_list>
#include <memory>
#include <vector>

ZEMI_BEGIN_SUBMAP(CAnalyzerManager)
    ZEMI_ON_MESSAGE(message::kAnalyzerRegisterAnalyzer, 0, OnRegisterAnalyzer)
    ZEMI_ON_MESSAGE(message::kAnalyzerUnregisterAnalyzer, 0, OnUnregisterAnalyzer)
    ZEMI_ON_MESSAGE(message::kAnalyzerAquireAnalyzer, 0, OnAquireAnalyzer)
    ZEMI_ON_MESSAGE(message::kAnalyzerActivateAnalyzer, 0, OnActivateAnalyzer)
    ZEMI_ON_MESSAGE(message::kAnalyzerDeactivateAnalyzer, 0, OnDeactivateAnalyzer)
    ZEMI_ON_MESSAGE(message::kAnalyzerChangeAnalyzer, 0, OnChangeAnalyzer)
ZEMI_END_SUBMAP()

CAnalyzerManager::CAnalyzerManager() = default;

CAnalyzerManager::~CAnalyzerManager()
{
    // The window leaves the bus while this object is still whole.
    DestroyManagerWindow();
    // Borrowed pointers go before the analyzers they point to are released.
    m_active.clear();
    while (!m_registry.isEmpty()) {
        // Taken out of the list before its release, so the registry never holds an analyzer that
        // is already gone.
        IBaseAnalyzer* analyzer = m_registry.takeFirst();
        if (analyzer)
            analyzer->Release();
    }
}

bool CAnalyzerManager::OnCreateManager()
{
    // The base class goes first, then the registry is filled, so the built-in analyzers are in
    // place before AttachToBus can let requests in.
    CZmBaseManager::OnCreateManager();
    CreateAnalyzers();
    return true;
}

void CAnalyzerManager::CreateAnalyzers()
{
    // The configurable correlation analyzer takes the first place; the DL/T 911 analyzer follows.
    const std::initializer_list<IBaseAnalyzer*> builtIn = {new CXCorrAnalyzer(), new CDTL911Analyzer()};
    for (IBaseAnalyzer* analyzer : builtIn) {
        if (analyzer)
            m_registry.append(analyzer);
    }
}

bool CAnalyzerManager::AttachToBus()
{
    QWidget* window = GetManagerWindow();
    return window != nullptr && AttachDataManager(window);
}

bool CAnalyzerManager::OnManagerWindowEvent(QEvent* event)
{
    return ForwardAnalyzerDataItem(*this, event);
}

void CAnalyzerManager::OnManagerWindowDestroyed()
{
    // The main window may destroy the window first at shut-down: the client leaves the bus then.
    OnDestroyDataClient();
}

void CAnalyzerManager::OnRegisterAnalyzer(IZEMIDataItem* item)
{
    auto* analyzer = item ? static_cast<IBaseAnalyzer*>(item->GetData()) : nullptr;
    if (analyzer)
        m_registry.append(analyzer);
}

void CAnalyzerManager::OnUnregisterAnalyzer(IZEMIDataItem* item)
{
    auto* analyzer = item ? static_cast<IBaseAnalyzer*>(item->GetData()) : nullptr;
    // An analyzer that was never registered ends here, without a message. A known one leaves the
    // registry without being released.
    if (analyzer == nullptr || !m_registry.removeOne(analyzer))
        return;
    // The sender owns the analyzer again; its tab goes.
    tagANALYZER_DATA data;
    data.pAnalyzer = analyzer;
    SendOnBus(message::kAnalyzerDeactivateAnalyzer, 0, &data, nullptr);
}

void CAnalyzerManager::OnAquireAnalyzer(IZEMIDataItem* item)
{
    auto* data = item ? static_cast<tagANALYZER_DATA*>(item->GetData()) : nullptr;
    // An index outside the registry leaves pAnalyzer as the sender set it, so the sender can
    // preset null to recognise the end.
    if (data && data->nIndex >= 0 && data->nIndex < m_registry.size())
        data->pAnalyzer = m_registry.at(data->nIndex);
}

void CAnalyzerManager::OnActivateAnalyzer(IZEMIDataItem* item)
{
    auto* data = item ? static_cast<tagANALYZER_DATA*>(item->GetData()) : nullptr;
    // Each analyzer is entered at most once, which is why a single removeOne is enough on
    // deactivation.
    if (data && data->pAnalyzer && !m_active.contains(data->pAnalyzer))
        m_active.append(data->pAnalyzer);
}

void CAnalyzerManager::OnDeactivateAnalyzer(IZEMIDataItem* item)
{
    auto* data = item ? static_cast<tagANALYZER_DATA*>(item->GetData()) : nullptr;
    if (data && data->pAnalyzer)
        m_active.removeOne(data->pAnalyzer);
}

void CAnalyzerManager::OnChangeAnalyzer(IZEMIDataItem*)
{
    // A copy: the receiver may register or unregister analyzers while it holds the record.
    const QList<IBaseAnalyzer*> registry = m_registry;
    const auto count = static_cast<std::size_t>(registry.size());
    // Bytes instead of bool, because std::vector<bool> has no data() to pass on.
    std::vector<unsigned char> active(count, 0);
    std::vector<IBaseAnalyzer*> analyzers(count, nullptr);
    for (std::size_t i = 0; i < count; ++i) {
        analyzers[i] = registry.at(static_cast<qsizetype>(i));
        active[i] = m_active.contains(analyzers[i]) ? 1 : 0;
    }
    tagANALYZERSELECT_DATA data;
    data.nCount = static_cast<int>(count);
    // The two arrays run in parallel: position i describes the same analyzer in both. They belong
    // to this call, so a receiver must not keep the pointers after the send returns.
    data.pActive = active.data();
    data.ppAnalyzers = analyzers.data();
    SendOnBus(message::kAnalyzerSelectAnalyzer, 0, &data, nullptr);
}
