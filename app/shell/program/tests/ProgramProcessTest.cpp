// The program as a user starts it: the real build/bin/ZemiUI and tools/run.sh as processes, each
// in a temporary home folder, ended by SIGTERM as a session manager or Ctrl+C ends them.
#include "testing/SampleMeasurementFile.h"
#include "testing/ShippedPlugins.h"
#include "tools/instrument-sim/InstrumentSimulator.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDateTime>
#include <QtCore/QDir>
#include <QtCore/QDirIterator>
#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QProcess>
#include <QtCore/QRegularExpression>
#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

namespace {

constexpr int kStartLimitMs = 20000;
constexpr int kEndLimitMs = 10000;

QString programFolderPath()
{
    return QCoreApplication::applicationDirPath();
}

// A process whose standard output and error are read together, line by line.
class WatchedProcess
{
public:
    WatchedProcess() { m_process.setProcessChannelMode(QProcess::MergedChannels); }
    ~WatchedProcess()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished(kEndLimitMs);
        }
    }

    void start(const QString& program, const QStringList& arguments, const QProcessEnvironment& environment)
    {
        m_process.setProcessEnvironment(environment);
        m_process.start(program, arguments);
        ASSERT_TRUE(m_process.waitForStarted(kEndLimitMs)) << program.toStdString();
    }

    // Reads the output until the condition holds or the process ends; false when it never held.
    // The condition is looked at every `intervalMs` at least.
    bool waitUntil(const std::function<bool()>& condition, int limitMs, int intervalMs = 200)
    {
        QElapsedTimer timer;
        timer.start();
        while (!condition()) {
            if (m_process.state() == QProcess::NotRunning || timer.elapsed() > limitMs)
                return false;
            if (m_process.waitForReadyRead(intervalMs))
                m_output += m_process.readAll();
        }
        return true;
    }

    // Reads until the output holds the text or the process ends; false when it never came.
    bool waitForText(const QString& text, int limitMs = kStartLimitMs)
    {
        return waitUntil([&] { return output().contains(text); }, limitMs);
    }

    // The signal (SIGTERM unless told), then the exit status; -1 when it did not end in time or
    // crashed.
    int terminate(int signalNumber = SIGTERM)
    {
        ::kill(static_cast<pid_t>(m_process.processId()), signalNumber);
        if (!m_process.waitForFinished(kEndLimitMs))
            return -1;
        m_output += m_process.readAll();
        return m_process.exitStatus() == QProcess::NormalExit ? m_process.exitCode() : -1;
    }

    QString output() const { return QString::fromLocal8Bit(m_output); }

private:
    QProcess m_process;
    QByteArray m_output;
};

QProcessEnvironment environmentWithHome(const QString& home)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), home);
    environment.remove(QStringLiteral("XDG_DATA_HOME"));
    environment.remove(QStringLiteral("XDG_CONFIG_HOME"));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    return environment;
}

QByteArray contentsOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The text of a configuration entry in a document, empty when absent.
QString configEntry(const QString& documentPath, const QString& name)
{
    const QString text = QString::fromUtf8(contentsOf(documentPath));
    const QRegularExpression entry(QStringLiteral("<Config name=\"%1\">([^<]*)</Config>").arg(name));
    const QRegularExpressionMatch match = entry.match(text);
    return match.hasMatch() ? match.captured(1) : QString();
}

// Switches every shipped plug-in off in the user document of the data folder under the data home
// (the user's data folder), as the documents of a user who chose so hold it: the program then runs
// as these tests knew it before it shipped plug-ins.
void switchOffShippedPlugins(QProcessEnvironment environment, const QString& dataHome)
{
    environment.insert(QStringLiteral("XDG_DATA_HOME"), dataHome);
    for (const QString& name : testing_kit::ShippedPluginNames()) {
        QProcess configSet;
        configSet.setProcessEnvironment(environment);
        configSet.start(QDir(programFolderPath()).filePath(QStringLiteral("zemi-config-set")),
                        {QStringLiteral("Plugins"), name, QStringLiteral("false")});
        ASSERT_TRUE(configSet.waitForFinished(kEndLimitMs));
        ASSERT_EQ(configSet.exitCode(), 0) << configSet.readAllStandardError().toStdString();
    }
}

