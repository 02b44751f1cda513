/*
 * Reads the test selected in the legend from the file store and explains to the user why a read
 * stopped. ReadSelectedTest gets the selected file, begins a transaction, leaves the reads to
 * ReadWithinTransaction and then ends the transaction, so the inner function may return early at
 * any point. Requests go out through ZEMISendMessage, with the answer expected in the record that
 * was passed. The outcome is kept in the stop field, which has to be checked before the other
 * fields are used and which ReportSelectedTestStop turns into a message. DefaultExportFileName
 * uses the same read to propose a file name.
 */
#include "export/SelectedTest.h"

#include "export/ExportFailures.h"

#include "common/bus/ZEMISend.h"
#include "common/messages/DataMessages.h"
#include "common/messages/LegendCtrlMessages.h"
#include "common/settings/Gettext.h"
#include "common/text/ZEMIDateTime.h"
#include "platform/Prompt.h"

namespace {

// The text starts empty and is filled in place by whoever answers, so an empty result means that
// nothing is selected.
QString SelectedLegendText(const char* request)
{
    QString text;
    ZEMISendMessage(request, &text);
    return text;
}

// The reads between the begin and the end of the transaction; the stop where they ended.
SelectedTestStop ReadWithinTransaction(SelectedTest& test, const QString& transaction, const SelectedTestRequest& request)
{
    // The record is checked before the selected sweep is asked for, so a NoRecord stop leaves
    // sweepId empty; ReportSelectedTestStop makes up for that.
    tagRECORD_DATA record;
    record.transaction = transaction;
    ZEMISendMessage(message::kDataZemiGetFirstRecord, &record);
    if (!record.found)
        return SelectedTestStop::NoRecord;

    // Stored in the result before the sweep is looked up, so that the report can still name a
    // sweep the store does not find.
    test.sweepId = SelectedLegendText(message::kGraphGetSelectedSweep);
    if (test.sweepId.isEmpty())
        return SelectedTestStop::NoSweep;

    tagSWEEPIDENT_DATA sweep;
    sweep.transaction = transaction;
    sweep.ident = test.sweepId;
    ZEMISendMessage(message::kDataZemiFindSweep, &sweep);
    if (!sweep.found)
        return SelectedTestStop::SweepNotFound;

    if (request.points) {
        // The list carries the transaction id in its name field, which must be set before the
        // request is sent.
        test.points.name = transaction;
        ZEMISendMessage(message::kDataZemiGetSweepData, &test.points);
    }
    if (request.info) {
        test.info.transaction = transaction;
        test.info.ident = test.sweepId;
        test.info.systemInfo = true;
        ZEMISendMessage(message::kDataZemiGetSweepInfo, &test.info);
        // Comes after the information was read, because the stored name is the fallback when the
        // legend gives none.
        test.shownName = ShownSweepName(test.sweepId);
        if (test.shownName.isEmpty())
            test.shownName = test.info.name;
    }
    if (request.properties) {
        test.properties.transaction = transaction;
        ZEMISendMessage(message::kDataZemiGetSweepProperties, &test.properties);
    }
    if (request.nameplate) {
        // The id is set twice, in the request and in the list inside it.
        test.nameplate.transaction = transaction;
        test.nameplate.list.name = transaction;
        ZEMISendMessage(message::kDataGetAllNameplateData, &test.nameplate);
    }
    // The function is tested before it is called, since calling an empty std::function throws;
    // without a step the read counts as complete. The step gets the test by reference and may
    // change it.
    if (request.whileOpen && !request.whileOpen(test))
        return SelectedTestStop::Refused;
    return SelectedTestStop::Complete;
}

} // namespace

SelectedTest ReadSelectedTest(const SelectedTestRequest& request)
{
    SelectedTest test;
    test.fileId = SelectedLegendText(message::kGraphGetSelectedFile);
    // Returning here is right without an end message, because no transaction has begun yet.
    if (test.fileId.isEmpty()) {
        test.stop = SelectedTestStop::NoFile;
        return test;
    }
    tagTRANSACTION_DATA transaction;
    transaction.fileId = test.fileId;
    ZEMISendMessage(message::kDataBeginTransaction, &transaction);
    // Kept apart: the end empties the text it is given.
    const QString transactionId = transaction.transaction;
    // Every stop, Refused included, comes back to this point, so the end message below follows
    // each of them.
    test.stop = ReadWithinTransaction(test, transactionId, request);
    ZEMISendMessage(message::kDataEndTransaction, &transaction);
    return test;
}

