#pragma once

#include "common/messages/SweepEditRecords.h"

#include <QtCore/QString>

// Payloads of the legend's messages. "GRAPH_SetSweepColor" and "GRAPH_GetSweepColor" carry a
// tagSWEEPCOLOR_DATA (the colour is out for the get), "GRAPH_SetSweepWidth" a tagSWEEPWIDTH_DATA.
// Texts marked "out" are filled by the legend.

// "GRAPH_SetReadOnly": with the key of a file or sweep, sets its state; with an empty key the
// legend answers the current sweep's (else the current file's) state in readOnly.
struct tagSETREADONLY_DATA
{
    QString key;
    bool readOnly = false;
};

// "GRAPH_TranslateSweepId": the name is left as sent when no sweep has the key.
struct tagTRANSLATESWEEPID_DATA
{
    QString sweepKey;
    QString name; // out
};

// "GRAPH_SetSweepProperty"
struct tagSWEEPPROPERTY_DATA
{
    QString sweepKey;
    QString name;
    QString value;
};

// "GRAPH_GetNextColor": the colour as 0x00BBGGRR.
struct tagNEXTCOLOR_DATA
{
    QString text;
    quint32 color = 0; // out
};

// "ZEMI_AllocateSweep": the legend answers the new sweep's key as the reply text.
struct tagALLOCATESWEEP_DATA
{
    QString fileKey;
    QString sweepName;
    int reserved = 0;
    QString reservedText;
};

// "ZEMI_RenameSweep"
struct tagSWEEPNAME_DATA
{
    QString sweepKey;
    QString name;
};