bool writeSampleFile(const QString& path)
{
    testing_kit::SampleMeasurementFile sample;
    testing_kit::SampleSweep& sweep = sample.addSweep(QStringLiteral("S1"));
    sweep.points = testing_kit::SampleMeasurementFile::points(50);
    return QDir().mkpath(QFileInfo(path).absolutePath()) && sample.write(path);
}

// The processes whose environment carries the marker, this test's own excepted.
QStringList processesMarkedWith(const QByteArray& marker)
{
    QStringList found;
    const QString self = QString::number(QCoreApplication::applicationPid());
    for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        bool numeric = false;
        entry.toInt(&numeric);
        if (!numeric || entry == self)
            continue;
        const QByteArray environment = contentsOf(QStringLiteral("/proc/%1/environ").arg(entry));
        if (environment.contains(marker))
            found.append(QString::fromLocal8Bit(contentsOf(QStringLiteral("/proc/%1/comm").arg(entry))).trimmed());
    }
    return found;
}

// Sends the command on the serial port and answers what came back within the limit.
QByteArray askSerialPort(const QString& port, const QByteArray& command)
{
    const int descriptor = ::open(QFile::encodeName(port).constData(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (descriptor < 0)
        return QByteArray();
    termios settings{};
    tcgetattr(descriptor, &settings);
    cfmakeraw(&settings);
    tcsetattr(descriptor, TCSANOW, &settings);
    const QByteArray line = command + "\r\n";
    QByteArray reply;
    if (::write(descriptor, line.constData(), static_cast<size_t>(line.size())) == line.size()) {
        QElapsedTimer timer;
        timer.start();
        while (!reply.contains('\n') && timer.elapsed() < kEndLimitMs) {
            pollfd readable{descriptor, POLLIN, 0};
            if (::poll(&readable, 1, 200) > 0) {
                char buffer[256];
                const ssize_t count = ::read(descriptor, buffer, sizeof buffer);
                if (count > 0)
                    reply.append(buffer, static_cast<qsizetype>(count));
            }
        }
    }
    ::close(descriptor);
    return reply;
}

TEST(ProgramProcess, StartsOpensTheCommandLineFilesAndEndsOnSigterm)
{
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    // The second file lies in a folder whose name has a blank: it must stay one argument.
    const QString first = home.filePath(QStringLiteral("tests/first.zemi"));
    const QString second = home.filePath(QStringLiteral("tests/with blank/second.zemi"));
    ASSERT_TRUE(writeSampleFile(first));
    ASSERT_TRUE(writeSampleFile(second));
    const QString errorLog = QDir(programFolderPath()).filePath(QStringLiteral("ERRORLOG.TXT"));
    const QDateTime started = QDateTime::currentDateTime();

    switchOffShippedPlugins(environmentWithHome(home.path()), home.filePath(QStringLiteral(".local/share")));
    WatchedProcess program;
    program.start(QDir(programFolderPath()).filePath(QStringLiteral("ZemiUI")), {first, second},
                  environmentWithHome(home.path()));
    ASSERT_TRUE(program.waitForText(QStringLiteral("Window title: ZEMI (Disconnected)"))) << program.output().toStdString();
    ASSERT_TRUE(program.waitForText(QStringLiteral("Opened file: ") + second)) << program.output().toStdString();

    const QString output = program.output();
    EXPECT_TRUE(output.contains(QStringLiteral("Finished loading views")));
    const qsizetype firstOpened = output.indexOf(QStringLiteral("Opened file: ") + first);
    ASSERT_GE(firstOpened, 0) << output.toStdString();
    EXPECT_LT(firstOpened, output.indexOf(QStringLiteral("Opened file: ") + second));

    // The shipped documents and views are in the user's folder, byte for byte.
    const QDir appData(home.filePath(QStringLiteral(".local/share/ZEMI")));
    const QDir shipped(programFolderPath());
    for (const QString& name : {QStringLiteral("AppData.xml"), QStringLiteral("StandardViews/1 Magnitude (dB).view"),
                                QStringLiteral("StandardViews/4 Admittance.view")})
        EXPECT_EQ(contentsOf(appData.filePath(name)), contentsOf(shipped.filePath(name))) << name.toStdString();
    EXPECT_TRUE(QFileInfo(home.filePath(QStringLiteral("Documents/ZEMI"))).isDir());

    EXPECT_EQ(program.terminate(), 0) << program.output().toStdString();
    const QString userDocument = appData.filePath(QStringLiteral("UserAppData.xml"));
    EXPECT_FALSE(configEntry(userDocument, QStringLiteral("right")).isEmpty());
    // The close saved which built-in models are applied: none was.
    EXPECT_EQ(configEntry(userDocument, QStringLiteral("B9A35377-10C4-4d92-B373-4079B3DD0E77")), QStringLiteral("0"));
    EXPECT_FALSE(QFileInfo::exists(errorLog) && QFileInfo(errorLog).lastModified() >= started);
    EXPECT_FALSE(QFileInfo::exists(appData.filePath(QStringLiteral("ERRORLOG.TXT"))));
}

TEST(ProgramProcess, KeepsAChangedDocumentOnTheNextStartAndEndsOnSigint)
{
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    const QString appData = home.filePath(QStringLiteral(".local/share/ZEMI"));
    const QString changedView = appData + QStringLiteral("/StandardViews/2 Magnitude.view");
    ASSERT_TRUE(QDir().mkpath(QFileInfo(changedView).absolutePath()));
    const QByteArray mine = "<?xml version=\"1.0\"?><ZemicoreView version=\"1\"><Name>Mine</Name></ZemicoreView>\n";
    {
        QFile file(changedView);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(mine);
    }

    switchOffShippedPlugins(environmentWithHome(home.path()), home.filePath(QStringLiteral(".local/share")));
    WatchedProcess program;
    program.start(QDir(programFolderPath()).filePath(QStringLiteral("ZemiUI")), {}, environmentWithHome(home.path()));
    ASSERT_TRUE(program.waitForText(QStringLiteral("Window title: ZEMI (Disconnected)"))) << program.output().toStdString();
    // Ctrl+C closes it as SIGTERM does.
    EXPECT_EQ(program.terminate(SIGINT), 0);
    EXPECT_EQ(contentsOf(changedView), mine);
    EXPECT_TRUE(QFileInfo::exists(appData + QStringLiteral("/StandardViews/1 Magnitude (dB).view")));
}

// The groups of a recording or a "Data" text, each without its ";".
QStringList groupsOf(const QString& text)
{
    return text.split(QLatin1Char(';'), Qt::SkipEmptyParts);
}

// The "Data" text of the document's first sweep that has one, empty when none has.
QByteArray firstDataText(const QByteArray& document)
{
    const qsizetype start = document.indexOf("<Data>");
    const qsizetype end = document.indexOf("</Data>", start);
    return start < 0 || end < 0 ? QByteArray() : document.mid(start + 6, end - start - 6);
}

// The numbers of a group or a data line, each to six significant digits.
QStringList toSixDigits(const QString& fields)
{
    QStringList numbers;
    for (const QString& field : fields.split(QLatin1Char(','), Qt::SkipEmptyParts))
        numbers.append(QString::asprintf("%.6g", field.trimmed().remove(QLatin1Char(';')).toDouble()));
    return numbers;
}

TEST(ProgramProcess, AMeasurementKilledMidSweepIsRescuedIntoTheFileWhenItIsOpenedAgain)
{
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    instrument_sim::InstrumentSimulator sim;
    ASSERT_TRUE(sim.isRunning());
    // The line at its own speed: the sweep takes seconds, so the kill finds it half done.
    sim.setPaced(true);

    // The program's data where tools/run.sh keeps it, with the simulator as the serial port.
    QProcessEnvironment environment = environmentWithHome(home.path());
    environment.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("data")));
    QProcess configSet;
    configSet.setProcessEnvironment(environment);
    configSet.start(QDir(programFolderPath()).filePath(QStringLiteral("zemi-config-set")),
                    {QStringLiteral("Communication"), QStringLiteral("RS232Port"), sim.portPath()});
    ASSERT_TRUE(configSet.waitForFinished(kEndLimitMs));
    ASSERT_EQ(configSet.exitCode(), 0) << configSet.readAllStandardError().toStdString();
    switchOffShippedPlugins(environment, home.filePath(QStringLiteral("data")));

    // One unmeasured test of two bands, 20 Hz to 1 kHz and 1 kHz to 2 MHz, 10 points a decade.
    const QString path = home.filePath(QStringLiteral("tests/t.zemi"));
    const QString recording = path + QStringLiteral(".tmp");
    {
        testing_kit::SampleMeasurementFile sample;
        testing_kit::SampleSweep& sweep = sample.addSweep(QStringLiteral("Test 1"), QStringLiteral("T1S1"));
        sweep.bands = testing_kit::SampleMeasurementFile::twoMeasuringBands();
        ASSERT_TRUE(QDir().mkpath(QFileInfo(path).absolutePath()) && sample.write(path));
    }

    // The program measures the test and is killed once 20 points are recorded.
    constexpr int kGroupsAtKill = 20;
    {
        WatchedProcess measuring;
        measuring.start(QDir(programFolderPath()).filePath(QStringLiteral("ZemiUIMeasuringUser")), {path},
                        environment);
        ASSERT_TRUE(measuring.waitUntil(
            // A group is whole once its ";" is there.
            [&] { return contentsOf(recording).count(';') >= kGroupsAtKill; },
            kStartLimitMs, 2))
            << measuring.output().toStdString();
        measuring.terminate(SIGKILL);
        // The file names the recording and holds no point of its own yet.
        const QByteArray killed = contentsOf(path);
        ASSERT_TRUE(killed.contains("<TempDataFile")) << measuring.output().toStdString();
        ASSERT_TRUE(firstDataText(killed).isEmpty());
    }
    const QByteArray recorded = contentsOf(recording);
    const QStringList groups = groupsOf(QString::fromLatin1(recorded));
    const int k = static_cast<int>(groups.size());
    ASSERT_GE(k, kGroupsAtKill);
    ASSERT_TRUE(recorded.endsWith(';')) << "a group cut short";
    // Each group is the instrument's line to six digits, in the order it came.
    const QStringList lines = sim.dataLines();
    ASSERT_LT(k, lines.size()) << "the sweep had ended before the kill";
    for (int index = 0; index < k; ++index)
        EXPECT_EQ(toSixDigits(groups.at(index)), toSixDigits(lines.at(index))) << "point " << index;

    // Opened again, the file takes the recording in: its points as recorded, the mark and the
    // recording's file gone.
    WatchedProcess rescuing;
    rescuing.start(QDir(programFolderPath()).filePath(QStringLiteral("ZemiUI")), {path}, environment);
    constexpr int kRescueLimitMs = 10000;
    QByteArray document;
    EXPECT_TRUE(rescuing.waitUntil(
        [&] {
            // The recording's file goes after the save: the document read then is whole.
            if (QFileInfo::exists(recording))
                return false;
            document = contentsOf(path);
            return !document.contains("TempDataFile");
        },
        kRescueLimitMs, 20))
        << rescuing.output().toStdString();
    EXPECT_FALSE(QFileInfo::exists(recording));
    EXPECT_FALSE(document.contains("TempDataFile"));
    EXPECT_EQ(firstDataText(document), recorded);
    // Started in full, it ends on SIGTERM as it always does.
    ASSERT_TRUE(rescuing.waitForText(QStringLiteral("Window title: ZEMI (Disconnected)"))) << rescuing.output().toStdString();
    EXPECT_EQ(rescuing.terminate(), 0) << rescuing.output().toStdString();
}

