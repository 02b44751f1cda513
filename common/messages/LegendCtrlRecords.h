#pragma once

#include "common/messages/GraphRecords.h"

#include <QtCore/QString>
#include <QtCore/QStringList>

#include <array>
#include <functional>
#include <vector>

class CKCurve;
class QObject;

// Payloads of the legend control's messages that the other record headers do not hold. Texts
// marked "out" are filled by the legend; an unknown id leaves them as they were.

// One point handed to the models window's calculation function.
struct tagCALCPOINT_DATA
{
    // True for a point of the running measurement.
    bool live = false;
    // The sweep's real id, never the measuring placeholder.
    QString sweepId;
    int reserved = 0;
    float factor = 1.0f;
    float frequency = 0;
    // Three magnitudes, then three phases, as they arrived.
    std::array<float, 6> values{};
};

// The models window's calculation function. It may be called from a recalculation worker and
// from the main thread at the same time.
using ZEMI_CALC_FUNC = std::function<bool(const tagCALCPOINT_DATA&)>;

// "GRAPH_AnnounceCalcFunc": the models window names its calculation function.
struct tagCALCFUNC_DATA
{
    ZEMI_CALC_FUNC function;
};

// One point handed out by "GRAPH_AcquireRawData"; the receiver owns the copy.
struct tagRAWPOINT_DATA
{
    float frequency = 0;
    std::vector<float> values;

    int valueCount() const { return static_cast<int>(values.size()); }
};

// "GRAPH_AcquireRawData": the sweep's stored points (empty id: the selected sweep), in stored
// order, or ascending in frequency when asked and stored descending.
struct tagRAWVALUES_DATA
{
    QString sweepId;
    int count = 0;                        // out
    std::vector<tagRAWPOINT_DATA> points; // out
    bool ascending = false;
};

// A sweep or file id with a text: "ZEMI_RenameFile", "GRAPH_GetSweepName" (name out),
// "GRAPH_TranslateFileId" (text out), "GRAPH_SweepColor" (colour text, out for the query).
struct tagIDTEXT_DATA
{
    QString id;
    QString text;
};

// A sweep or file id with a flag: "GRAPH_SetSweepVisible", "GRAPH_GetSweepVisible" (out),
// "GRAPH_GetReadOnly" (out), "GRAPH_GetShowInactives" (out), "GRAPH_SetShowInactives".
struct tagIDFLAG_DATA
{
    QString id;
    bool flag = false;
};

// A file or sweep id with a list out: "GRAPH_GetSweepIdList", "GRAPH_GetFileSweepList".
struct tagIDLIST_DATA
{
    QString id;
    QStringList list; // out
};

// "GRAPH_GetSweepProperty": value out.
struct tagGETSWEEPPROPERTY_DATA
{
    QString sweepId;
    QString name;
    QString value; // out
};

// "GRAPH_GetSweepProperties" (both lists out) and "GRAPH_SetSweepProperties".
struct tagSWEEPPROPERTYLISTS_DATA
{
    QString sweepId;
    QStringList names;
    QStringList values;
};

