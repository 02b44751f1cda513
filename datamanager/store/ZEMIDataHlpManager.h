#pragma once

#include "common/messages/DataFileRecords.h"
#include "datamanager/router/ZEMIBaseHelperManager.h"
#include "datamanager/store/DataHlpNodes.h"

#include "platform/xml/ZemiXml.h"

#include <QtCore/QByteArray>
#include <QtCore/QHash>
#include <QtCore/QString>

#include <utility>

// The measurement-file store (helper manager 4): owns every open measurement document and
// answers the DATA_ messages. A file is opened or created under a file id; transactions begun
// on it carry a test-record cursor and a sweep cursor through which the record, sweep, band,
// property, nameplate and declaration handlers reach the document. Nothing reaches the disk but
// through DATA_CommitFile.
class CZEMIDataHlpManager : public CZEMIBaseHelperManager
{
    ZEMI_DECLARE_SUBMAP(CZEMIDataHlpManager)

public:
    CZEMIDataHlpManager();
    ~CZEMIDataHlpManager() override;

private:
    using XmlNode = ZemiXML::XmlNode;
    using XmlDocument = ZemiXML::XmlDocument;

    // Files and transactions.
    void OnCreateFile(IZEMIDataItem* item);
    void OnOpenFile(IZEMIDataItem* item);
    void OnCloseFile(IZEMIDataItem* item);
    void OnCommitFile(IZEMIDataItem* item);
    void OnQueryFile(IZEMIDataItem* item);
    void OnBeginTransaction(IZEMIDataItem* item);
    void OnEndTransaction(IZEMIDataItem* item);
    void OnCloseApplication(IZEMIDataItem* item);
    void OnWorking(IZEMIDataItem* item);

    // Nameplate and declarations.
    void OnGetAllNameplateData(IZEMIDataItem* item);
    void OnSetAllNameplateData(IZEMIDataItem* item);
    void OnGetDeclareData(IZEMIDataItem* item);
    void OnSetDeclareData(IZEMIDataItem* item);

    // Test records and custom data.
    void OnGetFirstRecord(IZEMIDataItem* item);
    void OnGetNextRecord(IZEMIDataItem* item);
    void OnAddRecord(IZEMIDataItem* item);
    void OnGetCustomData(IZEMIDataItem* item);
    void OnSetCustomData(IZEMIDataItem* item);

    // Sweeps: creation, lookup, order and removal.
    void OnGetFirstSweep(IZEMIDataItem* item);
    void OnGetNextSweep(IZEMIDataItem* item);
    void OnFindSweep(IZEMIDataItem* item);
    void OnFindSweepName(IZEMIDataItem* item);
    void OnAddSweep(IZEMIDataItem* item);
    void OnRemoveSweep(IZEMIDataItem* item);
    void OnMoveBeforeSweep(IZEMIDataItem* item);
    void OnMoveAfterSweep(IZEMIDataItem* item);
    void OnMoveHeadSweep(IZEMIDataItem* item);
    void OnMoveTailSweep(IZEMIDataItem* item);

    // Sweep information and points.
    void OnGetSweepInfo(IZEMIDataItem* item);
    void OnSetSweepInfo(IZEMIDataItem* item);
    void OnGetSweepData(IZEMIDataItem* item);
    void OnSetSweepData(IZEMIDataItem* item);
    void OnAddSweepData(IZEMIDataItem* item);
    // Makes the points text the whole content of the sweep's "Data" element.
    void SetPointsText(const XmlNode& data);

    // Sweep bands and properties.
    void OnGetSweepProperties(IZEMIDataItem* item);
    void OnSetSweepProperties(IZEMIDataItem* item);
    void OnGetSweepBands(IZEMIDataItem* item);
    void OnSetSweepBands(IZEMIDataItem* item);

    // Registers a document under a file id, ending the transactions of an earlier document of
    // that id.
    void RegisterFile(const QString& fileId, const QString& path, const XmlDocument& document);
    void EndTransactionsOf(const QString& fileId);
    // Asks whether a file without the owner-write bit is to get it back.
    void OfferWriteEnable(const QString& path) const;
    void DropCursors(const QString& transaction);
    // Drops every cursor on the node or inside it, before it is removed from its document.
    void ForgetCursorsWithin(const XmlNode& node);
    // The commit's save failure, shown to the user.
    void ShowCommitError(const QString& specificText, bool translateCaption) const;

    bool IsTransaction(const QString& transaction) const { return m_transactions.contains(transaction); }
    // The document of an open transaction; null for an unknown one.
    XmlDocument TransactionDocument(const QString& transaction) const;
    // Null when the transaction has none.
    XmlNode RecordCursor(const QString& transaction) const { return m_recordCursors.value(transaction); }
    XmlNode SweepCursor(const QString& transaction) const { return m_sweepCursors.value(transaction); }
    // The item's record and the current sweep of the transaction it names (the member given);
    // the sweep is null when the item carries no record or the transaction has no current
    // sweep, and a handler of the current sweep then does nothing.
    template <class T>
    std::pair<T*, XmlNode> PayloadAndCurrentSweep(IZEMIDataItem* item, QString T::*transaction) const
    {
        T* data = datahlp::payload<T>(item);
        return {data, data != nullptr ? SweepCursor(data->*transaction) : XmlNode()};
    }
    void SetRecordCursor(const QString& transaction, const XmlNode& record);
    void SetSweepCursor(const QString& transaction, const XmlNode& sweep);
    // The answer of a sweep lookup that found the sweep: it becomes the transaction's current
    // sweep, and the record takes the ident and says found.
    void AnswerSweepFound(tagSWEEPIDENT_DATA& data, const XmlNode& sweep, const QString& ident);
    // The sweep, test record or root element that custom data of the transaction belongs to.
    XmlNode CustomDataFocus(const QString& transaction) const;
    // The sweep of a move: the first of the current test record's sweeps whose "Ident" is the
    // ident.
    XmlNode LocateSweep(const XmlNode& record, const QString& ident) const;
    // Moves the sweep that a tagSWEEPMOVE_DATA names within its test record; an anchored move
    // also needs the anchor sweep, an end move ignores it.
    enum class SweepMove { After, Before, Head, Tail };
    void MoveSweep(IZEMIDataItem* item, SweepMove move);

    // File id to path, and to its document (one reference each).
    QHash<QString, QString> m_paths;
    QHash<QString, XmlDocument> m_documents;
    // Transaction id to the id of its file: the transaction keeps no reference to the document,
    // and it ends when the file is closed or its id opened anew.
    QHash<QString, QString> m_transactions;
    QHash<QString, XmlNode> m_recordCursors;
    QHash<QString, XmlNode> m_sweepCursors;
    // Set while DATA_OpenFile runs (its question runs a message loop).
    bool m_busy = false;
    // The points text being written, kept from one sweep to the next for its room.
    QByteArray m_pointsText;
};

extern "C" IZEMIHelperManager* CreateDataHelperManager();
