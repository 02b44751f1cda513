/*
 * Sets up conversations between a data manager and a simulated device, and records the lines,
 * points and end marks that the bus delivers. SetUp selects the session and builds the rig,
 * connect opens communication on the simulator's port, and the post helpers feed data lines
 * straight to the hidden window. A locale guard switches number formatting to a decimal comma for
 * as long as it lives.
 */
#include "datamanager/tests/ConversationFixture.h"

#include "config/ZemiConfig.h"
#include "links/IZEMICom.h"
#include "platform/WindowMessage.h"
#include "testing/SimulatedSweep.h"
#include "common/messages/ZemiMessages.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>

namespace conversation_tests {

ZEMI_BEGIN_SUBMAP(LineListener)
    ZEMI_ON_MESSAGE(message::kZemiRawCommunicationData, 0, OnRaw)
    ZEMI_ON_MESSAGE(message::kZemiNewCurveData, 0, OnNewCurve)
    ZEMI_ON_MESSAGE(message::kZemiEndCurveData, 0, OnEndCurve)
ZEMI_END_SUBMAP()

void LineListener::OnRaw(IZEMIDataItem* item)
{
    // Copies the text, so the entry does not depend on the item's data later. The data must point
    // to a QString.
    heard.append({QStringLiteral("raw"), *static_cast<QString*>(item->GetData()), std::nullopt, item->GetParam()});
}

void LineListener::OnNewCurve(IZEMIDataItem* item)
{
    heard.append({QStringLiteral("point"), QString(), *static_cast<tagMEASVALUES_DATA*>(item->GetData()),
                  item->GetParam()});
}

void LineListener::OnEndCurve(IZEMIDataItem* item)
{
    heard.append({QStringLiteral("end"), QString(), std::nullopt, item->GetParam()});
}

QList<tagMEASVALUES_DATA> LineListener::points() const
{
    QList<tagMEASVALUES_DATA> result;
    for (const Heard& entry : heard) {
        if (entry.point)
            result.append(*entry.point);
    }
    return result;
}

QStringList LineListener::names() const
{
    QStringList result;
    for (const Heard& entry : heard)
        result.append(entry.name);
    return result;
}

int LineListener::count(const QString& name) const
{
    return static_cast<int>(names().count(name));
}

void ConversationTest::SetUp()
{
    SetSession(QStringLiteral("ZEMI"));
    ASSERT_TRUE(QDir().mkpath(m_appData.appDataDir()));
    ASSERT_TRUE(m_sim.isRunning());
    // Made here, after the application-data folder and the session it reads.
    m_rig.emplace();
    dm = m_rig->dm();
    ASSERT_TRUE(m_rig->attach(m_listener));
}

void ConversationTest::TearDown()
{
    // The rig goes first, while the session and configuration it was built on are still in place.
    m_rig.reset();
    dm = nullptr;
    SetOutputVoltageFactor(1.0);
    UninitializeConfig();
    SetSession(QString());
}

void ConversationTest::connect()
{
    SetConfigString(QStringLiteral("Communication"), QStringLiteral("RS232Port"), m_sim.portPath());
    ASSERT_TRUE(dm->CreateDataCommunication(1, nullptr));
    ASSERT_NE(dm->GetHiddenWindow(), nullptr);
    // Drops what was heard while connecting, so tests see just what follows.
    m_listener.heard.clear();
}

void ConversationTest::postLine(const QString& line)
{
    ASSERT_TRUE(platform::postWindowMessage(dm->GetHiddenWindow(), WM_DATALINE, 0, 0, line));
    // Delivers the posted message at once; no event loop has to run before the listener is
    // checked.
    QCoreApplication::sendPostedEvents(dm->GetHiddenWindow());
}

void ConversationTest::postEndOfData()
{
    ASSERT_TRUE(platform::postWindowMessage(dm->GetHiddenWindow(), WM_LASTDATALINE, 0, 0, QString()));
    QCoreApplication::sendPostedEvents(dm->GetHiddenWindow());
}

tagSWEEPBAND_DATA logBand(double start, double stop, int pointsPerDecade)
{
    return testing_kit::sweepBand(start, stop, pointsPerDecade);
}

namespace {

struct CommaPoint : std::numpunct<char>
{
    char do_decimal_point() const override { return ','; }
};

} // namespace

// The new locale owns the facet and deletes it. Both standard streams and QLocale now write 1.5 as
// 1,5.
ForeignNumberLocale::ForeignNumberLocale()
    : m_previousGlobal(std::locale::global(std::locale(std::locale::classic(), new CommaPoint)))
{
    QLocale::setDefault(QLocale(QLocale::German));
}

ForeignNumberLocale::~ForeignNumberLocale()
{
    // Both settings are process-wide and would otherwise leak into later tests.
    QLocale::setDefault(m_previousDefault);
    std::locale::global(m_previousGlobal);
}

} // namespace conversation_tests
