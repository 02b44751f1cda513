// The legend control's subscription table and its handlers.

#include "graph/legendctrl/KLegendCtrl.h"

#include "common/bus/ZEMIBusGuard.h"
#include "common/messages/GraphMessages.h"
#include "common/messages/HelperRecords.h"
#include "common/messages/LegendCtrlMessages.h"
#include "common/messages/LegendListMessages.h"
#include "common/messages/LegendRecords.h"
#include "common/messages/SweepEditRecords.h"
#include "common/messages/ZemiMessages.h"
#include "graph/legend/LegendItems.h"

#include <algorithm>
#include <utility>

// Maps bus message names to handlers that query and change the legend's files and sweeps. A
// handler unpacks its record with Payload, returns early when there is none, resolves an id
// through FindFile or FindSweep, and writes a reply back into the same record, so an unknown id
// usually leaves the sender's preset standing. Files are allocated before the sweeps in them, and
// points are accepted only for a sweep that already exists. Stored points queue the sweep's id in
// m_updatedSweeps, which the control's timer empties. Between start and end of a measurement,
// m_measuring freezes the recorded position and keeps the measured sweep from being removed.
ZEMI_BEGIN_SUBMAP(CKLegendCtrl)
    ZEMI_ON_TEXTREPLY(message::kZemiAllocateFile, 0, OnAllocateFile)
    ZEMI_ON_TEXTREPLY(message::kZemiAllocateSweep, 0, OnAllocateSweep)
    ZEMI_ON_MESSAGE(message::kZemiOpeningFile, 0, OnOpeningFile)
    ZEMI_ON_MESSAGE(message::kZemiOpenedFile, 0, OnOpenedFile)
    ZEMI_ON_MESSAGE(message::kZemiRenameFile, 0, OnRenameFile)
    ZEMI_ON_MESSAGE(message::kZemiCloseFile, 0, OnCloseFile)
    ZEMI_ON_MESSAGE(message::kZemiRenameSweep, 0, OnRenameSweep)
    ZEMI_ON_MESSAGE(message::kGraphGetSweepName, 0, OnGetSweepName)
    ZEMI_ON_MESSAGE(message::kGraphGetTranslatedSweepName, 0, OnGetTranslatedSweepName)
    ZEMI_ON_MESSAGE(message::kZemiRemoveSweep, 0, OnRemoveSweep)
    ZEMI_ON_MESSAGE(message::kZemiNewCurveData, 0, OnNewCurveData)
    ZEMI_ON_MESSAGE(message::kZemiFullCurveData, 0, OnFullCurveData)
    ZEMI_ON_MESSAGE(message::kZemiEndCurveData, 1, OnEndCurveData)
    ZEMI_ON_MESSAGE(message::kGraphSetSweepColor, 0, OnSetSweepColor)
    ZEMI_ON_MESSAGE(message::kGraphGetSweepColor, 0, OnGetSweepColor)
    ZEMI_ON_MESSAGE(message::kGraphGetNextColor, 0, OnGetNextColor)
    ZEMI_ON_MESSAGE(message::kGraphTranslateFileId, 0, OnTranslateFileId)
    ZEMI_ON_MESSAGE(message::kGraphTranslateSweepId, 0, OnTranslateSweepId)
    ZEMI_ON_MESSAGE(message::kGraphGetSweepProperty, 1, OnGetSweepProperty)
    ZEMI_ON_MESSAGE(message::kGraphSetSweepProperty, 1, OnSetSweepProperty)
    ZEMI_ON_MESSAGE(message::kGraphGetSweepProperties, 1, OnGetSweepProperties)
    ZEMI_ON_MESSAGE(message::kGraphSetSweepProperties, 1, OnSetSweepProperties)
    ZEMI_ON_MESSAGE(message::kGraphAcquireRawData, 0, OnAcquireRawData)
    ZEMI_ON_MESSAGE(message::kGraphSweepColor, 0, OnSweepColor)
    ZEMI_ON_MESSAGE(message::kGraphSetReadOnly, 0, OnSetReadOnly)
    ZEMI_ON_MESSAGE(message::kGraphGetReadOnly, 0, OnGetReadOnly)
    ZEMI_ON_MESSAGE(message::kGraphGetVisibleSweeps, 0, OnGetVisibleSweeps)
    ZEMI_ON_MESSAGE(message::kGraphSetSweepVisible, 0, OnSetSweepVisible)
    ZEMI_ON_MESSAGE(message::kGraphGetSweepVisible, 0, OnGetSweepVisible)
    ZEMI_ON_MESSAGE(message::kGraphGetFileIdList, 0, OnGetFileIdList)
    ZEMI_ON_MESSAGE(message::kGraphGetSweepIdList, 0, OnGetSweepIdList)
    ZEMI_ON_MESSAGE(message::kGraphGetMeasureFile, 0, OnGetMeasureFile)
    ZEMI_ON_MESSAGE(message::kGraphGetMeasureSweep, 0, OnGetMeasureSweep)
    ZEMI_ON_MESSAGE(message::kGraphGetSelectedFile, 0, OnGetSelectedFile)
    ZEMI_ON_MESSAGE(message::kGraphSetSelectedFile, 0, OnSetSelectedFile)
    ZEMI_ON_MESSAGE(message::kGraphGetSelectedSweep, 0, OnGetSelectedSweep)
    ZEMI_ON_MESSAGE(message::kGraphGetSelectedSweeps, 0, OnGetSelectedSweeps)
    ZEMI_ON_MESSAGE(message::kGraphGetSweepList, 0, OnGetSweepList)
    ZEMI_ON_MESSAGE(message::kGraphGetActiveSweepList, 0, OnGetActiveSweepList)
    ZEMI_ON_MESSAGE(message::kGraphGetFileSweepList, 0, OnGetFileSweepList)
    ZEMI_ON_MESSAGE(message::kGraphGetShowInactives, 0, OnGetShowInactives)
    ZEMI_ON_MESSAGE(message::kGraphSetShowInactives, 0, OnSetShowInactives)
    ZEMI_ON_MESSAGE(message::kGraphMultiSelect, 0, OnNoEffect)
    ZEMI_ON_MESSAGE(message::kGraphMoveNextSweep, 0, OnMoveNextSweep)
    ZEMI_ON_MESSAGE(message::kGraphMovePrevSweep, 0, OnMovePrevSweep)
    ZEMI_ON_MESSAGE(message::kGraphMoveNextFile, 0, OnMoveNextFile)
    ZEMI_ON_MESSAGE(message::kGraphMovePrevFile, 0, OnMovePrevFile)
    ZEMI_ON_MESSAGE(message::kGraphGetSelectedSweepId, 0, OnGetSelectedSweep)
    ZEMI_ON_MESSAGE(message::kGraphCloseFile, 1, OnCloseSelectedFile)
    ZEMI_ON_MESSAGE(message::kGraphIndentBroadcast, 1, OnIndentBroadcast)
    ZEMI_ON_MESSAGE(message::kGraphGraphReport, 0, OnGraphReport)
    ZEMI_ON_MESSAGE(message::kGraphSweepSelected, 0, OnSweepSelected)
    ZEMI_ON_MESSAGE(message::kGraphSelectSweep, 0, OnSelectSweep)
    ZEMI_ON_MESSAGE(message::kGraphStartMeasure, 0, OnStartMeasure)
    ZEMI_ON_TEXTREPLY(message::kGraphAddCurve, 0, OnAddCurve)
    ZEMI_ON_MESSAGE(message::kGraphDelCurve, 0, OnDelCurve)
    ZEMI_ON_MESSAGE(message::kGraphAddCurvePtr, 0, OnAddCurvePtr)
    ZEMI_ON_MESSAGE(message::kGraphNewCurvePtr, 0, OnNoEffect)
    ZEMI_ON_MESSAGE(message::kGraphNewCurvePos, 0, OnNoEffect)
    ZEMI_ON_MESSAGE(message::kGraphFileExists, 0, OnFileExists)
    ZEMI_ON_MESSAGE(message::kGraphRecalcModels, 0, OnRecalcModels)
    ZEMI_ON_MESSAGE(message::kGraphRecalcSweep, 0, OnRecalcSweep)
    ZEMI_ON_MESSAGE(message::kGraphAnnounceCalcFunc, 0, OnAnnounceCalcFunc)
    ZEMI_ON_MESSAGE(message::kZemiMeasMeasured, 0, OnMeasMeasured)
    ZEMI_ON_MESSAGE(message::kZemiGetMeasMeasured, 0, OnGetMeasMeasured)
    ZEMI_ON_REQUEST(message::kGraphReqVisibleCurveCount, 0, OnReqVisibleCurveCount)
    ZEMI_ON_REQUEST(message::kGraphReqUniqueSweepName, 0, OnReqUniqueSweepName)
    ZEMI_ON_REQUEST(message::kGraphReqFileCount, 0, OnReqFileCount)
    ZEMI_ON_REQUEST(message::kGraphReqSweepName, 0, OnReqSweepName)
    ZEMI_ON_REQUEST(message::kGraphReqFileName, 0, OnReqFileName)
    ZEMI_ON_MESSAGE(message::kZemiGetFileIdFromSweepId, 0, OnGetFileIdFromSweepId)
    ZEMI_ON_MESSAGE(message::kGraphRepaint, 0, OnRepaint)
