/*
 * Writes each sweep of the selected file's first test to a numbered CSV text file in the "[FRA
 * Data v3.0]" layout. WriteFraDataFiles opens a data transaction, lets ReadFraDataTest gather
 * sweeps and nameplate over the message bus, then builds and writes one file per sweep.
 * FraDataFileBytes does the formatting and sends no messages itself, so its output depends on its
 * arguments alone. The transaction must stay open while the test is read, because the read
 * requests identify their data by its id.
 */
#include "export/FraDataFiles.h"

#include "export/SelectedTest.h"

#include "common/bus/ZEMISend.h"
#include "common/messages/DataFileRecords.h"
#include "common/messages/DataMessages.h"
#include "common/messages/LegendCtrlMessages.h"
#include "common/text/ZEMINumbers.h"
#include "platform/Files.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <vector>

namespace {

// The sweeps of the test as the store walks them: each one's name and points.
struct FraDataSweep
{
    // Kept beside the points because points.name carries the transaction id for the data request,
    // not the sweep's name.
    QString name;
    CSweepDataList points;
};

// The C "%.3f" text, independent of the process's locale.
QString FraDataNumber(double value)
{
    // Room for the longest double: a sign, 309 digits, the point and three decimals make 314
    // characters. to_chars adds no terminator, so the length comes from result.ptr.
    char text[330];
    const auto result = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, 3);
    return QString::fromLatin1(text, result.ptr - text);
}

// The nameplate entry's text; a date-time entry laid out after its stored pattern.
QString FraDataNameplateText(const CNameplateList& nameplate, const QString& name)
{
    // A missing entry gives an empty text, so its label still appears in the file with nothing
    // behind the comma.
    const tagNAMEPLATEITEM_DATA* found = LastNameplateEntry(nameplate, name);
    if (found == nullptr)
        return QString();
    if (found->type == tagNAMEPLATEITEM_DATA::DateTime)
        return NameplateDateTimeText(*found);
    return found->value;
}

// The file's own name behind its last separator, without brackets: the nameplate block's title.
QString FraDataBlockName(const QString& fileName)
{
    // Without a separator both searches give -1 and the whole name is kept. "C:/out/T[1]_2.csv"
    // gives "T1_2.csv"; brackets go because the title itself stands between brackets.
    const qsizetype separator = std::max(fileName.lastIndexOf(u'/'), fileName.lastIndexOf(u'\\'));
    QString name = fileName.mid(separator + 1);
    name.removeIf([](QChar c) { return c == u'[' || c == u']'; });
    return name;
}

// Reads the sweeps and the nameplate of the transaction's first test; false without a test.
bool ReadFraDataTest(const QString& transaction, std::vector<FraDataSweep>& sweeps, CNameplateList& nameplate)
{
    tagRECORD_DATA record;
    record.transaction = transaction;
    ZEMISendMessage(message::kDataZemiGetFirstRecord, &record);
    if (!record.found)
        return false;
    tagSWEEPIDENT_DATA cursor;
    cursor.transaction = transaction;
    // The data and info requests below carry the transaction but no sweep, so both must be sent
    // before the cursor moves on.
    for (ZEMISendMessage(message::kDataZemiGetFirstSweep, &cursor); cursor.found;
         ZEMISendMessage(message::kDataZemiGetNextSweep, &cursor)) {
        FraDataSweep sweep;
        sweep.points.name = transaction;
        ZEMISendMessage(message::kDataZemiGetSweepData, &sweep.points);
        tagSWEEPINFO_DATA info;
        info.transaction = transaction;
        ZEMISendMessage(message::kDataZemiGetSweepInfo, &info);
        sweep.name = info.name;
        sweeps.push_back(std::move(sweep));
    }
    tagNAMEPLATELIST_DATA plate;
    plate.transaction = transaction;
    plate.list.name = transaction;
    ZEMISendMessage(message::kDataGetAllNameplateData, &plate);
    nameplate = std::move(plate.list);
    return true;
}

} // namespace

// The order matters: commas become dots first, and the later pass removes dots too, so "H1,X1
// [open]" ends as "H1X1 open". Blanks and hyphens stay. A name with nothing left becomes "Sweep3"
// for sweep number 3.
QString CleanFraDataSweepName(const QString& name, int sweepNumber)
{
    QString cleaned = name;
    cleaned.replace(u',', u'.');
    cleaned.removeIf([](QChar c) { return c == u'(' || c == u')' || c == u'[' || c == u']'; });
    cleaned.replace(u'$', u'S');
    static constexpr char16_t kRemoved[] = u"<>*.?:&\"!#^\u00A4%\u00A7\u00BD|/=;'";
    cleaned.removeIf([](QChar c) { return QStringView(kRemoved).contains(c); });
    if (cleaned.isEmpty())
        cleaned = QStringLiteral("Sweep%1").arg(sweepNumber);
    return cleaned;
}

