// The reader of the Omicron analyser's DsTransformersTests document: tests become read-only
// files, traces read-only sweeps with their colour and width, result points measured points in
// ascending frequency, the transformer the nameplate of the last test's file.
#include "import/OmicronImport.h"

#include "import/ImportHandOver.h"

#include "common/bus/ZEMISend.h"
#include "common/messages/GraphMessages.h"
#include "common/messages/LegendCtrlMessages.h"
#include "common/messages/LegendCtrlRecords.h"
#include "common/messages/SweepEditRecords.h"
#include "common/messages/ZemiMessages.h"
#include "common/text/ZEMINumbers.h"

#include <QtCore/QFile>
#include <QtCore/QHash>

#include <tinyxml2.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <optional>
#include <vector>

namespace {

using tinyxml2::XMLElement;

// One result point as the reader keeps it until its trace is sent.
struct MeasPoint
{
    float frequency = 0;
    // A linear ratio, already converted from dB.
    float magnitude = 0;
    // In radians.
    float phase = 0;
    int traceId = 0;
};

// The texts of a document, which the instrument writes as UTF-8.
QString OmicronText(const char* text)
{
    return text == nullptr ? QString() : QString::fromUtf8(text);
}

// The text of the child element, or nothing when there is no such child.
std::optional<QString> OmicronChild(const XMLElement* node, const char* name)
{
    const XMLElement* child = node->FirstChildElement(name);
    if (child == nullptr)
        return std::nullopt;
    return OmicronText(child->GetText());
}

// Nothing means the element is missing, which callers refuse or replace by a default; an element
// without digits reads as 0 instead.
std::optional<int> OmicronChildInteger(const XMLElement* node, const char* name)
{
    const std::optional<QString> text = OmicronChild(node, name);
    if (!text)
        return std::nullopt;
    return OmicronReadInteger(*text);
}

// Narrowed to single precision, in which the points are kept and their frequencies compared.
std::optional<float> OmicronChildNumber(const XMLElement* node, const char* name)
{
    const std::optional<QString> text = OmicronChild(node, name);
    if (!text)
        return std::nullopt;
    return float(strToFloat(*text));
}

// The transformer's elements and the nameplate entries they fill, in the list's order.
struct OmicronNameplateEntry
{
    const char* element;
    // Key of the value in the nameplate map and name of the item in the payload, so both sides
    // must use this same text.
    const char* entry;
};

constexpr OmicronNameplateEntry kOmicronNameplate[] = {
    {"Type", "Object"},       {"SerialNumber", "SerialNumber"}, {"Manufacturer", "Manufacturer"},
    {"Date", "TestDate"},     {"Location", "Location"},         {"MVA", "MVA1"},
    {"Phases", "Phase"},      {"VectorGroup", "WindingConfig"}, {"HighV", "KV1"},
    {"LowV", "KV2"},          {"TertiaryV", "KV3"},
};

// Compared as exact strings, not as numbers: "1.10" is refused although it equals 1.1.
constexpr const char* kOmicronVersions[] = {"1.0", "1.1", "1.2", "1.3"};

// The document's reading, which ends at its first refusal.
class OmicronDocumentReader
{
public:
    // False when the document was refused; the files allocated by then are closed again.
    bool Read(const XMLElement* root)
    {
        // Nothing has been sent before the first test is read, so the refusals up to there have no
        // files to close.
        if (root == nullptr || !VersionAccepted(root))
            return false;
        const XMLElement* firstTest = root->FirstChildElement("Tests");
        if (firstTest == nullptr)
            return false;
        // The order is needed: traces look up the files allocated for the tests, and points look
        // up the traces. Points are only collected here, so a document refused at its last point
        // has sent files and sweeps but no curve values.
        if (!ReadTests(firstTest) || !ReadTraces(root) || !ReadPoints(root)) {
            COmicronImport::CloseAllocatedFiles(m_allocatedFiles);
            return false;
        }
        SendCurves();
        WriteNameplate(root);
        m_handOver.SelectFile(m_lastFile);
        m_handOver.Repaint();
        return true;
    }

private:
    static bool VersionAccepted(const XMLElement* root)
    {
        const XMLElement* version = root->FirstChildElement("FormatVersion");
        if (version == nullptr)
            return false;
        const char* text = version->GetText();
        return text != nullptr
            && std::any_of(std::begin(kOmicronVersions), std::end(kOmicronVersions),
                           [text](const char* accepted) { return std::strcmp(text, accepted) == 0; });
    }

