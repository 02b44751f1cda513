#pragma once

#include <QtCore/QString>

// Payloads of the requests that the data manager's helpers take.

// "ZEMI_OpenFile": the open helper empties the path when the file could not be opened.
struct tagOPENFILE_DATA
{
    // False when the sender shows a wait dialog of its own.
    bool showWaitDialog = false;
    QString path;
};

// "ZEMI_StartMeasure": the measurement file's name and the key of the sweep to measure; the
// recording helper takes it.
struct tagSTARTMEASURE_DATA
{
    QString fileName;
    QString sweepId;
};
