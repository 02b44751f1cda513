/*
 * Opens a path the user chose and brings its sweeps into the legend. OpenFile picks the road:
 * measurement files by extension, output files by a leading "#", and other text files as older
 * tests to convert or just view. A measurement file is loaded by a worker, which opens it through
 * bus messages, walks its records and sweeps inside one transaction, and sends each sweep's points
 * to the graph as one curve. Success travels back as a bool up to OnOpenFile, which empties the
 * request's path when nothing was opened.
 */
#include "datamanager/open/ZEMIOpenHlpManager.h"

#include "common/messages/DataFileRecords.h"
#include "datamanager/open/OpenHlpLegend.h"
#include "datamanager/open/OpenHlpTransaction.h"
#include "common/ui/WaitCursor.h"

#include "common/settings/Gettext.h"
#include "common/messages/LegendRecords.h"
#include "common/messages/MeasurementRecords.h"
#include "common/files/ZEMIPaths.h"
#include "common/bus/ZEMIRunOnThread.h"
#include "common/bus/ZEMISend.h"
#include "common/files/StdioFileEx.h"
#include "common/bus/ZEMIThreadedFunc.h"
#include "common/ui/ZEMIWaitDialog.h"
#include "common/text/ZmFormat.h"
#include "common/messages/DataMessages.h"
#include "common/messages/GraphMessages.h"
#include "common/messages/HelperRecords.h"
#include "common/messages/ZemiMessages.h"
#include "platform/Files.h"
#include "platform/Prompt.h"

#include <QtCore/QFile>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <optional>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

ZEMI_BEGIN_SUBMAP(CZEMIOpenHlpManager)
    ZEMI_ON_MESSAGE(message::kZemiOpenFile, 0, OnOpenFile)
    ZEMI_ON_MESSAGE(message::kZemiCloseFile, 0, OnCloseFile)
    ZEMI_ON_MESSAGE(message::kZemiRescueTempFile, 0, OnRescueTempFile)
    ZEMI_ON_MESSAGE(message::kZemiGetNameplate, 0, OnGetNameplate)
    ZEMI_ON_MESSAGE(message::kZemiSaveNewSweep, 0, OnSaveNewSweep)
    ZEMI_ON_MESSAGE(message::kZemiSaveRenamedSweep, 0, OnSaveRenamedSweep)
    ZEMI_ON_MESSAGE(message::kZemiSaveRemovedSweep, 0, OnSaveRemovedSweep)
    ZEMI_ON_MESSAGE(message::kZemiCopySweep, 0, OnCopySweep)
    ZEMI_ON_MESSAGE(message::kZemiGetUniqueSweepName, 0, OnGetUniqueSweepName)
    ZEMI_ON_MESSAGE(message::kZemiSaveSweepColor, 0, OnSaveSweepColor)
    ZEMI_ON_MESSAGE(message::kZemiSaveSweepWidth, 0, OnSaveSweepWidth)
    ZEMI_ON_MESSAGE(message::kZemiGetSweepBands, 0, OnGetSweepBands)
    ZEMI_ON_MESSAGE(message::kZemiSetSweepBands, 0, OnSetSweepBands)
    ZEMI_ON_MESSAGE(message::kZemiGetSweepProperties, 0, OnGetSweepProperties)
    ZEMI_ON_MESSAGE(message::kZemiSetSweepProperties, 0, OnSetSweepProperties)
ZEMI_END_SUBMAP()

