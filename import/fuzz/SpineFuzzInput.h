#pragma once

// The layout of an input of the import spine's fuzz program, shared by the program and by the
// writer of its seed inputs: sections separated by a line "@@": separators (first line) and a
// text to split; the 25 nameplate fields, one per line, in the order below; the open dialog's
// entries of one importer, one per line; points as "frequency,dB,degrees" lines; an XML document.

#include "import/ImportHandOver.h"

#include <QtCore/QByteArray>
#include <QtCore/QList>
#include <QtCore/QStringList>

#include <array>

inline constexpr char kSpineSectionSeparator[] = "\n@@\n";

inline constexpr std::array<QString tagIMPORTNAMEPLATE_DATA::*, 25> kSpineNameplateFields{
    &tagIMPORTNAMEPLATE_DATA::identifier,        &tagIMPORTNAMEPLATE_DATA::date,
    &tagIMPORTNAMEPLATE_DATA::time,              &tagIMPORTNAMEPLATE_DATA::manufacturer,
    &tagIMPORTNAMEPLATE_DATA::serialNumber,      &tagIMPORTNAMEPLATE_DATA::testInstrument,
    &tagIMPORTNAMEPLATE_DATA::ltcPosition,       &tagIMPORTNAMEPLATE_DATA::comments,
    &tagIMPORTNAMEPLATE_DATA::company,           &tagIMPORTNAMEPLATE_DATA::designation,
    &tagIMPORTNAMEPLATE_DATA::substation,        &tagIMPORTNAMEPLATE_DATA::year,
    &tagIMPORTNAMEPLATE_DATA::vectorGroup,       &tagIMPORTNAMEPLATE_DATA::kV,
    &tagIMPORTNAMEPLATE_DATA::mva,               &tagIMPORTNAMEPLATE_DATA::impedance,
    &tagIMPORTNAMEPLATE_DATA::type,              &tagIMPORTNAMEPLATE_DATA::cooling,
    &tagIMPORTNAMEPLATE_DATA::detcPosition,      &tagIMPORTNAMEPLATE_DATA::airTemperature,
    &tagIMPORTNAMEPLATE_DATA::relativeHumidity,  &tagIMPORTNAMEPLATE_DATA::weather,
    &tagIMPORTNAMEPLATE_DATA::topOilTemperature, &tagIMPORTNAMEPLATE_DATA::testedBy,
    &tagIMPORTNAMEPLATE_DATA::extra};

// One input of the layout above.
inline QByteArray SpineFuzzInput(const QString& separators, const QString& text,
                                 const tagIMPORTNAMEPLATE_DATA& nameplate, const QStringList& filterEntries,
                                 const QStringList& pointLines, const QByteArray& xml)
{
    QStringList fields;
    for (const auto field : kSpineNameplateFields)
        fields.append(nameplate.*field);
    const QList<QByteArray> sections{(separators + QLatin1Char('\n') + text).toUtf8(),
                                     fields.join(QLatin1Char('\n')).toUtf8(),
                                     filterEntries.join(QLatin1Char('\n')).toUtf8(),
                                     pointLines.join(QLatin1Char('\n')).toUtf8(), xml};
    QByteArray input;
    for (const QByteArray& section : sections) {
        if (!input.isEmpty() || &section != &sections.first())
            input += kSpineSectionSeparator;
        input += section;
    }
    return input;
}
