// The library as the data manager loads it, and the simulator program.
#include "links/tests/LinkFixture.h"

#include "links/PortSearch.h"
#include "platform/Library.h"

#include <QtCore/QDir>
#include <QtCore/QLibrary>
#include <QtCore/QProcess>
#include <QtSerialPort/QSerialPort>

using namespace link_tests;

using LinkLibrary = LinkTest;

// All four factory names must resolve in the loaded library, but only CreateCommRS232 may return
// an object. The other three return null, so a null link is an expected result and not a load
// failure.
TEST_F(LinkLibrary, OnlyTheSerialFactoryMakesALink)
{
    std::unique_ptr<QLibrary> library = platform::loadProgramLibrary(QStringLiteral("libZemiCom.so"));
    ASSERT_NE(library, nullptr);
    const struct
    {
        const char* name;
        bool makesLink;
    } factories[] = {
        {"CreateCommUSB", false}, {"CreateCommRS232", true}, {"CreateCommSimulator", false}, {"CreateCommEthernet", false},
    };
    for (const auto& factory : factories) {
        SCOPED_TRACE(factory.name);
        const auto create = reinterpret_cast<ZEMI_CREATECOMM_FUNC>(library->resolve(factory.name));
        ASSERT_NE(create, nullptr);
        IZEMICom* link = create();
        EXPECT_EQ(link != nullptr, factory.makesLink);
        // The object was created inside the library, so it is released through its own Delete.
        if (link != nullptr)
            link->Delete();
    }
}

TEST_F(LinkLibrary, DeleteDisconnectsAndFreesThePort)
{
    std::unique_ptr<QLibrary> library = platform::loadProgramLibrary(QStringLiteral("libZemiCom.so"));
    ASSERT_NE(library, nullptr);
    const auto create = reinterpret_cast<ZEMI_CREATECOMM_FUNC>(library->resolve("CreateCommRS232"));
    ASSERT_NE(create, nullptr);
    IZEMICom* link = create();
    tagCOMPORT_DATA params = openParams(m_sim.portPath());
    ASSERT_TRUE(link->OpenCommunication(&params, false));
    // The link holds the port, so this second port object must fail to open it. The same object
    // opens it after Delete, which shows that the link let go.
    QSerialPort other(m_sim.portPath());
    EXPECT_FALSE(other.open(QIODevice::ReadWrite));
    // Drops the texts shown during opening, so the later comparison sees only what Delete shows.
    m_waitTexts->clear();

    link->Delete();

    EXPECT_EQ(m_waitTexts->shown(), QStringList{"Disconnecting."});
    EXPECT_EQ(m_waitTexts->openDialogs(), 0);
    EXPECT_EQ(commandThreads(), 0);
    EXPECT_TRUE(other.open(QIODevice::ReadWrite)) << other.errorString().toStdString();
}

TEST(InstrumentSimulatorProgram, PrintsAPortThatAnswersReset)
{
    QProcess simulator;
    simulator.start(QDir(platform::programFolder()).absoluteFilePath(QStringLiteral("instrument-sim")), {});
    ASSERT_TRUE(simulator.waitForStarted(10000));
    ASSERT_TRUE(simulator.waitForReadyRead(10000));
    // The line is read with its line end, which has to go before the text can serve as a port
    // path.
    const QString path = QString::fromLocal8Bit(simulator.readLine()).trimmed();

    CComFinder finder;
    EXPECT_EQ(finder.Probe(path, "*RST", "#ACK#*RST"), CComFinder::Found) << path.toStdString();

    simulator.terminate();
    ASSERT_TRUE(simulator.waitForFinished(10000));
    // A process ended by the signal itself would report CrashExit. NormalExit with code 0 means
    // the simulator caught the request and left on its own.
    EXPECT_EQ(simulator.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(simulator.exitCode(), 0);
    EXPECT_TRUE(simulator.readAllStandardOutput().contains("RECEIVED: *RST"));
}