namespace {

using namespace platform::prompt;

// What the worker of a load works on: its own copy of the path.
struct LoadParameters
{
    bool showWaitDialog = false;
    QString path;
};

QString translate(const char* text)
{
    return CGettext::Get()->Translate(text);
}

// The message carries a pointer to a local copy, so whatever a receiver writes into the text is
// lost. Where the answer matters, as with kZemiAllocateFile, ZEMISendMsg is used instead.
void send(const char* name, const QString& text)
{
    QString copy = text;
    ZEMISendMessage(name, &copy);
}

// Only the end of the name counts, in either case: "Test.VEY" matches, "test.vey.txt" does not.
// The content is not looked at here.
bool isMeasurementFile(const QString& path)
{
    return path.endsWith(QLatin1String(".vey"), Qt::CaseInsensitive)
        || path.endsWith(QLatin1String(".zemi"), Qt::CaseInsensitive);
}

// The first line of a text file; nothing when the file cannot be opened or has no line.
std::optional<QString> readFirstLine(const QString& path)
{
    CStdioFileEx file;
    QString line;
    if (!file.Open(path, CStdioFileEx::modeRead | CStdioFileEx::typeText) || !file.ReadString(line))
        return std::nullopt;
    return line;
}

void unableToLoad(const QString& path)
{
    TransMessageBox(ZmFormatTexts(translate("Unable to load file %s."), {path}), Ok);
}

tagFILEREAD_FAILURE failureOfKind(tagFILEREAD_FAILURE::Kind kind)
{
    tagFILEREAD_FAILURE failure;
    failure.kind = kind;
    return failure;
}

// Why the system will not let the file be read; no failure when it will.
tagFILEREAD_FAILURE readFailureOf(const QString& path)
{
    tagFILEREAD_FAILURE failure;
    failure.systemError = platform::fileReadError(path);
    if (failure.systemError != 0)
        failure.kind = tagFILEREAD_FAILURE::SystemError;
    return failure;
}

QString readFailureReason(const tagFILEREAD_FAILURE& failure)
{
    // The kind selects the text; the system error, line and column are read only for the kinds
    // they belong to.
    switch (failure.kind) {
    case tagFILEREAD_FAILURE::SystemError:
        if (failure.systemError == ENOENT)
            return translate("The file does not exist.");
        if (failure.systemError == EACCES || failure.systemError == EPERM)
            return translate("You have no permission to read the file.");
        return GetSystemErrorText(failure.systemError);
    case tagFILEREAD_FAILURE::Empty:
        return translate("The file is empty.");
    case tagFILEREAD_FAILURE::NotMeasurementFile:
        return translate("The file is not a measurement file.");
    case tagFILEREAD_FAILURE::Damaged:
        // A file that breaks off names only the line, such as 40; other damage names line and
        // column, such as 40 and 7.
        if (failure.brokenOff)
            return ZmFormatTexts(translate("The file is damaged: it breaks off at line %s before it is complete."),
                                 {QString::number(failure.line)});
        return ZmFormatTexts(translate("The file is damaged: it cannot be read from line %s, column %s on."),
                             {QString::number(failure.line), QString::number(failure.column)});
    // Reached when an open is refused without a stated kind; the general text below then serves.
    case tagFILEREAD_FAILURE::None:
        break;
    }
    return translate("The file could not be read.");
}

// "Could not open file <path>." and why, in an error box.
void reportUnopenableFile(const QString& path, const tagFILEREAD_FAILURE& failure)
{
    TransMessageBox(ZmFormatTexts(translate("Could not open file %s."), {path}) + QLatin1Char('\n')
                        + readFailureReason(failure),
                    unsigned(Ok) | IconStop);
}

// The owner-write bit is the read-only attribute. The user may clear it; true when the file
// still counts as read-only afterwards.
bool keepsReadOnlyAttribute(const QString& path)
{
    const QByteArray name = QFile::encodeName(path);
    struct stat status{};
    // A file whose status cannot be had is not called read-only here; the write test that follows
    // in the worker decides. Only the owner's bit is examined, so a file of another user with mode
    // 0644 also gets past this point and is left to that test.
    if (::stat(name.constData(), &status) != 0 || (status.st_mode & S_IWUSR) != 0)
        return false;
    const QString question = ZmFormatTexts(translate("The file %s is read only.\nIt will not be possible to save "
                                                 "changes.\nDo you want to write enable the file?"),
                                       {path});
    if (TransMessageBox(question, unsigned(YesNo) | IconWarning) != AnswerYes)
        return true;
    // The mask drops the file type bits that st_mode also holds and keeps the permissions: 0100444
    // becomes 0444, and with the owner-write bit 0644.
    if (::chmod(name.constData(), (status.st_mode & 07777) | S_IWUSR) != 0) {
        TransMessageBox(translate("Failed to write enable file."), unsigned(Ok) | IconWarning);
        // True makes the caller skip the write test, so the user does not get a second warning
        // about the same file.
        return true;
    }
    return false;
}

// Opens the existing file for writing, neither creating nor truncating it; warns and answers
// false when that fails.
bool passesWriteTest(const QString& path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CLOEXEC);
    if (fd >= 0) {
        ::close(fd);
        return true;
    }
    // Taken at once, because the translation and formatting below may make calls that overwrite
    // errno.
    const int error = errno;
    TransMessageBox(ZmFormatTexts(translate("It is not possible to save to %s.\nIt will not be possible to save "
                                        "changes.\n%s"),
                              {path, GetSystemErrorText(error)}),
                    unsigned(Ok) | IconWarning);
    // This does not stop the load; the worker goes on and marks the file read-only.
    return false;
}

