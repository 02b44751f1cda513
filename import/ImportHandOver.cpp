/*
 * Carries what an importer has read to the rest of the program as messages on the bus. The
 * hand-over functions allocate a file, then a sweep inside it, and use the returned keys to
 * address the later messages, with the repaint last. Points holding an infinity or a NaN are held
 * back before sending. The helpers for splitting text, swapping bytes and converting units serve
 * the readers that prepare the data.
 */
#include "import/ImportHandOver.h"

#include "common/bus/ZEMISend.h"
#include "common/messages/DataFileRecords.h"
#include "common/messages/DataMessages.h"
#include "common/messages/GraphMessages.h"
#include "common/messages/LegendRecords.h"
#include "common/messages/ZemiMessages.h"
#include "common/settings/Gettext.h"
#include "common/settings/MeasDefaults.h"
#include "common/ui/WaitCursor.h"
#include "platform/Prompt.h"

#include <QtCore/QtEndian>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cmath>
#include <cstring>

namespace {

// Three magnitudes followed by three phases, as the shorter SendPoint lays them out.
constexpr int kValuesPerPoint = 6;

// The first three parts of a text joined by "/": empty parts are skipped, parts beyond the third
// dropped, missing ones empty.
std::array<QString, 3> FirstThreeSlashParts(const QString& text)
{
    std::array<QString, 3> parts;
    std::size_t count = 0;
    // "138/13.8" fills two parts and leaves the third empty; "138//13.8" gives the same.
    for (const QString& part : text.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        // Tested before the write, so that a fourth part cannot go past the array.
        if (count == parts.size())
            break;
        parts[count++] = part;
    }
    return parts;
}

// The notes: the comments, and when a test instrument is named, it and the extra items after it.
QString ImportNotes(const tagIMPORTNAMEPLATE_DATA& nameplate)
{
    if (nameplate.testInstrument.isEmpty())
        return nameplate.comments;
    return nameplate.comments + QStringLiteral("\n\n") + ZmTranslate("Test instrument:") + QLatin1Char(' ')
           + nameplate.testInstrument + QStringLiteral("\n\n") + nameplate.extra;
}

// Judged after narrowing, because the points are sent as floats: 1e39 is finite as a double but
// becomes an infinity here.
bool IsFiniteFloat(double value)
{
    return std::isfinite(static_cast<float>(value));
}

// The eight exponent bits of a single-precision number, without sign and fraction.
constexpr std::uint32_t kFloatExponent = 0x7f800000;

// A float is an infinity or a NaN when its exponent bits are all set.
bool IsFiniteBits(std::uint32_t bits)
{
    return (bits & kFloatExponent) != kFloatExponent;
}

bool IsFinitePoint(const tagCURVEPOINT_DATA& point)
{
    bool finite = IsFiniteBits(std::bit_cast<std::uint32_t>(point.frequency));
    for (const float value : point.values)
        finite &= IsFiniteBits(std::bit_cast<std::uint32_t>(value));
    return finite;
}

// Whether every field of every point is finite, read as one run of floats: every point of a
// whole curve passes here, and a run without branches goes at the speed of memory.
bool AllPointsFinite(const std::vector<tagCURVEPOINT_DATA>& points)
{
    // The scan below walks the points as one unbroken run of floats; padding or another member
    // would be read as a number, so the build stops if the layout changes.
    static_assert(sizeof(tagCURVEPOINT_DATA) == (1 + tagCURVEPOINT_DATA::kValueCount) * sizeof(float));
    const auto* bytes = reinterpret_cast<const unsigned char*>(points.data());
    const std::size_t floats = points.size() * (1 + tagCURVEPOINT_DATA::kValueCount);
    // The exponent plus one of its lowest bit reaches the sign bit only when all were set. Taken
    // in blocks of a fixed size, which the compiler turns into vector instructions.
    constexpr std::size_t kBlock = 16;
    // One collector for each place in a block, so that the places do not depend on each other
    // within the inner loop.
    std::array<std::uint32_t, kBlock> carried{};
    std::size_t i = 0;
    for (; i + kBlock <= floats; i += kBlock) {
        std::array<std::uint32_t, kBlock> bits;
        std::memcpy(bits.data(), bytes + i * sizeof(std::uint32_t), sizeof bits);
        // An infinity gives 0x7f800000 + 0x00800000 = 0x80000000, while 1.0 gives 0x3f800000 +
        // 0x00800000 = 0x40000000. The largest finite exponent reaches only 0x7f800000. The mask
        // removes the number's own sign first, so negative values do not count, and the OR keeps a
        // hit to the end.
        for (std::size_t k = 0; k < kBlock; ++k)
            carried[k] |= (bits[k] & kFloatExponent) + 0x00800000;
    }
    // The floats that fill no whole block: of 40, two blocks take 32 and this loop the last 8.
    for (; i < floats; ++i) {
        std::uint32_t bits;
        std::memcpy(&bits, bytes + i * sizeof bits, sizeof bits);
        carried[0] |= (bits & kFloatExponent) + 0x00800000;
    }
    std::uint32_t all = 0;
    for (const std::uint32_t value : carried)
        all |= value;
    // An empty list never sets a bit and so counts as finite.
    return (all & 0x80000000) == 0;
}

void SendToBus(const char* name, void* data)
{
    ZEMISendMessage(name, data);
}

void HandOverPoints(CImportHandOver& handOver, const QString& sweepKey, const ImportSweepLists& sweep)
{
    // The shortest list sets the count, so lists of unequal length are never read past their end.
    const qsizetype count = std::min({sweep.frequencies.size(), sweep.magnitudes.size(), sweep.phases.size()});
    // The result of SendPoint is ignored on purpose of the loop: a point that is not finite is
    // left out and the next ones still go.
    for (qsizetype i = 0; i < count; ++i)
        handOver.SendPoint(sweepKey, sweep.frequencies[i], sweep.magnitudes[i], sweep.phases[i]);
}

} // namespace

