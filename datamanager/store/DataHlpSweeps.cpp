// Sweeps of the file store: creation, lookup, order and removal, under the transaction's test
// record.
#include "datamanager/store/ZEMIDataHlpManager.h"

#include "datamanager/store/DataHlpNodes.h"

#include "common/settings/PropertyDeclarations.h"
#include "common/text/ZEMIGuid.h"

using namespace ZemiXML;
using datahlp::payload;
using datahlp::resetPayload;

namespace {

const QString kSweepName = QStringLiteral("Sweep");
const QString kIdentName = QStringLiteral("Ident");
const QString kNameName = QStringLiteral("Name");

// Together with nextSweep this walks the sweeps of a record in document order and passes over its
// other children, such as "Date" and "Time".
XmlNode firstSweep(const XmlNode& record)
{
    return GetFirstChild(record, kSweepName);
}

XmlNode nextSweep(const XmlNode& sweep)
{
    return GetNextSibling(sweep, kSweepName);
}

// The file's declarations with the default flag: a new sweep gets one property of each.
void appendDefaultProperties(const XmlNode& document, const XmlNode& sweep)
{
    const XmlNode declare = GetFirstChild(GetFirstChild(document, datahlp::kRootName), QStringLiteral("Declare"));
    if (!declare)
        return;
    QList<tagDECLARATION_DATA> declarations;
    ZEMIExtractPropertiesDeclarationsMS(declarations, declare);
    // A file that declares nothing gives the sweep no "Properties" element. If there are
    // declarations but none is a default, the element is made and stays empty.
    if (declarations.isEmpty())
        return;
    const XmlNode properties = AppendChild(sweep, QStringLiteral("Properties"));
    for (const tagDECLARATION_DATA& declaration : declarations) {
        if (!declaration.isDefault)
            continue;
        const XmlNode property = AppendChild(properties, QStringLiteral("Property"));
        AppendAttribute(property, QStringLiteral("name"), declaration.name);
        // The first item of the declaration serves as the starting value. Without items the
        // property has only its name.
        if (!declaration.items.IsEmpty())
            SetChildText(property, declaration.items.GetHead());
    }
}

} // namespace

// Compares the ident exactly and answers the first match in document order, or a null node. It
// neither reads nor moves the current sweep, so it can serve to find both the sweep to move and
// its anchor.
XmlNode CZEMIDataHlpManager::LocateSweep(const XmlNode& record, const QString& ident) const
{
    // A sweep without "Ident" cannot be the one asked for; the search goes on past it, and a
    // move creates nothing.
    for (XmlNode sweep = firstSweep(record); sweep; sweep = nextSweep(sweep)) {
        const XmlNode sweepIdent = GetFirstChild(sweep, kIdentName);
        if (sweepIdent && GetChildText(sweepIdent) == ident)
            return sweep;
    }
    return {};
}

// Common end of every successful lookup and of OnAddSweep. The sweep becomes current, so later
// calls for its info, points or custom data act on it. Callers have reset the found flag
// beforehand, and this is where it turns true. The ident passed in may be the record's own, in
// which case the assignment changes nothing.
void CZEMIDataHlpManager::AnswerSweepFound(tagSWEEPIDENT_DATA& data, const XmlNode& sweep, const QString& ident)
{
    SetSweepCursor(data.transaction, sweep);
    data.ident = ident;
    data.found = true;
}

void CZEMIDataHlpManager::OnAddSweep(IZEMIDataItem* item)
{
    auto* data = resetPayload(item, &tagSWEEPIDENT_DATA::found);
    if (data == nullptr)
        return;
    // A sweep can only be made inside a current record; without one the call ends with found still
    // false.
    const XmlNode record = RecordCursor(data->transaction);
    if (!record)
        return;
    const XmlNode sweep = AppendChild(record, kSweepName);
    // Both elements are made even when the name is empty, because OnFindSweep skips a sweep that
    // has no "Name" element.
    const XmlNode name = AppendChild(sweep, kNameName);
    const XmlNode ident = AppendChild(sweep, kIdentName);
    // An ident given by the sender is used as it is. A generated one goes back to the sender in
    // the same field.
    if (data->ident.isEmpty())
        data->ident = ZEMIGenerateGUID();
    SetChildText(name, data->name);
    SetChildText(ident, data->ident);
    appendDefaultProperties(TransactionDocument(data->transaction), sweep);
    AnswerSweepFound(*data, sweep, data->ident);
}

// Looks for a sweep by ident within the current record. When nothing matches, the sweep that was
// current before stays current.
void CZEMIDataHlpManager::OnFindSweep(IZEMIDataItem* item)
{
    auto* data = resetPayload(item, &tagSWEEPIDENT_DATA::found);
    if (data == nullptr)
        return;
    const XmlNode record = RecordCursor(data->transaction);
    for (XmlNode sweep = firstSweep(record); sweep; sweep = nextSweep(sweep)) {
        const XmlNode name = GetFirstChild(sweep, kNameName);
        if (!name)
            continue;
        // Gives an id to each sweep without "Ident" that the search passes, not only to the one it
        // is looking for. Even a search that fails can therefore change the document.
        const QString ident = datahlp::ensureIdent(sweep);
        // No sender finds by an empty ident; then the name must match as well.
        if (ident != data->ident || (data->ident.isEmpty() && GetChildText(name) != data->name))
            continue;
        AnswerSweepFound(*data, sweep, ident);
        return;
    }
}

