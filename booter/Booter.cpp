/*
 * Runs the start sequence: the pending update comes before the prerequisite check, and the check
 * before the process is replaced by the main program. Failures travel up as thrown QString texts,
 * which RunBooter catches and shows, so a failed step skips the ones after it.
 */
#include "booter/Booter.h"

#include "booter/BooterEnvironment.h"
#include "booter/TempDownload.h"

#include "platform/Prompt.h"

#include <QtCore/QFile>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <iostream>
#include <unistd.h>
#include <vector>

QByteArrayList BooterArguments(int argc, char** argv)
{
    QByteArrayList arguments;
    // Starts at 1 to skip the program name; an argc of 0 or 1 gives an empty list.
    for (int index = 1; index < argc; ++index)
        arguments.append(QByteArray(argv[index]));
    return arguments;
}

int RunBooter(const BooterStart& start)
{
    try {
        const QString folder = start.folder.isEmpty() ? BooterFolder() : start.folder;
        ApplyPendingUpdate(folder);
        CPreRequisitesCheck check(folder, start.arguments, start.table);
        // False means the user cancelled, so this ends with 1 and no error prompt. The folder
        // already ends with "/", so file names are simply appended.
        if (!check.Check(folder + QStringLiteral("libZemiData.so")))
            return 1;
        HandOverToProgram(folder + QStringLiteral("ZemiUI"), folder, start.arguments);
    } catch (const QString& text) {
        ShowApplicationError(text);
    }
    return 1;
}

void HandOverToProgram(const QString& program, const QString& folder, const QByteArrayList& arguments)
{
    QByteArray path = QFile::encodeName(program);
    std::vector<char*> argv;
    // Two extra slots hold the program path and the closing null: three arguments reserve five.
    // The pointers borrow from path and arguments, which must stay unchanged until execv.
    argv.reserve(static_cast<size_t>(arguments.size()) + 2);
    argv.push_back(path.data());
    for (const QByteArray& argument : arguments)
        argv.push_back(const_cast<char*>(argument.constData()));
    argv.push_back(nullptr);

    // Kept to come back to when the program cannot be started.
    const int previous = ::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    int error = 0;
    if (::chdir(QFile::encodeName(folder).constData()) != 0) {
        // Saved at once, because the calls that restore the folder below can overwrite errno.
        error = errno;
    } else {
        // What the booter wrote reaches the streams before the program writes after it.
        std::cout.flush();
        std::fflush(nullptr);
        ::execv(path.constData(), argv.data());
        error = errno;
    }
    if (previous >= 0) {
        if (::fchdir(previous) != 0)
            std::fprintf(stderr, "ZEMI: could not return to the folder it started in: %s\n", std::strerror(errno));
        ::close(previous);
    }
    throw BooterTranslate("Could not start %1: %2").arg(program, QString::fromLocal8Bit(std::strerror(error)));
}

void ShowApplicationError(const QString& text)
{
    const QString message = BooterTranslate("An error occurred during Setup initialization.\nThe error was: ") + text;
    // Also where a terminal shows it, for a start without a display.
    std::fprintf(stderr, "ZEMI: %s\n", qPrintable(message));
    std::fflush(stderr);
    // The prompt needs a widget application, and a failure may come before one exists.
    EnsureBooterApplication();
    platform::Prompt prompt;
    prompt.text = message;
    prompt.caption = BooterTranslate("Application Error");
    prompt.type = static_cast<unsigned>(platform::prompt::Ok) | platform::prompt::IconWarning;
    prompt.translateButton = [](const char* caption) { return BooterTranslate(caption); };
    platform::showPrompt(prompt);
}