// The wait dialog of a load, shown from the worker over the main window.
class LoadWaitDialog
{
public:
    explicit LoadWaitDialog(bool show)
    {
        if (!show)
            return;
        m_dialog = std::make_unique<CZEMIWaitDialog>(ZEMIGetMainWnd());
        m_dialog->StartModal();
        m_dialog->SetMessage(translate("Loading file."));
    }
    ~LoadWaitDialog() { End(); }
    LoadWaitDialog(const LoadWaitDialog&) = delete;
    LoadWaitDialog& operator=(const LoadWaitDialog&) = delete;

    // May be called more than once: the worker ends the dialog before it shows a message box, and
    // the destructor calls again. The reset pointer turns the later call into a no-op.
    void End()
    {
        if (!m_dialog)
            return;
        m_dialog->StopModal();
        m_dialog.reset();
    }

private:
    // Null when no dialog was asked for or when it has already ended.
    std::unique_ptr<CZEMIWaitDialog> m_dialog;
};

// The manager wrapper of the worker, released on every path.
struct WrapperRelease
{
    // unique_ptr does not call its deleter for a null pointer, so a wrapper that could not be
    // created needs no check here.
    void operator()(IDataMgrWrapper* wrapper) const { wrapper->Release(); }
};
using WrapperPtr = std::unique_ptr<IDataMgrWrapper, WrapperRelease>;

// Registers one stored sweep in the legend, hands it its points and gives the sweep the
// legend's key as its ident. Answers whether all stored points could be read.
bool LoadSweep(CZEMIOpenHlpManager& owner, IDataMgrWrapper& wrapper, const QString& fileId,
               const QString& transaction, bool readOnly)
{
    // The requests name only the transaction, not a sweep, so they concern the sweep at which the
    // walk in LoadSweeps stands. All of this must be done before the walk steps on.
    tagSWEEPINFO_DATA info;
    info.transaction = transaction;
    ZEMISendMessage(message::kDataZemiGetSweepInfo, &info);
    tagSWEEPPROPERTIES_DATA properties;
    properties.transaction = transaction;
    ZEMISendMessage(message::kDataZemiGetSweepProperties, &properties);

    const QString sweepKey = wrapper.AllocateSweep(fileId, info.name);
    tagSWEEPCOLOR_DATA color{sweepKey, info.color};
    ZEMISendMessage(message::kGraphSetSweepColor, &color);
    tagSWEEPWIDTH_DATA width{sweepKey, info.width};
    ZEMISendMessage(message::kGraphSetSweepWidth, &width);
    if (readOnly)
        SetReadOnlyInLegend(sweepKey);
    // The shorter list sets the count: three names with two values send two properties, and at()
    // stays within both lists.
    const qsizetype pairs = std::min(properties.names.size(), properties.values.size());
    for (qsizetype i = 0; i < pairs; ++i) {
        tagSWEEPPROPERTY_DATA property{sweepKey, properties.names.at(i), properties.values.at(i)};
        ZEMISendMessage(message::kGraphSetSweepProperty, &property);
    }

    // The list's name field carries the transaction's id, which tells the data side where to read
    // from.
    CSweepDataList points;
    points.name = transaction;
    ZEMISendMessage(message::kDataZemiGetSweepData, &points);
    owner.SendFullCurve(points, sweepKey);

    // Only the ident changes: "-" leaves an undated sweep undated.
    info.writeColor = false;
    info.writeWidth = false;
    info.systemInfo = false;
    info.ident = sweepKey;
    info.date = QStringLiteral("-");
    info.time = QStringLiteral("-");
    ZEMISendMessage(message::kDataZemiSetSweepInfo, &info);
    // A damaged sweep still keeps its place in the legend with the points that were read; only the
    // answer differs.
    return !points.damaged;
}

