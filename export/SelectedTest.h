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
    // With the information: the test's name as the legend shows it, every "$(property)" filled in
    // (the stored name when the legend does not know the sweep).
    QString shownName;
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
// information (with the system data and the legend's "GRAPH_GetTranslatedSweepName"),
// properties, nameplate, then the step, then "DATA_EndTransaction". A transaction that was begun
// is ended on every path.
SelectedTest ReadSelectedTest(const SelectedTestRequest& request);

// The sweep's name as the legend shows it, through the legend's own filling of its "$(property)"
// references; empty when the legend holds no such sweep.
QString ShownSweepName(const QString& sweepId);

// Tells the user why the selected test cannot be exported to the path, after the transaction
// ended: no file or no test selected gives "Select a test to export"; a test the legend shows
// that has no record in a file of the store (an imported test, a file the store does not hold)
// is refused with that reason, the target named (ReportExportFailure). Nothing for a complete
// read or one the step refused (the user backed out).
void ReportSelectedTestStop(const SelectedTest& test, const QString& path);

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

// The default name of an export of the selected test, with the test's name as the legend shows
// it; empty when no test is selected or it cannot be read.
QString DefaultExportFileName();
