#pragma once

#include "common/messages/MeasurementRecords.h"
#include "platform/controls/dialogs/LayoutDialog.h"

#include <QtCore/QDateTime>
#include <QtCore/QPointer>
#include <QtCore/QString>

#include <functional>

class QLineEdit;
class QPlainTextEdit;
class QPushButton;

// The terminals a sweep name tells: "H1-X1 [short X2 X3]" gives H1, X1 and X2X3, "H1-X1 GND X0"
// grounds X0. The reference is the first token between hyphens (leading hyphens skipped), the
// response the next word behind it; the shorted and grounded terminals are what follows "[short"
// and "GND", without blanks and brackets.
struct SweepNameTerminals
{
    QString reference;
    QString response;
    QString shorted;
    QString grounded;
};

SweepNameTerminals TerminalsOfSweepName(const QString& name);

// The date and time of a test as the user's locale (GetUserLocale) or the files write them:
// "yyyy-MM-dd" with "hh:mm:ss" or "hh:mm", then each of the locale's short and long date formats
// (a two-digit year also read as four digits) with "hh:mm:ss", "hh:mm" and the locale's short and
// long time formats. The result is local time, daylight saving as the system has it. False when
// no form reads the texts or they name no real moment.
bool ParseDateTime(const QString& date, const QString& time, QDateTime& result);

// What the standard writers (IEC 60076-18, CIGRE TB342) put into a file: the selected test's
// sweep, information, properties and nameplate, with twelve texts the user corrects in the test
// dialog before the file is written. A writer derives from it beside IBaseExport, so each writer
// keeps its own gathered test.
class CExportHelper
{
public:
    CExportHelper() = default;
    virtual ~CExportHelper() = default;
    CExportHelper(const CExportHelper&) = delete;
    CExportHelper& operator=(const CExportHelper&) = delete;

    // Gathers the selected test for the file at the path and shows the test dialog; true when the
    // user confirmed it. No file or sweep selected: "Select a test to export", false; a test in no
    // measurement file is refused with that reason (ReportSelectedTestStop). The points are kept
    // only on OK. The test is named as the legend shows it.
    bool GatherTest(const QString& path);
    // Assigns the value only to an empty target.
    static void SetIfEmpty(QString& target, const QString& value);

    // The twelve texts of the test dialog.
    QString m_strTestName;
    QString m_strDate;
    QString m_strTime;
    QString m_strTransformerManufacturer;
    QString m_strTransformerSerialNumber;
    QString m_strTestInstrument;
    QString m_strReferenceTerminal;
    QString m_strResponseTerminal;
    QString m_strShortedTerminals;
    QString m_strGroundedTerminals;
    QString m_strTapPosition;
    // Lines separated by "\n".
    QString m_strComments;

    // The twenty-eight texts of the nameplate and the sweep information.
    QString m_strCompany;
    QString m_strSweepDate;
    QString m_strSweepTime;
    QString m_strLocation;
    QString m_strManufacturer;
    QString m_strSerialNumber;
    QString m_strYear;
    QString m_strReason;
    QString m_strTester;
    QString m_strNotes;
    QString m_strLTCPos;
    QString m_strObject;
    QString m_strWindingConfig;
    QString m_strKV1;
    QString m_strKV2;
    QString m_strKV3;
    QString m_strMVA1;
    QString m_strMVA2;
    QString m_strMVA3;
    QString m_strImpedance;
    QString m_strNLTCPos;
    QString m_strCooling;
    QString m_strAmbientTemp;
    QString m_strRH;
    QString m_strWeather;
    QString m_strTopOilTemp;
    QString m_strShellCore;
    QString m_strSweepName;

    // The sweep's points; the writers take them out as they write.
    CSweepDataList m_sweepData;

private:
    void ClearTexts();
    void TakeNameplate(const CNameplateList& nameplate);
    void TakeProperties(const QStringList& names, const QStringList& values);
    void FillFromSweepName();
};

// The test dialog (template 410): twelve edits, "ctl1479" to "ctl1501" (odd numbers), the last
// one for the comments of several lines. The edits widen with the dialog, the comments also
// grow, OK and Cancel stay in the bottom right corner. OK writes the edits back to the texts.
class CExportTestDialog : public LYTLayoutDialog
{
    Q_OBJECT

public:
    static constexpr int kTemplateId = 410;
    static constexpr int kCommentsId = 1501;

    // The texts belong to the caller and outlive the dialog.
    CExportTestDialog(CExportHelper& texts, QWidget* parent = nullptr);

protected:
    bool OnInitDialog() override;
    void OnOK() override;

private:
    CExportHelper& m_texts;
    QList<QPointer<QLineEdit>> m_lineEdits;
    QPointer<QPlainTextEdit> m_comments;
    QPointer<QPushButton> m_ok;
    QPointer<QPushButton> m_cancel;
};

// Runs the test dialog and answers LYTLayoutDialog::IDOK or IDCANCEL. The program runs it
// modally; tests and benchmarks put a runner of their own in place and get back the one it
// replaces (an empty runner brings the modal run back). Main thread only.
using ExportTestDialogRunner = std::function<int(CExportTestDialog& dialog)>;
ExportTestDialogRunner SetExportTestDialogRunner(ExportTestDialogRunner runner);