ZEMI_END_SUBMAP()

namespace {

// A point of the instrument carries three magnitudes and three phases; anything else is not one.
constexpr int kPointValueCount = 6;

// The point as the sweep stores it; the caller has checked that it has six values.
tagSTOREDPOINT StoredPointOf(float frequency, const std::vector<float>& values)
{
    // The copy length comes from the stored array and not from the vector, so a shorter vector
    // would be read past its end; that is why OnNewCurveData compares valueCount with
    // kPointValueCount first.
    tagSTOREDPOINT stored;
    stored.frequency = frequency;
    std::copy_n(values.begin(), stored.values.size(), stored.values.begin());
    return stored;
}

// "RRGGBB" read pair by pair; a missing pair counts as 255. Nothing for a non-hex digit or a
// text longer than six digits.
std::optional<COLORREF> ColourFromText(const QString& text)
{
    if (text.size() > 6)
        return std::nullopt;
    // Starting at 255 lets a short text fill only its leading pairs: "FF80" gives 255, 128, 255,
    // and an empty text never enters the loop and gives white.
    int components[3] = {255, 255, 255};
    // The loop runs while a pair has at least one digit, so an odd length ends in a single-digit
    // pair: "FF8" reads as 255, 8 and the default 255.
    for (int pair = 0; pair < 3 && pair * 2 < text.size(); ++pair) {
        bool ok = false;
        const int value = text.mid(pair * 2, 2).toInt(&ok, 16);
        // toInt accepts a sign, so "+F" would pass as 15 without the extra tests; a sign is no hex
        // digit and makes the whole text invalid.
        if (!ok || text.mid(pair * 2, 2).startsWith(QLatin1Char('+')) || text.mid(pair * 2, 2).startsWith(QLatin1Char('-')))
            return std::nullopt;
        components[pair] = value;
    }
    return RGB(components[0], components[1], components[2]);
}

QString ColourText(COLORREF colour)
{
    // A COLORREF keeps red in its lowest byte, then green, then blue, so shifting by 0, 8 and 16
    // gives the text in RRGGBB order. RGB(255, 128, 0) is 0x000080FF and becomes "FF8000"; the
    // zero fill keeps each pair at two digits.
    const auto pair = [](unsigned value) { return QStringLiteral("%1").arg(value & 0xFF, 2, 16, QLatin1Char('0')).toUpper(); };
    return pair(colour) + pair(colour >> 8) + pair(colour >> 16);
}

// Visits the sweeps in legend order, file by file, and does nothing for a null legend. The counts
// are read again on each turn and the position is a plain index, so an action must not add, remove
// or move entries: removing one would make the walk skip its successor.
template <class Action>
void ForEachSweep(const CKLegend* legend, Action action)
{
    for (int fileIndex = 0; legend && fileIndex < legend->FileCount(); ++fileIndex) {
        CFileLegendItem* file = legend->GetFile(fileIndex);
        for (int sweepIndex = 0; sweepIndex < file->GetSweepCount(); ++sweepIndex)
            action(*file, *file->GetSweep(sweepIndex));
    }
}

// Adds to the end and leaves what the list already holds, so calls for several files build one
// list and a caller who wants only these ids must pass an empty one.
void AppendSweepIds(const CFileLegendItem& file, QStringList& list)
{
    for (int index = 0; index < file.GetSweepCount(); ++index)
        list.append(file.GetSweep(index)->GetId());
}

} // namespace