// Walks every sweep of every test record of the open file; false when some stored points could
// not be read.
bool LoadSweeps(CZEMIOpenHlpManager& owner, IDataMgrWrapper& wrapper, const QString& fileId, bool readOnly)
{
    // Lives until the function returns, so that the record walk and the sweep walks share one
    // transaction.
    COpenHlpTransaction transaction(fileId);
    bool intact = true;
    tagRECORD_DATA record;
    record.transaction = transaction.Id();
    for (ZEMISendMessage(message::kDataZemiGetFirstRecord, &record); record.found;
         ZEMISendMessage(message::kDataZemiGetNextRecord, &record)) {
        tagSWEEPIDENT_DATA sweep;
        sweep.transaction = transaction.Id();
        // Each sweep's messages go over to the bus's thread in one hand-over: a dozen sends in a
        // row, each a thread switch of its own otherwise.
        const auto loadSweepAndStep = [&] {
            // LoadSweep stands left of the && on purpose: with the flag first, one damaged sweep
            // would keep all later ones from loading.
            intact = LoadSweep(owner, wrapper, fileId, transaction.Id(), readOnly) && intact;
            ZEMISendMessage(message::kDataZemiGetNextSweep, &sweep);
        };
        // The step to the next sweep is made inside the hand-over, which renews sweep.found for
        // the loop's test.
        for (ZEMISendMessage(message::kDataZemiGetFirstSweep, &sweep); sweep.found;) {
            // Without the hand-over sweep.found would keep its old value and the loop would not
            // end. Only this record's sweeps are given up.
            if (!ZEMIRunOnThreadOf(&owner, loadSweepAndStep))
                break;
        }
    }
    return intact;
}

} // namespace

CZEMIOpenHlpManager::CZEMIOpenHlpManager()
{
    // The functions that view older tests and output files check this pointer and answer false
    // while it is null.
    m_pDataMgrWrapper = nullptr;
}

CZEMIOpenHlpManager::~CZEMIOpenHlpManager() = default;

void CZEMIOpenHlpManager::OnOpenFile(IZEMIDataItem* item)
{
    auto* request = static_cast<tagOPENFILE_DATA*>(item->GetData());
    if (request == nullptr)
        return;
    m_openPath = request->path;
    // The member may change while a load pumps messages; this request keeps its own path.
    const QString path = m_openPath;
    // The emptied path is how the sender learns that nothing was opened, be it through an error or
    // because the user cancelled.
    if (!OpenFile(path, request->showWaitDialog))
        request->path.clear();
}

