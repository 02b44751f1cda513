/*
 * Loads the real legend control from its library and drives it over the message bus, next to a
 * recorder that journals the traffic it hears. Most queries fill a local record or text, send it,
 * and read the answer out of the same variable once the call returns. The legend class raises a
 * quiet flag around its own messages, and the recorder enters nothing while its quiet flag is set.
 * The legend must be created before the queries can get answers from it.
 */
#include "testing/RealLegend.h"

#include "common/bus/ZEMISend.h"
#include "common/messages/GraphMessages.h"
#include "common/messages/LegendCtrlMessages.h"
#include "common/messages/LegendRecords.h"
#include "common/messages/SweepEditRecords.h"
#include "common/messages/ZemiMessages.h"
#include "common/ui/KGraphCtrl.h"

#include <QtCore/QRect>
#include <QtCore/QThread>
#include <QtWidgets/QWidget>

#include <utility>

namespace testing_kit {

namespace {

constexpr unsigned kLegendPaneControlId = 4711;

// The messages the legend pane subscribes the legend to, in its order.
const char* const kPaneSubscriptions[] = {message::kZemiAllocateFile, message::kZemiRenameFile,
                                          message::kZemiAllocateSweep, message::kZemiRenameSweep,
                                          message::kZemiNewCurveData};

} // namespace

bool RealLegend::send(const char* name, void* data, QObject* sender, int param) const
{
    IZEMIComDataManager* dm = ZEMIGetDataManager();
    // The former value is put back afterwards instead of false, so a send made inside another one
    // leaves the outer one quiet. Without a data manager nothing is sent, and a query then returns
    // whatever its record held at the start.
    const bool wasQuiet = std::exchange(m_quiet, true);
    const bool sent = dm && dm->SendMessageW(QString::fromLatin1(name), param, data, sender, -1);
    m_quiet = wasQuiet;
    return sent;
}

QString RealLegend::ask(const char* name, void* data) const
{
    const bool wasQuiet = std::exchange(m_quiet, true);
    // Here the answer is the handler's text reply and not a change in the record, so the allocate
    // requests come this way while the other queries use send.
    const QString reply = ZEMISendMsg(QString::fromLatin1(name), data);
    m_quiet = wasQuiet;
    return reply;
}

RealLegend::~RealLegend()
{
    destroy();
}

bool RealLegend::create()
{
    m_library.setFileName(GetKGraphLibraryPath());
    if (!m_library.load())
        return false;
    // The factory is looked up by its exported name at run time; resolve gives null when the
    // library has no such symbol.
    const auto factory = reinterpret_cast<CreateKLegendObjectFunc>(m_library.resolve("CreateKLegendObject"));
    if (factory == nullptr)
        return false;
    const QRect rect(0, 0, 230, 200);
    m_control = factory(&rect, nullptr, kLegendPaneControlId, KGRAPH_STYLE_CHILD | KGRAPH_STYLE_VISIBLE);
    m_window = m_control ? m_control->GetHwnd() : nullptr;
    IZEMIComDataManager* dm = ZEMIGetDataManager();
    // When this fails after the factory made a control, the control stays in m_control for destroy
    // to take down.
    if (!m_window || dm == nullptr)
        return false;
    ZEMISubscribe(m_window);
    // The legend is made here without its pane, so this loop does the pane's part; the allocate,
    // rename and new-point messages are subscribed here.
    for (const char* name : kPaneSubscriptions)
        dm->Subscribe(QString::fromLatin1(name), m_window, 1);
    return true;
}

void RealLegend::destroy()
{
    // May be called twice: the pointer is cleared below, so the destructor's call does nothing
    // after an explicit one.
    if (m_control)
        m_control->Destroy();
    m_control = nullptr;
}

QString RealLegend::allocateFile(const QString& path) const
{
    // The bus takes a pointer to data that can be written, so the constant argument is copied
    // first and a handler's change stays in the copy. The id copies further down serve the same
    // end.
    QString text = path;
    return ask(message::kZemiAllocateFile, &text);
}

QString RealLegend::allocateSweep(const QString& fileId, const QString& name) const
{
    tagALLOCATESWEEP_DATA request;
    request.fileKey = fileId;
    request.sweepName = name;
    return ask(message::kZemiAllocateSweep, &request);
}

void RealLegend::selectSweep(const QString& sweepId) const
{
    QString id = sweepId;
    send(message::kGraphSelectSweep, &id);
}

void RealLegend::startMeasure(QObject* sender, int param) const
{
    // The one message here that names its own sender and parameter; the others leave both to the
    // defaults of send.
    send(message::kGraphStartMeasure, nullptr, sender, param);
}

std::vector<tagRAWPOINT_DATA> RealLegend::pointsOf(const QString& sweepId) const
{
    tagRAWVALUES_DATA raw;
    raw.sweepId = sweepId;
    // The points are written into the record. An empty result therefore stands for a sweep without
    // points as well as for a message nobody answered.
    send(message::kGraphAcquireRawData, &raw);
    return raw.points;
}

bool RealLegend::isMeasured(const QString& sweepId) const
{
    QString text = sweepId;
    send(message::kZemiGetMeasMeasured, &text);
    // The text is question and answer in one: the id goes in, and a text emptied on return means
    // not measured. If nobody touches it, the id remains and the result is true.
    return !text.isEmpty();
}

QString RealLegend::measuringSweep() const
{
    QString text;
    send(message::kGraphGetMeasureSweep, &text);
    return text;
}

QStringList RealLegend::fileIds() const
{
    QStringList ids;
    send(message::kGraphGetFileIdList, &ids);
    return ids;
}

QStringList RealLegend::sweepIds(const QString& fileId) const
{
    tagIDLIST_DATA query{fileId, {}};
    send(message::kGraphGetFileSweepList, &query);
    return query.list;
}

QString RealLegend::fileName(const QString& fileId) const
{
    tagIDTEXT_DATA query{fileId, QString()};
    send(message::kGraphTranslateFileId, &query);
    return query.text;
}

QString RealLegend::sweepName(const QString& sweepId) const
{
    tagTRANSLATESWEEPID_DATA query;
    query.sweepKey = sweepId;
    send(message::kGraphTranslateSweepId, &query);
    return query.name;
}

quint32 RealLegend::colour(const QString& sweepId) const
{
    tagSWEEPCOLOR_DATA query;
    query.sweepId = sweepId;
    send(message::kGraphGetSweepColor, &query);
    return query.color;
}

bool RealLegend::isReadOnly(const QString& id) const
{
    // The id may be that of a file or of a sweep, as files and snapshot show. The flag starts as
    // false, so an unanswered question reads as not read-only.
    tagIDFLAG_DATA query{id, false};
    send(message::kGraphGetReadOnly, &query);
    return query.flag;
}

QString RealLegend::selectedFile() const
{
    QString text;
    send(message::kGraphGetSelectedFile, &text);
    return text;
}

bool RealLegend::holdsFile(const QString& path) const
{
    QString text = path;
    send(message::kGraphFileExists, &text);
    // The sense is the reverse of isMeasured: a text emptied on return means that the file is
    // held. An unanswered question leaves the path standing and gives false.
    return text.isEmpty();
}

void RealLegend::closeFile(const QString& fileId) const
{
    QString id = fileId;
    send(message::kZemiCloseFile, &id);
}

void RealLegend::closeAllFiles() const
{
    // The loop runs over a list of its own, fetched once, so closing a file does not disturb the
    // iteration.
    for (const QString& id : fileIds())
        closeFile(id);
}

// Gathers a sweep through five separate messages, so the parts belong together only if the legend
// does not change in between.
RealLegend::Sweep RealLegend::snapshot(const QString& fileKey, const QString& key) const
{
    Sweep sweep;
    sweep.key = key;
    sweep.fileKey = fileKey;
    sweep.name = sweepName(key);
    sweep.color = colour(key);
    sweep.readOnly = isReadOnly(key);
    tagSWEEPPROPERTYLISTS_DATA lists;
    lists.sweepId = key;
    send(message::kGraphGetSweepProperties, &lists);
    // Names and values come as two parallel lists, and the shorter one sets the end: three names
    // with two values give two pairs.
    for (qsizetype i = 0; i < lists.names.size() && i < lists.values.size(); ++i)
        sweep.properties.append({lists.names[i], lists.values[i]});
    sweep.curve = pointsOf(key);
    return sweep;
}

QList<RealLegend::File> RealLegend::files() const
{
    QList<File> result;
    for (const QString& id : fileIds())
        result.append(File{id, fileName(id), isReadOnly(id)});
    return result;
}

QList<RealLegend::Sweep> RealLegend::sweeps() const
{
    QList<Sweep> result;
    // The result is grouped by file: the sweeps of the first file in the legend's order, then
    // those of the next.
    for (const QString& fileId : fileIds())
        for (const QString& id : sweepIds(fileId))
            result.append(snapshot(fileId, id));
    return result;
}

std::optional<RealLegend::Sweep> RealLegend::sweep(const QString& key) const
{
    // Compares ids first and takes the costlier snapshot only of the match. Case is ignored, and
    // the returned key has the legend's spelling, not the caller's.
    for (const QString& fileId : fileIds())
        for (const QString& id : sweepIds(fileId))
            if (id.compare(key, Qt::CaseInsensitive) == 0)
                return snapshot(fileId, id);
    return std::nullopt;
}

// --- The recorder -------------------------------------------------------------------------------

ZEMI_BEGIN_SUBMAP(LegendRecorder)
    ZEMI_ON_MESSAGE(message::kZemiOpeningFile, 1, OnOpeningFile)
    ZEMI_ON_MESSAGE(message::kZemiOpenedFile, 1, OnOpenedFile)
    ZEMI_ON_TEXTREPLY(message::kZemiAllocateFile, 1, OnAllocateFile)
    ZEMI_ON_TEXTREPLY(message::kZemiAllocateSweep, 1, OnAllocateSweep)
    ZEMI_ON_MESSAGE(message::kZemiCloseFile, 1, OnCloseFile)
    ZEMI_ON_MESSAGE(message::kZemiRenameSweep, 1, OnRenameSweep)
    ZEMI_ON_MESSAGE(message::kZemiFullCurveData, 1, OnFullCurveData)
    ZEMI_ON_MESSAGE(message::kGraphSetReadOnly, 1, OnSetReadOnly)
    ZEMI_ON_MESSAGE(message::kGraphSetSweepColor, 1, OnSetSweepColor)
    ZEMI_ON_MESSAGE(message::kGraphSetSweepProperty, 1, OnSetSweepProperty)
    ZEMI_ON_MESSAGE(message::kGraphSetSelectedFile, 1, OnSetSelectedFile)
    ZEMI_ON_MESSAGE(message::kZemiNewCurveData, 1, OnNewCurveData)
    ZEMI_ON_MESSAGE(message::kZemiEndCurveData, 1, OnEndCurveData)
    ZEMI_ON_MESSAGE(message::kZemiMeasMeasured, 1, OnMeasMeasured)
    ZEMI_ON_MESSAGE(message::kGraphRepaint, 1, OnRepaint)
    ZEMI_ON_MESSAGE(message::kGraphSetSweepWidth, 1, OnSetSweepWidth)
    ZEMI_ON_MESSAGE(message::kGraphTranslateSweepId, 1, OnTranslateSweepId)
    ZEMI_ON_MESSAGE(message::kGraphGetSweepColor, 1, OnGetSweepColor)
    ZEMI_ON_MESSAGE(message::kGraphGetNextColor, 1, OnGetNextColor)
    ZEMI_ON_MESSAGE(message::kGraphFileExists, 1, OnFileExists)
    ZEMI_ON_MESSAGE(message::kZemiGetFileIdFromSweepId, 1, OnGetFileIdFromSweepId)
    ZEMI_ON_MESSAGE(message::kGraphGetMeasureSweep, 1, OnGetMeasureSweep)
ZEMI_END_SUBMAP()

QStringList LegendRecorder::names() const
{
    QStringList result;
    for (const Heard& heard : journal)
        result.append(heard.name);
    return result;
}

QList<LegendRecorder::Heard> LegendRecorder::heardOf(const QString& name) const
{
    QList<Heard> result;
    for (const Heard& heard : journal)
        if (heard.name == name)
            result.append(heard);
    return result;
}

// The one way into the journal, so the quiet check here covers each handler. The number depends on
// the message: a count of points, a width, or a flag as 1 or 0. The thread noted is the one the
// handler runs on, which shows where a message was delivered.
void LegendRecorder::hear(const char* name, const QString& key, int points)
{
    if (m_quiet)
        return;
    journal.append(Heard{QString::fromLatin1(name), key, points, QThread::currentThread()});
}

namespace {

// The cast is unchecked, so a handler must name the very record type its message is sent with. A
// missing item and an item without data both give null.
template <class Record>
const Record* DataOf(IZEMIDataItem* item)
{
    return item ? static_cast<const Record*>(item->GetData()) : nullptr;
}

// Returns a copy, so later changes to the sender's text do not reach the journal. Missing and
// empty text look the same.
QString TextOf(IZEMIDataItem* item)
{
    const QString* text = DataOf<QString>(item);
    return text ? *text : QString();
}

} // namespace

void LegendRecorder::OnOpeningFile(IZEMIDataItem* item)
{
    hear(message::kZemiOpeningFile, TextOf(item));
}

void LegendRecorder::OnOpenedFile(IZEMIDataItem* item)
{
    hear(message::kZemiOpenedFile, TextOf(item));
}

QString LegendRecorder::OnAllocateFile(IZEMIDataItem* item)
{
    hear(message::kZemiAllocateFile, TextOf(item));
    // The recorder only listens and hands out no id of its own, hence the empty reply.
    return QString();
}

QString LegendRecorder::OnAllocateSweep(IZEMIDataItem* item)
{
    const auto* request = DataOf<tagALLOCATESWEEP_DATA>(item);
    // The new sweep's id comes only with the reply, so the journal keeps the requested name as the
    // key.
    hear(message::kZemiAllocateSweep, request ? request->sweepName : QString());
    return QString();
}

void LegendRecorder::OnCloseFile(IZEMIDataItem* item)
{
    hear(message::kZemiCloseFile, TextOf(item));
}

void LegendRecorder::OnRenameSweep(IZEMIDataItem* item)
{
    const auto* rename = DataOf<tagSWEEPNAME_DATA>(item);
    hear(message::kZemiRenameSweep, rename ? rename->sweepKey : QString());
}

void LegendRecorder::OnFullCurveData(IZEMIDataItem* item)
{
    const auto* curve = DataOf<tagFULLCURVE_DATA>(item);
    hear(message::kZemiFullCurveData, curve ? curve->sweepId : QString(), curve ? curve->pointCount() : 0);
}

void LegendRecorder::OnSetReadOnly(IZEMIDataItem* item)
{
    const auto* readOnly = DataOf<tagSETREADONLY_DATA>(item);
    // The number holds the flag: 1 for read-only, 0 for writable or for a missing record.
    hear(message::kGraphSetReadOnly, readOnly ? readOnly->key : QString(), readOnly && readOnly->readOnly ? 1 : 0);
}

void LegendRecorder::OnSetSweepColor(IZEMIDataItem* item)
{
    const auto* colour = DataOf<tagSWEEPCOLOR_DATA>(item);
    hear(message::kGraphSetSweepColor, colour ? colour->sweepId : QString());
}

void LegendRecorder::OnSetSweepProperty(IZEMIDataItem* item)
{
    const auto* property = DataOf<tagSWEEPPROPERTY_DATA>(item);
    hear(message::kGraphSetSweepProperty, property ? property->sweepKey : QString());
}

void LegendRecorder::OnSetSelectedFile(IZEMIDataItem* item)
{
    hear(message::kGraphSetSelectedFile, TextOf(item));
}

void LegendRecorder::OnNewCurveData(IZEMIDataItem* item)
{
    const auto* point = DataOf<tagMEASVALUES_DATA>(item);
    // The quiet check is needed here too, because the list of points is filled outside hear. It
    // keeps the two in step, with one journal entry for each point.
    if (point == nullptr || m_quiet)
        return;
    points.append(*point);
    hear(message::kZemiNewCurveData, point->sweepId, 1);
}

void LegendRecorder::OnEndCurveData(IZEMIDataItem* item)
{
    // The list needs its own quiet check, as above. A missing item adds no parameter but is still
    // journaled.
    if (item && !m_quiet)
        endsOfData.append(item->GetParam());
    hear(message::kZemiEndCurveData, QString());
}

void LegendRecorder::OnMeasMeasured(IZEMIDataItem* item)
{
    if (m_quiet)
        return;
    // Stored first and read back with last, so the list and the journal carry the same key.
    measured.append(TextOf(item));
    hear(message::kZemiMeasMeasured, measured.last());
}

void LegendRecorder::OnRepaint(IZEMIDataItem*)
{
    hear(message::kGraphRepaint, QString());
}

void LegendRecorder::OnSetSweepWidth(IZEMIDataItem* item)
{
    const auto* width = DataOf<tagSWEEPWIDTH_DATA>(item);
    hear(message::kGraphSetSweepWidth, width ? width->sweepId : QString(), width ? width->width : 0);
}

void LegendRecorder::OnTranslateSweepId(IZEMIDataItem* item)
{
    const auto* translate = DataOf<tagTRANSLATESWEEPID_DATA>(item);
    // Only the id asked about is kept, not the name that the answer puts into the record.
    hear(message::kGraphTranslateSweepId, translate ? translate->sweepKey : QString());
}

void LegendRecorder::OnGetSweepColor(IZEMIDataItem* item)
{
    const auto* colour = DataOf<tagSWEEPCOLOR_DATA>(item);
    hear(message::kGraphGetSweepColor, colour ? colour->sweepId : QString());
}

void LegendRecorder::OnGetNextColor(IZEMIDataItem* item)
{
    const auto* next = DataOf<tagNEXTCOLOR_DATA>(item);
    hear(message::kGraphGetNextColor, next ? next->text : QString());
}

void LegendRecorder::OnFileExists(IZEMIDataItem* item)
{
    // The text is emptied to report a held file, so the key is the path only if no handler has
    // answered before this one.
    hear(message::kGraphFileExists, TextOf(item));
}

void LegendRecorder::OnGetFileIdFromSweepId(IZEMIDataItem* item)
{
    hear(message::kZemiGetFileIdFromSweepId, TextOf(item));
}

void LegendRecorder::OnGetMeasureSweep(IZEMIDataItem*)
{
    // The data of this message is room for the answer and names no sweep, as measuringSweep shows,
    // so the key stays empty.
    hear(message::kGraphGetMeasureSweep, QString());
}

} // namespace testing_kit
