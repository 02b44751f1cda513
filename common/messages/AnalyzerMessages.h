#pragma once

#include <QtCore/QString>
#include <QtCore/QtGlobal>

class IBaseAnalyzer;

// Messages of the analyzer library and of the report plug-in that the analyzers answer. Each
// carries the record or value named beside it; "none" means the data is null.
namespace message {
inline constexpr char kAnalyzerRegisterAnalyzer[] = "ANALYZER_RegisterAnalyzer"; // IBaseAnalyzer*, taken over
inline constexpr char kAnalyzerUnregisterAnalyzer[] = "ANALYZER_UnregisterAnalyzer"; // IBaseAnalyzer*, handed back
inline constexpr char kAnalyzerAquireAnalyzer[] = "ANALYZER_AquireAnalyzer"; // tagANALYZER_DATA, analyzer out
inline constexpr char kAnalyzerActivateAnalyzer[] = "ANALYZER_ActivateAnalyzer"; // tagANALYZER_DATA
inline constexpr char kAnalyzerDeactivateAnalyzer[] = "ANALYZER_DeactivateAnalyzer"; // tagANALYZER_DATA
inline constexpr char kAnalyzerChangeAnalyzer[] = "ANALYZER_ChangeAnalyzer"; // none
inline constexpr char kAnalyzerSelectAnalyzer[] = "ANALYZER_SelectAnalyzer"; // tagANALYZERSELECT_DATA
inline constexpr char kAnalyzerSettingsChange[] = "ANALYZER_SettingsChange"; // none
inline constexpr char kReportReportStarting[] = "REPORT_ReportStarting"; // none
inline constexpr char kReportAddParameter[] = "REPORT_AddParameter"; // tagREPORTPARAMETER_DATA
inline constexpr char kReportAddParameterColor[] = "REPORT_AddParameterColor"; // tagREPORTPARAMETERCOLOR_DATA
} // namespace message

// "ANALYZER_AquireAnalyzer" reads the index and writes the analyzer at that registry position;
// activation and deactivation read only the analyzer.
struct tagANALYZER_DATA
{
    int nIndex = 0;
    IBaseAnalyzer* pAnalyzer = nullptr;
};

// "ANALYZER_SelectAnalyzer": the registry in its order with a flag (1 active, 0 not) per
// analyzer. The manager owns both arrays for the length of the send; the receiver may rewrite
// the flags in place.
struct tagANALYZERSELECT_DATA
{
    int nCount = 0;
    unsigned char* pActive = nullptr;
    IBaseAnalyzer** ppAnalyzers = nullptr;
};

// "REPORT_AddParameter": a named text for the report being generated.
struct tagREPORTPARAMETER_DATA
{
    QString name;
    QString value;
};

// "REPORT_AddParameterColor": as above with a colour (0x00BBGGRR).
struct tagREPORTPARAMETERCOLOR_DATA
{
    QString name;
    QString value;
    quint32 colour = 0;
};
