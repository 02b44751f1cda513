#pragma once

// A temporary program folder for the booter's tests: copies of the booter and the platform
// library it needs, and on demand a stub main program, the probe library and installer scripts.

#include <QtCore/QByteArray>
#include <QtCore/QList>
#include <QtCore/QPair>
#include <QtCore/QProcess>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QTemporaryDir>

namespace booter_test {

// What the stub main program wrote when it started.
struct StubStart
{
    bool started = false;
    qint64 processId = 0;
    QString folder;
    QStringList arguments;
};

// What a booter started as a process did.
struct BooterRun
{
    bool finished = false;
    int exitCode = -1;
    qint64 processId = 0;
    QByteArray output;
    QByteArray errors;
};

class TestProgramFolder
{
public:
    // `booter` names the built booter program copied as "ZEMI" (the real one by default).
    explicit TestProgramFolder(const char* booter = "ZEMI");

    bool valid() const { return m_valid; }
    // The folder, ending with "/".
    QString path() const;
    QString filePath(const QString& relative) const;

    // The stub as "ZemiUI": it writes its process id, working folder and arguments to
    // "ZemiUI.started" beside it and prints "ZemiUI stub started".
    bool addStub();
    // The probe library as "libZemiData.so".
    bool addProbe();
    // A file of the bytes and permission bits, with the folders it needs.
    bool addFile(const QString& relative, const QByteArray& bytes, unsigned mode = 0644);
    // A shell script that appends "<name> [argument] ..." to the journal and exits with the code.
    bool addInstaller(const QString& relative, const QString& name, int exitCode);

    // The journal's lines, in the order written.
    QStringList journal() const;
    StubStart stubStart() const;

    // Starts the folder's ZEMI with the arguments in the working folder, with the variables added
    // to the test's environment, and waits for its end.
    BooterRun run(const QStringList& arguments, const QString& workingFolder,
                  const QList<QPair<QString, QString>>& variables = {}) const;

private:
    bool copyBuilt(const QString& builtName, const QString& name);

    QTemporaryDir m_folder;
    bool m_valid = false;
};

// The three installers of the three-row table (booter/tests/BooterTestTable.h) in the folder, exiting with 0 unless `exitCodes` names
// another code for one of them ("b.sh" -> 3).
bool addThreeInstallers(TestProgramFolder& folder, const QList<QPair<QString, int>>& exitCodes = {});

} // namespace booter_test