    bool ReadTests(const XMLElement* test)
    {
        for (; test != nullptr; test = test->NextSiblingElement("Tests")) {
            const std::optional<int> testId = OmicronChildInteger(test, "TestID");
            const std::optional<QString> name = OmicronChild(test, "TestName");
            if (!testId || !name)
                return false;
            const QString fileKey = m_handOver.AllocateFile(*name);
            m_handOver.SetReadOnly(fileKey);
            // Noted at once, so that a refusal at a later test, trace or point closes this file
            // too.
            m_allocatedFiles.append(fileKey);
            // A repeated test id replaces the key, and since all tests are read before the first
            // trace, the traces of that id go to the later file.
            m_fileOfTest.insert(*testId, fileKey);
            m_lastFile = fileKey;
        }
        return true;
    }

    bool ReadTraces(const XMLElement* root)
    {
        const XMLElement* trace = root->FirstChildElement("Traces");
        if (trace == nullptr)
            return false;
        QString fileKey;
        for (int index = 0; trace != nullptr; trace = trace->NextSiblingElement("Traces"), ++index) {
            const std::optional<int> traceId = OmicronChildInteger(trace, "TraceID");
            const std::optional<int> testId = OmicronChildInteger(trace, "TestID");
            const std::optional<QString> name = OmicronChild(trace, "Name");
            if (!traceId || !testId || !name)
                return false;
            // A trace of an unknown test goes to the file of the trace before it.
            fileKey = m_fileOfTest.value(*testId, fileKey);
            // A missing colour part counts as 0, so a trace without any colour elements is sent as
            // black, "000000".
            const int red = OmicronChildInteger(trace, "ColorR").value_or(0);
            const int green = OmicronChildInteger(trace, "ColorG").value_or(0);
            const int blue = OmicronChildInteger(trace, "ColorB").value_or(0);
            const int width = OmicronChildInteger(trace, "Width").value_or(-1);

            const QString sweepKey = m_handOver.AllocateSweep(fileKey, *name);
            // Two hexadecimal digits for each part, red first: 255, 128 and 0 give "FF8000".
            tagIDTEXT_DATA colour{sweepKey, QString::asprintf("%02X%02X%02X", unsigned(red), unsigned(green), unsigned(blue))};
            ZEMISendMessage(message::kGraphSweepColor, &colour);
            // Without a Width element the value is -1 and no width is sent, which leaves the sweep
            // as the legend allocated it.
            if (width != -1) {
                tagSWEEPWIDTH_DATA sweepWidth{sweepKey, width};
                ZEMISendMessage(message::kGraphSetSweepWidth, &sweepWidth);
            }
            m_handOver.SetReadOnly(sweepKey);

            m_sweepOfTrace.insert(*traceId, sweepKey);
            m_testOfTrace.insert(*traceId, *testId);
            // A repeated trace id: the later trace takes the points.
            m_indexOfTrace.insert(*traceId, index);
            // Counts every trace, repeated ids included, so each index stored above is a valid
            // slot of m_points.
            ++m_traceCount;
        }
        return true;
    }

