// Opening, closing and forwarding of the data manager's instrument link.
#include "datamanager/tests/ConversationFixture.h"

#include "datamanager/upload/ZEMIFWUploadManager.h"

#include "links/IZEMICom.h"
#include "links/PortSearch.h"
#include "links/ZEMICommRS232Dialog.h"

#include <QtCore/QLibrary>
#include <QtCore/QProcess>
#include <QtCore/QThread>
#include <QtCore/QTimer>
#include <QtWidgets/QApplication>

using namespace conversation_tests;

namespace {

// A helper manager that remembers every link it was given.
class LinkWatcher : public IZEMIHelperManager
{
public:
    QList<IZEMICom*> given;

    IZEMICom* SetComObject(IZEMICom* link) override
    {
        given.append(link);
        return link;
    }
    bool Create() override { return true; }
    void Delete() override {}
};

} // namespace

TEST_F(ConversationTest, SerialLinkConnectsThroughTheSavedPortAndCloses)
{
    LinkWatcher watcher;
    dm->AddHelperManager(&watcher, 7);

    connect();

    EXPECT_EQ(dm->GetSWVersion(), "B02");
    EXPECT_EQ(dm->GetDataCommunication(), 1u);
    EXPECT_TRUE(dm->TestConnection());
    EXPECT_EQ(dm->GetComStatus(), 0);
    EXPECT_EQ(dm->GetReportHandle(), nullptr);
    ASSERT_EQ(watcher.given.size(), 1);
    EXPECT_NE(watcher.given[0], nullptr);
    EXPECT_TRUE(m_prompt->asked().isEmpty());

    EXPECT_TRUE(dm->CloseDataCommunication());
    EXPECT_FALSE(dm->CloseDataCommunication());
    EXPECT_EQ(watcher.given.constLast(), nullptr);
    for (const QString& text : {dm->GetHWVersion(), dm->GetSWVersion(), dm->GetFPGAVersion(), dm->GetCalDate(),
                                dm->GetSerialNo()})
        EXPECT_TRUE(text.isEmpty());
    EXPECT_FALSE(dm->TestConnection());
    EXPECT_EQ(dm->GetComId(), 0);
    EXPECT_FALSE(dm->Trig(nullptr));
    EXPECT_FALSE(dm->DumpData());
    EXPECT_FALSE(dm->Abort());
    dm->DeleteHelperManager(7);
}

TEST_F(ConversationTest, HelpersHoldingTheLinkOutliveTheDataManager)
{
    // Registered by hand, as a plug-in's helper would be, so the rig does not delete them first.
    LinkWatcher watcher;
    dm->AddHelperManager(&watcher, 7);
    dm->AddHelperManager(CreateFWUploadHelperManager(), 3);
    ASSERT_TRUE(dm->InitHelperManager(3));
    IZEMIHelperManager* upload = dm->GetHelperManager(3);
    connect();
    ASSERT_NE(watcher.given.constLast(), nullptr);

    // The data manager closes its link as it goes, and every helper lets go of it.
    m_rig.reset();
    dm = nullptr;
    EXPECT_EQ(watcher.given.constLast(), nullptr);
    upload->Delete();
}

TEST_F(ConversationTest, LinkTypesWithoutALinkGiveFalse)
{
    LinkWatcher watcher;
    dm->AddHelperManager(&watcher, 7);
    connect();

    // A type above the last is refused only after the open link was closed.
    EXPECT_FALSE(dm->CreateDataCommunication(4, nullptr));
    EXPECT_FALSE(dm->CloseDataCommunication());
    EXPECT_FALSE(dm->ConfigureDataCommunication(4));

    for (unsigned type : {0u, 2u, 3u}) {
        SCOPED_TRACE(type);
        watcher.given.clear();
        EXPECT_FALSE(dm->CreateDataCommunication(type, nullptr));
        EXPECT_EQ(watcher.given, QList<IZEMICom*>{nullptr});
        EXPECT_FALSE(dm->CloseDataCommunication());
    }
    EXPECT_FALSE(dm->AutoConfigureDataCommunication(1, nullptr));
    dm->DeleteHelperManager(7);
}

