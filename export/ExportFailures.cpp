#include "export/ExportFailures.h"

#include "common/settings/Gettext.h"
#include "common/text/ZmFormat.h"
#include "platform/LogLine.h"
#include "platform/Prompt.h"

namespace {

const char kExportFailed[] = "Export to %s failed:\n%s";

// The export runs on the main thread, one at a time.
ExportEndTold g_endTold = ExportEndTold::Nothing;

} // namespace

void ReportExportFailure(const QString& path, const char* reason, std::initializer_list<QString> texts)
{
    // The log keeps one line in the program's own words, whatever language the user reads.
    QString logged = ZmFormatTexts(QString::fromLatin1(kExportFailed),
                                   {path, ZmFormatTexts(QString::fromLatin1(reason), texts)});
    platform::writeLogLine("Export: " + logged.replace(QLatin1Char('\n'), QLatin1Char(' ')).toUtf8());
    const QString shown = ZmFormatTexts(ZmTranslate(kExportFailed), {path, ZmFormatTexts(ZmTranslate(reason), texts)});
    TransMessageBox(shown, unsigned{platform::prompt::Ok} | platform::prompt::IconStop);
    NoteExportReasonShown();
}

void BeginExportEnd()
{
    g_endTold = ExportEndTold::Nothing;
}

void NoteExportCalledOff()
{
    g_endTold = ExportEndTold::CalledOff;
}

void NoteExportReasonShown()
{
    g_endTold = ExportEndTold::Reason;
}

ExportEndTold ExportEndSoFar()
{
    return g_endTold;
}
