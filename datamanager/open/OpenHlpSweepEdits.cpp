// Sweep edits made in the legend and the dialogs, each saved to its file in one transaction of
// the file store, and the queries about sweeps and nameplates.
#include "datamanager/open/ZEMIOpenHlpManager.h"

#include "common/messages/DataFileRecords.h"
#include "datamanager/open/OpenHlpTransaction.h"

#include "common/messages/LegendRecords.h"
#include "common/bus/ZEMISend.h"
#include "common/messages/DataMessages.h"
#include "common/messages/GraphMessages.h"
#include "common/messages/ZemiMessages.h"

#include <algorithm>
#include <memory>

namespace {

// The legend's name of a sweep; empty when it does not know the key.
QString SweepName(const QString& sweepKey)
{
    tagTRANSLATESWEEPID_DATA translation;
    translation.sweepKey = sweepKey;
    ZEMISendMessage(message::kGraphTranslateSweepId, &translation);
    return translation.name;
}

// The legend's key of the file that holds a sweep; empty when it holds none.
QString FileOfSweep(const QString& sweepKey)
{
    QString key = sweepKey;
    ZEMISendMessage(message::kZemiGetFileIdFromSweepId, &key);
    return key;
}

// The sweep, found in any test record of the file, as the transaction's current sweep.
bool LocateSweep(COpenHlpTransaction& transaction, const QString& sweepKey, const QString& name)
{
    tagSWEEPIDENT_DATA sweep;
    sweep.ident = sweepKey;
    sweep.name = name;
    return transaction.FindSweep(sweep);
}

// Writes the record's parts to the transaction's current sweep.
void SetSweepInfo(const COpenHlpTransaction& transaction, tagSWEEPINFO_DATA& info)
{
    info.transaction = transaction.Id();
    ZEMISendMessage(message::kDataZemiSetSweepInfo, &info);
}

// Information that leaves the sweep's date and time alone.
tagSWEEPINFO_DATA KeepingDateAndTime()
{
    tagSWEEPINFO_DATA info;
    info.date = QStringLiteral("-");
    info.time = QStringLiteral("-");
    return info;
}

void FinishAndSave(COpenHlpTransaction& transaction, const QString& fileId)
{
    transaction.End();
    CommitStoreFile(fileId);
}

bool IsDecimalDigits(QStringView text)
{
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

// The next candidate for a free name: a number in brackets at the end counts up, anything else
// gets " (1)". Only a blank before the bracket is dropped with the old number.
QString NextNameCandidate(const QString& name)
{
    const qsizetype open = name.lastIndexOf(u'(');
    const qsizetype close = name.lastIndexOf(u')');
    if (open < close) {
        const QStringView digits = QStringView(name).mid(open + 1, close - open - 1);
        if (IsDecimalDigits(digits)) {
            QStringView stem = QStringView(name).left(std::max<qsizetype>(open, 0));
            if (stem.endsWith(u' '))
                stem.chop(1);
            // Unsigned, so that even the largest number counts on without overflow.
            const qulonglong number = digits.isEmpty() ? 1 : digits.toULongLong() + 1;
            return QStringLiteral("%1 (%2)").arg(stem.toString(), QString::number(number));
        }
    }
    return QStringLiteral("%1 (1)").arg(name);
}

bool IsMeasurementFilePath(const QString& path)
{
    return path.endsWith(QLatin1String(".vey"), Qt::CaseInsensitive)
        || path.endsWith(QLatin1String(".zemi"), Qt::CaseInsensitive);
}

} // namespace

void CZEMIOpenHlpManager::OnCloseFile(IZEMIDataItem* item)
{
    const auto* fileId = static_cast<const QString*>(item->GetData());
    if (fileId == nullptr)
        return;
    tagFILE_DATA file;
    file.fileId = *fileId;
    ZEMISendMessage(message::kDataCloseFile, &file);
}

void CZEMIOpenHlpManager::OnSaveRenamedSweep(IZEMIDataItem* item)
{
    const auto* rename = static_cast<const tagRENAMESWEEP_DATA*>(item->GetData());
    if (rename == nullptr)
        return;
    COpenHlpTransaction transaction(rename->fileId);
    if (!LocateSweep(transaction, rename->sweepId, rename->oldName))
        return;
    tagSWEEPINFO_DATA info = KeepingDateAndTime();
    info.name = rename->newName;
    SetSweepInfo(transaction, info);
    FinishAndSave(transaction, rename->fileId);
}

void CZEMIOpenHlpManager::OnSaveSweepColor(IZEMIDataItem* item)
{
    const auto* color = static_cast<const tagSWEEPCOLOR_DATA*>(item->GetData());
    if (color == nullptr)
        return;
    const QString fileId = FileOfSweep(color->sweepId);
    COpenHlpTransaction transaction(fileId);
    if (!LocateSweep(transaction, color->sweepId, SweepName(color->sweepId)))
        return;
    tagSWEEPINFO_DATA info = KeepingDateAndTime();
    info.color = color->color;
    info.writeColor = true;
    SetSweepInfo(transaction, info);
    FinishAndSave(transaction, fileId);
}

void CZEMIOpenHlpManager::OnSaveSweepWidth(IZEMIDataItem* item)
{
    const auto* width = static_cast<const tagSWEEPWIDTH_DATA*>(item->GetData());
    if (width == nullptr)
        return;
    const QString fileId = FileOfSweep(width->sweepId);
    COpenHlpTransaction transaction(fileId);
    if (!LocateSweep(transaction, width->sweepId, SweepName(width->sweepId)))
        return;
    tagSWEEPINFO_DATA info = KeepingDateAndTime();
    info.width = width->width;
    info.writeWidth = true;
    SetSweepInfo(transaction, info);
    FinishAndSave(transaction, fileId);
}

void CZEMIOpenHlpManager::OnSaveRemovedSweep(IZEMIDataItem* item)
{
    const auto* sweepKey = static_cast<const QString*>(item->GetData());
    if (sweepKey == nullptr)
        return;
    const QString fileId = FileOfSweep(*sweepKey);
    COpenHlpTransaction transaction(fileId);
    tagSWEEPIDENT_DATA sweep;
    sweep.ident = *sweepKey;
    sweep.name = SweepName(*sweepKey);
    if (!transaction.FindSweep(sweep))
        return;
    ZEMISendMessage(message::kDataZemiRemoveSweep, &sweep);
    FinishAndSave(transaction, fileId);
}

void CZEMIOpenHlpManager::OnSaveNewSweep(IZEMIDataItem* item)
{
    const auto* sweepKey = static_cast<const QString*>(item->GetData());
    if (sweepKey == nullptr)
        return;
    const QString fileId = FileOfSweep(*sweepKey);
    COpenHlpTransaction transaction(fileId);

    // A new sweep always joins the first test record, made first when the file has none.
    tagRECORD_DATA record;
    record.transaction = transaction.Id();
    ZEMISendMessage(message::kDataZemiGetFirstRecord, &record);
    if (!record.found)
        ZEMISendMessage(message::kDataZemiAddRecord, &record);
    tagSWEEPIDENT_DATA sweep;
    sweep.transaction = transaction.Id();
    sweep.ident = *sweepKey;
    sweep.name = SweepName(*sweepKey);
    ZEMISendMessage(message::kDataZemiAddSweep, &sweep);

    tagSWEEPCOLOR_DATA color;
    color.sweepId = *sweepKey;
    ZEMISendMessage(message::kGraphGetSweepColor, &color);
    // Empty date and time stamp the sweep with the current moment.
    tagSWEEPINFO_DATA info;
    info.color = color.color;
    info.writeColor = true;
    SetSweepInfo(transaction, info);

    // The legend learns the default properties the store gave the sweep.
    tagSWEEPPROPERTIES_DATA properties;
    properties.transaction = transaction.Id();
    ZEMISendMessage(message::kDataZemiGetSweepProperties, &properties);
    for (qsizetype i = 0; i < std::min(properties.names.size(), properties.values.size()); ++i) {
        tagSWEEPPROPERTY_DATA property;
        property.sweepKey = *sweepKey;
        property.name = properties.names[i];
        property.value = properties.values[i];
        ZEMISendMessage(message::kGraphSetSweepProperty, &property);
    }
    FinishAndSave(transaction, fileId);
}

void CZEMIOpenHlpManager::OnGetUniqueSweepName(IZEMIDataItem* item)
{
    auto* request = static_cast<tagUNIQUENAME_DATA*>(item->GetData());
    if (request == nullptr)
        return;
    COpenHlpTransaction transaction(request->fileId);
    if (!transaction.FirstRecord())
        return;
    QString unique = request->proposedName;
    do {
        unique = NextNameCandidate(unique);
    } while (transaction.HasSweepNamed(unique));
    request->uniqueName = unique;
}

void CZEMIOpenHlpManager::OnCopySweep(IZEMIDataItem* item)
{
    auto* copy = static_cast<tagCOPYSWEEP_DATA*>(item->GetData());
    if (copy == nullptr)
        return;
    tagUNIQUENAME_DATA unique;
    unique.fileId = copy->fileId;
    unique.proposedName = SweepName(copy->sweepId);
    ZEMISendMessage(message::kZemiGetUniqueSweepName, &unique);
    copy->name = unique.uniqueName;

    copy->newSweepId = m_pDataMgrWrapper->AllocateSweep(copy->fileId, copy->name);
    // No sweep from the legend (it holds no such file): there is nothing to save, and the empty
    // key tells the sender that no copy was made.
    if (copy->newSweepId.isEmpty())
        return;
    QString newSweep = copy->newSweepId;
    ZEMISendMessage(message::kZemiSaveNewSweep, &newSweep);

    tagSWEEPBANDS_DATA source;
    source.fileId = copy->fileId;
    source.sweepId = copy->sweepId;
    ZEMISendMessage(message::kZemiGetSweepBands, &source);
    const std::unique_ptr<CSweepBandList> bands(source.bands);
    if (!bands)
        return;
    tagSWEEPBANDS_DATA target;
    target.fileId = copy->fileId;
    target.sweepId = copy->newSweepId;
    target.bands = bands.get();
    ZEMISendMessage(message::kZemiSetSweepBands, &target);
}

void CZEMIOpenHlpManager::OnGetSweepBands(IZEMIDataItem* item)
{
    auto* request = static_cast<tagSWEEPBANDS_DATA*>(item->GetData());
    if (request == nullptr)
        return;
    COpenHlpTransaction transaction(request->fileId);
    if (!LocateSweep(transaction, request->sweepId, SweepName(request->sweepId)))
        return;
    auto bands = std::make_unique<CSweepBandList>();
    bands->name = transaction.Id();
    ZEMISendMessage(message::kDataZemiGetSweepBands, bands.get());
    transaction.End();
    // The sender owns the list from here.
    request->bands = bands.release();
}

void CZEMIOpenHlpManager::OnSetSweepBands(IZEMIDataItem* item)
{
    auto* request = static_cast<tagSWEEPBANDS_DATA*>(item->GetData());
    if (request == nullptr || request->bands == nullptr)
        return;
    COpenHlpTransaction transaction(request->fileId);
    if (!LocateSweep(transaction, request->sweepId, SweepName(request->sweepId)))
        return;
    request->bands->name = transaction.Id();
    ZEMISendMessage(message::kDataZemiSetSweepBands, request->bands);
    FinishAndSave(transaction, request->fileId);
}

void CZEMIOpenHlpManager::OnSetSweepProperties(IZEMIDataItem* item)
{
    const auto* request = static_cast<const tagSAVEPROPERTIES_DATA*>(item->GetData());
    if (request == nullptr)
        return;
    COpenHlpTransaction transaction(request->fileId);
    if (!LocateSweep(transaction, request->sweepId, SweepName(request->sweepId)))
        return;
    tagSWEEPPROPERTIES_DATA properties;
    properties.transaction = transaction.Id();
    properties.names = request->names;
    properties.values = request->values;
    ZEMISendMessage(message::kDataZemiSetSweepProperties, &properties);
    FinishAndSave(transaction, request->fileId);
}

void CZEMIOpenHlpManager::OnGetSweepProperties(IZEMIDataItem*)
{
}

void CZEMIOpenHlpManager::OnGetNameplate(IZEMIDataItem* item)
{
    auto* request = static_cast<tagNAMEPLATETEXT_DATA*>(item->GetData());
    if (request == nullptr)
        return;
    if (!request->fileId.isEmpty()) {
        ReadFileNameplate(*request);
    } else if (IsMeasurementFilePath(request->path)) {
        // A query: the file is only read, so nobody is asked to clear a read-only flag.
        tagFILE_DATA file;
        file.path = request->path;
        ZEMISendMessage(message::kDataOpenFile, &file);
        if (!file.ok)
            return;
        request->fileId = file.fileId;
        ReadFileNameplate(*request);
        ZEMISendMessage(message::kDataCloseFile, &file);
        request->fileId.clear();
    } else if (request->path.endsWith(QLatin1String(".txt"), Qt::CaseInsensitive)) {
        ReadOldNameplate(*request);
    }
}