    bool ReadPoints(const XMLElement* root)
    {
        // One slot for each trace in document order. It must follow ReadTraces, which sets the
        // count.
        m_points.assign(size_t(m_traceCount), {});
        const XMLElement* point = root->FirstChildElement("ResultPoints");
        if (point == nullptr)
            return false;
        for (; point != nullptr; point = point->NextSiblingElement("ResultPoints")) {
            const std::optional<int> traceId = OmicronChildInteger(point, "TraceID");
            // A point without a trace id refuses the whole document, while one that names an
            // unknown trace is only skipped, before its values are looked at.
            if (!traceId)
                return false;
            if (!m_testOfTrace.contains(*traceId))
                continue;
            const std::optional<float> frequency = OmicronChildNumber(point, "Freq");
            const std::optional<float> decibels = OmicronChildNumber(point, "AbsDB");
            const std::optional<float> degrees = OmicronChildNumber(point, "ArgGrad");
            if (!frequency || !decibels || !degrees)
                return false;
            MeasPoint measured;
            measured.frequency = *frequency;
            // The division is done in single precision and the power in double: -40 dB gives 10 ^
            // -2, a ratio of 0.01.
            measured.magnitude = float(std::pow(10.0, double(*decibels / 20.0f)));
            // The phase in radians by the exact 180/π.
            measured.phase = float(DegreesToRadians(double(*degrees)));
            measured.traceId = *traceId;
            // The lookup cannot miss, since ReadTraces fills both maps together. With trace ids 7,
            // 9, 7 the points of 7 go to slot 2 and slot 0 stays empty.
            m_points[size_t(m_indexOfTrace.value(*traceId))].push_back(measured);
        }
        return true;
    }

    void SendCurves()
    {
        // Runs only after the whole document was accepted. The slots are walked in trace order,
        // whatever order the points had in the document.
        for (std::vector<MeasPoint>& points : m_points) {
            // Ascending frequency; a frequency that is no number sorts last (the hand-over then
            // leaves it out), so the order stays a strict one.
            std::stable_sort(points.begin(), points.end(), [](const MeasPoint& a, const MeasPoint& b) {
                // CompareFrequency returns 0 for NaN against any number, which would make NaN
                // equal to both 1 and 2 although these differ; the sort needs equality to carry
                // over. Two NaN values count as equal here.
                if (std::isnan(a.frequency) || std::isnan(b.frequency))
                    return !std::isnan(a.frequency) && std::isnan(b.frequency);
                // Points of equal frequency keep their document order, because the sort is stable.
                return COmicronImport::CompareFrequency(a.frequency, b.frequency) < 0;
            });
            QString sweepKey;
            for (const MeasPoint& point : points) {
                // A slot belongs to one trace id, so every point in it yields the same key, and
                // the one left after the loop is the sweep to mark.
                sweepKey = m_sweepOfTrace.value(point.traceId);
                m_handOver.SendPoint(sweepKey, double(point.frequency), double(point.magnitude), double(point.phase));
            }
            // A trace without points keeps its empty sweep and is not marked; sweepKey would be
            // empty here.
            if (!points.empty())
                m_handOver.MarkMeasured(sweepKey);
        }
    }

    void WriteNameplate(const XMLElement* root)
    {
        // Only the first transformer is used. A document without one is still imported, just
        // without a nameplate.
        const XMLElement* transformer = root->FirstChildElement("Transformers");
        if (transformer == nullptr)
            return;
        QMap<QString, QString> map;
        COmicronImport::GetNameplateMap(transformer, map);
        tagNAMEPLATELIST_DATA payload;
        // QMap is sorted by key, so the table is walked again to append the items in its own
        // order.
        for (const OmicronNameplateEntry& entry : kOmicronNameplate) {
            const QString name = QString::fromLatin1(entry.entry);
            AddNameplateText(payload, name, map.value(name));
        }
        m_handOver.WriteNameplate(m_lastFile, payload);
    }

    CImportHandOver m_handOver;
    // Every file key sent for, in order, for closing them if the document is refused.
    QStringList m_allocatedFiles;
    // File of the last test read; it receives the nameplate and ends up selected.
    QString m_lastFile;
    QHash<int, QString> m_fileOfTest;
    QHash<int, QString> m_sweepOfTrace;
    // Its keys are the trace ids whose points are accepted.
    QHash<int, int> m_testOfTrace;
    // Trace id to its slot in m_points.
    QHash<int, int> m_indexOfTrace;
    int m_traceCount = 0;
    std::vector<std::vector<MeasPoint>> m_points;
};

} // namespace

