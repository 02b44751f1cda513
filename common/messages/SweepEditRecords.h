#pragma once

#include "common/messages/MeasurementRecords.h"

#include <QtCore/QString>
#include <QtCore/QStringList>

// Payloads of the messages with which the legend and the dialogs ask for sweep edits to be saved
// and sweeps to be queried. Texts marked "out" are filled by the receiver.

// "ZEMI_CopySweep"
struct tagCOPYSWEEP_DATA
{
    QString fileId;
    QString sweepId;
    QString name;       // out: the copy's name
    QString newSweepId; // out: the copy's key
};

// "ZEMI_GetNameplate": the file id of an open file, or else the path of a file that need not be
// open. The i-th value belongs to the i-th name.
struct tagNAMEPLATETEXT_DATA
{
    QString fileId;
    QString path;
    QStringList names;
    QStringList values;
};

// "ZEMI_GetSweepBands" stores a new list that the sender then owns; "ZEMI_SetSweepBands" reads
// the list given and overwrites its name with the transaction id.
struct tagSWEEPBANDS_DATA
{
    QString fileId;
    QString sweepId;
    CSweepBandList* bands = nullptr;
};

// "ZEMI_GetUniqueSweepName"
struct tagUNIQUENAME_DATA
{
    QString fileId;
    QString proposedName;
    QString uniqueName; // out
};

// "ZEMI_SaveRenamedSweep"
struct tagRENAMESWEEP_DATA
{
    QString fileId;
    QString sweepId;
    QString newName;
    QString oldName;
};

// "ZEMI_SaveSweepColor": the colour as 0x00BBGGRR.
struct tagSWEEPCOLOR_DATA
{
    QString sweepId;
    quint32 color = 0;
};

// "ZEMI_SaveSweepWidth": -1 for none.
struct tagSWEEPWIDTH_DATA
{
    QString sweepId;
    int width = -1;
};

// "ZEMI_SetSweepProperties"
struct tagSAVEPROPERTIES_DATA
{
    QString fileId;
    QString sweepId;
    QStringList names;
    QStringList values;
};
