#pragma once

#include <QtCore/QString>

#include <initializer_list>

// Why an export wrote nothing. The user reads it in a message box with the target file named,
// and the same line goes to the log on standard output, so that a failure seen by somebody else
// can still be told afterwards.

// The reasons, untranslated; each is translated before it is shown, its "%s" filled in order.
namespace export_failure {
// The test shown in the legend is in no file of the file store, as an imported test is: there is
// nothing to read its points, information and nameplate from.
inline constexpr char kTestWithoutRecord[] = "The test \"%s\" has no record in a measurement file.";
// The file (or the temporary file beside it) cannot be created or written; the system's reason.
inline constexpr char kTargetNotWritten[] = "The file cannot be written: %s";
// The active view shows no curve: a table of it would hold no data.
inline constexpr char kNoCurveShown[] = "The active view shows no curve.";
} // namespace export_failure

// Shows "Export to <path> failed:" with the reason (translated, its texts filled in) in a message
// box with an OK button and the stop icon, and writes the untranslated line to the log.
void ReportExportFailure(const QString& path, const char* reason, std::initializer_list<QString> texts = {});

// How the running export ended for the user when it wrote nothing. The manager adds its own
// "Export operation failed." only to a failure that said nothing: a writer that showed its reason
// has told the user already, and one the user called off in its dialog has not failed.
enum class ExportEndTold { Nothing, Reason, CalledOff };
// Forgets what an earlier export told; the manager calls it before each export.
void BeginExportEnd();
// A writer's dialog was left with Cancel.
void NoteExportCalledOff();
// A reason for the failure was shown (ReportExportFailure and the request to select a test).
void NoteExportReasonShown();
ExportEndTold ExportEndSoFar();
