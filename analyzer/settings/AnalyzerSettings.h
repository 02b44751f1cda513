#pragma once

#include "platform/xml/ZemiXml.h"

#include <QtCore/QString>

#include <array>
#include <memory>
#include <vector>

// The configurable correlation analyzer's settings in Analyzer.xml (application-data folder):
// the current technique, the magnitude-difference check with its limit, and the bands of every
// technique with their level thresholds. The file is the working copy: every write loads it,
// changes it and saves it whole at once; nothing is cached between calls.

// Technique indices. 0 and 1 are rising (a larger figure is better), 2 is falling.
constexpr int kStatParamCrossCorrelation = 0;
constexpr int kStatParamRxy = 1;
constexpr int kStatParamNcepri = 2;
constexpr int kStatParamCount = 3;

// One analysis band and the thresholds of its three levels.
struct tagFREQBAND
{
    QString strLabel;
    double dMinFreq = 0.0;
    double dMaxFreq = 0.0;
    bool bNormalSet = false;
    double dNormalStart = 0.0;
    bool bSuspectSet = false;
    double dSuspectStart = 0.0;
    double dSuspectEnd = 0.0;
    bool bObviousSet = false;
    double dObviousEnd = 0.0;

    bool operator==(const tagFREQBAND&) const = default;
};

using FreqBandArray = std::vector<std::unique_ptr<tagFREQBAND>>;

// The bands of one technique, in file order.
struct tagSTATPARAMS
{
    int nStatParam = 0;
    std::unique_ptr<FreqBandArray> pBands = std::make_unique<FreqBandArray>();
};

// The whole file in memory; entry i of StatParams is technique i.
struct tagXCORRSETTINGS
{
    int nCurrentStatParam = kStatParamRxy;
    bool bMagnitudeDifference = true;
    double dMagnitudeDifferenceLimit = 0.25;
    std::array<tagSTATPARAMS, kStatParamCount> StatParams;
};

// "LRxy", "RXy", "NCEPRI"; empty for any other index.
QString GetStatParamName(int technique);
// 1 for "Rxy" and 2 for "NCEPRI" in any letter case; 0 for every other text.
int GetStatParamIndex(const QString& name);
// True for the falling technique, whose smaller figure is the better one.
bool IsFallingStatParam(int technique);
// Appends the technique's default bands; an index other than 1 and 2 gets technique 0's.
void AddDefaultBands(FreqBandArray& bands, int technique);

// A number as the file and the dialogs write it: at most six significant digits, "." as the
// decimal point, no trailing zeros, "1e6" for 1000000.
QString FormatSettingsNumber(double value);

// The texts of the obvious, suspect and normal levels of a band for the technique, in that
// order ("Value < 0.9", "0.9 <= Value < 0.99", "0.99 <= Value" for a rising technique; "Value >
// 7", "7 >= Value > 3.5", "3.5 >= Value" for the falling one), each empty when its level is off.
// The boundaries are the ones the analyzer's classification applies.
std::array<QString, 3> GetBandLevelCaptions(const tagFREQBAND& band, int technique);

// The application-data folder + "/Analyzer.xml", remembered as the process-wide settings path.
QString GetAnalyzerSettingsPath();

// The number of the "MagnitudeDifferenceLimit" child; 0.25 without one.
double ReadMagnitudeDifferenceLimit(const ZemiXML::XmlNode& xcorrAnalyzer);

// Reads the whole file, appending to the record's band arrays. False for a missing or unreadable
// file, another root, no "XCorrAnalyzer" or no "CurrentStatParam"; the record is then untouched.
bool LoadAnalyzerSettings(tagXCORRSETTINGS& settings);
// Reads the current technique, the check, the limit and the current technique's bands (appended).
// A false result writes nothing. Null pointers are passed over.
bool LoadCurrentStatParam(FreqBandArray* bands, int* technique, bool* magnitudeDifference, double* limit);

// Stores one band under the file's current technique (technique 1 when the file names none).
bool SaveFreqBand(const tagFREQBAND* band, double oldMinFreq, double oldMaxFreq);
// Stores one band under the technique: old edges 0 and 0 append it; other old edges rewrite the
// first band found with those edges (within 2^-52), or append it when none has them. A null band
// only makes sure that the root and "XCorrAnalyzer" exist. A file that exists but cannot be read
// is left as it is: the error box, false.
bool WriteFreqBand(const tagFREQBAND* band, int technique, double oldMinFreq, double oldMaxFreq);
// Stores the three general values, with the same rules for an unreadable file.
bool WriteXCorrSettings(int technique, bool magnitudeDifference, double limit);
// Replaces the file by the record's content, written whole in one save; the save's result, with
// at most one error box.
bool SaveAnalyzerSettings(const tagXCORRSETTINGS& settings);