// --- Files and sweeps -----------------------------------------------------------------------

QString CKLegendCtrl::OnAllocateFile(IZEMIDataItem* item)
{
    // The reply is the new file's id; an empty text tells the sender that no file was added,
    // either because no path came or because the legend is gone.
    const QString* path = Payload<QString>(item);
    if (path == nullptr || !m_legend)
        return QString();
    const QString id = m_legend->AddFile(*path);
    // This name is also in the table above: OnIndentBroadcast answers it by emptying m_graphs, and
    // OnGraphReport fills the registry again as windows report. Nothing is sent when the bus
    // cannot be used.
    if (const ZEMIBusUse use(GetBusGuard()); use)
        use->SendIdentMessage(QString::fromLatin1(message::kGraphIndentBroadcast));
    m_legend->Relayout();
    Redraw();
    return id;
}

// Adds a sweep to the named file, gives it the next palette colour, announces that colour and asks
// for a curve. The order matters: the sweep must have its id and colour before other components
// are told of it, and it must be looked up again after they have run.
QString CKLegendCtrl::OnAllocateSweep(IZEMIDataItem* item)
{
    const auto* request = Payload<tagALLOCATESWEEP_DATA>(item);
    if (request == nullptr || !m_legend)
        return QString();
    // An empty key means the selected file. A key that names no open file is refused and does not
    // fall back to the selection, so a sweep cannot land in the wrong file.
    CFileLegendItem* file = request->fileKey.isEmpty() ? m_legend->GetSelectedFile() : FindFile(request->fileKey);
    if (file == nullptr)
        return QString();
    CMeasLegendItem* sweep = file->AddSweep(request->sweepName);
    // Kept as a copy of its own, because the id is still needed for the request, the second lookup
    // and the reply when the sweep itself may be gone.
    QString sweepId = sweep->GetId();

    tagSWEEPCOLOR_DATA colour;
    colour.sweepId = sweepId;
    colour.color = m_palette.Next();
    // The colour is set directly as well as broadcast, so the sweep has it whether or not the
    // announcement comes back to this control.
    sweep->SetColor(colour.color);
    Broadcast(message::kGraphSetSweepColor, &colour);

    AskOnBus(message::kGraphCreateCurve, &sweepId, this);

    // The curve request may have closed the file; the sweep is looked up again.
    if (CMeasLegendItem* created = FindSweep(sweepId)) {
        created->SetVisible(false, false);
        m_legend->Relayout();
        Redraw();
        m_legend->EnsureVisible(m_legend->FileIndex(created->GetFile()), -1);
    }
    // The id is returned even when the sweep did not survive the curve request; a sender that
    // depends on the sweep has to expect later lookups to find nothing.
    return sweepId;
}

void CKLegendCtrl::OnOpeningFile(IZEMIDataItem*)
{
    HoldPainting();
}

void CKLegendCtrl::OnOpenedFile(IZEMIDataItem*)
{
    ReleasePainting();
}

void CKLegendCtrl::HoldPainting()
{
    // The hold is a flag and not a count: a second opening changes nothing, and a single release
    // ends the hold however many openings came before it.
    if (!std::exchange(m_paintingHeld, true))
        setUpdatesEnabled(false);
}

void CKLegendCtrl::ReleasePainting()
{
    // Updates are enabled only if this control had held them, so the handlers that call this on
    // every file selection or close cause no needless repaint and leave updates disabled elsewhere
    // alone.
    if (std::exchange(m_paintingHeld, false))
        setUpdatesEnabled(true);
}

void CKLegendCtrl::OnRenameFile(IZEMIDataItem* item)
{
    const auto* rename = Payload<tagIDTEXT_DATA>(item);
    if (rename == nullptr)
        return;
    if (CFileLegendItem* file = FindFile(rename->id)) {
        file->Rename(rename->text);
        Redraw();
    }
}

void CKLegendCtrl::OnCloseFile(IZEMIDataItem* item)
{
    // Released before the payload is examined, so that even a close without a file id, or with one
    // already gone, cannot leave the legend frozen.
    ReleasePainting();
    const QString* fileId = Payload<QString>(item);
    if (fileId == nullptr)
        return;
    // The legend's close announces "ZEMI_CloseFile" itself; that comes back here naming a file
    // that is gone and so does nothing.
    if (CFileLegendItem* file = FindFile(*fileId)) {
        // The file pointer must not be used after this call. The queued update notices are pruned
        // only afterwards, because ForgetClosedSweeps keeps each id that can still be found.
        m_legend->CloseFile(m_legend->FileIndex(file));
        ForgetClosedSweeps();
    }
}

void CKLegendCtrl::OnCloseSelectedFile(IZEMIDataItem*)
{
    // Painting is not released here directly: the legend's close announces the file's closing on
    // the bus, and OnCloseFile does it then.
    if (CFileLegendItem* file = m_legend ? m_legend->GetSelectedFile() : nullptr) {
        m_legend->CloseFile(m_legend->FileIndex(file));
        ForgetClosedSweeps();
    }
}

void CKLegendCtrl::OnRenameSweep(IZEMIDataItem* item)
{
    const auto* rename = Payload<tagSWEEPNAME_DATA>(item);
    if (rename == nullptr)
        return;
    if (CMeasLegendItem* sweep = FindSweep(rename->sweepKey)) {
        sweep->SetName(rename->name);
        Redraw();
    }
}

void CKLegendCtrl::OnGetSweepName(IZEMIDataItem* item)
{
    auto* query = Payload<tagIDTEXT_DATA>(item);
    if (query == nullptr)
        return;
    if (const CMeasLegendItem* sweep = FindSweep(query->id)) {
        query->text = sweep->GetName();
        Redraw();
    }
}

// The one text serves both ways: it arrives as a sweep id and leaves as the display text. For an
// unknown id the text stays the id that was sent.
void CKLegendCtrl::OnGetTranslatedSweepName(IZEMIDataItem* item)
{
    auto* text = Payload<QString>(item);
    if (text == nullptr)
        return;
    if (const CMeasLegendItem* sweep = FindSweep(*text))
        *text = sweep->GetDisplayText();
}

