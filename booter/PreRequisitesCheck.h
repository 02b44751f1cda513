#pragma once

#include <QtCore/QByteArrayList>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <functional>
#include <vector>

class QWidget;

// One prerequisite of the main program: how to find out whether it is there, and the installer
// that puts it there.
struct PrerequisiteRow
{
    // Its bit in the flags of missing prerequisites (never 16, which the flags always carry).
    int bit = 0;
    // The check box that offers it in the install dialog, and the box's text (a translation key).
    int checkBoxId = 0;
    const char* text = "";
    // True when the prerequisite is present.
    std::function<bool()> isPresent;
    // The installer, relative to the booter's folder, and its arguments.
    QString installer;
    QStringList arguments;
};
using PrerequisiteTable = std::vector<PrerequisiteRow>;

// The prerequisites this platform's booter knows: none. The main program's libraries come with
// the program folder, and what they need from the system the package manager provides.
PrerequisiteTable ShippedPrerequisites();

// Decides whether the main program is to be started: when its libraries load, at once; else
// after offering (or, with the argument "silent", running) the installers of what is missing.
class CPreRequisitesCheck
{
public:
    // Flags that the check always sets: flags equal to it mean nothing is missing.
    static constexpr int kChecked = 16;
    // The result of the install dialog when the user cancelled it.
    static constexpr int kCancelled = 1223;
    // The result of an installer that could not be run or was refused.
    static constexpr int kNotRun = -1;

    // `folder` is the booter's folder, ending with "/"; `arguments` its command line after the
    // program name.
    CPreRequisitesCheck(QString folder, QByteArrayList arguments, PrerequisiteTable table);

    // True when the main program is to be started: the probe library loads, nothing is missing,
    // or the user did not cancel the installation (whether or not the installers succeeded).
    bool Check(const QString& probeLibrary);

    // Runs the installers of the prerequisites whose bits are set, in the order of their paths;
    // stops at the first that does not end with exit code 0 and answers its code, else 0. With an
    // owner window the caller's events go on while an installer runs.
    int InstallComponents(QWidget* owner, int flags);

    // Runs the installer at the path relative to the booter's folder and answers its exit code;
    // kNotRun when it could not start, crashed, or its path leaves the booter's folder.
    int RunProcess(QWidget* owner, const QString& relativePath, const QStringList& arguments);

    const PrerequisiteTable& Table() const { return m_table; }

private:
    bool IsSilent() const;

    QString m_folder;
    QByteArrayList m_arguments;
    PrerequisiteTable m_table;
};