bool CZEMIOpenHlpManager::OpenFile(const QString& path, bool showWaitDialog)
{
    // No check of the file is made on this road, since the worker makes its own and reports the
    // failure. The opened message follows even when the load failed, so each opening message gets
    // its counterpart.
    if (isMeasurementFile(path)) {
        send(message::kZemiOpeningFile, path);
        const bool loaded = LoadFileThreaded(path, showWaitDialog);
        send(message::kZemiOpenedFile, path);
        return loaded;
    }

    // Must come before the first line is read: readFirstLine gives nothing both for a file it
    // cannot open and for one without lines, and a missing file would be reported as empty.
    if (const tagFILEREAD_FAILURE refused = readFailureOf(path); refused.kind != tagFILEREAD_FAILURE::None) {
        reportUnopenableFile(path, refused);
        return false;
    }
    // A file with no line is empty; one whose first line is blank is of no kind this program
    // knows.
    const std::optional<QString> firstLine = readFirstLine(path);
    if (!firstLine) {
        reportUnopenableFile(path, failureOfKind(tagFILEREAD_FAILURE::Empty));
        return false;
    }
    const QString line = firstLine->trimmed();
    if (line.isEmpty()) {
        reportUnopenableFile(path, failureOfKind(tagFILEREAD_FAILURE::NotMeasurementFile));
        return false;
    }

    if (line.startsWith(QLatin1Char('#'))) {
        send(message::kZemiOpeningFile, path);
        // The message takes a pointer to changeable text, so it gets a copy; the returned text is
        // the legend's id of the file. That id has to exist before ViewOutputFile can add a sweep
        // under it.
        QString allocated = path;
        const QString fileId = ZEMISendMsg(QString::fromLatin1(message::kZemiAllocateFile), &allocated);
        send(message::kGraphSetSelectedFile, fileId);
        SetReadOnlyInLegend(fileId);
        const bool shown = ViewOutputFile(path, fileId);
        send(message::kZemiOpenedFile, path);
        return shown;
    }

    const QString question =
        ZmFormatTexts(QStringLiteral("The file \"%s\" was created by an older version of this application.\nBefore you "
                                 "can modify or add any new measurements, it must be converted\ninto a new file (the "
                                 "original file will still be kept).\nNo conversion is necessary to just view the "
                                 "data.\nConvert file?"),
                  {ZEMIExtractFileName(path)});
    // The second button, No, is preselected, so a quick Enter shows the data without creating a
    // new file.
    switch (TransMessageBox(question, unsigned(YesNoCancel) | IconQuestion | DefaultSecond)) {
    case AnswerYes: {
        // Empty when the user named no path or the new file could not be created; then nothing is
        // loaded. Otherwise the new file is loaded, not the older test.
        const QString converted = ConvertOldFile(path);
        return !converted.isEmpty() && LoadFileThreaded(converted, showWaitDialog);
    }
    case AnswerNo:
        return ViewOldFile(path);
    case AnswerCancel:
        return false;
    default:
        unableToLoad(path);
        return false;
    }
}

bool CZEMIOpenHlpManager::LoadFileThreaded(const QString& path, bool showWaitDialog)
{
    CWaitCursor waitCursor;
    // The worker gets the addresses of these locals, so the threaded call must not return before
    // the worker is done. The result starts as false, which lets the worker's early returns count
    // as failures.
    LoadParameters parameters{showWaitDialog, path};
    bool loaded = false;
    const bool ran = ZEMICreateThreadedFunc(&CZEMIOpenHlpManager::LoadFileThreadProc, &parameters, this, &loaded);
    return ran && loaded;
}

