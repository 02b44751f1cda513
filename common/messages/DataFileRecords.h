#pragma once

#include "common/messages/MeasurementRecords.h"

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <type_traits>

// Payloads of the file store's DATA_ messages. A handler fills the result fields (ok, found,
// done, ids) and never answers through the bus; the sender tests them after its send returns.

// Why "DATA_OpenFile" could not read a file.
struct tagFILEREAD_FAILURE
{
    enum Kind
    {
        None,
        // The system refused the read: systemError holds its error number.
        SystemError,
        // Nothing but blanks in the file.
        Empty,
        // No XML, or XML of another kind than a measurement file.
        NotMeasurementFile,
        // XML that stops being readable at line and column; brokenOff when it merely ends there,
        // unfinished (a file cut short).
        Damaged,
    };
    Kind kind = None;
    int systemError = 0;
    int line = 0;
    int column = 0;
    bool brokenOff = false;
};

// "DATA_CreateFile", "DATA_OpenFile", "DATA_CloseFile", "DATA_CommitFile", "DATA_QueryFile".
struct tagFILE_DATA
{
    // The file's path; an optional other target of a commit; the answer of a query.
    QString path;
    // Filled with a new id when empty on create and open.
    QString fileId;
    // Open: make a new empty document instead of reading the file.
    bool create = false;
    bool ok = false;
    // Open: ask the user to clear the read-only attribute of the file.
    bool askWriteEnable = false;
    // Open: why the file could not be read, when ok stays false.
    tagFILEREAD_FAILURE failure;
};

// "DATA_BeginTransaction" fills the transaction id; "DATA_EndTransaction" reads only that
// field, so a sender may pass a pointer to the id text alone.
struct tagTRANSACTION_DATA
{
    QString transaction;
    QString fileId;
};

// "ZEMI_CloseApplication": the store sets busy while it opens a file.
struct tagCLOSEAPP_DATA
{
    bool cancel = false;
    bool busy = false;
};

// "DATA_ZEMIGetFirstRecord", "DATA_ZEMIGetNextRecord", "DATA_ZEMIAddRecord". To the add, a date
// or time of "-" means no element; any other text asks for the current date or time.
struct tagRECORD_DATA
{
    QString transaction;
    QString date;
    QString time;
    bool found = false;
};

// "DATA_ZEMIGetCustomData", "DATA_ZEMISetCustomData": an element named by the key under the
// sweep, the test record or the root, whichever the transaction's cursors put in focus.
struct tagCUSTOM_DATA
{
    QString transaction;
    QString key;
    // Empty to the set: remove the key's entries.
    QString value;
    QString attributeName;
    QString attributeValue;
    bool done = false;
    // Set: remove the key's entries before writing.
    bool replace = false;
};

// "DATA_ZEMIAddSweep", "DATA_ZEMIFindSweep", "DATA_ZEMIFindSweepName", "DATA_ZEMIGetFirstSweep",
// "DATA_ZEMIGetNextSweep" and "DATA_ZEMIRemoveSweep".
struct tagSWEEPIDENT_DATA
{
    QString transaction;
    bool found = false;
    QString ident;
    QString name;
};

// The four sweep moves; the head and tail moves do not read the anchor.
struct tagSWEEPMOVE_DATA
{
    QString transaction;
    QString anchorIdent;
    QString sweepIdent;
};

// "DATA_ZEMIGetSweepInfo", "DATA_ZEMISetSweepInfo". To the set, a date or time of "-" leaves
// the element alone and an empty one stands for the current date or time.
struct tagSWEEPINFO_DATA
{
    QString transaction;
    QString name;
    // Written only.
    QString ident;
    QString date;
    QString time;
    // Red in the low byte, then green, then blue.
    quint32 color = 0;
    bool writeColor = false;
    // -1: no width.
    int width = -1;
    bool writeWidth = false;
    // Carried for the senders; the store neither reads nor writes them.
    QStringList firstList;
    QStringList secondList;
    QString serial;
    QString calibrationDate;
    QString pcSoftware;
    QString systemSoftware;
    QString systemHardware;
    QString systemFpga;
    // Whether the six system fields are read or written at all.
    bool systemInfo = false;
};

// "DATA_ZEMIGetSweepProperties", "DATA_ZEMISetSweepProperties": the i-th value belongs to the
// i-th name.
struct tagSWEEPPROPERTIES_DATA
{
    QString transaction;
    int reserved = 0;
    QStringList names;
    QStringList values;
};

// "DATA_GetDeclareData", "DATA_SetDeclareData".
struct tagDECLARELIST_DATA
{
    QString transaction;
    // Set: the file's declarations are replaced by the list.
    bool replace = false;
    QList<tagDECLARATION_DATA> declarations;
};

// Handlers that read only the transaction id take it from the start of the record.
static_assert(std::is_standard_layout_v<tagTRANSACTION_DATA>);
static_assert(std::is_standard_layout_v<tagSWEEPIDENT_DATA>);
