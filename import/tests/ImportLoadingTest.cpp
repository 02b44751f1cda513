// The import library loaded by path as the main window loads it: its load-time entry makes the
// manager under the main window and joins it to the bus, its unload entry takes it off again.
#include "common/bus/ZEMISend.h"
#include "common/messages/ImportMessages.h"
#include "common/ui/FileChooser.h"
#include "datamanager/router/ZEMIComDataManager.h"
#include "testing/BusRig.h"
#include "testing/BusStandIns.h"
#include "testing/ScriptedPrompt.h"
#include "testing/WaitDialogRecorder.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QLibrary>

#include <gtest/gtest.h>

#include <memory>

namespace {

class ImportLoadingTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_rig.attach(*mainWindow));
        m_previousChooser = SetFileChooser([this](const FileChoiceRequest& request) {
            requests.append(request);
            return FileChoice{};
        });
        library.setFileName(QCoreApplication::applicationDirPath() + QStringLiteral("/libZemiImport.so"));
    }

    void TearDown() override
    {
        // The chooser set in SetUp captures this fixture, so it must be replaced before the
        // fixture is destroyed.
        SetFileChooser(m_previousChooser);
        m_rig.tearDown();
    }

    // Asks the data manager on the bus, since the test holds no pointer to the manager inside the
    // library.
    int subscribersOfImport() const
    {
        QList<QObject*> windows;
        m_rig.dm()->GetSubscribers(QString::fromLatin1(message::kZemiImport), windows);
        return int(windows.size());
    }

    testing_kit::BusRig m_rig;
    testing_kit::ScriptedPrompt::Installation prompt = testing_kit::ScriptedPrompt::install();
    std::unique_ptr<testing_kit::MainWindowStandIn> mainWindow = std::make_unique<testing_kit::MainWindowStandIn>();
    QLibrary library;
    QList<FileChoiceRequest> requests;

private:
    FileChooser m_previousChooser;
};

} // namespace

TEST_F(ImportLoadingTest, LoadingJoinsTheManagerAndTheImportCommandOpensTheDialog)
{
    ASSERT_TRUE(library.load()) << library.errorString().toStdString();
    EXPECT_NE(mainWindow->findChild<QWidget*>(QStringLiteral("ctl1")), nullptr);
    EXPECT_EQ(subscribersOfImport(), 1);

    testing_kit::WaitDialogRecorder waitTexts;
    ZEMISendMessage(message::kZemiImport, nullptr);
    EXPECT_TRUE(waitTexts.messages().contains(QStringLiteral("Importing...")));
    ASSERT_EQ(requests.size(), 1);
    EXPECT_EQ(requests[0].title, QStringLiteral("Import File"));
    EXPECT_EQ(requests[0].filterIndex, 1);
    // Takes the first three words only and leaves the patterns unchecked, as those depend on the
    // importers the library brings along.
    EXPECT_EQ(requests[0].nameFilters.first().section(QLatin1Char(' '), 0, 2), QStringLiteral("All Supported Files"));

    ASSERT_TRUE(library.unload());
    EXPECT_EQ(subscribersOfImport(), 0);
    EXPECT_EQ(mainWindow->findChild<QWidget*>(QStringLiteral("ctl1")), nullptr);
}

TEST_F(ImportLoadingTest, AManagerWindowTheMainWindowDestroyedFirstIsNotDestroyedAgain)
{
    ASSERT_TRUE(library.load()) << library.errorString().toStdString();
    // Qt deletes child widgets together with their parent, so the manager's window goes here while
    // the library is still loaded. The subscription must end at the same moment, and the unload
    // below then meets a window that no longer exists.
    mainWindow.reset();
    EXPECT_EQ(subscribersOfImport(), 0);
    EXPECT_TRUE(library.unload());
}

TEST_F(ImportLoadingTest, WithoutAMainWindowTheManagerStaysOffTheBus)
{
    // This has to come before load(), because the library looks for the main window while it is
    // being loaded.
    mainWindow.reset();
    ASSERT_TRUE(library.load()) << library.errorString().toStdString();
    EXPECT_EQ(subscribersOfImport(), 0);
    EXPECT_TRUE(library.unload());
}