// Removes the named sweep, or the selected one when the id is empty. Failures go back to the
// sender as error replies: 1 when the sweep is being measured, 2 when no sweep was found. A
// missing payload gets no reply.
void CKLegendCtrl::OnRemoveSweep(IZEMIDataItem* item)
{
    const QString* sweepId = Payload<QString>(item);
    if (sweepId == nullptr || !m_legend)
        return;
    CFileLegendItem* file = nullptr;
    CMeasLegendItem* sweep = nullptr;
    if (sweepId->isEmpty()) {
        file = m_legend->GetSelectedFile();
        sweep = m_legend->GetSelectedSweep();
    } else {
        file = FileOfSweep(*sweepId);
        sweep = FindSweep(*sweepId);
    }
    // Positions default to -1, so a missing file or sweep ends in error 2 below, and past that
    // check both pointers are known to be set.
    const int fileIndex = file ? m_legend->FileIndex(file) : -1;
    const int sweepIndex = file && sweep ? file->GetSweepIndex(sweep) : -1;
    // The sweep being measured stays, whether it is named or selected.
    if (m_measuring && sweep != nullptr && sweep == m_legend->GetMeasuringSweep()) {
        ReturnErrorMessage(item, 1);
        return;
    }
    if (fileIndex < 0 || sweepIndex < 0) {
        ReturnErrorMessage(item, 2);
        return;
    }
    // Whatever sweep is selected is deselected first, even if it is not the one being removed, so
    // that no selection rests on an entry about to go; afterwards the selection is set on the
    // selected file.
    if (CMeasLegendItem* selected = m_legend->GetSelectedSweep())
        selected->Select(false, true);
    // Copied before the removal, since the sweep can no longer be asked for its id when the queued
    // notices are cleared.
    const QString id = sweep->GetId();
    m_legend->RemoveSweep(fileIndex, sweepIndex, id, true);
    // Without this the id would wait in the queue until the next timer tick found no such sweep.
    m_updatedSweeps.removeAll(id);
    if (CFileLegendItem* selectedFile = m_legend->GetSelectedFile())
        m_legend->SelectItem(selectedFile);
    Broadcast(message::kGraphRepaint, nullptr);
    Redraw();
}

void CKLegendCtrl::OnSetSweepColor(IZEMIDataItem* item)
{
    const auto* colour = Payload<tagSWEEPCOLOR_DATA>(item);
    if (colour == nullptr)
        return;
    if (CMeasLegendItem* sweep = FindSweep(colour->sweepId)) {
        sweep->SetColor(colour->color);
        Redraw();
    }
}

// The colour in the record is overwritten only for a known sweep, so the sender can preset the
// colour it wants to use otherwise.
void CKLegendCtrl::OnGetSweepColor(IZEMIDataItem* item)
{
    auto* colour = Payload<tagSWEEPCOLOR_DATA>(item);
    if (colour == nullptr)
        return;
    if (const CMeasLegendItem* sweep = FindSweep(colour->sweepId))
        colour->color = sweep->GetColor();
}

// Draws from the same cursor as OnAllocateSweep, so asking uses a colour up. With three palette
// colours, a new sweep takes the first, this query the second, and the next new sweep the third.
void CKLegendCtrl::OnGetNextColor(IZEMIDataItem* item)
{
    if (auto* next = Payload<tagNEXTCOLOR_DATA>(item))
        next->color = m_palette.Next();
}

void CKLegendCtrl::OnTranslateFileId(IZEMIDataItem* item)
{
    auto* query = Payload<tagIDTEXT_DATA>(item);
    if (query == nullptr)
        return;
    if (const CFileLegendItem* file = FindFile(query->id))
        query->text = file->GetDisplayName();
}

void CKLegendCtrl::OnTranslateSweepId(IZEMIDataItem* item)
{
    auto* query = Payload<tagTRANSLATESWEEPID_DATA>(item);
    if (query == nullptr)
        return;
    if (const CMeasLegendItem* sweep = FindSweep(query->sweepKey))
        query->name = sweep->GetName();
}

// An id that names a file is turned away before the sweep lookup, and the value is then left as
// the sender set it.
void CKLegendCtrl::OnGetSweepProperty(IZEMIDataItem* item)
{
    auto* query = Payload<tagGETSWEEPPROPERTY_DATA>(item);
    if (query == nullptr || FindFile(query->sweepId) != nullptr)
        return;
    if (const CMeasLegendItem* sweep = FindSweep(query->sweepId))
        query->value = sweep->GetProperty(query->name);
}

void CKLegendCtrl::OnSetSweepProperty(IZEMIDataItem* item)
{
    const auto* property = Payload<tagSWEEPPROPERTY_DATA>(item);
    if (property == nullptr || FindFile(property->sweepKey) != nullptr)
        return;
    if (CMeasLegendItem* sweep = FindSweep(property->sweepKey)) {
        sweep->SetProperty(property->name, property->value);
        // Called after the value is stored, so that whatever reacts to the change reads the new
        // value. OnSetSweepProperties stores its whole list first and so announces the change
        // once.
        sweep->PropertiesChanged();
    }
}

void CKLegendCtrl::OnGetSweepProperties(IZEMIDataItem* item)
{
    auto* lists = Payload<tagSWEEPPROPERTYLISTS_DATA>(item);
    if (lists == nullptr)
        return;
    // Cleared before the lookup, so an unknown sweep gives two empty lists and not the sender's
    // earlier contents.
    lists->names.clear();
    lists->values.clear();
    if (const CMeasLegendItem* sweep = FindSweep(lists->sweepId)) {
        lists->names = sweep->GetPropertyNames();
        lists->values = sweep->GetPropertyValues();
    }
}

void CKLegendCtrl::OnSetSweepProperties(IZEMIDataItem* item)
{
    const auto* lists = Payload<tagSWEEPPROPERTYLISTS_DATA>(item);
    if (lists == nullptr)
        return;
    if (CMeasLegendItem* sweep = FindSweep(lists->sweepId)) {
        sweep->SetProperties(lists->names, lists->values);
        sweep->PropertiesChanged();
    }
}