class RunCommand : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_home.isValid());
        m_marker = QStringLiteral("RUNSCRIPT_TEST_MARK=%1").arg(m_home.path());
        m_environment = environmentWithHome(m_home.path());
        m_environment.insert(QStringLiteral("RUNSCRIPT_TEST_MARK"), m_home.path());
        m_environment.insert(QStringLiteral("ZEMI_BUILD_DIR"), QFileInfo(programFolderPath()).absolutePath());
        m_environment.insert(QStringLiteral("ZEMI_SIM_DATA"), m_home.filePath(QStringLiteral("sim-data")));
    }

    // Starts the run command with the options; unless the test runs the program as a new user
    // would, with the shipped plug-ins switched off in the data folder the program will use.
    void startScript(const QStringList& options, bool shippedPlugins = false)
    {
        if (!shippedPlugins) {
            switchOffShippedPlugins(m_environment, options.contains(QStringLiteral("--instrument"))
                                                       ? m_home.filePath(QStringLiteral(".local/share"))
                                                       : m_home.filePath(QStringLiteral("sim-data")));
        }
        const QString script = QStringLiteral(ZEMI_SOURCE_ROOT "/tools/run.sh");
        m_script.start(QStringLiteral("bash"), QStringList{script, QStringLiteral("--no-build")} + options,
                       m_environment);
    }

    QTemporaryDir m_home;
    QString m_marker;
    QProcessEnvironment m_environment;
    WatchedProcess m_script;
};

