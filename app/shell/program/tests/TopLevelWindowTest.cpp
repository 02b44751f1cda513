// The top-level window started in-process on the real bus, with the application object's
// environment in a temporary data folder and the smoke run's two files on its command line.
#include "app/shell/main/MainDlg.h"
#include "app/shell/program/App.h"
#include "app/shell/program/LegendDlg.h"
#include "app/shell/program/SplitterDlg.h"
#include "common/bus/ZEMISend.h"
#include "common/messages/ZemiMessages.h"
#include "common/settings/ZEMIAppValues.h"
#include "config/ZemiConfig.h"
#include "platform/ControlIds.h"
#include "testing/BusRig.h"
#include "testing/ProgramEnvironment.h"
#include "testing/SampleMeasurementFile.h"
#include "testing/Screenshots.h"
#include "testing/ScriptedPrompt.h"
#include "testing/Workers.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtGui/QImage>
#include <QtWidgets/QApplication>

#include <gtest/gtest.h>

#include <optional>

namespace {

// Writes a measurement file holding one sweep, "S1", with 50 points. It returns the path it was
// given so that a call can stand directly in a command-line list; a failed write gives an empty
// string instead.
QString writeTopLevelSample(const QString& path)
{
    testing_kit::SampleMeasurementFile sample;
    sample.addSweep(QStringLiteral("S1")).points = testing_kit::SampleMeasurementFile::points(50);
    // The tests ask for subfolders that may not exist yet, so the parent folders are made before
    // the file is written. mkpath also succeeds when they are already there.
    QDir().mkpath(QFileInfo(path).absolutePath());
    return sample.write(path) ? path : QString();
}

// Fixture whose members are built in declaration order: prompt, program environment, then an empty
// rig and window that are filled later. SetUp starts the bus rig, each test decides whether to
// call startWindow, and TearDown takes window and rig down in reverse order.
class TopLevelWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A failure here skips the test body, but TearDown still runs, so it has to cope with an
        // empty rig and a null window.
        ASSERT_TRUE(m_program.ready());
        m_rig.emplace();
    }

    void TearDown() override
    {
        // The window is null when a test never called startWindow, as in the shipped documents
        // test.
        if (m_window) {
            m_window->hide();
            m_window->DestroyWindow();
        }
        // The window goes before the rig, so the bus it was started on outlives it.
        m_window.reset();
        m_rig.reset();
    }

    // Starts the window with the files on its command line, as the application object hands it.
    void startWindow(const QStringList& files)
    {
        // The list passes through CApp, so the window receives the command line in the form CApp
        // hands out rather than the raw list.
        CApp commandLine;
        commandLine.SetCommandLine(files);
        m_window = std::make_unique<CSplitterDlg>();
        m_window->SetCommandLine(commandLine.GetCommandLine());
        ASSERT_TRUE(m_window->Create());
        m_window->resize(1200, 800);
        m_window->show();
        // Showing and resizing leave events in the queue. Handling them here lets tests read
        // settled geometry and enabled states.
        QApplication::processEvents();
    }

    // Ids from the legend and main dialogs are looked up through the top-level window too. Tests
    // check the result for null where they go on to use the pointer repeatedly.
    QWidget* control(int id) const { return m_window->GetSubDlgItem(id); }

    testing_kit::ScriptedPrompt::Installation m_prompt = testing_kit::ScriptedPrompt::install();
    testing_kit::ProgramEnvironment m_program;
    std::optional<testing_kit::BusRig> m_rig;
    std::unique_ptr<CSplitterDlg> m_window;
};