// Copies a sweep's points into the sender's record; an empty id means the selected sweep. When no
// sweep is found the record is left untouched, count included, so the sender should preset it.
void CKLegendCtrl::OnAcquireRawData(IZEMIDataItem* item)
{
    auto* raw = Payload<tagRAWVALUES_DATA>(item);
    if (raw == nullptr || !m_legend)
        return;
    const CMeasLegendItem* sweep = raw->sweepId.isEmpty() ? m_legend->GetSelectedSweep() : FindSweep(raw->sweepId);
    if (sweep == nullptr)
        return;
    const std::vector<tagSTOREDPOINT>& points = sweep->GetPoints();
    // Only the first and last frequency are compared, and the points are turned round, not sorted.
    // Frequencies 100, 10, 1 come out as 1, 10, 100, while 1, 10, 100 are copied as they are. The
    // test for empty must stay ahead of front() and back().
    const bool reverse = raw->ascending && !points.empty() && points.front().frequency > points.back().frequency;
    raw->count = static_cast<int>(points.size());
    raw->points.clear();
    raw->points.reserve(points.size());
    const auto copy = [raw](const tagSTOREDPOINT& point) {
        raw->points.push_back(tagRAWPOINT_DATA{point.frequency, {point.values.begin(), point.values.end()}});
    };
    if (reverse)
        std::for_each(points.rbegin(), points.rend(), copy);
    else
        std::for_each(points.begin(), points.end(), copy);
}

// One message with two directions. With a known sweep id the text is parsed and sets the colour;
// with an empty id the selected sweep's colour is written into the text. An unknown id does
// neither.
void CKLegendCtrl::OnSweepColor(IZEMIDataItem* item)
{
    auto* colour = Payload<tagIDTEXT_DATA>(item);
    if (colour == nullptr || !m_legend)
        return;
    if (CMeasLegendItem* sweep = FindSweep(colour->id)) {
        // A text that does not parse leaves the sweep's colour as it was, and the sender gets no
        // error.
        if (const std::optional<COLORREF> parsed = ColourFromText(colour->text)) {
            sweep->SetColor(*parsed);
            Redraw();
        }
        return;
    }
    if (colour->id.isEmpty())
        if (const CMeasLegendItem* selected = m_legend->GetSelectedSweep())
            colour->text = ColourText(selected->GetColor());
}

void CKLegendCtrl::OnSetReadOnly(IZEMIDataItem* item)
{
    auto* readOnly = Payload<tagSETREADONLY_DATA>(item);
    if (readOnly == nullptr || !m_legend)
        return;
    // An empty key turns the message into a question: the flag is filled from the selected sweep,
    // else from the selected file, else with false, and nothing in the legend changes.
    if (readOnly->key.isEmpty()) {
        if (const CMeasLegendItem* sweep = m_legend->GetSelectedSweep())
            readOnly->readOnly = sweep->IsReadOnly();
        else if (const CFileLegendItem* file = m_legend->GetSelectedFile())
            readOnly->readOnly = file->IsReadOnly();
        else
            readOnly->readOnly = false;
        return;
    }
    // A key is tried as a sweep id first and as a file id second, the same order as in
    // OnGetReadOnly, so both messages resolve a key to the same entry.
    if (CMeasLegendItem* sweep = FindSweep(readOnly->key)) {
        sweep->SetReadOnly(readOnly->readOnly);
    } else if (CFileLegendItem* file = FindFile(readOnly->key)) {
        file->SetReadOnly(readOnly->readOnly);
        m_legend->SelectItem(file);
    }
    Redraw();
}

void CKLegendCtrl::OnGetReadOnly(IZEMIDataItem* item)
{
    auto* query = Payload<tagIDFLAG_DATA>(item);
    if (query == nullptr)
        return;
    if (const CMeasLegendItem* sweep = FindSweep(query->id))
        query->flag = sweep->IsReadOnly();
    else if (const CFileLegendItem* file = FindFile(query->id))
        query->flag = file->IsReadOnly();
}

// Appends to the sender's list without clearing it, unlike OnGetSelectedSweeps, which empties the
// list first.
void CKLegendCtrl::OnGetVisibleSweeps(IZEMIDataItem* item)
{
    if (auto* list = Payload<QStringList>(item))
        ForEachSweep(m_legend, [list](CFileLegendItem&, CMeasLegendItem& sweep) {
            if (sweep.IsVisible())
                list->append(sweep.GetId());
        });
}

void CKLegendCtrl::OnSetSweepVisible(IZEMIDataItem* item)
{
    const auto* visible = Payload<tagIDFLAG_DATA>(item);
    if (visible == nullptr)
        return;
    if (CMeasLegendItem* sweep = FindSweep(visible->id)) {
        sweep->SetVisible(visible->flag, true);
        Redraw();
    }
}

void CKLegendCtrl::OnGetSweepVisible(IZEMIDataItem* item)
{
    auto* query = Payload<tagIDFLAG_DATA>(item);
    if (query == nullptr)
        return;
    if (const CMeasLegendItem* sweep = FindSweep(query->id))
        query->flag = sweep->IsVisible();
}

void CKLegendCtrl::OnGetFileIdList(IZEMIDataItem* item)
{
    auto* list = Payload<QStringList>(item);
    for (int index = 0; list && m_legend && index < m_legend->FileCount(); ++index)
        list->append(m_legend->GetFile(index)->GetId());
}

void CKLegendCtrl::OnGetSweepIdList(IZEMIDataItem* item)
{
    auto* query = Payload<tagIDLIST_DATA>(item);
    if (query == nullptr || !m_legend)
        return;
    // An empty id asks for the sweeps of all files, in legend order.
    if (!query->id.isEmpty()) {
        // An unknown file has no sweeps; another file's are not handed out in its place.
        if (const CFileLegendItem* file = FindFile(query->id))
            AppendSweepIds(*file, query->list);
        return;
    }
    for (int index = 0; index < m_legend->FileCount(); ++index)
        AppendSweepIds(*m_legend->GetFile(index), query->list);
}

void CKLegendCtrl::OnGetMeasureFile(IZEMIDataItem* item)
{
    auto* text = Payload<QString>(item);
    if (text && m_legend && m_legend->GetMeasuringFile())
        *text = m_legend->GetMeasuringFile()->GetId();
}