// Answers the first sweep with exactly this name; later ones of the same name are reached by ident
// or by walking on with OnGetNextSweep.
void CZEMIDataHlpManager::OnFindSweepName(IZEMIDataItem* item)
{
    auto* data = resetPayload(item, &tagSWEEPIDENT_DATA::found);
    if (data == nullptr)
        return;
    const XmlNode record = RecordCursor(data->transaction);
    for (XmlNode sweep = firstSweep(record); sweep; sweep = nextSweep(sweep)) {
        const XmlNode name = GetFirstChild(sweep, kNameName);
        if (name && GetChildText(name) == data->name) {
            // A lookup by name reads no ident: the sender's stays.
            AnswerSweepFound(*data, sweep, data->ident);
            return;
        }
    }
}

// Starts a walk over the sweeps of the current record. A sweep without an ident gets one on the
// way, so the sender can come back to it with OnFindSweep if it has a name.
void CZEMIDataHlpManager::OnGetFirstSweep(IZEMIDataItem* item)
{
    auto* data = resetPayload(item, &tagSWEEPIDENT_DATA::found);
    if (data == nullptr)
        return;
    if (const XmlNode sweep = firstSweep(RecordCursor(data->transaction)))
        AnswerSweepFound(*data, sweep, datahlp::ensureIdent(sweep));
}

// Goes on from the current sweep, not from a position of its own. A find or add between two calls
// moves the walk along: after OnFindSweep, the answer is the sweep behind the one found.
void CZEMIDataHlpManager::OnGetNextSweep(IZEMIDataItem* item)
{
    auto* data = resetPayload(item, &tagSWEEPIDENT_DATA::found);
    if (data == nullptr)
        return;
    const XmlNode previous = SweepCursor(data->transaction);
    if (!previous)
        return;
    // A walk past the last sweep leaves the transaction without a current sweep.
    const XmlNode sweep = nextSweep(previous);
    // The cursor has to be cleared at the end, or a repeated call would find the last sweep
    // current and calls for sweep data would still act on it.
    if (sweep)
        AnswerSweepFound(*data, sweep, datahlp::ensureIdent(sweep));
    else
        SetSweepCursor(data->transaction, {});
}

// Shared by the four move handlers, which differ only in the target place. The sweep is named by
// ident and looked up in the current record, so it need not be the current sweep. The sender gets
// no outcome; an unknown ident leaves the order as it was.
void CZEMIDataHlpManager::MoveSweep(IZEMIDataItem* item, SweepMove move)
{
    const auto* data = payload<tagSWEEPMOVE_DATA>(item);
    if (data == nullptr)
        return;
    const XmlNode record = RecordCursor(data->transaction);
    const XmlNode sweep = LocateSweep(record, data->sweepIdent);
    if (!sweep)
        return;
    switch (move) {
    case SweepMove::Head:
        MoveChildHead(record, sweep);
        return;
    case SweepMove::Tail:
        MoveChildTail(record, sweep);
        return;
    case SweepMove::After:
    case SweepMove::Before:
        // The anchor is looked up in the same record, so a sweep cannot be moved next to one of
        // another record. If the anchor is not found, nothing moves.
        if (const XmlNode anchor = LocateSweep(record, data->anchorIdent)) {
            if (move == SweepMove::After)
                MoveChildAfter(record, anchor, sweep);
            else
                MoveChildBefore(record, anchor, sweep);
        }
        return;
    }
}

void CZEMIDataHlpManager::OnMoveAfterSweep(IZEMIDataItem* item)
{
    MoveSweep(item, SweepMove::After);
}

void CZEMIDataHlpManager::OnMoveBeforeSweep(IZEMIDataItem* item)
{
    MoveSweep(item, SweepMove::Before);
}

void CZEMIDataHlpManager::OnMoveHeadSweep(IZEMIDataItem* item)
{
    MoveSweep(item, SweepMove::Head);
}

void CZEMIDataHlpManager::OnMoveTailSweep(IZEMIDataItem* item)
{
    MoveSweep(item, SweepMove::Tail);
}

// Removes the transaction's current sweep; the sender names no ident. Afterwards the transaction
// has no current sweep, so OnGetNextSweep finds nothing until another sweep has been made current.
void CZEMIDataHlpManager::OnRemoveSweep(IZEMIDataItem* item)
{
    // The record that starts with the transaction id.
    const auto* transaction = payload<QString>(item);
    if (transaction == nullptr)
        return;
    const XmlNode sweep = SweepCursor(*transaction);
    if (!sweep)
        return;
    // Other transactions may hold the sweep too.
    ForgetCursorsWithin(sweep);
    // Comes last because removal frees the node: a cursor still pointing at it would be left
    // dangling. The local handle stays usable up to here, although the cursor it was copied from
    // has already been cleared.
    sweep.node().parent().remove_child(sweep.node());
}