void AddNameplateText(tagNAMEPLATELIST_DATA& payload, const QString& key, const QString& value)
{
    payload.list.AddTail(ZEMI_MakeNameplateString(key, value));
}

// Appends the items in the order of the table, and empty fields are sent as empty values too. A kV
// text "138/13.8" gives KV1 138, KV2 13.8 and an empty KV3.
void BuildImportNameplate(tagNAMEPLATELIST_DATA& payload, const tagIMPORTNAMEPLATE_DATA& nameplate)
{
    const std::array<QString, 3> kV = FirstThreeSlashParts(nameplate.kV);
    const std::array<QString, 3> mva = FirstThreeSlashParts(nameplate.mva);
    const std::pair<const char*, QString> items[] = {
        {"TestDate", nameplate.date},
        {"Manufacturer", nameplate.manufacturer},
        {"SerialNumber", nameplate.serialNumber},
        {"LTCPos", nameplate.ltcPosition},
        {"Notes", ImportNotes(nameplate)},
        {"Company", nameplate.company},
        {"Object", nameplate.designation},
        {"Location", nameplate.substation},
        {"Year", nameplate.year},
        {"WindingConfig", nameplate.vectorGroup},
        {"KV1", kV[0]},
        {"KV2", kV[1]},
        {"KV3", kV[2]},
        {"MVA1", mva[0]},
        {"MVA2", mva[1]},
        {"MVA3", mva[2]},
        {"Impedance", nameplate.impedance},
        {"ShellCore", nameplate.type},
        {"Cooling", nameplate.cooling},
        {"NLTCPos", nameplate.detcPosition},
        {"AmbientTemp", nameplate.airTemperature},
        {"RH", nameplate.relativeHumidity},
        {"Weather", nameplate.weather},
        {"TopOilTemp", nameplate.topOilTemperature},
        {"Tester", nameplate.testedBy},
    };
    for (const auto& [key, value] : items)
        AddNameplateText(payload, QString::fromLatin1(key), value);
}

// Appends to out without clearing it and returns how many fields were added. Neighbouring
// separators give an empty field, but a trailing one adds none: "a;;b;" split at ";" gives "a", ""
// and "b", so 3. An empty text gives 0. The views point into text, which must outlive them.
int SplitToViews(QList<QStringView>& out, QStringView text, QStringView separators)
{
    int appended = 0;
    qsizetype start = 0;
    // Most readers split at one character: compared straight, without a search per character.
    const bool single = separators.size() == 1;
    const QChar only = single ? separators[0] : QChar();
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (single ? text[i] == only : separators.contains(text[i])) {
            out.append(text.sliced(start, i - start));
            ++appended;
            start = i + 1;
        }
    }
    // The last field has no separator behind it; when the text ends in one, start equals the size
    // and nothing is added.
    if (start < text.size()) {
        out.append(text.sliced(start));
        ++appended;
    }
    return appended;
}

// Makes copies of the views, so the results do not depend on the life of text.
int SplitToArray(QStringList& out, const QString& text, const QString& separators)
{
    QList<QStringView> fields;
    const int appended = SplitToViews(fields, text, separators);
    for (const QStringView field : std::as_const(fields))
        out.append(field.toString());
    return appended;
}

int SplitToList(QStringList& out, const QString& text, const QString& separators)
{
    return SplitToArray(out, text, separators);
}

