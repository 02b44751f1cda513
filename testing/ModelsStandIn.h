#pragma once

// The least of the models window that the legend needs: it gives every new sweep one model curve
// and answers the legend's question for the calculation function with one that records each
// point it is handed and appends 20·log10 of the point's second value to the sweep's curve.

#include "common/bus/ZEMIDataClient.h"
#include "common/messages/LegendCtrlRecords.h"
#include "graph/curves/KCurve.h"

#include <QtCore/QHash>
#include <QtCore/QObject>

#include <atomic>
#include <functional>
#include <mutex>
#include <vector>

namespace testing_kit {

class ModelsStandIn : public DataClientWindow<QObject>, public IKCurveOwner
{
    ZEMI_DECLARE_SUBMAP(ModelsStandIn)

public:
    // The curve type of the model curves it hands out.
    static constexpr int kCurveType = 7;

    ModelsStandIn();
    ~ModelsStandIn() override;

    // Every point the function was handed, in the order of the calls.
    std::vector<tagCALCPOINT_DATA> calculated() const;
    // The model curve of the sweep; null when it has none (or it was released).
    CKCurve* curveOf(const QString& sweepId) const;
    int curveCount() const;
    // Runs inside the function before it records, on the caller's thread (a test slows it so).
    std::function<void(const tagCALCPOINT_DATA&)> beforeCalculate;
    // How often the legend asked for the function.
    int acquired() const { return m_acquired; }
    // Off: the question goes unanswered, as without a models window.
    bool answer = true;

    void ReleaseCurve(CKCurve* curve) override;

private:
    void OnAcquireCalcFunc(IZEMIDataItem* item);
    QString OnCreateCurve(IZEMIDataItem* item);
    bool Calculate(const tagCALCPOINT_DATA& point);

    mutable std::mutex m_lock;
    std::vector<tagCALCPOINT_DATA> m_calculated;
    QHash<QString, CKCurve*> m_curves;
    std::atomic<int> m_acquired{0};
};

} // namespace testing_kit