TEST_F(RunCommand, StartsTheProgramAgainstTheSimulatedInstrumentAndStopsBoth)
{
    startScript({});
    ASSERT_TRUE(m_script.waitForText(QStringLiteral("Window title: ZEMI (Disconnected)"))) << m_script.output().toStdString();

    const QString port =
        configEntry(m_home.filePath(QStringLiteral("sim-data/ZEMI/UserAppData.xml")), QStringLiteral("RS232Port"));
    ASSERT_TRUE(port.startsWith(QStringLiteral("/dev/"))) << port.toStdString();
    EXPECT_TRUE(askSerialPort(port, "*RST").contains("#ACK#*RST"));
    // The user's own folder is left alone.
    EXPECT_FALSE(QFileInfo::exists(m_home.filePath(QStringLiteral(".local/share/ZEMI/UserAppData.xml"))));

    m_script.terminate();
    EXPECT_EQ(processesMarkedWith(m_marker.toLocal8Bit()), QStringList());
}

// A new user's first start loads the database library and writes no database message to the
// log.
TEST_F(RunCommand, ANewUserStartsWithoutADatabaseMessage)
{
    startScript({});
    ASSERT_TRUE(m_script.waitForText(QStringLiteral("Window title: ZEMI (Disconnected)"))) << m_script.output().toStdString();
    m_script.terminate();
    EXPECT_FALSE(m_script.output().contains(QStringLiteral("SQLite"))) << m_script.output().toStdString();
    EXPECT_EQ(processesMarkedWith(m_marker.toLocal8Bit()), QStringList());
}

