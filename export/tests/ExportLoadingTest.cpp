// The export library loaded by path as the main window loads it: Initialize makes the manager
// under the main window and joins it to the bus, UnInitialize takes it down again; loading alone
// does nothing.
#include "common/bus/ZEMISend.h"
#include "common/messages/ExportMessages.h"
#include "common/ui/FileChooser.h"
#include "datamanager/router/ZEMIComDataManager.h"
#include "testing/BusRig.h"
#include "testing/BusStandIns.h"
#include "testing/ScriptedPrompt.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QLibrary>

#include <gtest/gtest.h>

#include <memory>

namespace {

using InitializeFunction = bool (*)();
using UnInitializeFunction = void (*)();

class ExportLoadingTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_rig.attach(*mainWindow));
        // Records the request and returns an empty choice, which counts as a cancel, so no dialog
        // opens and nothing is written.
        m_previousChooser = SetFileChooser([this](const FileChoiceRequest& request) {
            requests.append(request);
            return FileChoice{};
        });
        // The library is expected beside the test program, whatever the working directory.
        library.setFileName(QCoreApplication::applicationDirPath() + QStringLiteral("/libZemiExport.so"));
        ASSERT_TRUE(library.load()) << library.errorString().toStdString();
        // resolve() looks for the plain symbol, so both functions have to be exported with C
        // linkage.
        initialize = reinterpret_cast<InitializeFunction>(library.resolve("Initialize"));
        unInitialize = reinterpret_cast<UnInitializeFunction>(library.resolve("UnInitialize"));
        ASSERT_NE(initialize, nullptr);
        ASSERT_NE(unInitialize, nullptr);
    }

    void TearDown() override
    {
        // TearDown also runs when SetUp stopped early, and the pointer is then still null. The
        // call has to come before unload(), while the manager's code is still mapped.
        if (unInitialize)
            unInitialize();
        library.unload();
        SetFileChooser(m_previousChooser);
        m_rig.tearDown();
    }

    // Asks the data manager which windows have subscribed to the export message: 1 means that the
    // manager is on the bus, 0 that it is not.
    int subscribersOfExport() const
    {
        QList<QObject*> windows;
        m_rig.dm()->GetSubscribers(QString::fromLatin1(message::kZemiExport), windows);
        return int(windows.size());
    }

    testing_kit::BusRig m_rig;
    testing_kit::ScriptedPrompt::Installation prompt = testing_kit::ScriptedPrompt::install();
    // Held by pointer so that a test can destroy the window early. Declared after the rig, it is
    // otherwise destroyed before it.
    std::unique_ptr<testing_kit::MainWindowStandIn> mainWindow = std::make_unique<testing_kit::MainWindowStandIn>();
    QLibrary library;
    InitializeFunction initialize = nullptr;
    UnInitializeFunction unInitialize = nullptr;
    QList<FileChoiceRequest> requests;

private:
    FileChooser m_previousChooser;
};

} // namespace

TEST_F(ExportLoadingTest, InitializeJoinsTheManagerAndUnInitializeTakesItOff)
{
    EXPECT_EQ(subscribersOfExport(), 0);
    EXPECT_EQ(mainWindow->findChild<QWidget*>(QStringLiteral("ctl1")), nullptr);

    EXPECT_TRUE(initialize());
    EXPECT_EQ(subscribersOfExport(), 1);
    EXPECT_NE(mainWindow->findChild<QWidget*>(QStringLiteral("ctl1")), nullptr);
    // Proves that the subscriber works: the message must lead to one request for a file.
    ZEMISendMessage(message::kZemiExport, nullptr);
    ASSERT_EQ(requests.size(), 1);
    EXPECT_EQ(requests[0].title, QStringLiteral("Export to File"));
    EXPECT_EQ(requests[0].filterIndex, 1);

    // A second call keeps the one manager.
    EXPECT_TRUE(initialize());
    EXPECT_EQ(subscribersOfExport(), 1);

    unInitialize();
    EXPECT_EQ(subscribersOfExport(), 0);
    EXPECT_EQ(mainWindow->findChild<QWidget*>(QStringLiteral("ctl1")), nullptr);
    // A repeated call must do nothing; TearDown adds yet another.
    unInitialize();
    EXPECT_EQ(subscribersOfExport(), 0);
}

TEST_F(ExportLoadingTest, UnInitializeWithoutInitializeDoesNothing)
{
    unInitialize();
    EXPECT_EQ(subscribersOfExport(), 0);
    EXPECT_TRUE(initialize());
    EXPECT_EQ(subscribersOfExport(), 1);
}

TEST_F(ExportLoadingTest, AManagerWindowTheMainWindowDestroyedFirstIsNotDestroyedAgain)
{
    EXPECT_TRUE(initialize());
    // Destroys the manager's window along with its parent, so UnInitialize must notice that it is
    // gone instead of deleting it again.
    mainWindow.reset();
    EXPECT_EQ(subscribersOfExport(), 0);
    unInitialize();
    EXPECT_EQ(subscribersOfExport(), 0);
}

TEST_F(ExportLoadingTest, WithoutAMainWindowInitializeFailsAndStaysOffTheBus)
{
    // The window has to go before Initialize is called, which then finds no parent for its
    // manager.
    mainWindow.reset();
    EXPECT_FALSE(initialize());
    EXPECT_EQ(subscribersOfExport(), 0);
}
