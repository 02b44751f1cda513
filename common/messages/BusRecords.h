#pragma once

#include <QtCore/QPointer>
#include <QtCore/QString>
#include <QtWidgets/QWidget>

class IBaseTab;

// Payloads of the bus's own error reply and of the main window's questions.

// Payload of an error reply (kind 2): the refused message and a code.
struct tagERROR_DATA
{
    QString name;
    int code = 0;
};

// "ZEMI_GetSubDlgItem": the main window fills in its child control with the id.
struct tagSUBDLGITEM_DATA
{
    int controlId = 0;
    QWidget* window = nullptr;
};

// "ZEMI_GetCustomTab": the main window writes its active view tab (common/ui/ViewTabInterface.h);
// the first field is not read.
struct tagGETCUSTOMTAB_DATA
{
    int unused = 0;
    IBaseTab* tab = nullptr;
};

// "ZEMI_EditNameplate": the main window shows the nameplate editor for the open file, owned by the
// window given (the main window itself when that is gone), and writes the edited entries to the
// file. Read-only shows the entries without letting them change.
struct tagEDITNAMEPLATE_DATA
{
    QString fileId;
    QPointer<QWidget> owner;
    bool readOnly = false;
};
