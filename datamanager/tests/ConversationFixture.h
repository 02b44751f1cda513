#pragma once

// A real data manager on the real link library, talking to the simulated instrument over a
// pseudo-terminal, and a bus client that records what the data manager broadcasts.

#include "datamanager/router/ZEMIComDataManager.h"

#include "common/messages/MeasurementRecords.h"
#include "common/bus/ZEMIDataClient.h"
#include "testing/BusRig.h"
#include "testing/ScriptedPrompt.h"
#include "testing/Workers.h"
#include "testing/TempAppData.h"
#include "tools/instrument-sim/InstrumentSimulator.h"

#include <QtCore/QLocale>
#include <QtCore/QObject>
#include <QtCore/QStringList>

#include <gtest/gtest.h>

#include <functional>
#include <locale>
#include <optional>

namespace conversation_tests {

// Records the line broadcasts in arrival order.
class LineListener : public DataClientWindow<QObject>
{
    ZEMI_DECLARE_SUBMAP(LineListener)

public:
    struct Heard
    {
        QString name;
        QString raw;
        std::optional<tagMEASVALUES_DATA> point;
        int param = 0;
    };

    QList<Heard> heard;

    QList<tagMEASVALUES_DATA> points() const;
    QStringList names() const;
    int count(const QString& name) const;

private:
    void OnRaw(IZEMIDataItem* item);
    void OnNewCurve(IZEMIDataItem* item);
    void OnEndCurve(IZEMIDataItem* item);
};

using testing_kit::pumpUntil;

class ConversationTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Connects type 1 to the simulator through the saved port.
    void connect();
    // Posts the line to the hidden window as a data line and lets it be handled.
    void postLine(const QString& line);
    void postEndOfData();

    testing_kit::TempAppData m_appData;
    testing_kit::ScriptedPrompt::Installation m_prompt = testing_kit::ScriptedPrompt::install();
    instrument_sim::InstrumentSimulator m_sim;
    LineListener m_listener;
    std::optional<testing_kit::BusRig> m_rig;
    CZEMIComDataManager* dm = nullptr;
};

tagSWEEPBAND_DATA logBand(double start, double stop, int pointsPerDecade);

// A German default QLocale and a global C++ locale whose decimal point is ",", for its life.
class ForeignNumberLocale
{
public:
    ForeignNumberLocale();
    ~ForeignNumberLocale();
    ForeignNumberLocale(const ForeignNumberLocale&) = delete;
    ForeignNumberLocale& operator=(const ForeignNumberLocale&) = delete;

private:
    QLocale m_previousDefault;
    std::locale m_previousGlobal;
};

} // namespace conversation_tests
