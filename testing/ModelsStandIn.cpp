/*
 * Plays the part of the window that supplies calculated curves on the message bus. A create
 * request makes a curve, files it under the upper-cased sweep id and announces its pointer; an
 * acquire request is answered by announcing a callback into this object. Each call of that
 * callback records the point and extends the curve of its sweep. One mutex guards both the curves
 * and the record, so the callback and the readers may be on different threads.
 */
#include "testing/ModelsStandIn.h"

#include "common/bus/ZEMISend.h"
#include "common/messages/LegendCtrlMessages.h"

#include <cmath>

namespace testing_kit {

ZEMI_BEGIN_SUBMAP(ModelsStandIn)
    ZEMI_ON_MESSAGE(message::kGraphAcquireCalcFunc, 0, OnAcquireCalcFunc)
    ZEMI_ON_TEXTREPLY(message::kGraphCreateCurve, 0, OnCreateCurve)
ZEMI_END_SUBMAP()

ModelsStandIn::ModelsStandIn() = default;

ModelsStandIn::~ModelsStandIn()
{
    OnDestroyDataClient();
    std::lock_guard lock(m_lock);
    for (CKCurve* curve : std::as_const(m_curves)) {
        // With its owner cleared, a curve has no way back to ReleaseCurve, which would lock the
        // mutex already held here.
        curve->SetOwner(nullptr);
        delete curve;
    }
    m_curves.clear();
}

std::vector<tagCALCPOINT_DATA> ModelsStandIn::calculated() const
{
    std::lock_guard lock(m_lock);
    return m_calculated;
}

CKCurve* ModelsStandIn::curveOf(const QString& sweepId) const
{
    std::lock_guard lock(m_lock);
    return m_curves.value(sweepId.toUpper());
}

int ModelsStandIn::curveCount() const
{
    std::lock_guard lock(m_lock);
    return static_cast<int>(m_curves.size());
}

void ModelsStandIn::ReleaseCurve(CKCurve* curve)
{
    std::lock_guard lock(m_lock);
    // The map is keyed by sweep, so the curve is searched by pointer; one that is not found is
    // still deleted.
    for (auto it = m_curves.begin(); it != m_curves.end(); ++it) {
        if (it.value() == curve) {
            m_curves.erase(it);
            break;
        }
    }
    delete curve;
}

void ModelsStandIn::OnAcquireCalcFunc(IZEMIDataItem*)
{
    ++m_acquired;
    if (!answer)
        return;
    tagCALCFUNC_DATA announce;
    // The callback captures this object, so it may be called only while the object lives.
    announce.function = [this](const tagCALCPOINT_DATA& point) { return Calculate(point); };
    ZEMISendMessage(message::kGraphAnnounceCalcFunc, &announce);
}

QString ModelsStandIn::OnCreateCurve(IZEMIDataItem* item)
{
    const auto* sweepId = item ? static_cast<const QString*>(item->GetData()) : nullptr;
    if (sweepId == nullptr)
        return QString();
    auto* curve = new CKCurve();
    curve->SetOwner(this);
    {
        // The lock ends before the announcement, so a receiver may call curveOf or the calculation
        // function at once.
        std::lock_guard lock(m_lock);
        m_curves.insert(sweepId->toUpper(), curve);
    }
    tagADDCURVE_DATA added;
    added.curveType = kCurveType;
    added.sweepId = *sweepId;
    added.curve = curve;
    ZEMISendMessage(message::kGraphAddCurvePtr, &added);
    return QString();
}

bool ModelsStandIn::Calculate(const tagCALCPOINT_DATA& point)
{
    // Runs before the lock is taken, so a slow hook does not hold up the readers.
    if (beforeCalculate)
        beforeCalculate(point);
    std::lock_guard lock(m_lock);
    m_calculated.push_back(point);
    // A sweep without a curve is only recorded; a second value of 10 appends 20.
    if (CKCurve* curve = m_curves.value(point.sweepId.toUpper()))
        curve->AddPoint(point.frequency, 20.0 * std::log10(static_cast<double>(point.values[1])));
    return true;
}

} // namespace testing_kit