void CKLegendCtrl::OnGetMeasureSweep(IZEMIDataItem* item)
{
    auto* text = Payload<QString>(item);
    if (text && m_legend && m_legend->GetMeasuringSweep())
        *text = m_legend->GetMeasuringSweep()->GetId();
}

void CKLegendCtrl::OnGetSelectedFile(IZEMIDataItem* item)
{
    auto* text = Payload<QString>(item);
    const CFileLegendItem* file = m_legend ? m_legend->GetSelectedFile() : nullptr;
    // The legend can name a selected file while neither the file nor a sweep in it is marked
    // selected; the text is then left as it came.
    if (text && file && (file->IsSelected() || file->HoldsSelection()))
        *text = file->GetId();
}

void CKLegendCtrl::OnSetSelectedFile(IZEMIDataItem* item)
{
    // Selecting a file is one of the ways an opening ends, so painting is released before the
    // payload is looked at and even if the id is missing.
    ReleasePainting();
    if (const QString* fileId = Payload<QString>(item); fileId && m_legend)
        m_legend->SelectFileById(*fileId);
}

void CKLegendCtrl::OnGetSelectedSweep(IZEMIDataItem* item)
{
    auto* text = Payload<QString>(item);
    if (text && m_legend && m_legend->GetSelectedSweep())
        *text = m_legend->GetSelectedSweep()->GetId();
}

void CKLegendCtrl::OnGetSelectedSweeps(IZEMIDataItem* item)
{
    auto* list = Payload<QStringList>(item);
    if (list == nullptr)
        return;
    list->clear();
    ForEachSweep(m_legend, [list](CFileLegendItem&, CMeasLegendItem& sweep) {
        if (sweep.IsSelected())
            list->append(sweep.GetId());
    });
}

// For each file, counts the measured sweeps and then takes that many ids from the front of the
// file. With two measured sweeps out of three, the ids at index 0 and 1 are appended.
void CKLegendCtrl::OnGetSweepList(IZEMIDataItem* item)
{
    auto* list = Payload<QStringList>(item);
    for (int fileIndex = 0; list && m_legend && fileIndex < m_legend->FileCount(); ++fileIndex) {
        const CFileLegendItem* file = m_legend->GetFile(fileIndex);
        int measured = 0;
        for (int index = 0; index < file->GetSweepCount(); ++index)
            measured += file->GetSweep(index)->IsMeasured() ? 1 : 0;
        for (int index = 0; index < measured; ++index)
            list->append(file->GetSweep(index)->GetId());
    }
}

void CKLegendCtrl::OnGetActiveSweepList(IZEMIDataItem* item)
{
    auto* list = Payload<QStringList>(item);
    for (int index = 0; list && m_legend && index < m_legend->FileCount(); ++index)
        if (const CFileLegendItem* file = m_legend->GetFile(index); file->IsActive())
            AppendSweepIds(*file, *list);
}

// Unlike OnGetSweepIdList, an empty id is not taken as all files: FindFile returns null for it and
// the list stays as it is.
void CKLegendCtrl::OnGetFileSweepList(IZEMIDataItem* item)
{
    auto* query = Payload<tagIDLIST_DATA>(item);
    if (query == nullptr)
        return;
    if (const CFileLegendItem* file = FindFile(query->id))
        AppendSweepIds(*file, query->list);
}

void CKLegendCtrl::OnGetShowInactives(IZEMIDataItem* item)
{
    auto* query = Payload<tagIDFLAG_DATA>(item);
    if (query == nullptr)
        return;
    // The id may name a file or one of its sweeps; the setting belongs to the file either way.
    // OnSetShowInactives resolves its id in the same two steps.
    const CFileLegendItem* file = FindFile(query->id);
    if (file == nullptr)
        file = FileOfSweep(query->id);
    if (file != nullptr)
        query->flag = file->IsShowingInactive();
}

void CKLegendCtrl::OnSetShowInactives(IZEMIDataItem* item)
{
    const auto* request = Payload<tagIDFLAG_DATA>(item);
    if (request == nullptr)
        return;
    CFileLegendItem* file = FindFile(request->id);
    if (file == nullptr)
        file = FileOfSweep(request->id);
    if (file != nullptr) {
        file->ShowInactive(request->flag);
        // Showing or hiding inactive sweeps changes which rows there are, so the layout is
        // computed again before the repaint; a repaint alone would use the old positions.
        m_legend->Relayout();
        Redraw();
    }
}

// Keeps a message name subscribed without acting on it; the table uses it for three names.
void CKLegendCtrl::OnNoEffect(IZEMIDataItem*) {}

void CKLegendCtrl::OnMoveNextSweep(IZEMIDataItem*)
{
    if (m_legend)
        m_legend->MoveNextSweep();
}

void CKLegendCtrl::OnMovePrevSweep(IZEMIDataItem*)
{
    if (m_legend)
        m_legend->MovePrevSweep();
}

void CKLegendCtrl::OnMoveNextFile(IZEMIDataItem*)
{
    if (m_legend)
        m_legend->MoveNextFile();
    Redraw();
}

void CKLegendCtrl::OnMovePrevFile(IZEMIDataItem*)
{
    if (m_legend)
        m_legend->MovePrevFile();
    Redraw();
}

void CKLegendCtrl::OnSelectSweep(IZEMIDataItem* item)
{
    const QString* sweepId = Payload<QString>(item);
    if (sweepId == nullptr || !m_legend)
        return;
    CMeasLegendItem* sweep = nullptr;
    // An empty id picks the last sweep of the selected file. A non-empty id that is unknown
    // selects nothing and does not fall back to the last sweep.
    if (sweepId->isEmpty()) {
        if (const CFileLegendItem* file = m_legend->GetSelectedFile(); file && file->GetSweepCount() > 0)
            sweep = file->GetSweep(file->GetSweepCount() - 1);
    } else {
        sweep = FindSweep(*sweepId);
    }
    if (sweep != nullptr) {
        sweep->Select(true, true);
        Redraw();
    }
}

// The answer is given by emptying the text: an empty path means the file is already open in the
// legend, an unchanged one means it is not.
void CKLegendCtrl::OnFileExists(IZEMIDataItem* item)
{
    auto* path = Payload<QString>(item);
    if (path && m_legend && m_legend->FindFileByPath(*path) != nullptr)
        path->clear();
}

