// The program as a user starts it: the real build/bin/ZemiUI and tools/run.sh as processes, each
// in a temporary home folder, ended by SIGTERM as a session manager or Ctrl+C ends them.
#include "testing/SampleMeasurementFile.h"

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

    // Reads until the output holds the text or the process ends; false when it never came.
    bool waitForText(const QString& text, int limitMs = kStartLimitMs)
    {
        QElapsedTimer timer;
        timer.start();
        while (!output().contains(text)) {
            if (m_process.state() == QProcess::NotRunning || timer.elapsed() > limitMs)
                return false;
            if (m_process.waitForReadyRead(200))
                m_output += m_process.readAll();
        }
        return true;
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

    WatchedProcess program;
    program.start(QDir(programFolderPath()).filePath(QStringLiteral("ZemiUI")), {}, environmentWithHome(home.path()));
    ASSERT_TRUE(program.waitForText(QStringLiteral("Window title: ZEMI (Disconnected)"))) << program.output().toStdString();
    // Ctrl+C closes it as SIGTERM does.
    EXPECT_EQ(program.terminate(SIGINT), 0);
    EXPECT_EQ(contentsOf(changedView), mine);
    EXPECT_TRUE(QFileInfo::exists(appData + QStringLiteral("/StandardViews/1 Magnitude (dB).view")));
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

    void startScript(const QStringList& options)
    {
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

} // namespace