// Skips leading white space, takes one sign and stops at the first character that is no digit: "
// -12.7" gives -12, and a text without digits gives 0.
int OmicronReadInteger(const QString& text)
{
    qsizetype at = 0;
    while (at < text.size() && (text[at] == u' ' || (text[at] >= u'\t' && text[at] <= u'\r')))
        ++at;
    bool negative = false;
    if (at < text.size() && (text[at] == u'+' || text[at] == u'-'))
        negative = text[at++] == u'-';
    long long value = 0;
    for (; at < text.size() && text[at] >= u'0' && text[at] <= u'9'; ++at) {
        value = value * 10 + (text[at].unicode() - u'0');
        // Holding the value one above INT_MAX keeps long digit strings from overflowing, yet still
        // lets the negated value reach INT_MIN exactly; a positive one is brought down to INT_MAX
        // by the clamp at the end.
        if (value > static_cast<long long>(INT_MAX) + 1)
            value = static_cast<long long>(INT_MAX) + 1;
    }
    if (negative)
        value = -value;
    return int(std::clamp<long long>(value, INT_MIN, INT_MAX));
}

// A null node, a missing child and an empty child all give an empty text.
QString COmicronImport::GetChildValue(const tinyxml2::XMLElement* node, const char* name)
{
    return node == nullptr ? QString() : OmicronChild(node, name).value_or(QString());
}

// Every entry of the table is inserted, with an empty text where the element is missing. A date
// such as "2004-05-06T10:30:00" is cut to its first ten characters, "2004-05-06".
void COmicronImport::GetNameplateMap(const tinyxml2::XMLElement* transformer, QMap<QString, QString>& map)
{
    for (const OmicronNameplateEntry& entry : kOmicronNameplate) {
        QString value = GetChildValue(transformer, entry.element);
        // The date of a date and a time.
        if (std::strcmp(entry.element, "Date") == 0)
            value = value.left(10);
        map.insert(QString::fromLatin1(entry.entry), value);
    }
}

void COmicronImport::CloseAllocatedFiles(const QStringList& fileKeys)
{
    // A hand-over of its own is enough, since the class holds no keys between calls.
    CImportHandOver().CloseFiles(fileKeys);
}

// Returns 0 also when either value is NaN, because both comparisons are false then; a sort has to
// order NaN itself.
int COmicronImport::CompareFrequency(float a, float b)
{
    if (b > a)
        return -1;
    if (a > b)
        return 1;
    return 0;
}

bool COmicronImport::LoadDocument(const QByteArray& bytes)
{
    // The text ends at the first NUL byte.
    const qsizetype end = bytes.indexOf('\0');
    const QByteArray text = end < 0 ? bytes : bytes.left(end);
    tinyxml2::XMLDocument document;
    // A document that does not parse has no elements, and the version test refuses it.
    document.Parse(text.constData(), size_t(text.size()));
    const XMLElement* root = document.Error() ? nullptr : document.FirstChildElement("DsTransformersTests");
    // A new reader for each document, so no ids or keys carry over from an earlier one. The root
    // points into the local document, which has to live until Read returns.
    return OmicronDocumentReader().Read(root);
}

// The path is a QString and the result a bool, both passed as untyped pointers that must stay
// valid during the call. The result is written only on success, so the caller has to set it to
// false beforehand.
void COmicronImport::LoadFileThreadProc(void* path, void*, void* result)
{
    QFile file(*static_cast<const QString*>(path));
    if (!file.open(QIODevice::ReadOnly))
        return;
    const QByteArray bytes = file.readAll();
    file.close();
    if (LoadDocument(bytes))
        *static_cast<bool*>(result) = true;
}