namespace {

class SimulatorPortLister : public links::SerialPortLister
{
public:
    explicit SimulatorPortLister(QString port)
        : m_port(std::move(port))
    {
    }
    QStringList allPorts() const override { return {m_port}; }
    QStringList usbAdaptorPorts() const override { return {}; }

private:
    QString m_port;
};

// Answers the connection dialog once it shows, from the main thread's event loop.
class DialogAnswer
{
public:
    explicit DialogAnswer(bool accept)
    {
        m_timer.setInterval(10);
        QObject::connect(&m_timer, &QTimer::timeout, [this, accept] {
            for (QWidget* widget : QApplication::topLevelWidgets()) {
                auto* dialog = dynamic_cast<CZEMICommRS232Dialog*>(widget);
                if (dialog == nullptr || !dialog->isVisible())
                    continue;
                m_timer.stop();
                onMainThread = QThread::currentThread() == qApp->thread();
                accept ? dialog->accept() : dialog->reject();
                return;
            }
        });
        m_timer.start();
    }
    bool onMainThread = false;

private:
    QTimer m_timer;
};

} // namespace

TEST_F(ConversationTest, WithoutASavedPortTheConnectionDialogAsks)
{
    auto previous = links::installSerialPortLister(std::make_shared<SimulatorPortLister>(m_sim.portPath()));
    {
        DialogAnswer cancel(false);
        EXPECT_FALSE(dm->CreateDataCommunication(1, nullptr));
        EXPECT_TRUE(cancel.onMainThread);
        // The link stays held until the caller closes it.
        EXPECT_TRUE(dm->CloseDataCommunication());
        EXPECT_FALSE(dm->CloseDataCommunication());
    }
    {
        DialogAnswer choose(true);
        EXPECT_TRUE(dm->CreateDataCommunication(1, nullptr));
        EXPECT_TRUE(choose.onMainThread);
        EXPECT_EQ(dm->GetSWVersion(), "B02");
    }
    links::installSerialPortLister(previous);
}

namespace {

// Set for the child run below, which has the decoy link library on its library path.
constexpr char DecoyChildVariable[] = "ZEMI_DECOY_LINK_CHILD";
constexpr char DecoyChildTest[] = "ConversationTest.ChildWithADecoyLinkLibraryConnects";

} // namespace

// Runs only as the child of LinkLibrarySearch.DecoyOnTheLibraryPathIsPassedOver.
TEST_F(ConversationTest, ChildWithADecoyLinkLibraryConnects)
{
    if (!qEnvironmentVariableIsSet(DecoyChildVariable))
        GTEST_SKIP() << "runs in a child process only";
    // Without this the child would prove nothing: the name alone must give the decoy here.
    QLibrary byName(QStringLiteral("libZemiCom.so"));
    ASSERT_TRUE(byName.load()) << byName.errorString().toStdString();
    ASSERT_EQ(byName.resolve("CreateCommRS232"), nullptr);

    connect();
    EXPECT_EQ(dm->GetSWVersion(), "B02");
}

TEST(LinkLibrarySearch, DecoyOnTheLibraryPathIsPassedOver)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    const QString searchPath = environment.value(QStringLiteral("LD_LIBRARY_PATH"));
    const QString decoyFolder = QStringLiteral(ZEMI_DECOY_LINK_FOLDER);
    environment.insert(QStringLiteral("LD_LIBRARY_PATH"),
                       searchPath.isEmpty() ? decoyFolder : decoyFolder + QLatin1Char(':') + searchPath);
    environment.insert(QString::fromLatin1(DecoyChildVariable), QStringLiteral("1"));
    // The child holds two copies of the link library's code on purpose (the decoy and the real
    // one); under AddressSanitizer their shared globals are no violation to report.
    const QString sanitizerOptions = environment.value(QStringLiteral("ASAN_OPTIONS"));
    environment.insert(QStringLiteral("ASAN_OPTIONS"),
                       sanitizerOptions + (sanitizerOptions.isEmpty() ? "" : ":") + "detect_odr_violation=0");

    QProcess child;
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_filter=") + QString::fromLatin1(DecoyChildTest)});
    ASSERT_TRUE(child.waitForFinished(120000));
    const QByteArray output = child.readAll();
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit) << output.toStdString();
    EXPECT_EQ(child.exitCode(), 0) << output.toStdString();
    // A filter that matches nothing also ends with 0.
    EXPECT_TRUE(output.contains(QByteArray("[       OK ] ") + DecoyChildTest)) << output.toStdString();
}
