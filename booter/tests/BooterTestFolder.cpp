/*
 * Builds a temporary program folder from programs lying beside the test's executable, runs the
 * booter in it and reads back what happened. The pieces are added first, then run() starts the
 * copy named ZEMI and waits for its end. Installer scripts and the stub leave their traces as
 * files in the same folder, which journal() and stubStart() read afterwards. run() clears neither
 * file, so a second run in one folder would still find the first one's traces.
 */
#include "booter/tests/BooterTestFolder.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>

#include <sys/stat.h>

namespace booter_test {

namespace {

// Applies to the start and to the end of a process separately.
constexpr int kProcessLimitMs = 60000;

QString builtProgram(const QString& name)
{
    return QDir(QCoreApplication::applicationDirPath()).filePath(name);
}

// A missing or unreadable file gives the same empty result as an empty one.
QByteArray contentsOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

TestProgramFolder::TestProgramFolder(const char* booter)
{
    // Whichever booter was asked for, its copy is named ZEMI, so run() need not know which one it
    // starts.
    m_valid = m_folder.isValid() && copyBuilt(QLatin1String(booter), QStringLiteral("ZEMI"))
        && copyBuilt(QStringLiteral("libZemiPlatform.so"), QStringLiteral("libZemiPlatform.so"));
}

QString TestProgramFolder::path() const
{
    return m_folder.path() + QLatin1Char('/');
}

QString TestProgramFolder::filePath(const QString& relative) const
{
    return path() + relative;
}

bool TestProgramFolder::addStub()
{
    return copyBuilt(QStringLiteral("booter-stub-ui"), QStringLiteral("ZemiUI"));
}

bool TestProgramFolder::addProbe()
{
    return copyBuilt(QStringLiteral("libZemiBooterProbe.so"), QStringLiteral("libZemiData.so"));
}

bool TestProgramFolder::addFile(const QString& relative, const QByteArray& bytes, unsigned mode)
{
    const QString target = filePath(relative);
    // Also succeeds when the folder is already there, so several files can go into one sub-folder.
    if (!QDir().mkpath(QFileInfo(target).absolutePath()))
        return false;
    QFile file(target);
    // The flush brings out a failed write while it can still be answered. The explicit chmod gives
    // the exact mode, whatever the umask.
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size()
        && file.flush() && ::chmod(QFile::encodeName(target).constData(), mode) == 0;
}

bool TestProgramFolder::addInstaller(const QString& relative, const QString& name, int exitCode)
{
    // For the name b, the argument --quiet and exit code 3, the script appends "b [--quiet]" to
    // the journal and ends with 3. Name and folder path stand in single quotes, so neither may
    // contain one.
    const QByteArray script = "#!/bin/sh\n"
                              "line='" + name.toUtf8() + "'\n"
                              "for argument in \"$@\"; do line=\"$line [$argument]\"; done\n"
                              "printf '%s\\n' \"$line\" >> '" + QFile::encodeName(filePath(QStringLiteral("journal"))) + "'\n"
                              "exit " + QByteArray::number(exitCode) + "\n";
    return addFile(relative, script, 0755);
}

QStringList TestProgramFolder::journal() const
{
    return QString::fromUtf8(contentsOf(filePath(QStringLiteral("journal")))).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

StubStart TestProgramFolder::stubStart() const
{
    StubStart start;
    const QString report = filePath(QStringLiteral("ZemiUI.started"));
    if (!QFileInfo::exists(report))
        return start;
    // Its process id, its working folder and its arguments, each ended by a zero byte.
    QList<QByteArray> fields = contentsOf(report).split('\0');
    // A complete report ends with a zero byte, so the last piece of the split is empty: "42", "/p"
    // and "a", each ended by a zero, give four pieces. Anything else counts as not started.
    if (fields.isEmpty() || !fields.last().isEmpty())
        return start;
    fields.removeLast();
    // The process id and the folder must be there; arguments may be missing, and an empty one is
    // kept as an empty field.
    if (fields.size() < 2)
        return start;
    start.started = true;
    start.processId = fields.takeFirst().toLongLong();
    start.folder = QFile::decodeName(fields.takeFirst());
    for (const QByteArray& argument : fields)
        start.arguments.append(QString::fromUtf8(argument));
    return start;
}

BooterRun TestProgramFolder::run(const QStringList& arguments, const QString& workingFolder,
                                 const QList<QPair<QString, QString>>& variables) const
{
    BooterRun run;
    QProcess process;
    // Setting an environment replaces the inherited one, so the variables are added to a copy of
    // it.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const auto& [name, value] : variables)
        environment.insert(name, value);
    process.setProcessEnvironment(environment);
    process.setWorkingDirectory(workingFolder);
    process.start(filePath(QStringLiteral("ZEMI")), arguments);
    if (!process.waitForStarted(kProcessLimitMs))
        return run;
    // Read before the wait, because QProcess answers 0 once the process has ended.
    run.processId = process.processId();
    run.finished = process.waitForFinished(kProcessLimitMs) && process.exitStatus() == QProcess::NormalExit;
    run.exitCode = process.exitCode();
    run.output = process.readAllStandardOutput();
    run.errors = process.readAllStandardError();
    return run;
}

bool TestProgramFolder::copyBuilt(const QString& builtName, const QString& name)
{
    const QString target = filePath(name);
    // QFile::copy does not overwrite an existing file.
    QFile::remove(target);
    return QFile::copy(builtProgram(builtName), target);
}

bool addThreeInstallers(TestProgramFolder& folder, const QList<QPair<QString, int>>& exitCodes)
{
    bool added = true;
    for (const char* letter : {"a", "b", "c"}) {
        const QString name = QLatin1String(letter);
        int exitCode = 0;
        for (const auto& [script, code] : exitCodes) {
            if (script == name + QStringLiteral(".sh"))
                exitCode = code;
        }
        // The call comes before the &&, so the remaining scripts are still written after one has
        // failed.
        added = folder.addInstaller(QStringLiteral("Runtime/%1.sh").arg(name), name, exitCode) && added;
    }
    return added;
}

} // namespace booter_test