TEST_F(RunCommand, TheSmallModelConnectsToTheSimulatedInstrumentAtOnce)
{
    m_environment.insert(QStringLiteral("BrName"), QStringLiteral("ZEMI150"));
    startScript({});
    // The simulator logs what it receives; the program shows the link in its title.
    ASSERT_TRUE(m_script.waitForText(QStringLiteral("HANDSHAKE"))) << m_script.output().toStdString();
    ASSERT_TRUE(m_script.waitForText(QStringLiteral("Window title: ZEMI (Connected)"))) << m_script.output().toStdString();
    m_script.terminate();
    EXPECT_EQ(processesMarkedWith(m_marker.toLocal8Bit()), QStringList());
}

// A new user's first start: a data folder of its own, the shipped settings.
TEST_F(RunCommand, ANewUserGetsTheFullMenuFromTheMenuManager)
{
    startScript({}, true);
    ASSERT_TRUE(m_script.waitForText(QStringLiteral("Window title: ZEMI (Disconnected)"))) << m_script.output().toStdString();
    ASSERT_TRUE(m_script.waitForText(QStringLiteral("\tMenu 'Help':"))) << m_script.output().toStdString();
    const QString output = m_script.output();
    EXPECT_TRUE(output.contains(QStringLiteral("\tPlugin loaded: 'Menu Manager'\n"))) << output.toStdString();
    EXPECT_TRUE(output.contains(QStringLiteral("\tPlugin loaded: 'Properties'\n"))) << output.toStdString();
    EXPECT_TRUE(output.contains(QStringLiteral("Menu 360 set on the main window\n"))) << output.toStdString();
    // The File menu with its items, open and close among them, in a File menu's order.
    const QRegularExpression file(QStringLiteral("\tMenu 'File':([ 0-9-]*)\n"));
    const QRegularExpressionMatch match = file.match(output);
    ASSERT_TRUE(match.hasMatch()) << output.toStdString();
    EXPECT_EQ(match.captured(1).split(QLatin1Char(' '), Qt::SkipEmptyParts),
              (QStringList{"40046", "40028", "40052", "0", "40076", "40061", "0", "57607", "40012", "40150"}));
    for (const char* menu : {"Edit", "View", "Instrument", "Tests", "Graph", "Settings", "Help"})
        EXPECT_TRUE(output.contains(QStringLiteral("\tMenu '%1':").arg(QLatin1String(menu)))) << menu;
    // Nothing went wrong on the way.
    EXPECT_FALSE(output.contains(QStringLiteral("error"), Qt::CaseInsensitive)) << output.toStdString();
    EXPECT_FALSE(output.contains(QStringLiteral("warning"), Qt::CaseInsensitive)) << output.toStdString();

    EXPECT_EQ(m_script.terminate(), 143);
    EXPECT_EQ(processesMarkedWith(m_marker.toLocal8Bit()), QStringList());
}