void CZEMIOpenHlpManager::LoadFileThreadProc(void* parameters, void* owner, void* result)
{
    if (parameters == nullptr || owner == nullptr || result == nullptr)
        return;
    const auto& load = *static_cast<const LoadParameters*>(parameters);
    auto& loaded = *static_cast<bool*>(result);
    // The bus guard is held only while the wrapper is created, not for the whole load. If the data
    // manager is gone the wrapper is null and the load ends as failed.
    const WrapperPtr wrapper = [] {
        ZEMIBusUse dataManager(ZEMIGetBusGuard());
        return WrapperPtr(dataManager ? ZEMICreateMgrWrapprt(dataManager.get()) : nullptr);
    }();
    if (!wrapper)
        return;

    LoadWaitDialog waitDialog(load.showWaitDialog);
    ZEMISendMessage(message::kGraphRepaint, nullptr);
    wrapper->OpeningFile(load.path);
    // The legend entry is made before the file is checked, so every failure after this has to
    // close it again.
    const QString fileId = wrapper->AllocateFile(load.path);

    // A file that cannot be read is refused before anybody is asked about writing to it.
    tagFILEREAD_FAILURE failure = readFailureOf(load.path);
    bool readOnly = false;
    tagFILE_DATA file;
    if (failure.kind == tagFILEREAD_FAILURE::None) {
        // The write test runs only when the attribute does not already settle the matter. Either
        // result just makes the file read-only in the legend, and its sweeps follow through
        // LoadSweeps.
        readOnly = keepsReadOnlyAttribute(load.path) || !passesWriteTest(load.path);
        if (readOnly)
            SetReadOnlyInLegend(fileId);
        file.path = load.path;
        file.fileId = fileId;
        ZEMISendMessage(message::kDataOpenFile, &file);
        failure = file.failure;
    }
    // Covers both a file refused before the open message was sent and one the data side could not
    // open; failure holds the reason in either case.
    if (!file.ok) {
        send(message::kZemiCloseFile, fileId);
        // Ended before the box appears, so that the wait dialog does not stand over the error.
        waitDialog.End();
        // Whichever road asked for the file, this is where its open ends: told once, here.
        reportUnopenableFile(load.path, failure);
        loaded = false;
        return;
    }
    send(message::kZemiRescueTempFile, fileId);

    const bool intact = LoadSweeps(*static_cast<CZEMIOpenHlpManager*>(owner), *wrapper, fileId, readOnly);
    send(message::kGraphSetSelectedFile, fileId);
    ZEMISendMessage(message::kGraphRepaint, nullptr);
    waitDialog.End();

    if (!intact)
        TransMessageBox(QStringLiteral("The file is corrupt or contains errors.\nSome parts of it was not loaded."),
                        Ok);
    // A partly damaged file counts as loaded: the user has been told, and what could be read stays
    // in the legend.
    loaded = true;
}

// Copies the stored points into one message, narrowing frequency and values from double to float.
// An empty list still sends a curve, but no measured message follows it.
void CZEMIOpenHlpManager::SendFullCurve(const CSweepDataList& list, const QString& sweepKey)
{
    tagFULLCURVE_DATA curve;
    curve.sweepId = sweepKey;
    curve.handOver = true;
    curve.consumed = false;
    curve.points.reserve(size_t(list.GetCount()));
    for (const auto& stored : list) {
        tagCURVEPOINT_DATA& point = curve.points.emplace_back();
        point.frequency = float(stored.frequency);
        std::ranges::transform(stored.values, point.values.begin(), [](double value) { return float(value); });
    }
    // Asked before the send, because the curve is offered for hand-over and the receiver may take
    // the points out of it.
    const bool measured = !curve.points.empty();
    ZEMISendMessage(message::kZemiFullCurveData, &curve);
    if (measured)
        send(message::kZemiMeasMeasured, sweepKey);
}

QString GetSystemErrorText(int code)
{
    // Unknown codes have no description; strerror would only make up a text for them.
    if (::strerrordesc_np(code) != nullptr) {
        char buffer[256];
        // The returned pointer is used, not the buffer: this form of strerror_r may answer with a
        // fixed text and leave the buffer untouched.
        const QString text = QString::fromLocal8Bit(::strerror_r(code, buffer, sizeof buffer));
        // Cuts the text at a carriage return. Without one indexOf gives -1, and left(-1) returns
        // the whole text.
        return text.left(text.indexOf(QLatin1Char('\r')));
    }
    // The translated text is itself the format, so a translation must keep both conversions in
    // this order. The decimal number shows the low 16 bits only: code 70000 gives 0x00011170 and
    // 4464.
    return QString::asprintf(CGettext::Get()->Translate("Unknown error 0x%08x (%d)").toUtf8().constData(),
                             unsigned(code), code & 0xffff);
}