QString ShownSweepName(const QString& sweepId)
{
    if (sweepId.isEmpty())
        return QString();
    // The legend answers in place of the id; an id left as it was is a sweep it does not hold.
    QString text = sweepId;
    ZEMISendMessage(message::kGraphGetTranslatedSweepName, &text);
    // A shown name that equals the id also counts as unknown. Callers therefore fall back on a
    // name of their own, the stored one or the id.
    return text == sweepId ? QString() : text;
}

void ReportSelectedTestStop(const SelectedTest& test, const QString& path)
{
    // A copy, because the NoRecord case below looks the id up again while the test itself is
    // const.
    QString sweepId = test.sweepId;
    switch (test.stop) {
    case SelectedTestStop::NoRecord:
        // The record is looked for before the sweep: the legend still tells which test it was.
        sweepId = SelectedLegendText(message::kGraphGetSelectedSweep);
        [[fallthrough]];
    case SelectedTestStop::SweepNotFound:
        // With a sweep selected the message names it, by its id if the legend gives no name.
        // Without one the case falls through to the plain request to select a test.
        if (!sweepId.isEmpty()) {
            const QString shown = ShownSweepName(sweepId);
            ReportExportFailure(path, export_failure::kTestWithoutRecord, {shown.isEmpty() ? sweepId : shown});
            return;
        }
        [[fallthrough]];
    case SelectedTestStop::NoFile:
    case SelectedTestStop::NoSweep:
        TransMessageBox(ZmTranslate("Select a test to export"), platform::prompt::Ok);
        NoteExportReasonShown();
        return;
    case SelectedTestStop::Refused:
        // The test dialog was cancelled.
        NoteExportCalledOff();
        return;
    case SelectedTestStop::Complete:
        return;
    }
}

// The loop runs through to the end instead of stopping at the first match, so with two "Location"
// entries the later one wins. The pointer belongs to the list and is valid only while the list
// keeps that entry.
const tagNAMEPLATEITEM_DATA* LastNameplateEntry(const CNameplateList& nameplate, const QString& name)
{
    const tagNAMEPLATEITEM_DATA* found = nullptr;
    for (const auto& entry : nameplate) {
        if (entry->name == name)
            found = entry.get();
    }
    return found;
}

// A missing entry and an entry with an empty value give the same result; use LastNameplateEntry
// where the difference matters.
QString NameplateValue(const CNameplateList& nameplate, const QString& name)
{
    const tagNAMEPLATEITEM_DATA* found = LastNameplateEntry(nameplate, name);
    return found != nullptr ? found->value : QString();
}

QString NameplateDateTimeText(const tagNAMEPLATEITEM_DATA& entry)
{
    // The entry's value is used as the layout pattern here, while the moment itself comes from the
    // separate number fields.
    return ZEMIFormatDateTime(entry.value, entry.year, entry.month, entry.day, entry.hour, entry.minute, entry.second);
}

QString BuildExportFileName(const QString& location, const QString& object, const QString& sweepName,
                            const QString& date, const QString& time)
{
    QString dottedTime = time;
    // Must happen before the forbidden characters are removed, or "10:30" would end as "1030"
    // instead of "10.30".
    dottedTime.replace(QLatin1Char(':'), QLatin1Char('.'));
    QString name = QStringList{location, object, sweepName, date, dottedTime}.join(QLatin1Char('_'));
    static constexpr char16_t kForbidden[] = u"<>:\"/\\|?*";
    // Works on the joined name, so every part is covered: a location "North/1" becomes "North1".
    // Empty parts keep their underscores, so five empty parts give "____".
    name.removeIf([](QChar c) { return QStringView(kForbidden).contains(c); });
    return name;
}

QString DefaultExportFileName()
{
    // Points and properties are not requested, as the name needs only the sweep information and
    // two nameplate values.
    SelectedTestRequest request;
    request.info = true;
    request.nameplate = true;
    const SelectedTest test = ReadSelectedTest(request);
    // No message is shown for a stopped read; the caller just gets no proposal.
    if (test.stop != SelectedTestStop::Complete)
        return QString();
    const CNameplateList& nameplate = test.nameplate.list;
    return BuildExportFileName(NameplateValue(nameplate, QStringLiteral("Location")),
                               NameplateValue(nameplate, QStringLiteral("Object")), test.shownName, test.info.date,
                               test.info.time);
}
