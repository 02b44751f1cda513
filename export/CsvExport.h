#pragma once

#include "export/IBaseExport.h"

#include "platform/controls/dialogs/LayoutDialog.h"

#include <QtCore/QPointer>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <array>
#include <functional>

class QRadioButton;
class QPushButton;

// The visible-sweeps CSV writer: a dialog of its own (template 411) with seven options, then the
// chosen sweeps' stored values (dB and degrees) or the curves the active view shows, one row per
// frequency in ascending order, one column pair (or column) per sweep or curve. The export
// manager does not list it; it is made only through CreateNew or CreateInstance.
class CCSVExport : public LYTLayoutDialog, public IBaseExport
{
    Q_OBJECT

public:
    static constexpr int kTemplateId = 411;
    // The option radios, in flag order.
    static constexpr int kFirstOptionId = 1480;
    static constexpr int kOptionCount = 7;
    enum Option {
        SemicolonAndComma = 0, // ";" between columns and "," in numbers
        CommaAndPoint = 1,     // "," between columns and "." in numbers
        SelectedFile = 2,      // every sweep of the file selected in the legend
        SelectedSweep = 3,     // the sweep selected in the legend
        VisibleSweeps = 4,     // the visible sweeps
        CurvesShown = 5,       // the curves as the active view tab shows them
        StoredValues = 6,      // the sweeps' stored values in dB and degrees
    };

    static CCSVExport* CreateNew();
    ~CCSVExport() override;

    // Format 0 only: runs the option dialog and writes the file when it ends with OK.
    bool Export(const QString& path, int format) override;
    QString GetFilter(int format) override;
    QString GetDefaultExtension(int format) override;
    int GetFormatCount() override;
    IBaseExport* CreateInstance() override;
    void Release() override;

    bool GetOption(Option option) const { return m_options[size_t(option)]; }
    // Sets the flag and, once the dialog exists, its radio.
    void SetOption(Option option, bool on);

    // Writes the file of the options as they stand, without the dialog; false when nothing was
    // chosen, the user declined, or the file could not be written.
    bool WriteFile(const QString& path);

protected:
    bool OnInitDialog() override;
    void OnOK() override;

private:
    CCSVExport();
    // The chosen sweeps' ids; false when the export ends (the user was told why).
    bool GatherSweepIds(QStringList& sweepIds) const;
    QStringList StoredValueLines(const QStringList& sweepIds) const;
    // False when no view tab is active.
    bool ShownCurveLines(QStringList& lines) const;
    QString Number(double value) const;
    QString Separator() const;

    std::array<bool, kOptionCount> m_options{false, true, true, false, false, false, true};
    std::array<QPointer<QRadioButton>, kOptionCount> m_radios;
    QPointer<QPushButton> m_ok;
    QPointer<QPushButton> m_cancel;
};

// Runs the option dialog of the CSV writer and answers LYTLayoutDialog::IDOK or IDCANCEL; the
// program runs it modally, tests put a runner of their own in place and get back the one it
// replaces. Main thread only.
using CsvExportDialogRunner = std::function<int(CCSVExport& dialog)>;
CsvExportDialogRunner SetCsvExportDialogRunner(CsvExportDialogRunner runner);
