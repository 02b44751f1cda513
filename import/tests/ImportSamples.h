#pragma once

// Small samples of what importers read and offer, shared by the tests and the writer of the fuzz
// programs' seed inputs.

#include "import/ImportHandOver.h"

#include <QtCore/QStringList>

// A nameplate with a date, maker, serial number, two rated voltages and a tester.
inline tagIMPORTNAMEPLATE_DATA SampleImportNameplate()
{
    tagIMPORTNAMEPLATE_DATA nameplate;
    nameplate.identifier = QStringLiteral("T1");
    nameplate.date = QStringLiteral("2024-05-06");
    nameplate.manufacturer = QStringLiteral("Maker");
    nameplate.serialNumber = QStringLiteral("SN 1");
    nameplate.kV = QStringLiteral("110/10.5");
    nameplate.testedBy = QStringLiteral("Tester");
    return nameplate;
}

// The open dialog's entries of an importer of two formats, one of them with two patterns.
inline QStringList SampleImportEntriesOfA()
{
    return {QStringLiteral("A (*.a)|*.a|"), QStringLiteral("A2 (*.b, *.bb)|*.b;*.bb|")};
}

inline QStringList SampleImportEntriesOfC()
{
    return {QStringLiteral("C (*.c)|*.c|")};
}