// The id survives only if it names a measured sweep; both an unknown and an unmeasured sweep come
// back as an empty text, so the sender cannot tell the two apart.
void CKLegendCtrl::OnGetMeasMeasured(IZEMIDataItem* item)
{
    auto* text = Payload<QString>(item);
    if (text == nullptr)
        return;
    const CMeasLegendItem* sweep = FindSweep(*text);
    if (sweep == nullptr || !sweep->IsMeasured())
        text->clear();
}

void CKLegendCtrl::OnGetFileIdFromSweepId(IZEMIDataItem* item)
{
    auto* text = Payload<QString>(item);
    if (text == nullptr)
        return;
    // A sweep without a file yields an empty text, so the sweep id that was sent can never be
    // mistaken for a file id.
    const CFileLegendItem* file = FileOfSweep(*text);
    *text = file ? file->GetId() : QString();
}

void CKLegendCtrl::OnRepaint(IZEMIDataItem*)
{
    Redraw();
}

// --- Requests -------------------------------------------------------------------------------

void CKLegendCtrl::OnReqVisibleCurveCount(void* data)
{
    // Request handlers get a bare pointer and not a data item, and the cast trusts the sender to
    // pass the type the request expects: an int for the two counts, a QString for the names.
    if (data == nullptr)
        return;
    int visible = 0;
    ForEachSweep(m_legend, [&visible](CFileLegendItem&, CMeasLegendItem& sweep) { visible += sweep.IsVisible() ? 1 : 0; });
    *static_cast<int*>(data) = visible;
}

void CKLegendCtrl::OnReqUniqueSweepName(void* data)
{
    // Needs both a selected file and a selected sweep, as the file makes the name unique starting
    // from that sweep's name; otherwise the sender's text stays unchanged.
    const CFileLegendItem* file = m_legend ? m_legend->GetSelectedFile() : nullptr;
    const CMeasLegendItem* sweep = m_legend ? m_legend->GetSelectedSweep() : nullptr;
    if (data && file && sweep)
        *static_cast<QString*>(data) = file->GetUniqueSweepName(sweep->GetName());
}

void CKLegendCtrl::OnReqFileCount(void* data)
{
    if (data && m_legend)
        *static_cast<int*>(data) = m_legend->FileCount();
}

void CKLegendCtrl::OnReqSweepName(void* data)
{
    if (data && m_legend && m_legend->GetSelectedSweep())
        *static_cast<QString*>(data) = m_legend->GetSelectedSweep()->GetName();
}

void CKLegendCtrl::OnReqFileName(void* data)
{
    if (data && m_legend && m_legend->GetSelectedFile())
        *static_cast<QString*>(data) = m_legend->GetSelectedFile()->GetDisplayName();
}

// --- The measurement ------------------------------------------------------------------------

void CKLegendCtrl::OnSweepSelected(IZEMIDataItem* item)
{
    const int* selected = Payload<int>(item);
    // Ignored while measuring, so the user can select other sweeps without moving the recorded
    // position away from the one that receives the measurement.
    if (selected == nullptr || m_measuring)
        return;
    // Zero means nothing is selected and resets both indexes to -1; any other number records the
    // current selection. The number itself is not used as a position.
    if (*selected == 0) {
        m_measuringFileIndex = -1;
        m_measuringSweepIndex = -1;
    } else {
        RecordSelectedPosition();
    }
}

// Turns the selected sweep into the measuring one and passes the start on to the rest of the
// program. A sweep that already holds a measurement is refused with error 1, so its points are not
// mixed with new ones.
void CKLegendCtrl::OnStartMeasure(IZEMIDataItem* item)
{
    if (item == nullptr || !m_legend)
        return;
    // The position is taken from the selection only when no measurement runs; during one, the
    // recorded position is used again. Without a selected file the start is dropped here, because
    // RecordSelectedPosition would keep an older position.
    if (!m_measuring) {
        if (m_legend->GetSelectedFile() == nullptr)
            return;
        RecordSelectedPosition();
    }
    CMeasLegendItem* sweep = SweepAt(m_measuringFileIndex, m_measuringSweepIndex);
    if (sweep == nullptr)
        return;
    if (sweep->IsMeasured()) {
        ReturnErrorMessage(item, 1);
        return;
    }
    // The state is complete before the start is announced, so a receiver that asks for the
    // measuring file or sweep while handling the message already gets the right ids.
    m_measuring = true;
    m_legend->SetMeasuringFile(sweep->GetFile());
    m_legend->SetMeasuringSweep(sweep);
    sweep->SetVisible(true, true);

    tagSTARTMEASURE_DATA start;
    start.fileName = sweep->GetFile()->GetPath();
    start.sweepId = sweep->GetId();
    // The receivers' error replies go to whoever asked for the measurement.
    if (const ZEMIBusUse use(GetBusGuard()); use)
        use->SendMessageW(QString::fromLatin1(message::kZemiStartMeasure), item->GetParam(), &start,
                          item->GetSender(), -1);
}

void CKLegendCtrl::OnNewCurveData(IZEMIDataItem* item)
{
    const auto* point = Payload<tagMEASVALUES_DATA>(item);
    // Six values are required because StoredPointOf copies without a length check; a point with
    // any other count is dropped without a reply.
    if (point == nullptr || point->valueCount() != kPointValueCount)
        return;
    CMeasLegendItem* sweep = FindSweep(point->sweepId);
    if (sweep == nullptr)
        return;
    // The measuring placeholder holds no letter: only the same text names it, whatever the case.
    StorePoint(*sweep, StoredPointOf(point->frequency, point->values),
               point->sweepId == QStringView(kMeasuringSweepId));
    // Queues the sweep's own id, not the one in the record, so the notice can be found under the
    // sweep's real id even if the point came under the measuring placeholder. The analyzers hear
    // of it at the next timer tick, however many points arrived until then.
    QueueUpdated(sweep->GetId());
}

