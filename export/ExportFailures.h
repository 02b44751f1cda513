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
