#include "booter/PreRequisitesCheck.h"

#include "booter/BooterEnvironment.h"
#include "booter/InstallDlg.h"

#include <QtCore/QDir>
#include <QtCore/QEventLoop>
#include <QtCore/QLibrary>
#include <QtCore/QMap>
#include <QtCore/QProcess>

#include <cstdio>

namespace {

// An installer path names a file inside the booter's folder: an absolute path, or one that climbs
// out with "..", would run a program the program folder does not hold.
bool StaysInFolder(const QString& relativePath)
{
    if (relativePath.isEmpty() || QDir::isAbsolutePath(relativePath))
        return false;
    const QString clean = QDir::cleanPath(relativePath);
    return clean != QLatin1String("..") && !clean.startsWith(QLatin1String("../"));
}

void ReportInstaller(const QString& path, const QString& what)
{
    std::fprintf(stderr, "ZEMI: installer %s %s\n", qPrintable(path), qPrintable(what));
    std::fflush(stderr);
}

} // namespace

PrerequisiteTable ShippedPrerequisites()
{
    return {};
}

CPreRequisitesCheck::CPreRequisitesCheck(QString folder, QByteArrayList arguments, PrerequisiteTable table)
    : m_folder(std::move(folder)), m_arguments(std::move(arguments)), m_table(std::move(table))
{
}

bool CPreRequisitesCheck::Check(const QString& probeLibrary)
{
    // The main program's own libraries load: nothing of the system is missing for it.
    {
        QLibrary probe(probeLibrary);
        if (probe.load()) {
            probe.unload();
            return true;
        }
        std::fprintf(stderr, "ZEMI: %s does not load (%s); checking the prerequisites\n", qPrintable(probeLibrary),
                     qPrintable(probe.errorString()));
        std::fflush(stderr);
    }

    int flags = kChecked;
    for (const PrerequisiteRow& row : m_table) {
        if (!row.isPresent())
            flags |= row.bit;
    }
    if (flags == kChecked || flags == 0)
        return true;

    int result = 0;
    if (IsSilent()) {
        result = InstallComponents(nullptr, flags);
    } else {
        EnsureBooterApplication();
        CInstallDlg dialog(*this, flags);
        result = dialog.exec();
    }
    // Only the user's cancel keeps the main program from starting; a failed installer does not.
    return result != kCancelled;
}

int CPreRequisitesCheck::InstallComponents(QWidget* owner, int flags)
{
    // Keyed by path, so the installers run in the ordinal order of their paths.
    QMap<QString, QStringList> installers;
    for (const PrerequisiteRow& row : m_table) {
        if ((flags & row.bit) != 0 && !row.installer.isEmpty())
            installers.insert(row.installer, row.arguments);
    }
    for (auto installer = installers.cbegin(); installer != installers.cend(); ++installer) {
        const int result = RunProcess(owner, installer.key(), installer.value());
        if (result != 0)
            return result;
    }
    return 0;
}

int CPreRequisitesCheck::RunProcess(QWidget* owner, const QString& relativePath, const QStringList& arguments)
{
    if (!StaysInFolder(relativePath)) {
        ReportInstaller(relativePath, QStringLiteral("refused: its path leaves the program folder"));
        return kNotRun;
    }
    const QString program = m_folder + relativePath;
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedChannels);
    // The owner's events go on while the installer runs: its window repaints and stays disabled.
    QEventLoop whileRunning;
    if (owner != nullptr) {
        QObject::connect(&process, &QProcess::finished, &whileRunning, &QEventLoop::quit);
        QObject::connect(&process, &QProcess::errorOccurred, &whileRunning, &QEventLoop::quit);
    }
    process.start(program, arguments);
    if (!process.waitForStarted(-1)) {
        ReportInstaller(program, QStringLiteral("could not start: ") + process.errorString());
        return kNotRun;
    }
    if (owner != nullptr) {
        if (process.state() != QProcess::NotRunning)
            whileRunning.exec();
    } else {
        process.waitForFinished(-1);
    }
    if (process.state() != QProcess::NotRunning || process.exitStatus() != QProcess::NormalExit) {
        ReportInstaller(program, QStringLiteral("did not end normally: ") + process.errorString());
        return kNotRun;
    }
    if (process.exitCode() != 0)
        ReportInstaller(program, QStringLiteral("ended with exit code %1").arg(process.exitCode()));
    return process.exitCode();
}

bool CPreRequisitesCheck::IsSilent() const
{
    // The whole argument, not a part of one: a file named "silentnight.zemi" asks as usual.
    return m_arguments.contains(QByteArrayLiteral("silent"));
}
