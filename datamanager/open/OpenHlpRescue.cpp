// The rescue of a recording: the points a measurement wrote beside its file move into the
// sweep's data, the file is saved without its mark and the recording is deleted.
#include "datamanager/open/ZEMIOpenHlpManager.h"

#include "common/messages/DataFileRecords.h"
#include "datamanager/open/OpenHlpTransaction.h"

#include "common/messages/MeasurementRecords.h"
#include "common/bus/ZEMISend.h"
#include "common/text/ZmFormat.h"
#include "common/messages/DataMessages.h"
#include "platform/Prompt.h"

#include <QtCore/QFile>

#include <algorithm>
#include <iterator>
#include <memory>
#include <optional>

namespace {

const QString kMarkKey = QStringLiteral("TempDataFile");
// Error icon, OK button.
constexpr unsigned kErrorBox = 0x10;

// None of the rescue's texts is translated.
void ShowRescueBox(const QString& text)
{
    platform::Prompt prompt;
    prompt.text = text;
    prompt.caption = QStringLiteral("Failed to save measurement data");
    prompt.type = kErrorBox;
    platform::showPrompt(prompt);
}

void ShowRescueFailure(const char* specific, const QString& recordingPath)
{
    ShowRescueBox(QStringLiteral("Failed to save measurement data to file. Your measurement data has been lost!\n\n"
                                 "Specific error information:\n")
                  + ZmFormatTexts(QString::fromLatin1(specific), {recordingPath}));
}

// The points as "%g,%g,%g,%g,%g,%g,%g;" groups, rising in frequency when the recording fell.
QString FormatDataText(const CSweepDataList& points)
{
    QByteArray groups;
    const auto append = [&groups](const tagSWEEPDATA_DATA& point) {
        AppendSweepDataGroup(groups, point.frequency, point.values);
    };
    if (points.GetHead()->frequency > points.GetTail()->frequency)
        std::for_each(std::make_reverse_iterator(points.end()), std::make_reverse_iterator(points.begin()), append);
    else
        std::for_each(points.begin(), points.end(), append);
    return QString::fromLatin1(groups);
}

// The first line, without its line end; none when the file holds nothing.
std::optional<QString> ReadFirstLine(QFile& file)
{
    if (file.atEnd())
        return std::nullopt;
    QByteArray line = file.readLine();
    while (line.endsWith('\n') || line.endsWith('\r'))
        line.chop(1);
    return QString::fromLatin1(line);
}

// The one recording the recording helper writes for a file: its registered path with ".tmp".
// The mark's own text is never used as a path, so a file from elsewhere cannot point the
// rescue at any other file.
QString RecordingPathOf(const QString& fileId)
{
    tagFILE_DATA file;
    file.fileId = fileId;
    ZEMISendMessage(message::kDataQueryFile, &file);
    return file.path + QStringLiteral(".tmp");
}

} // namespace

void CZEMIOpenHlpManager::OnRescueTempFile(IZEMIDataItem* item)
{
    const auto* fileId = static_cast<const QString*>(item->GetData());
    if (fileId == nullptr) {
        ShowRescueFailure("No file id given in HandleRescueTempFileMessage()\n", QString());
        return;
    }

    COpenHlpTransaction transaction(*fileId);
    tagCUSTOM_DATA mark;
    mark.transaction = transaction.Id();
    mark.key = kMarkKey;
    mark.attributeName = QStringLiteral("sweep");
    ZEMISendMessage(message::kDataZemiGetCustomData, &mark);
    if (!mark.done)
        return;
    const QString recordingPath = RecordingPathOf(*fileId);

    if (!transaction.FirstRecord()) {
        ShowRescueFailure("Record not found in rescue file.\nThe file was %s", recordingPath);
        return;
    }
    tagSWEEPIDENT_DATA sweep;
    sweep.ident = mark.attributeValue;
    if (!transaction.FindSweep(sweep)) {
        ShowRescueFailure("Sweep not found in rescue file.\nThe file was %s", recordingPath);
        return;
    }

    QFile recording(recordingPath);
    if (!recording.open(QIODevice::ReadOnly | QIODevice::Text)) {
        ShowRescueFailure("Failed to open temp file for rescue.\nThe file was %s", recordingPath);
        return;
    }
    const std::optional<QString> firstLine = ReadFirstLine(recording);
    recording.close();
    if (!firstLine) {
        ShowRescueFailure("Failed to read temp file for rescue.\nThe file was %s", recordingPath);
        return;
    }

    QString dataText = *firstLine;
    CSweepDataList points;
    const bool allValid = ParseSweepDataText(points, dataText);
    if (!allValid) {
        ShowRescueBox(QStringLiteral("Invalid measure point found. One or more measurement points has been "
                                     "removed!\n\nThe file was %1")
                          .arg(recordingPath));
    }
    if (points.IsEmpty() && !dataText.isEmpty()) {
        ShowRescueFailure("Corrupt temp data file.\nThe file was %s", recordingPath);
        return;
    }
    if (!points.IsEmpty() && (!allValid || points.GetHead()->frequency > points.GetTail()->frequency))
        dataText = FormatDataText(points);

    tagCUSTOM_DATA data;
    data.transaction = transaction.Id();
    data.key = QStringLiteral("Data");
    data.value = dataText;
    data.replace = true;
    ZEMISendMessage(message::kDataZemiSetCustomData, &data);
    if (!data.done) {
        transaction.End();
        ShowRescueFailure("Failed to set custom data in rescue file.\nThe file was %s", recordingPath);
        return;
    }
    transaction.End();

    // A fresh transaction puts the root in focus, where the mark lies.
    COpenHlpTransaction unmark(*fileId);
    tagCUSTOM_DATA removal;
    removal.transaction = unmark.Id();
    removal.key = kMarkKey;
    removal.replace = true;
    ZEMISendMessage(message::kDataZemiSetCustomData, &removal);
    unmark.End();

    if (CommitStoreFile(*fileId))
        QFile::remove(recordingPath);
    else
        ShowRescueFailure("Failed to save rescue file.\nThe file was %s", recordingPath);
}