void CKLegendCtrl::StoreCurve(CMeasLegendItem& sweep, tagFULLCURVE_DATA& curve)
{
    // Fixes the value count at compile time, so the points of a whole curve need no check one by
    // one as in OnNewCurveData.
    static_assert(tagCURVEPOINT_DATA::kValueCount == kPointValueCount);
    // Made once for the curve, so the sweep id is set a single time and each point fills in only
    // its frequency and values.
    SweepCalculation calculate(CalcFunction(), sweep.GetId(), false);
    // A curve handed over to a sweep without points becomes its points as it is; any other is
    // copied, so that a record not handed over stays intact for every other subscriber.
    if (curve.handOver && sweep.GetPoints().empty()) {
        // After the move curve.points no longer holds the data, so the calculation has to read the
        // points back from the sweep.
        sweep.TakePoints(std::move(curve.points));
        calculate(sweep.GetPoints());
    } else {
        sweep.ReservePoints(curve.points.size());
        for (const tagCURVEPOINT_DATA& point : curve.points) {
            calculate(point);
            sweep.AddPoint(point);
        }
    }
    if (curve.handOver) {
        // A handed-over record is used up even when its points were copied because the sweep
        // already had some. The consumed mark makes OnFullCurveData skip the record if it is
        // delivered again, which would otherwise store an emptied curve.
        curve.points.clear();
        curve.consumed = true;
    }
}

void CKLegendCtrl::OnFullCurveData(IZEMIDataItem* item)
{
    auto* curve = Payload<tagFULLCURVE_DATA>(item);
    if (curve == nullptr || curve->consumed)
        return;
    CMeasLegendItem* sweep = FindSweep(curve->sweepId);
    if (sweep == nullptr)
        return;
    StoreCurve(*sweep, *curve);
    QueueUpdated(sweep->GetId());
}

void CKLegendCtrl::OnEndCurveData(IZEMIDataItem* item)
{
    // Only parameter 0 ends the measurement; any other value leaves the measuring state as it is.
    if (item == nullptr || item->GetParam() != 0 || !m_legend)
        return;
    m_legend->SetMeasuringFile(nullptr);
    m_legend->SetMeasuringSweep(nullptr);
    // From here on OnSweepSelected follows the selection again, and OnRemoveSweep no longer
    // refuses the sweep.
    m_measuring = false;
}

void CKLegendCtrl::OnMeasMeasured(IZEMIDataItem* item)
{
    const QString* text = Payload<QString>(item);
    if (text == nullptr || !m_legend)
        return;
    // The text is tried as a file path first and as a sweep id second; the path search is skipped
    // for an empty text, which has a meaning of its own below.
    CMeasLegendItem* sweep = text->isEmpty() ? nullptr : m_legend->FindSweepByFilePath(*text);
    if (sweep == nullptr)
        sweep = FindSweep(*text);
    // Only an empty text means the newest sweep of the selected file; a text that names nothing
    // marks nothing.
    if (sweep == nullptr && text->isEmpty())
        if (const CFileLegendItem* file = m_legend->GetSelectedFile(); file && file->GetSweepCount() > 0)
            sweep = file->GetSweep(file->GetSweepCount() - 1);
    if (sweep == nullptr)
        return;
    sweep->SetVisible(true, false);
    sweep->SetMeasured(true);
    // A selected sweep is deselected and selected again after the mark is set, so the selection is
    // made anew with the sweep already measured.
    if (sweep->IsSelected()) {
        sweep->Select(false, true);
        sweep->Select(true, true);
    }
    Redraw();
}

// --- Graphs and model curves ----------------------------------------------------------------

void CKLegendCtrl::OnIndentBroadcast(IZEMIDataItem*)
{
    // Drops all registered graph windows; until they report again through OnGraphReport,
    // OnAddCurve finds no graph and answers "ERROR".
    m_graphs.clear();
}

void CKLegendCtrl::OnGraphReport(IZEMIDataItem* item)
{
    const auto* report = Payload<tagGRAPHREPORT_DATA>(item);
    if (report == nullptr || report->window == nullptr)
        return;
    // Only the low 16 bits of the type count, as in GetGraphs: 0x10002 and 2 share one list. The
    // first report for a type creates its list.
    QList<QPointer<QObject>>& graphs = m_graphs[report->graphType & 0xFFFF];
    // A window that reports twice for a type is kept once; otherwise it would be sent each new
    // curve twice.
    if (!graphs.contains(report->window))
        graphs.append(report->window);
}

QString CKLegendCtrl::OnAddCurve(IZEMIDataItem* item)
{
    const auto* curve = Payload<tagADDCURVE_DATA>(item);
    if (curve == nullptr)
        return QStringLiteral("ERROR");
    // GetGraphs returns a list of its own and leaves out windows already destroyed, so reports
    // that change m_graphs during the sending do not disturb the loop.
    const QList<QObject*> graphs = GetGraphs(curve->curveType);
    if (graphs.isEmpty())
        return QStringLiteral("ERROR");
    // The graphs get a copy, so the sender's record stays unchanged. The same copy goes to each
    // graph in turn, so what one writes into it the next one sees.
    tagADDCURVE_DATA copy = *curve;
    for (QObject* graph : graphs) {
        const ZEMIBusUse use(GetBusGuard());
        if (use)
            use->SendSingleMessage(graph, 1, QString::fromLatin1(message::kGraphNewCurve), item->GetParam(), &copy,
                                   this, -1, QString());
    }
    // An empty reply means that at least one graph was registered for the type; it does not say
    // whether a graph accepted the curve.
    return QString();
}

void CKLegendCtrl::OnAddCurvePtr(IZEMIDataItem* item)
{
    const auto* curve = Payload<tagADDCURVE_DATA>(item);
    if (curve == nullptr)
        return;
    // The curve is stored with the sweep, where a recalculation clears it before new ones are
    // calculated. A sweep closed in the meantime is not found, and the curve is then not stored.
    if (CMeasLegendItem* sweep = FindSweep(curve->sweepId))
        sweep->AddModelCurve(curve->curveType, curve->curve);
}

void CKLegendCtrl::OnDelCurve(IZEMIDataItem* item)
{
    const auto* curve = Payload<tagDELCURVE_DATA>(item);
    if (curve == nullptr)
        return;
    // The curve is identified by the curve value alone, without its type, so it must be the same
    // value that was stored through OnAddCurvePtr.
    if (CMeasLegendItem* sweep = FindSweep(curve->sweepId))
        sweep->RemoveModelCurve(curve->curve);
}