TEST_F(RunCommand, WithTheInstrumentOptionUsesTheUsersFolderAndStartsNoSimulator)
{
    const QString userDocument = m_home.filePath(QStringLiteral(".local/share/ZEMI/UserAppData.xml"));
    ASSERT_TRUE(QDir().mkpath(QFileInfo(userDocument).absolutePath()));
    {
        QFile file(userDocument);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("<?xml version=\"1.0\"?>\n<ZemicoreAppData><ConfigStrings><Communication>"
                   "<Config name=\"RS232Port\">/dev/ttyUSB7</Config></Communication></ConfigStrings></ZemicoreAppData>\n");
    }
    startScript({QStringLiteral("--instrument")});
    ASSERT_TRUE(m_script.waitForText(QStringLiteral("Window title: ZEMI (Disconnected)"))) << m_script.output().toStdString();
    EXPECT_FALSE(m_script.output().contains(QStringLiteral("Simulated instrument")));
    EXPECT_FALSE(processesMarkedWith(m_marker.toLocal8Bit()).contains(QStringLiteral("instrument-sim")));

    m_script.terminate();
    EXPECT_EQ(configEntry(userDocument, QStringLiteral("RS232Port")), QStringLiteral("/dev/ttyUSB7"));
    EXPECT_EQ(processesMarkedWith(m_marker.toLocal8Bit()), QStringList());
}

// The menu items that the standard plug-ins add through the menu manager, by plug-in file, as
// the start of the text in the menu manager's log line for each inserted item.
struct ShippedMenuItem
{
    const char* pluginFile;
    const char* text;
};
constexpr ShippedMenuItem kShippedMenuItems[] = {
    {"ZmRecentFilesPlugin.zmplugin", "Recent Files"},
    {"ZmReportPlugin.zmplugin", "Custom Report..."},
    {"ZmIndexerPlugin.zmplugin", "Select File..."},
    {"ZmIndexerPlugin.zmplugin", "Indexed Directories..."},
};

// As a new user meets it: a fresh data folder, the program started through the run command (the
// booter becoming the program) with a file to open.
TEST_F(RunCommand, ANewUserSeesThePlugInsAndTheirMenusAndTheFileGivenOpens)
{
    const QString file = m_home.filePath(QStringLiteral("my tests/first test.zemi"));
    ASSERT_TRUE(writeSampleFile(file));
    startScript({file});
    ASSERT_TRUE(m_script.waitForText(QStringLiteral("Window title: ZEMI (Disconnected)"))) << m_script.output().toStdString();
    ASSERT_TRUE(m_script.waitForText(QStringLiteral("Opened file: ") + file)) << m_script.output().toStdString();

    // Every shipped plug-in file says it loaded, and each one's menu items are inserted.
    const QDir plugins(QDir(programFolderPath()).filePath(QStringLiteral("ZmPlugins")));
    const QStringList shipped = plugins.entryList({QStringLiteral("*.zmplugin")}, QDir::Files);
    EXPECT_GE(m_script.output().count(QStringLiteral("Plugin loaded: '")), shipped.size())
        << shipped.join(QLatin1Char(' ')).toStdString() << "\n" << m_script.output().toStdString();
    for (const ShippedMenuItem& item : kShippedMenuItems) {
        if (shipped.contains(QLatin1String(item.pluginFile)))
            EXPECT_TRUE(m_script.waitForText(QStringLiteral("Menu item '") + QLatin1String(item.text)))
                << item.pluginFile << ": " << item.text << "\n" << m_script.output().toStdString();
    }

    EXPECT_EQ(m_script.terminate(), 143);
    EXPECT_EQ(processesMarkedWith(m_marker.toLocal8Bit()), QStringList());
}

} // namespace
