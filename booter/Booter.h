#pragma once

#include "booter/PreRequisitesCheck.h"

#include <QtCore/QByteArrayList>
#include <QtCore/QString>

// What the booter starts from.
struct BooterStart
{
    // The booter's folder, ending with "/"; empty for the folder of the running program file.
    QString folder;
    // The command line after the program name, byte for byte as it came.
    QByteArrayList arguments;
    PrerequisiteTable table = ShippedPrerequisites();
};

// The command line after the program name, byte for byte.
QByteArrayList BooterArguments(int argc, char** argv);

// The booter: applies a pending update from "TempDownload", checks the prerequisites with the
// data manager library as the probe, and hands the process over to the main program "ZemiUI" of
// its folder with its own arguments. Returns only when it does not hand over: 1, after telling
// the user why when something failed.
int RunBooter(const BooterStart& start);

// Replaces the running process with the program, in the folder, with the arguments unchanged
// (never through a shell): the process keeps its id and its standard streams, and its caller sees
// the program's exit code. Returns only when that failed, throwing "Could not start <program>:
// <reason>"; the current folder is then as it was.
void HandOverToProgram(const QString& program, const QString& folder, const QByteArrayList& arguments);

// The booter's error prompt: "Application Error", a warning icon and the text.
void ShowApplicationError(const QString& text);
