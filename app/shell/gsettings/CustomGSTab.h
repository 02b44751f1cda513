#pragma once

#include "common/ui/ViewTabInterface.h"
#include "platform/controls/layout/LayoutMgr.h"
#include "platform/controls/tabs/TabPage.h"

#include <QtCore/QString>

#include <functional>
#include <memory>
#include <vector>

class CVLDNumericEdit;
class QCheckBox;
class QGroupBox;
class QLabel;
class QScrollBar;

// The axis presets of one view tab as the graph-settings dialog edits them. The main dialog
// builds the records over its own presets and keeps them while the dialog runs; the page changes
// the presets only through the pointers, and only when its values passed every check.

// One graph of a view in one preset: the title of its value axis, its line of the preset and its
// graph type.
struct tagGRAPHSETTING_ITEM
{
    QString valueLabel;
    tagGRAPHSETTINGS* line = nullptr;
    int type = 0;
};

// One preset of a view: the title of the frequency axis, the preset (the frequency axis) and one
// item per graph, in graph order.
struct tagGRAPHSETTING_LIST
{
    QString frequencyLabel;
    tagTABSETTINGS* preset = nullptr;
    std::vector<tagGRAPHSETTING_ITEM> graphs;

    int GraphCount() const { return static_cast<int>(graphs.size()); }
};

// One view tab: the page caption, the start of its configuration keys and its presets in preset
// order (five for a view).
struct tagGRAPH_TAB
{
    QString name;
    QString keyPrefix;
    std::vector<tagGRAPHSETTING_LIST> presets;
};

using GraphTabList = std::vector<std::unique_ptr<tagGRAPH_TAB>>;

// One row of the page: the axis label, the range edits with the dash between them, the "Log" and
// "Autoscale" boxes, and the home range, which typing changes only while "Autoscale" is clear.
struct tagSETTING_LINE
{
    double homeMinimum = 0;
    double homeMaximum = 0;
    QLabel* label = nullptr;
    CVLDNumericEdit* minimum = nullptr;
    QLabel* dash = nullptr;
    CVLDNumericEdit* maximum = nullptr;
    QCheckBox* log = nullptr;
    QCheckBox* autoScale = nullptr;
};

// One preset on the page: its group box, the frequency row and one row per graph.
struct tagSETTING_BLOCK
{
    QGroupBox* group = nullptr;
    tagSETTING_LINE frequency;
    std::vector<tagSETTING_LINE> lines;
};

// A page of the graph-settings dialog: the presets of one view tab as rows of range edits and
// check boxes, one group box per preset. The page loads the stored presets, checks what the user
// typed, writes it into the view's presets and stores it in the sections "GraphSetting0" to
// "GraphSetting4". The frequency row of a preset can follow the same row of the dialog's other
// pages: the page reports its changes to the dialog's sink and takes theirs through
// SetFrequencyAxis. The page scrolls vertically when its rows are taller than it.
class CCustomGSTab : public CTabPageSSL, public LYTLayoutMgr
{
    Q_OBJECT

public:
    static constexpr int kTemplateId = 229;
    static constexpr int kEditId = 2344;
    static constexpr int kCheckId = 2345;
    static constexpr int kFirstGroupId = 2885;
    // Whole digits and decimal places an edit takes.
    static constexpr int kWholeDigits = 9;
    static constexpr int kDecimalPlaces = 20;
    // The largest span a row may have.
    static constexpr double kMaximumSpan = 1e15;
    // The least scroll step in pixels.
    static constexpr int kMinimumScrollStep = 5;

    // Receives a frequency row: preset index, minimum text, maximum text, auto-scale, logarithmic.
    using FrequencySink = std::function<void(int, const QString&, const QString&, bool, bool)>;

    explicit CCustomGSTab(QWidget* parent);
    ~CCustomGSTab() override;

    // The record the page edits; the caller keeps it for the page's life. Call before Create.
    void SetTabSettings(tagGRAPH_TAB* tab) { m_tab = tab; }
    tagGRAPH_TAB* GetTabSettings() const { return m_tab; }
    void SetFrequencySink(FrequencySink sink) { m_frequencySink = std::move(sink); }

    // Builds the rows from the record; once.
    void Create();
    // Reads the stored presets into the rows (inside the caller's read bracket, or alone).
    void LoadSettings();
    // Copies the presets' current values into the rows.
    void UpdateControls();
    // Checks every row; on a bad value shows why, puts the focus on the offending edit and answers
    // false with nothing written. Else writes the presets and stores them, and answers true.
    bool SaveSettings();
    // Another page's frequency row of the preset, taken without reporting it back.
    void SetFrequencyAxis(int preset, const QString& minimum, const QString& maximum, bool autoScale, bool log);
    // Reports the frequency row of every preset to the sink.
    void OnFrequencyAxisChanged();

    int GetBlockCount() const { return static_cast<int>(m_blocks.size()); }
    const tagSETTING_BLOCK& GetBlock(int index) const { return m_blocks.at(static_cast<size_t>(index)); }

    // Scrolling: the height of what the rows take, the position, the steps; the bar.
    int GetContentHeight() const { return m_contentHeight; }
    int GetScrollPos() const { return m_scrollPos; }
    QScrollBar* GetScrollBar() const { return m_scrollBar; }
    // A line step is a twentieth, a page step a tenth of the distance the content can scroll,
    // never less than kMinimumScrollStep; 0 when nothing scrolls.
    static int ScrollLineStep(int contentHeight, int clientHeight);
    static int ScrollPageStep(int contentHeight, int clientHeight);
    // Moves by the pixels (positive: later rows come into view), kept within the ends.
    void ScrollBy(int pixels);

    void UpdateLayout() override;
    QRect LayoutRect() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    tagSETTING_LINE makeRow(QWidget* parent, const QString& label);
    CPane rowPane(const tagSETTING_LINE& row);
    void fillRow(tagSETTING_LINE& row, double minimum, double maximum, double homeMinimum, double homeMaximum,
                 bool log, bool autoScale);
    void connectRow(int preset, int line);
    tagSETTING_LINE& rowAt(int preset, int line);
    // A change of an edit (fromEdit) or a check box of the row; line -1 is the frequency row.
    void onRowChanged(int preset, int line, bool fromEdit);
    void reportFrequencyRow(int preset);
    // The three checks in order over every row; false after the message.
    bool checkRows();
    void writePresets();
    void storePresets() const;
    void updateScrollBar();
    void onScrollAction(int action);
    void setScrollPos(int position);

    tagGRAPH_TAB* m_tab = nullptr;
    FrequencySink m_frequencySink;
    std::vector<tagSETTING_BLOCK> m_blocks;
    QScrollBar* m_scrollBar = nullptr;
    int m_contentHeight = 0;
    int m_scrollPos = 0;
    // Off while the page copies preset values into its rows.
    bool m_frequencySync = true;
    // Set while another page's values come in: the rows' changes are not reactions then.
    bool m_ignoreChanges = false;
    bool m_initialised = false;
};