TEST_F(TopLevelWindowTest, ShowsTheLegendLeftOfTheSplitterAndTheMainDialogRightAllFullHeight)
{
    const QString first = writeTopLevelSample(m_program.dataHome() + QStringLiteral("/tests/first.zemi"));
    // The blank in the folder name checks that a path with a space stays one argument.
    const QString second = writeTopLevelSample(m_program.dataHome() + QStringLiteral("/tests/with blank/second.zemi"));
    startWindow({first, second});

    QWidget* legend = control(CSplitterDlg::IDC_LEGEND);
    QWidget* splitter = control(CSplitterDlg::IDC_SPLITTER);
    CMainDlg* mainDlg = m_window->GetMainDlg();
    ASSERT_TRUE(legend && splitter && mainDlg);
    const QImage picture = m_window->grab().toImage();
    testing_kit::saveScreenshot(picture, QStringLiteral("top-level-window"));

    // The legend's position is mapped into window coordinates, so the comparison holds however
    // deeply the control is nested.
    const QRect legendRect(legend->mapTo(m_window.get(), QPoint(0, 0)), legend->size());
    const QRect splitterRect = splitter->geometry();
    const QRect mainRect = mainDlg->geometry();
    // QRect::right() is the last column inside the rectangle: a pane at x 0 with width 300 gives
    // 299, and a neighbour starting at 300 passes.
    EXPECT_LE(legendRect.right(), splitterRect.left());
    EXPECT_LE(splitterRect.right(), mainRect.left());
    // The panes fill the client area under the menu bar, top to bottom.
    const QRect client = m_window->ClientRect();
    EXPECT_EQ(client.top(), m_window->GetMenuBar()->geometry().bottom() + 1);
    // bottom() is inclusive as well, so a window 800 high has its last row at 799.
    EXPECT_EQ(client.bottom(), m_window->height() - 1);
    for (const QRect& pane : {splitterRect, mainRect, m_window->GetLegendDlg()->geometry()}) {
        EXPECT_EQ(pane.top(), client.top());
        EXPECT_EQ(pane.height(), client.height());
    }
    EXPECT_EQ(mainRect.right(), m_window->width() - 1);

    // Both files are open, so the add-sweep button takes a new sweep.
    EXPECT_TRUE(control(CLegendDlg::IDC_ADD_SWEEP)->isEnabled());
    // Not connected: the Measure button is red.
    QWidget* measure = control(CMainDlg::IDC_MEASURE);
    ASSERT_TRUE(measure);
    const QPoint centre = measure->mapTo(m_window.get(), measure->rect().center());
    EXPECT_EQ(picture.pixelColor(centre), QColor(255, 0, 0));
}

TEST_F(TopLevelWindowTest, AddSweepIsOnWhileAFileIsOpen)
{
    startWindow({});
    QWidget* addSweep = control(CLegendDlg::IDC_ADD_SWEEP);
    QWidget* deleteTest = control(CLegendDlg::IDC_DELETE_TEST);
    ASSERT_TRUE(addSweep && deleteTest);
    EXPECT_FALSE(addSweep->isEnabled());

    const QString writable = writeTopLevelSample(m_program.dataHome() + QStringLiteral("/writable.zemi"));
    // This opens a file in a window that is already running, whereas the layout test passes its
    // files at start.
    m_window->GetMainDlg()->OpenFileFromCommandLine(writable);
    EXPECT_TRUE(addSweep->isEnabled());

    // Closing the file turns the button off at once.
    QString closed;
    // No events are processed between this send and the check, so the button has to be off by the
    // time the call returns.
    ZEMISendMessage(message::kZemiCloseFile, &closed);
    EXPECT_FALSE(addSweep->isEnabled());

}

TEST_F(TopLevelWindowTest, TitleFollowsTheServiceModeCommandAndTheIndexer)
{
    startWindow({});
    EXPECT_EQ(m_window->windowTitle(), QStringLiteral("ZEMI (Disconnected)"));
    m_window->OnCommand(CSplitterDlg::kServiceModeCommand);
    EXPECT_TRUE(m_window->IsServiceMode());
    EXPECT_EQ(m_window->windowTitle(), QStringLiteral("ZEMI (Disconnected) (Service Mode)"));
    // The title is rebuilt by the explicit UpdateTitle call that follows. The paused flag and the
    // count of 5 then add a third suffix after the service mode one.
    m_window->SetIndexerState(true, 5);
    m_window->UpdateTitle();
    EXPECT_EQ(m_window->windowTitle(), QStringLiteral("ZEMI (Disconnected) (Service Mode) (Indexer paused! 5 files left)"));
}

// No window is started here, so the documents must already be in place once the fixture is set up.
TEST_F(TopLevelWindowTest, ShippedDocumentsAreInTheDataFolderByteForByte)
{
    const QDir appData(GetZmAppDataDir());
    const QDir shipped(QCoreApplication::applicationDirPath());
    const QStringList names = {QStringLiteral("AppData.xml"), QStringLiteral("UserAppData.xml"),
                               QStringLiteral("Analyzer.xml"),
                               QStringLiteral("StandardViews/1 Magnitude (dB).view"),
                               QStringLiteral("StandardViews/2 Magnitude.view"),
                               QStringLiteral("StandardViews/3 Impedance.view"),
                               QStringLiteral("StandardViews/4 Admittance.view")};
    for (const QString& name : names) {
        QFile copy(appData.filePath(name));
        QFile original(shipped.filePath(name));
        // An unreadable file ends the test at that name, while differing content only records a
        // failure and the loop goes on. The streamed name tells which document it was.
        ASSERT_TRUE(copy.open(QIODevice::ReadOnly)) << name.toStdString();
        ASSERT_TRUE(original.open(QIODevice::ReadOnly)) << name.toStdString();
        EXPECT_EQ(copy.readAll(), original.readAll()) << name.toStdString();
    }
    // Nothing ships custom models, so no folder is made for them.
    EXPECT_FALSE(QFileInfo::exists(appData.filePath(QStringLiteral("CustomModels"))));
}

} // namespace
