// The export command when a writer cannot write: every failure names the target and says why,
// in the message box and in the log on standard output, and leaves no file behind. Run through
// the manager with every writer it makes, the real file store and legend, a measured test opened
// from its file and an imported test that the store holds in no measurement file.
#include "export/tests/ExportFixture.h"
#include "export/tests/ExportViewStandIns.h"
#include "export/tests/StandardTestSample.h"

#include "export/BasicExport.h"
#include "export/ExportFormatDlg.h"
#include "import/ImportHandOver.h"

#include <QtCore/QDirIterator>
#include <QtCore/QFile>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <optional>

namespace export_failure_tests {

using export_view_stand_ins::Curve;
using export_view_stand_ins::CustomTabAnswer;
using export_view_stand_ins::GraphStandIn;
using export_view_stand_ins::TabStandIn;

// A folder nobody may create files in: read-only, and for root, who ignores that, immutable as
// well. holds() tells whether the folder refuses a new file.
class UnwritableFolder
{
public:
    explicit UnwritableFolder(const QString& path)
        : m_path(path)
    {
        QDir().mkpath(path);
        QFile::setPermissions(path, QFile::ReadOwner | QFile::ExeOwner);
        if (refusesNewFiles())
            return;
        m_descriptor = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_DIRECTORY);
        int flags = 0;
        if (m_descriptor >= 0 && ::ioctl(m_descriptor, FS_IOC_GETFLAGS, &flags) == 0) {
            flags |= FS_IMMUTABLE_FL;
            m_immutable = ::ioctl(m_descriptor, FS_IOC_SETFLAGS, &flags) == 0;
        }
    }

    ~UnwritableFolder()
    {
        if (m_immutable) {
            int flags = 0;
            ::ioctl(m_descriptor, FS_IOC_GETFLAGS, &flags);
            flags &= ~FS_IMMUTABLE_FL;
            ::ioctl(m_descriptor, FS_IOC_SETFLAGS, &flags);
        }
        if (m_descriptor >= 0)
            ::close(m_descriptor);
        QFile::setPermissions(m_path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    UnwritableFolder(const UnwritableFolder&) = delete;
    UnwritableFolder& operator=(const UnwritableFolder&) = delete;

    bool holds() const { return refusesNewFiles(); }

    // The system's reason for refusing a new file there, as the file layer words it.
    QString reason() const
    {
        QFile probe(m_path + QStringLiteral("/probe"));
        return probe.open(QIODevice::WriteOnly) ? QString() : probe.errorString();
    }

private:
    bool refusesNewFiles() const
    {
        QFile probe(m_path + QStringLiteral("/probe"));
        if (!probe.open(QIODevice::WriteOnly))
            return true;
        probe.remove();
        return false;
    }

    QString m_path;
    int m_descriptor = -1;
    bool m_immutable = false;
};

// Every file below the folder, with its size, so that a test sees anything written or left over.
QStringList FilesBelow(const QString& folder)
{
    QStringList files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo file = it.nextFileInfo();
        files.append(file.filePath() + QLatin1Char(':') + QString::number(file.size()));
    }
    files.sort();
    return files;
}

class ExportFailureTest : public ExportBusTest
{
protected:
    void SetUp() override
    {
        ExportBusTest::SetUp();
        ASSERT_TRUE(m_rig.attach(tabAnswer));
        m_previousFormatRunner = SetExportFormatDialogRunner([](CExportFormatDlg&) { return int(LYTLayoutDialog::IDOK); });
        // A measured test from its file, and a test imported from another format.
        ASSERT_TRUE(openSample(StandardSample()));
        measured = keyOf(QStringLiteral("H1-X1 [short X2 X3]"));
        tagIMPORTNAMEPLATE_DATA nameplate;
        nameplate.identifier = QStringLiteral("Imported T2");
        ASSERT_TRUE(HandOverWithNameplate(path(QStringLiteral("elsewhere/T2.xml")), nameplate, {{20, 1000}, {1, 0.5}, {0, 0.1}}));
        imported = keyOf(QStringLiteral("Imported T2"));
        makeManager({});
        manager->CreateExporters();
    }

    void TearDown() override
    {
        SetExportFormatDialogRunner(m_previousFormatRunner);
        ExportBusTest::TearDown();
    }