void SwapBytes16(quint16& value)
{
    value = qbswap(value);
}

void SwapBytes64(quint64& value)
{
    value = qbswap(value);
}

// Swapped as an integer, with memcpy carrying the bits both ways, because the reversed bytes are
// no meaningful double.
void SwapBytes64(double& value)
{
    quint64 bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    SwapBytes64(bits);
    std::memcpy(&value, &bits, sizeof value);
}

// With a divisor of 20, -40 dB gives 10 to the power -2, which is 0.01. The divisor must not be 0.
float DecibelToRatio(float dB, float divisor)
{
    return std::pow(10.0f, dB / divisor);
}

// With about 57.2958 degrees per radian, 180 degrees become about 3.14159.
double DegreesToRadians(double degrees, double degreesPerRadian)
{
    return degrees / degreesPerRadian;
}

QString ImportDisplayName(const QString& path)
{
    // Both kinds of slash end the folder part, on every platform. Without a slash both searches
    // give -1, so the cut starts at 0 and the whole text is the name.
    const qsizetype slash = std::max(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\')));
    return path.mid(slash + 1);
}

QString ImportReadFailureText()
{
    return QStringLiteral("An error occured when trying to read the file.\nThe import operation failed.");
}

void ReportImportReadFailure()
{
    TransMessageBox(ImportReadFailureText(),
                    unsigned{platform::prompt::Ok} | platform::prompt::IconStop);
}

// The reply to the message is the key of the new file, which later calls need. The name is copied
// because the message takes a pointer to a text that can be changed.
QString CImportHandOver::AllocateFile(const QString& displayName)
{
    QString name = displayName;
    return ZEMISendMsg(QString::fromLatin1(message::kZemiAllocateFile), &name);
}

// Needs the key AllocateFile returned; the reply is the key that points, properties and marks of
// this sweep are sent with.
QString CImportHandOver::AllocateSweep(const QString& fileKey, const QString& sweepName)
{
    tagALLOCATESWEEP_DATA request;
    request.fileKey = fileKey;
    request.sweepName = sweepName;
    return ZEMISendMsg(QString::fromLatin1(message::kZemiAllocateSweep), &request);
}

// Takes the key of a file or of a sweep; the hand-over functions mark both.
void CImportHandOver::SetReadOnly(const QString& key)
{
    tagSETREADONLY_DATA mark{key, true};
    SendToBus(message::kGraphSetReadOnly, &mark);
}

// One value that is not finite as a float refuses the whole point: nothing is sent and the result
// is false. Otherwise the member m_point is refilled completely, so nothing of the previous point
// remains.
bool CImportHandOver::SendPoint(const QString& sweepKey, double frequency, const std::array<double, 6>& values)
{
    if (!IsFiniteFloat(frequency) || !std::all_of(values.begin(), values.end(), IsFiniteFloat))
        return false;
    m_point.sweepId = sweepKey;
    m_point.frequency = static_cast<float>(frequency);
    // Sized first, because transform writes into existing elements and adds none.
    m_point.values.resize(kValuesPerPoint);
    std::transform(values.begin(), values.end(), m_point.values.begin(),
                   [](double value) { return static_cast<float>(value); });
    SendToBus(message::kZemiNewCurveData, &m_point);
    return true;
}

// Spreads one magnitude and one phase over the six values, so a sweep with a single reading per
// point fills all places.
bool CImportHandOver::SendPoint(const QString& sweepKey, double frequency, double magnitude, double phase)
{
    return SendPoint(sweepKey, frequency, {magnitude, magnitude, magnitude, phase, phase, phase});
}

// Sends a whole sweep in one message and returns the number of points left after the filter. The
// caller's vector is emptied, and the points that stay keep their order.
int CImportHandOver::SendCurve(const QString& sweepKey, std::vector<tagCURVEPOINT_DATA>& points, bool handOver)
{
    tagFULLCURVE_DATA curve;
    curve.sweepId = sweepKey;
    curve.handOver = handOver;
    // The fast scan spares a clean curve the slower point-by-point removal.
    if (!AllPointsFinite(points))
        std::erase_if(points, [](const tagCURVEPOINT_DATA& point) { return !IsFinitePoint(point); });
    curve.points = std::move(points);
    // Counted before the send, since a receiver may take the array.
    const int sent = curve.pointCount();
    SendToBus(message::kZemiFullCurveData, &curve);
    // Whatever the receivers left is freed here; an array no receiver took goes back to the caller.
    curve.points.clear();
    points = std::move(curve.points);
    return sent;
}

// A named parameter is an lvalue, so this calls the overload above and not itself.
int CImportHandOver::SendCurve(const QString& sweepKey, std::vector<tagCURVEPOINT_DATA>&& points, bool handOver)
{
    return SendCurve(sweepKey, points, handOver);
}

void CImportHandOver::SetSweepProperty(const QString& sweepKey, const QString& name, const QString& value)
{
    tagSWEEPPROPERTY_DATA property{sweepKey, name, value};
    SendToBus(message::kGraphSetSweepProperty, &property);
}

// The key is copied because the bus takes a pointer to data that can be changed.
void CImportHandOver::SelectFile(const QString& fileKey)
{
    QString key = fileKey;
    SendToBus(message::kGraphSetSelectedFile, &key);
}

void CImportHandOver::MarkMeasured(const QString& sweepKey)
{
    QString key = sweepKey;
    SendToBus(message::kZemiMeasMeasured, &key);
}

void CImportHandOver::Repaint()
{
    SendToBus(message::kGraphRepaint, nullptr);
}

void CImportHandOver::WriteNameplate(const QString& fileKey, const tagIMPORTNAMEPLATE_DATA& nameplate)
{
    tagNAMEPLATELIST_DATA payload;
    BuildImportNameplate(payload, nameplate);
    WriteNameplate(fileKey, payload);
}

// The order matters: the document is created, then a transaction begun on it, and the number read
// back from that message goes into the payload before the nameplate is sent. The payload is
// changed by this.
void CImportHandOver::WriteNameplate(const QString& fileKey, tagNAMEPLATELIST_DATA& payload)
{
    tagFILE_DATA document;
    document.fileId = fileKey;
    SendToBus(message::kDataCreateFile, &document);
    tagTRANSACTION_DATA transaction;
    transaction.fileId = fileKey;
    SendToBus(message::kDataBeginTransaction, &transaction);
    payload.transaction = transaction.transaction;
    SendToBus(message::kDataSetAllNameplateData, &payload);
}

void CImportHandOver::CloseFiles(const QStringList& fileKeys)
{
    for (const QString& fileKey : fileKeys) {
        QString key = fileKey;
        SendToBus(message::kZemiCloseFile, &key);
    }
}

// The nameplate's identifier names the sweep. The file is selected and the sweep marked as
// measured only after points and nameplate are sent, and the repaint comes last so that it finds
// everything in place.
bool HandOverWithNameplate(const QString& path, const tagIMPORTNAMEPLATE_DATA& nameplate, const ImportSweepLists& sweep)
{
    const CWaitCursor waitCursor;
    CImportHandOver handOver;
    const QString fileKey = handOver.AllocateFile(ImportDisplayName(path));
    handOver.SetReadOnly(fileKey);
    const QString sweepKey = handOver.AllocateSweep(fileKey, nameplate.identifier);
    handOver.SetReadOnly(sweepKey);
    HandOverPoints(handOver, sweepKey, sweep);
    handOver.WriteNameplate(fileKey, nameplate);
    handOver.SelectFile(fileKey);
    handOver.MarkMeasured(sweepKey);
    handOver.Repaint();
    return true;
}

namespace {

// The read and the hand-over under the wait cursor, which is gone again before any message shows.
bool ReadAndHandOverWithNameplate(const QString& path, NameplateSweepReader read)
{
    const CWaitCursor waitCursor;
    tagIMPORTNAMEPLATE_DATA nameplate;
    ImportSweepLists sweep;
    // The reader works on local structures, so what a refused file had already filled vanishes
    // here and no file is allocated for it.
    if (!read(path, nameplate, sweep))
        return false;
    return HandOverWithNameplate(path, nameplate, sweep);
}

} // namespace

// A reader's false leads to the one general failure message, so readers need not show their own.
bool ImportWithNameplate(const QString& path, NameplateSweepReader read)
{
    if (!ReadAndHandOverWithNameplate(path, read)) {
        ReportImportReadFailure();
        return false;
    }
    return true;
}

// Takes the finished display name, not a path, and writes no nameplate. Unlike the hand-over with
// a nameplate, it selects the file before the sweep exists.
bool HandOverWithoutNameplate(const QString& fileName, const QString& sweepName, const ImportSweepLists& sweep)
{
    const CWaitCursor waitCursor;
    CImportHandOver handOver;
    const QString fileKey = handOver.AllocateFile(fileName);
    handOver.SelectFile(fileKey);
    handOver.SetReadOnly(fileKey);
    const QString sweepKey = handOver.AllocateSweep(fileKey, sweepName);
    handOver.SetReadOnly(sweepKey);
    HandOverPoints(handOver, sweepKey, sweep);
    handOver.MarkMeasured(sweepKey);
    handOver.Repaint();
    return true;
}
