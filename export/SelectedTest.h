#pragma once

#include "common/messages/DataFileRecords.h"
#include "common/messages/MeasurementRecords.h"

#include <QtCore/QString>
#include <QtCore/QStringList>

#include <functional>

// The test selected in the legend as the file store holds it: the selected file's first test
// record and its selected sweep, read in one transaction. Every writer reads it through
// ReadSelectedTest, so the order of the messages and the ending of the transaction are written
// once.

enum class SelectedTestStop
{
    NoFile,        // the legend has no selected file; nothing was sent to the store
    NoRecord,      // the store knows no test record of the file (or not the file)
    NoSweep,       // the legend has no selected sweep
    SweepNotFound, // the selected sweep is not in the test record
    Refused,       // the step run while the transaction was open answered false
    Complete
};

struct SelectedTest
{
    SelectedTestStop stop = SelectedTestStop::NoFile;
    QString fileId;
    QString sweepId;
    // Filled by the store while the transaction is open.
    CSweepDataList points;
    tagSWEEPINFO_DATA info;
    tagSWEEPPROPERTIES_DATA properties;
    tagNAMEPLATELIST_DATA nameplate;
};

struct SelectedTestRequest
{
    bool points = false;
    bool info = false;
    bool properties = false;
    bool nameplate = false;
    // Runs after the reads, before the transaction ends (a dialog over what was read keeps the
    // test's file bound while it is open); false stops with Refused.
    std::function<bool(SelectedTest& test)> whileOpen;
};

// Sends "GRAPH_GetSelectedFile", "DATA_BeginTransaction", "DATA_ZEMIGetFirstRecord",
// "GRAPH_GetSelectedSweep", "DATA_ZEMIFindSweep", then the requested reads in the order points,
// information (with the system data), properties, nameplate, then the step, then
// "DATA_EndTransaction". A transaction that was begun is ended on every path.
SelectedTest ReadSelectedTest(const SelectedTestRequest& request);

// The last nameplate entry of exactly that name; null when there is none.
const tagNAMEPLATEITEM_DATA* LastNameplateEntry(const CNameplateList& nameplate, const QString& name);
// The value of the last nameplate entry of exactly that name; empty when there is none.
QString NameplateValue(const CNameplateList& nameplate, const QString& name);
// A date-time entry's moment laid out after the entry's stored pattern.
QString NameplateDateTimeText(const tagNAMEPLATEITEM_DATA& entry);

// "Location_Object_sweep_date_time" with ":" of the time read as "." and every character that a
// file name on the system the files travel to cannot hold (< > : " / \ | ? *) removed, so that
// the name never names another folder.
QString BuildExportFileName(const QString& location, const QString& object, const QString& sweepName,
                            const QString& date, const QString& time);

// The default name of an export of the selected test; empty when no test is selected or it
// cannot be read.
QString DefaultExportFileName();