    CustomTabAnswer tabAnswer;
    QString measured;
    QString imported;

private:
    ExportFormatDialogRunner m_previousFormatRunner;
};

TEST_F(ExportFailureTest, EveryFailureNamesTheTargetAndTheReasonAndWritesNothing)
{
    enum Filter
    {
        Iec = 1,
        Cigre = 2,
        Doble = 3,
        ShownCsv = 4
    };
    UnwritableFolder locked(path(QStringLiteral("locked")));
    ASSERT_TRUE(locked.holds()) << "no folder here refuses new files";
    ASSERT_TRUE(QDir().mkpath(path(QStringLiteral("folder.xfra"))));
    ASSERT_TRUE(QDir().mkpath(path(QStringLiteral("table.csv"))));
    GraphStandIn magnitude(5, QStringLiteral("dB"), {Curve(QStringLiteral("H1"), QString(), {20, 100}, {-1.5, 2})});
    ASSERT_TRUE(m_rig.attach(magnitude));
    TabStandIn withCurves({{5, &magnitude}});
    TabStandIn withoutCurves({});

    const QString notWritten = QStringLiteral("The file cannot be written: ");
    const struct
    {
        const char* what;
        Filter filter;
        const QString* sweep;
        TabStandIn* view;
        QString target;
        QString reason;
    } cases[] = {
        {"a folder that does not exist", Iec, &measured, nullptr, path(QStringLiteral("missing/t.xml")),
         notWritten + QStringLiteral("No such file or directory")},
        {"a folder that refuses new files", Cigre, &measured, nullptr, path(QStringLiteral("locked/t.xfra")),
         notWritten + locked.reason()},
        {"a target that is a folder", Cigre, &measured, nullptr, path(QStringLiteral("folder.xfra")),
         notWritten + QStringLiteral("Filename refers to a directory")},
        {"an imported test, to the standard format", Iec, &imported, nullptr, path(QStringLiteral("t.xml")),
         QStringLiteral("The test \"Imported T2\" has no record in a measurement file.")},
        {"an imported test, to the sfraData format", Doble, &imported, nullptr, path(QStringLiteral("t.sfra")),
         QStringLiteral("The test \"Imported T2\" has no record in a measurement file.")},
        {"a view without curves", ShownCsv, &measured, &withoutCurves, path(QStringLiteral("t.csv")),
         QStringLiteral("The active view shows no curve.")},
        {"the curves shown, to a target that is a folder", ShownCsv, &measured, &withCurves,
         path(QStringLiteral("table.csv")), notWritten + QStringLiteral("Filename refers to a directory")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        legend.selectSweep(*c.sweep);
        tabAnswer.tab = c.view;
        const QStringList before = FilesBelow(path(QString()));
        const qsizetype asked = prompt->asked().size();

        ::testing::internal::CaptureStdout();
        exportChosen(c.target, c.filter);
        const QString log = QString::fromStdString(::testing::internal::GetCapturedStdout());

        const QString failure = "Export to " + c.target + " failed:\n" + c.reason;
        QStringList texts;
        for (qsizetype k = asked; k < prompt->asked().size(); ++k)
            texts.append(prompt->asked()[k].text);
        // The writer's reason, and no second box saying only that it failed.
        EXPECT_EQ(texts, QStringList{failure});
        if (!texts.isEmpty())
            EXPECT_EQ(prompt->asked()[asked].type & platform::prompt::IconMask, unsigned{platform::prompt::IconStop});
        EXPECT_TRUE(log.contains("Export: Export to " + c.target + " failed: " + c.reason + "\n")) << log.toStdString();
        EXPECT_EQ(FilesBelow(path(QString())), before);
    }
    // No dialog was shown for a test that cannot be read.
    EXPECT_EQ(dialogRuns, 3);
}

} // namespace export_failure_tests

namespace export_failure_tests {

// What the user hears of an export that wrote nothing, by how it ended: a dialog the user called
// off is no failure at all, and only a failure that told nothing gets the manager's own word.
TEST_F(ExportBusTest, AnExportThatWroteNothingEndsInOneMessageOrNone)
{
    testing_kit::SampleMeasurementFile sample;
    sample.addSweep(QStringLiteral("T1")).points = testing_kit::SampleMeasurementFile::points(5);
    ASSERT_TRUE(openSample(sample));
    legend.selectSweep(keyOf(QStringLiteral("T1")));
    const ExportFormatDialogRunner previous =
        SetExportFormatDialogRunner([](CExportFormatDlg&) { return int(LYTLayoutDialog::IDCANCEL); });
    whileDialog = [](CExportTestDialog&) { return int(LYTLayoutDialog::IDCANCEL); };
    makeManager({});
    manager->CreateExporters();
    manager->AppendExporter(new FakeExport({"Silent (*.s)|*.s|"}, {".s"}, false));

    const struct
    {
        const char* what;
        int filter;
        QString target;
        QStringList told;
    } cases[] = {
        {"the test dialog cancelled", 1, path(QStringLiteral("t.xml")), {}},
        {"the separator dialog cancelled", 4, path(QStringLiteral("t.csv")), {}},
        {"a writer that fails without a word", 6, path(QStringLiteral("t.s")), {QStringLiteral("Export operation failed.")}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const qsizetype asked = prompt->asked().size();
        exportChosen(c.target, c.filter);
        QStringList texts;
        for (qsizetype k = asked; k < prompt->asked().size(); ++k)
            texts.append(prompt->asked()[k].text);
        EXPECT_EQ(texts, c.told);
        EXPECT_FALSE(QFile::exists(c.target));
    }
    SetExportFormatDialogRunner(previous);
}

} // namespace export_failure_tests