QByteArray FraDataFileBytes(const QString& fileName, const QString& sweepName, int sweepNumber,
                            const CSweepDataList& points, const CNameplateList& nameplate)
{
    const QString title = CleanFraDataSweepName(sweepName, sweepNumber);
    QString text = QStringLiteral("[FRA Data v3.0],,,\ntemp,NaN,RH,NaN\n");
    text += QStringLiteral("%1 freq,%1 RMS,%1 Peaks,%1 Phase\n").arg(title);
    for (const tagSWEEPDATA_DATA& point : points) {
        // A values[2] of 0.1 gives -20.000 in the RMS column and -28.280 in Peaks; a zero gives
        // minus infinity, written as "-inf".
        const double decibels = 20.0 * std::log10(point.values[2]);
        text += FraDataNumber(point.frequency) + u',' + FraDataNumber(decibels) + u',' + FraDataNumber(decibels * 1.414)
              + u',' + FraDataNumber(RadToDeg(point.values[5])) + u'\n';
    }
    text += QStringLiteral(",,,\n\n");

    const auto entry = [&nameplate](const char* key) {
        return FraDataNameplateText(nameplate, QString::fromLatin1(key));
    };
    text += QStringLiteral("[nameplate %1]\n").arg(FraDataBlockName(fileName));
    text += QStringLiteral("Company,") + entry("Company") + u'\n';
    text += QStringLiteral("Location,") + entry("Location") + u'\n';
    // Labels without a value are written all the same, which keeps the block's lines and their
    // order constant.
    text += QStringLiteral("Division,\nCompany ID,\n");
    text += QStringLiteral("Serial Number,") + entry("SerialNumber") + u'\n';
    text += QStringLiteral("Test Date,") + entry("TestDate") + u'\n';
    text += QStringLiteral("Test Time,\n");
    text += QStringLiteral("Tested By,") + entry("Tester") + u'\n';
    text += QStringLiteral("Reason,") + entry("Reason") + u'\n';
    text += QStringLiteral("Manufacturer,") + entry("Manufacturer") + u'\n';
    text += QStringLiteral("Year,") + entry("Year") + u'\n';
    text += QStringLiteral("Winding Config,\nImpedance,\n# of Windings,\n# of Phases,\nkV Primary,\nkV Secondary,\n"
                           "kV Tertiary,\nPower Primary,\nPower Secondary,\nPower Tertiary,\nPower Units,\nDETC,\nLTC,\n");
    text += QStringLiteral("Notes,") + entry("Notes") + QStringLiteral("\n\n");
    text += QStringLiteral("[nameplate end]");
    // Text mode: every line feed is written as CR LF.
    text.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
    // One byte per character: text outside Latin-1 does not survive the conversion.
    return text.toLatin1();
}

bool WriteFraDataFiles(const QString& basePath)
{
    QString fileId;
    ZEMISendMessage(message::kGraphGetSelectedFile, &fileId);
    if (fileId.isEmpty())
        return false;
    tagTRANSACTION_DATA transaction;
    transaction.fileId = fileId;
    ZEMISendMessage(message::kDataBeginTransaction, &transaction);
    // Kept apart: the end empties the text it is given.
    const QString transactionId = transaction.transaction;

    std::vector<FraDataSweep> sweeps;
    CNameplateList nameplate;
    bool written = ReadFraDataTest(transactionId, sweeps, nameplate);
    // Numbers start at 1: base "out/T" gives "out/T_1.csv", then "out/T_2.csv". The first failed
    // write ends the loop and makes the result false, while files already written remain. A test
    // without sweeps writes nothing and still returns true.
    for (size_t i = 0; written && i < sweeps.size(); ++i) {
        const int number = int(i) + 1;
        const QString fileName = basePath + u'_' + QString::number(number) + QStringLiteral(".csv");
        written = platform::writeWholeFile(fileName, FraDataFileBytes(fileName, sweeps[i].name, number,
                                                                      sweeps[i].points, nameplate));
    }
    // Reached after a failed read or write as well, so a transaction once begun is always ended.
    ZEMISendMessage(message::kDataEndTransaction, &transaction);
    return written;
}
