#pragma once

#include "common/messages/MeasurementRecords.h"
#include "platform/controls/dialogs/LayoutDialog.h"
#include "platform/controls/grid/GridCtrl.h"

#include <QtCore/QChar>
#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <memory>
#include <optional>

class CVLDNumericEdit;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;

// A value cell of the band table: beside the text it shows (six significant digits), the exact
// number it was written from, so that a band read back from the table, stored in a file or
// written as a preset keeps every digit it came with. A cell whose text was written by hand has
// no number and is read from its text.
class CBandValueCell : public CGridCell
{
public:
    std::optional<double> value;
};

// The settings of one sweep (its name, frequency bands and properties), or in preset mode the
// default bands of new tests. The caller constructs it, optionally names the sweep, runs it
// modally and, after OK, applies it: the object outlives its window, and the band table stays
// readable once the window is gone.
//
// Every band that enters the table passes one insertion rule (AddBand), which keeps the table
// sorted and free of overlaps: the new band wins over the parts of older bands it covers.
class CMeasSettingsDlg : public LYTLayoutDialog
{
    Q_OBJECT

public:
    static constexpr int kMaxBands = 15;
    // Grid columns.
    enum Column { ColId, ColStart, ColStop, ColPD, ColMinTime, ColMinCycles, ColMinSkipTime, ColMinSkipCycles, ColMode,
                  ColumnCount };

    CMeasSettingsDlg(QWidget* parent, bool presetMode);
    ~CMeasSettingsDlg() override;

    // The sweep to edit (its legend id): reads its name and its file from the legend.
    void SetSweepId(const QString& sweepId);
    void SetNameReadOnly(bool readOnly);
    // After OK the name as entered, white space included.
    QString GetSweepName() const;
    // Writes what OK confirmed: the name, bands and properties into the sweep, or in preset mode
    // the band presets. False when a write failed (the sweep is gone from its file, or the
    // configuration refused a preset).
    bool ApplyToSweep();
    // True when the edited sweep holds measured points already.
    bool IsSweepMeasured() const;
    void EnableBandEditing(bool enable);

    // Enters one band; the row (1 ..) that now holds it, or -1 when it was refused.
    int AddBand(double start, double stop, int pointsPerDecade, double minTime, double minCycles, double minSkipTime,
                double minSkipCycles, bool logarithmic);
    // Enters every band of the list (none for null) and takes its inverted flag.
    void LoadBands(const CSweepBandList* bands);
    // The table as a new list, with the inverted flag taken at OK.
    std::unique_ptr<CSweepBandList> BuildBandList() const;
    // The check on OK: gaps need the user's consent, an empty table is refused.
    bool CheckBands();
    // Writes the table and the inverted flag taken at OK as the band presets; false when the
    // configuration refused an entry.
    bool SaveBandPresets() const;

    // The band table (row 0 the heading, row k band k-1).
    const CGridCtrl& BandGrid() const { return m_grid; }
    int GetBandCount() const;
    const QStringList& PropertyNames() const { return m_propertyNames; }
    const QStringList& PropertyValues() const { return m_propertyValues; }

protected:
    bool OnInitDialog() override;
    void OnOK() override;
    void OnSize(int width, int height) override;
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct FieldDefaults
    {
        double start = 20;
        double stop = 2e6;
        int pointsPerDecade = 200;
        double minTime = 0.1;
        double minCycles = 12;
        double minSkipTime = 0.01;
        double minSkipCycles = 1;
        int mode = 0;
    };

    void CreateControls();
    void BuildLayout();
    void ReadFieldDefaults();
    void FillFieldDefaults();

    // --- band table ---
    void SetupBandGrid();
    void StretchBandColumns();
    // Rewrites the cells of a row from the values; a value of -1 leaves its cell, the mode is
    // written only with writeMode.
    void UpdateBandRow(int row, const tagSWEEPBAND_DATA& values, bool writeMode);
    // Writes every cell of the target: from the value, or, where it is -1, the source row's cell;
    // the mode from the source unless writeMode.
    void CopyBandRow(int source, int target, const tagSWEEPBAND_DATA& values, bool writeMode);
    // A new empty band row before the position (1 .. count + 1); its row.
    int InsertBandRow(int position);
    void RenumberBands();
    void UpdateAddButton();
    void CheckFrequencies();
    void OnAddBand();
    void OnDeleteBand();
    void OnBandSelChanged(int row);
    void OnStartFreqChange();
    void OnStopFreqChange();
    void OnBandFieldChange();
    void LoadBandIntoFields(int row);
    // Shows the maximum message (once per load of a band list); -1.
    int RefuseForMaximum();

    void WriteValueCell(int row, int column, double value);
    void CopyCell(int sourceRow, int targetRow, int column);
    double ReadValueCell(int row, int column) const;
    double BandStart(int row) const { return ReadValueCell(row, ColStart); }
    double BandStop(int row) const { return ReadValueCell(row, ColStop); }
    bool IsLogarithmicRow(int row) const;
    QString FormatCellValue(double value) const;

    // Messages through the system's message box, their texts translated.
    static void ShowWarning(const char* text);
    static bool AskYesNo(const char* text);

    // --- dialog ---
    bool CheckTestName();
    bool ConfirmDiscard();
    void OnProperties();
    // Writes the properties into the sweep in its file; false when the sweep is not there.
    bool WriteProperties();
    void SendSweepProperties() const;

    // Controls, children of the dialog.
    QLineEdit* m_nameEdit = nullptr;
    CVLDNumericEdit* m_startEdit = nullptr;
    CVLDNumericEdit* m_stopEdit = nullptr;
    CVLDNumericEdit* m_pdEdit = nullptr;
    CVLDNumericEdit* m_minTimeEdit = nullptr;
    CVLDNumericEdit* m_minCyclesEdit = nullptr;
    CVLDNumericEdit* m_minSkipTimeEdit = nullptr;
    CVLDNumericEdit* m_minSkipCyclesEdit = nullptr;
    QComboBox* m_modeCombo = nullptr;
    QCheckBox* m_invertedCheck = nullptr;
    QPushButton* m_addButton = nullptr;
    QPushButton* m_deleteButton = nullptr;
    QPushButton* m_propertiesButton = nullptr;
    QWidget* m_bandFrame = nullptr;
    QWidget* m_gridPlaceholder = nullptr;
    QWidget* m_buttons = nullptr;
    QList<QWidget*> m_labels;
    QList<QWidget*> m_headings;

    CGridCtrl m_grid;

    FieldDefaults m_defaults;
    double m_minFreq = 0.1;
    double m_maxFreq = 2.5e7;
    QChar m_separator = u'.';
    int m_currentRow = -1;
    bool m_changed = false;
    bool m_updateGuard = false;
    bool m_invertedAtOk = false;
    bool m_loadingBands = false;
    bool m_maximumShownInLoad = false;

    QString m_fileId;
    QString m_sweepId;
    QString m_testName;
    QString m_formerName;
    bool m_presetMode = false;
    bool m_nameReadOnly = false;

    std::unique_ptr<QList<tagDECLARATION_DATA>> m_declarations;
    QStringList m_propertyNames;
    QStringList m_propertyValues;
};
