/*
 * Reads and writes the correlation analyzer's settings as XML. Both loaders go through
 * readSettingsFile, which gathers everything in a local record, so the caller's data changes only
 * after the read has succeeded. The writers that change part of the file load it, find or create
 * the elements they need and save it again, while SaveAnalyzerSettings starts from an empty
 * document. Techniques are stored by name, so GetStatParamName and GetStatParamIndex must stay
 * each other's inverse for 0 to 2. The element and attribute names in writeBandElement and
 * readBandElement have to match as well.
 */
#include "analyzer/settings/AnalyzerSettings.h"

#include "common/settings/Gettext.h"
#include "common/settings/ZEMIAppValues.h"
#include "common/text/ZEMINumbers.h"

#include <QtCore/QFileInfo>

#include <cmath>
#include <utility>

using namespace ZemiXML;

namespace {

const char* const kRootName = "ZemicoreAnalyzer";
const char* const kXCorrName = "XCorrAnalyzer";
// This number is both asked for when looking up the element and written into a new one, so that a
// later read finds what a write created.
constexpr int kFormatVersion = 2;
// Two band edges are the same when they differ by at most the double's machine epsilon.
constexpr double kEdgeTolerance = 2.220446049250313e-16;
constexpr unsigned kErrorBoxType = 0x10;

// The one process-wide settings path, formed anew by every read and write.
QString& settingsPathText()
{
    static QString path;
    return path;
}

QString xmlName(const char* name)
{
    return QString::fromLatin1(name);
}

// With several children of the same name the first one is used and the others stay as they are.
XmlNode takeOrAppend(const XmlNode& parent, const char* name)
{
    XmlNode child = GetFirstChild(parent, xmlName(name));
    return child ? child : AppendChild(parent, xmlName(name));
}

// An existing attribute gets the new text; a missing one is added.
void setAttributeText(const XmlNode& element, const char* name, const QString& text)
{
    if (XmlNode attribute = GetAttribute(element, xmlName(name)))
        SetChildText(attribute, text);
    else
        AppendAttribute(element, xmlName(name), text);
}

QString flagText(bool value)
{
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

// The word "true" in any letter case means on; any other text, the empty one included, means off.
bool readFlag(const XmlNode& element, const char* name)
{
    return GetAttributeText(element, xmlName(name)).compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
}

double readNumberAttribute(const XmlNode& element, const char* name)
{
    return strToFloat(GetAttributeText(element, xmlName(name)));
}

double readNumberChild(const XmlNode& parent, const char* name)
{
    return strToFloat(GetChildText(GetFirstChild(parent, xmlName(name))));
}

void reportWriteFailure(const QString& path)
{
    QString text = ZmTranslate("Could not write to file %s.");
    // The message marks its place with "%s", which QString::arg does not fill, so the path is put
    // in by replacement.
    text.replace(QLatin1String("%s"), path);
    TransMessageBox(text, kErrorBoxType);
}

bool saveOrReport(const XmlDocument& document, const QString& path)
{
    if (SaveDocument(document, path))
        return true;
    reportWriteFailure(path);
    return false;
}

// The "XCorrAnalyzer" element of the supported format among the root's like-named children.
XmlNode findXCorrElement(const XmlDocument& document)
{
    const XmlNode root = GetFirstChild(document, xmlName(kRootName));
    return FindBestElementMS(GetFirstChild(root, xmlName(kXCorrName)), kFormatVersion);
}

// The document to change: the file's, or a new one when there is no file. A file that exists
// but does not load is never overwritten with a document that lost its content: the error box
// and false.
bool loadForWriting(XmlDocument& document, const QString& path)
{
    if (LoadDocument(document, path))
        return true;
    // A failed load does not tell a missing file from an unreadable one, so the existence check
    // decides between starting anew and giving up.
    if (QFileInfo::exists(path)) {
        reportWriteFailure(path);
        return false;
    }
    document = CreateDocument();
    return true;
}

XmlNode takeOrAppendXCorrElement(const XmlDocument& document)
{
    const XmlNode root = takeOrAppend(document, kRootName);
    // If none of the present elements is accepted for the format, a new one is added beside them
    // and the old ones stay in the file.
    if (XmlNode xcorr = FindBestElementMS(GetFirstChild(root, xmlName(kXCorrName)), kFormatVersion))
        return xcorr;
    XmlNode xcorr = AppendChild(root, xmlName(kXCorrName));
    AppendAttribute(xcorr, QStringLiteral("version"), static_cast<double>(kFormatVersion));
    return xcorr;
}

void setGeneralValues(const XmlNode& xcorr, int technique, bool magnitudeDifference, double limit)
{
    // An index outside 0 to 2 has an empty name, which reads back as technique 0.
    SetChildText(takeOrAppend(xcorr, "CurrentStatParam"), GetStatParamName(technique));
    SetChildText(takeOrAppend(xcorr, "MagnitudeDifference"), flagText(magnitudeDifference));
    SetChildText(takeOrAppend(xcorr, "MagnitudeDifferenceLimit"), FormatSettingsNumber(limit));
}

XmlNode takeOrAppendStatParams(const XmlNode& xcorr, int technique)
{
    const QString name = QStringLiteral("StatParams");
    for (XmlNode node = GetFirstChild(xcorr, name); node; node = GetNextSibling(node, name)) {
        // Indices are compared rather than texts, so "rxy" and "RXy" lead to the same element. An
        // unknown name counts as technique 0 and its element can be taken for that technique.
        if (GetStatParamIndex(GetAttributeText(node, QStringLiteral("name"))) == technique)
            return node;
    }
    XmlNode node = AppendChild(xcorr, name);
    AppendAttribute(node, QStringLiteral("name"), GetStatParamName(technique));
    return node;
}

bool sameEdge(double stored, double wanted)
{
    // From 2 upwards neighbouring doubles lie further apart than the tolerance, so for usual
    // frequencies this is plain equality. The old edges must therefore be the values as read from
    // the file: 123456.7 is stored with six digits as 123457, and looking for 123456.7 would find
    // nothing and append a second band.
    return std::fabs(stored - wanted) <= kEdgeTolerance;
}

// The band element to write: a new one for old edges 0 and 0, else the first with the old edges;
// a band the file does not hold is appended, so that no other band changes.
XmlNode takeBandElement(const XmlNode& statParams, double oldMinFreq, double oldMaxFreq)
{
    const QString name = QStringLiteral("Band");
    // Only both edges at zero mean a new band; edges 0 and 1000 are still searched for.
    if (oldMinFreq != 0.0 || oldMaxFreq != 0.0) {
        for (XmlNode node = GetFirstChild(statParams, name); node; node = GetNextSibling(node, name)) {
            if (sameEdge(readNumberChild(node, "MinFreq"), oldMinFreq)
                && sameEdge(readNumberChild(node, "MaxFreq"), oldMaxFreq))
                return node;
        }
    }
    return AppendChild(statParams, name);
}

// Works on new and existing elements alike, creating only what is missing. The thresholds of a
// level that is off are written too, with "set" at "false", so its numbers are still there when it
// is turned on again.
void writeBandElement(const XmlNode& element, const tagFREQBAND& band)
{
    SetChildText(takeOrAppend(element, "MinFreq"), FormatSettingsNumber(band.dMinFreq));
    SetChildText(takeOrAppend(element, "MaxFreq"), FormatSettingsNumber(band.dMaxFreq));
    SetChildText(takeOrAppend(element, "Label"), band.strLabel);
    const XmlNode normal = takeOrAppend(element, "Normal");
    setAttributeText(normal, "set", flagText(band.bNormalSet));
    setAttributeText(normal, "start", FormatSettingsNumber(band.dNormalStart));
    const XmlNode suspect = takeOrAppend(element, "Suspect");
    setAttributeText(suspect, "set", flagText(band.bSuspectSet));
    setAttributeText(suspect, "start", FormatSettingsNumber(band.dSuspectStart));
    setAttributeText(suspect, "end", FormatSettingsNumber(band.dSuspectEnd));
    const XmlNode obvious = takeOrAppend(element, "Obvious");
    setAttributeText(obvious, "set", flagText(band.bObviousSet));
    setAttributeText(obvious, "end", FormatSettingsNumber(band.dObviousEnd));
}

std::unique_ptr<tagFREQBAND> readBandElement(const XmlNode& element)
{
    auto band = std::make_unique<tagFREQBAND>();
    band->dMinFreq = readNumberChild(element, "MinFreq");
    band->dMaxFreq = readNumberChild(element, "MaxFreq");
    band->strLabel = GetChildText(GetFirstChild(element, QStringLiteral("Label")));
    const XmlNode normal = GetFirstChild(element, QStringLiteral("Normal"));
    band->bNormalSet = readFlag(normal, "set");
    band->dNormalStart = readNumberAttribute(normal, "start");
    const XmlNode suspect = GetFirstChild(element, QStringLiteral("Suspect"));
    band->bSuspectSet = readFlag(suspect, "set");
    band->dSuspectStart = readNumberAttribute(suspect, "start");
    band->dSuspectEnd = readNumberAttribute(suspect, "end");
    const XmlNode obvious = GetFirstChild(element, QStringLiteral("Obvious"));
    band->bObviousSet = readFlag(obvious, "set");
    band->dObviousEnd = readNumberAttribute(obvious, "end");
    return band;
}

// What both readers take from the file; bands of techniques outside the wanted one are skipped
// when a single technique is asked for.
struct StoredSettingsRead
{
    int technique = 0;
    bool magnitudeDifference = true;
    double limit = 0.25;
    // Indexed by the result of GetStatParamIndex, which is 0, 1 or 2 for every text, so no range
    // check is needed.
    std::array<FreqBandArray, kStatParamCount> bands;
};

// onlyCurrent: read the bands of the current technique only.
bool readSettingsFile(StoredSettingsRead& read, bool onlyCurrent)
{
    XmlDocument document;
    if (!LoadDocument(document, GetAnalyzerSettingsPath()))
        return false;
    const XmlNode xcorr = findXCorrElement(document);
    const XmlNode current = GetFirstChild(xcorr, QStringLiteral("CurrentStatParam"));
    // This is tested before anything is stored in the record, so a false result leaves the record
    // at its defaults.
    if (!current)
        return false;
    read.technique = GetStatParamIndex(GetChildText(current));
    const QString statParamsName = QStringLiteral("StatParams");
    const QString bandName = QStringLiteral("Band");
    for (XmlNode node = GetFirstChild(xcorr, statParamsName); node; node = GetNextSibling(node, statParamsName)) {
        const int technique = GetStatParamIndex(GetAttributeText(node, QStringLiteral("name")));
        if (onlyCurrent && technique != read.technique)
            continue;
        // Several "StatParams" elements of one technique add up, their bands following each other
        // in file order.
        for (XmlNode band = GetFirstChild(node, bandName); band; band = GetNextSibling(band, bandName))
            read.bands[technique].push_back(readBandElement(band));
    }
    const XmlNode check = GetFirstChild(xcorr, QStringLiteral("MagnitudeDifference"));
    // A missing element means the check is on, but an element with any text other than "true"
    // turns it off.
    read.magnitudeDifference = !check || GetChildText(check).compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
    read.limit = ReadMagnitudeDifferenceLimit(xcorr);
    return true;
}

// Moves the ownership of each band to the end of target, whose own bands stay. Moving leaves null
// pointers in source, and clearing removes them so that nobody follows one.
void appendBands(FreqBandArray& target, FreqBandArray& source)
{
    for (auto& band : source)
        target.push_back(std::move(band));
    source.clear();
}

tagFREQBAND makeBand(const char* label, double minFreq, double maxFreq, bool normalSet, double normalStart,
                     bool suspectSet, double suspectStart, double suspectEnd, bool obviousSet, double obviousEnd)
{
    // The values are matched to the fields by position, so reordering the fields of tagFREQBAND
    // would silently shift the thresholds.
    return tagFREQBAND{QString::fromLatin1(label), minFreq, maxFreq, normalSet, normalStart, suspectSet,
                       suspectStart, suspectEnd, obviousSet, obviousEnd};
}

} // namespace

QString GetStatParamName(int technique)
{
    switch (technique) {
    case kStatParamCrossCorrelation: return QStringLiteral("LRxy");
    case kStatParamRxy: return QStringLiteral("RXy");
    case kStatParamNcepri: return QStringLiteral("NCEPRI");
    default: return QString();
    }
}

int GetStatParamIndex(const QString& name)
{
    if (name.compare(QLatin1String("Rxy"), Qt::CaseInsensitive) == 0)
        return kStatParamRxy;
    if (name.compare(QLatin1String("NCEPRI"), Qt::CaseInsensitive) == 0)
        return kStatParamNcepri;
    // "LRxy" has no comparison of its own and arrives here together with every unknown text. A new
    // technique needs its own test above, or its bands would be filed under 0.
    return kStatParamCrossCorrelation;
}

bool IsFallingStatParam(int technique)
{
    return technique == kStatParamNcepri;
}

void AddDefaultBands(FreqBandArray& bands, int technique)
{
    std::vector<tagFREQBAND> defaults;
    if (technique == kStatParamRxy) {
        // The levels of a band meet without a gap: in LF a value below 1 is obvious, from 1 up to
        // 2 suspect and from 2 normal. HF has only the normal level, and the numbers of its other
        // two are not shown or applied in captions.
        defaults = {makeBand("LF", 1000, 100000, true, 2.0, true, 1.0, 2.0, true, 1.0),
                    makeBand("MF", 100000, 600000, true, 1.0, true, 0.6, 1.0, true, 0.6),
                    makeBand("HF", 600000, 1000000, true, 0.6, false, 0, 0.6, false, 0)};
    } else if (technique == kStatParamNcepri) {
        // For the falling technique the suspect range runs downwards, so its start of 7 is the
        // larger number: above 7 is obvious, above 3.5 up to 7 suspect, and 3.5 or less normal.
        defaults = {makeBand("NCEPRI", 10000, 700000, true, 3.5, true, 7.0, 3.5, true, 7.0)};
    } else {
        defaults = {makeBand("LF", 1000, 100000, true, 0.99, true, 0.9, 0.99, true, 0.9),
                    makeBand("MF", 100000, 600000, true, 0.9, true, 0.7488, 0.9, true, 0.7488),
                    makeBand("HF", 600000, 1000000, true, 0.7488, false, 0, 0.7488, false, 0)};
    }
    // The defaults are plain values copied into objects of their own, since owning pointers cannot
    // be moved out of an initializer list.
    for (const tagFREQBAND& band : defaults)
        bands.push_back(std::make_unique<tagFREQBAND>(band));
}

QString FormatSettingsNumber(double value)
{
    // The decimal point is passed explicitly because the same text goes into the file and must be
    // readable again as a number.
    return ZEMIFormatValue(value, -1, -1, false, true, QLatin1Char('.'));
}

std::array<QString, 3> GetBandLevelCaptions(const tagFREQBAND& band, int technique)
{
    const bool falling = IsFallingStatParam(technique);
    std::array<QString, 3> captions;
    if (band.bObviousSet) {
        QString text = ZmTranslate(falling ? "Value > %s" : "Value < %s");
        captions[0] = text.replace(QLatin1String("%s"), FormatSettingsNumber(band.dObviousEnd));
    }
    if (band.bSuspectSet) {
        QString text = ZmTranslate(falling ? "%s >= Value > %s" : "%s <= Value < %s");
        // Only the first placeholder may be filled here, since replacing by text would put the
        // start into both. For 0.6 and 1 the text becomes "0.6 <= Value < %s" and then "0.6 <=
        // Value < 1". A translation has to keep the start before the end.
        const qsizetype first = text.indexOf(QLatin1String("%s"));
        if (first >= 0)
            text.replace(first, 2, FormatSettingsNumber(band.dSuspectStart));
        captions[1] = text.replace(QLatin1String("%s"), FormatSettingsNumber(band.dSuspectEnd));
    }
    if (band.bNormalSet) {
        QString text = ZmTranslate(falling ? "%s >= Value" : "%s <= Value");
        captions[2] = text.replace(QLatin1String("%s"), FormatSettingsNumber(band.dNormalStart));
    }
    return captions;
}

QString GetAnalyzerSettingsPath()
{
    // The path is formed again on each call, so a changed data folder takes effect at the next
    // read or write.
    settingsPathText() = GetZmAppDataDir() + QStringLiteral("/Analyzer.xml");
    return settingsPathText();
}

double ReadMagnitudeDifferenceLimit(const XmlNode& xcorrAnalyzer)
{
    const XmlNode limit = GetFirstChild(xcorrAnalyzer, QStringLiteral("MagnitudeDifferenceLimit"));
    // The default stands for a missing element only; a stored 0 stays 0.
    return limit ? strToFloat(GetChildText(limit)) : 0.25;
}

bool LoadAnalyzerSettings(tagXCORRSETTINGS& settings)
{
    StoredSettingsRead read;
    if (!readSettingsFile(read, false))
        return false;
    settings.nCurrentStatParam = read.technique;
    for (int technique = 0; technique < kStatParamCount; ++technique) {
        // A technique without bands in the file keeps whatever bands the caller's record already
        // has.
        if (read.bands[technique].empty())
            continue;
        tagSTATPARAMS& entry = settings.StatParams[technique];
        entry.nStatParam = technique;
        if (!entry.pBands)
            entry.pBands = std::make_unique<FreqBandArray>();
        // Because bands are appended, loading twice into the same record doubles them: three bands
        // become six. For an exact copy of the file, start with a fresh record.
        appendBands(*entry.pBands, read.bands[technique]);
    }
    settings.bMagnitudeDifference = read.magnitudeDifference;
    settings.dMagnitudeDifferenceLimit = read.limit;
    return true;
}

bool LoadCurrentStatParam(FreqBandArray* bands, int* technique, bool* magnitudeDifference, double* limit)
{
    StoredSettingsRead read;
    if (!readSettingsFile(read, true))
        return false;
    if (technique != nullptr)
        *technique = read.technique;
    // With onlyCurrent set, this is the one entry of the array that can hold bands.
    if (bands != nullptr)
        appendBands(*bands, read.bands[read.technique]);
    if (magnitudeDifference != nullptr)
        *magnitudeDifference = read.magnitudeDifference;
    if (limit != nullptr)
        *limit = read.limit;
    return true;
}

bool SaveFreqBand(const tagFREQBAND* band, double oldMinFreq, double oldMaxFreq)
{
    // Without a readable current technique the band goes where the settings dialog shows it then.
    int technique = kStatParamRxy;
    // The result can be ignored, because a failed read leaves technique at the value set above.
    // The file is read here once for the technique and again by WriteFreqBand for the change.
    LoadCurrentStatParam(nullptr, &technique, nullptr, nullptr);
    return WriteFreqBand(band, technique, oldMinFreq, oldMaxFreq);
}

bool WriteFreqBand(const tagFREQBAND* band, int technique, double oldMinFreq, double oldMaxFreq)
{
    const QString path = GetAnalyzerSettingsPath();
    XmlDocument document;
    if (!loadForWriting(document, path))
        return false;
    const XmlNode xcorr = takeOrAppendXCorrElement(document);
    if (band != nullptr) {
        const XmlNode statParams = takeOrAppendStatParams(xcorr, technique);
        // The element is found by the old edges and then gets the new ones, so a band whose limits
        // were edited keeps its place in the file.
        writeBandElement(takeBandElement(statParams, oldMinFreq, oldMaxFreq), *band);
    }
    return saveOrReport(document, path);
}

bool WriteXCorrSettings(int technique, bool magnitudeDifference, double limit)
{
    const QString path = GetAnalyzerSettingsPath();
    XmlDocument document;
    if (!loadForWriting(document, path))
        return false;
    // Only the three general elements are touched; bands already in the loaded document are saved
    // back with it.
    setGeneralValues(takeOrAppendXCorrElement(document), technique, magnitudeDifference, limit);
    return saveOrReport(document, path);
}

bool SaveAnalyzerSettings(const tagXCORRSETTINGS& settings)
{
    // The whole document is built first and saved once, so a failure never leaves a file that
    // holds only part of the settings.
    const QString path = GetAnalyzerSettingsPath();
    // The present file is not loaded, so unlike the other writers this one also replaces a file
    // that cannot be read, and anything the record does not hold is dropped.
    const XmlDocument document = CreateDocument();
    const XmlNode xcorr = takeOrAppendXCorrElement(document);
    setGeneralValues(xcorr, settings.nCurrentStatParam, settings.bMagnitudeDifference,
                     settings.dMagnitudeDifferenceLimit);
    for (int technique = 0; technique < kStatParamCount; ++technique) {
        const FreqBandArray* bands = settings.StatParams[technique].pBands.get();
        // A technique without bands gets no "StatParams" element at all.
        if (bands == nullptr || bands->empty())
            continue;
        const XmlNode statParams = takeOrAppendStatParams(xcorr, technique);
        for (const auto& band : *bands)
            writeBandElement(AppendChild(statParams, QStringLiteral("Band")), *band);
    }
    return saveOrReport(document, path);
}
