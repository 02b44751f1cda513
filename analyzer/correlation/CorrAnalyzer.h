#pragma once

#include "analyzer/IBaseAnalyzer.h"

#include "common/bus/ZEMIDataClient.h"
#include "common/bus/ZmThreadSafe.h"
#include "common/messages/AnalyzerMessages.h"
#include "common/messages/GraphMessages.h"
#include "common/messages/GraphRecords.h"
#include "common/messages/LegendCtrlMessages.h"
#include "common/messages/LegendCtrlRecords.h"
#include "common/messages/LegendListMessages.h"
#include "common/messages/ModelRecords.h"
#include "common/ui/GraphHandles.h"
#include "common/ui/GuiItems.h"
#include "common/ui/ZmBaseManager.h"
#include "platform/controls/ControlColours.h"

#include <QtCore/QPointer>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <array>
#include <initializer_list>
#include <memory>
#include <span>
#include <vector>

class CGridCtrl;
class IBaseModel;
class IGraphCurve;
struct tagCALCULATION_MODEL;

// The rows of a correlation analyzer's subscription table for the base's handlers; a derived
// class's table lists them after its own rows. The removed model is heard at priority 1, before
// the models window, while it is still listed as applied.
#define ZEMI_CORR_ANALYZER_MESSAGES                                                              \
    ZEMI_ON_MESSAGE(message::kGraphRecalcModels, 0, OnRecalcModels)                              \
    ZEMI_ON_MESSAGE(message::kGraphApplyModel, 0, OnApplyModel)                                  \
    ZEMI_ON_MESSAGE(message::kGraphRemoveModel, 1, OnRemoveModel)                                \
    ZEMI_ON_MESSAGE(message::kGraphVisibleCurveCount, 0, OnVisibleCurveCount)                    \
    ZEMI_ON_MESSAGE(message::kZemiCloseFile, 0, OnFileChange)                                    \
    ZEMI_ON_MESSAGE(message::kZemiOpenedFile, 0, OnFileChange)                                   \
    ZEMI_ON_MESSAGE(message::kGraphSetSweepColor, 0, OnSetSweepColor)                            \
    ZEMI_ON_MESSAGE(message::kGraphSweepValuesUpdated, 0, OnSweepValuesUpdated)                  \
    ZEMI_ON_MESSAGE(message::kReportReportStarting, 0, OnReportStarting)

// The base of the correlation analyzers, which compare the first three visible sweeps pair by
// pair: the analyzer's hidden window on the bus, the panel items, the two compared sweeps and
// their curves in the analyzer's graph, the model selection of the panel's two lists (kept in
// step with the models window) and the graph's set-up; the phases read from the visible sweeps,
// the result grid with a row per pair and its selection, the refresh of the pairs whose sweeps
// changed and the pairs' report parameters. The derived classes build the panel and compute,
// show and report their figures.
class CCorrAnalyzer : public CZmBaseManager, public IBaseAnalyzer, public IBaseGuiManager, public CZEMIDataClient
{
public:
    // Item data of a model list entry.
    struct ModelEntry
    {
        IBaseModel* model = nullptr;
        tagCALCULATION_MODEL* calculation = nullptr;
    };

    // Pair p compares phase kPairFirst[p] with phase kPairSecond[p]; its row is p + 1.
    static constexpr std::array<int, 3> kPairFirst{0, 1, 2};
    static constexpr std::array<int, 3> kPairSecond{1, 2, 0};
    // The refresh timer's period; at each tick an analyzer recomputes what changed.
    static constexpr int kRefreshMilliseconds = 500;
    // The band table's last column: a band row's cells from the value column to this one are
    // marked by its figure.
    static constexpr int kLastBandColumn = 5;
    // The colour of a marked band-table cell.
    static constexpr COLORREF kMarkColour = 0x808080;

    // graphType: the analyzer's graph; reportName: what its report parameters' names begin with,
    // as in "<reportName>.R 1_2.Conclusion".
    CCorrAnalyzer(int graphType, const QString& reportName);
    ~CCorrAnalyzer() override;

    // --- IBaseAnalyzer operations shared by the analyzers ---
    void OnTabActivate(bool active) override;
    void ShowDialogs(bool show) override;
    void ShowErrorCurve(bool show) override;
    IBaseGuiItem* GetPanel() override { return m_pPanel; }
    // Releases the curves and destroys the panel's items.
    void DestroyPanel() override;
    void OnGuiItemMessage(IBaseGuiItem* item, const ZmGuiItemMessage* message) override;
    void OnPanelSize() override;
    void ShowSettings(QWidget*) override {}
    bool HasSettings() override { return false; }
    // Joins the bus through the analyzer's window and starts the refresh timer.
    bool Start() override;
    // The window leaves the bus and takes its timer with it.
    void Stop() override;
    void Release() override;

    // --- IBaseGuiManager: the analyzers are never hosted in a dialog item ---
    void OnCreateGuiItems(IBaseGuiItem*, IBaseGuiItem*) override {}
    void OnInitGuiItems(IBaseGuiItem*, IBaseGuiItem*) override {}

    // --- What the derived classes provide ---
    // Refreshes both compared curves and repaints the graph.
    virtual void RedrawCurves() = 0;
    // The analyzer's figure of one band of two sweeps over their common frequencies.
    virtual double BandStatistic(double fMin, double fMax, const tagRAWVALUES_DATA* a, const tagRAWVALUES_DATA* b,
                                 const std::vector<double>& freqs) = 0;
    virtual void LayoutPanel() = 0;
    // The conclusion box reads only, without a sunken edge.
    virtual void SetupTextItems();
    // Empties the curves, the result cells and the text.
    virtual void ClearResults() = 0;
    // Computes the figures and the conclusion of a pair whose sweeps are both given.
    virtual void ComputePair(int pair) = 0;
    // Forgets every pair's figures before all pairs are computed again.
    virtual void ForgetFigures() = 0;
    // Writes the pair's figures into its row of the result grid.
    virtual void WritePairRow(int pair) = 0;
    // Shows the pair's figures in the band table, and any verdict of the analyzer's own; the
    // conclusion box is the base's.
    virtual void ShowPairFigures(int pair) = 0;
    // Reloads and repaints every curve that shows the sweep.
    virtual void ReloadCurvesOf(const QString& sweepId) = 0;
    // Adds the pair's figures to the report, each named prefix + its own suffix.
    virtual void ReportFigures(const QString& prefix, int pair) = 0;

    // --- Phases, pairs and the refresh ---
    // Takes the first three visible sweeps as the phases; when they changed, names the pairs in
    // the result grid, recomputes every pair and selects the first. reset (after
    // "ZEMI_OpenedFile") forgets the phases and the compared sweeps first.
    virtual void RefreshSweeps(bool reset);
    // Selects the result grid's row (1 to 3): its pair's sweeps become the compared ones, their
    // curves are drawn and the pair's figures shown; any other row shows none.
    void SelectPair(int row);
    // The refresh timer's tick: reloads the curves of the sweeps whose values changed and
    // recomputes the pairs that hold them.
    void OnTimer();

    // --- Bus handlers ---
    void OnRecalcModels(IZEMIDataItem* item);
    void OnApplyModel(IZEMIDataItem* item);
    void OnRemoveModel(IZEMIDataItem* item);
    void OnVisibleCurveCount(IZEMIDataItem* item);
    void OnFileChange(IZEMIDataItem* item);
    void OnSetSweepColor(IZEMIDataItem* item);
    // A compared sweep's values changed: its pairs are recomputed at the next tick.
    void OnSweepValuesUpdated(IZEMIDataItem* item);
    // Every pair with both sweeps adds its figures, its conclusion and its sweeps' names in their
    // colours to the report.
    void OnReportStarting(IZEMIDataItem* item);

    // --- Operations for the derived classes ---
    void FillModelCombo();
    void FillCurveTypeCombo();
    void OnModelSelChange(const ZmGuiItemMessage* message);
    // Graph type, the two curves (a message when the graph plug-in gives none), axis labels.
    void InitGraph();
    // "[name1] - [name2]" in column 1 of the row; empty unless both names are given.
    static void SetPairText(CGridCtrl* grid, int row, const QString& name1, const QString& name2);
    // The list opens with room for that many entries; nothing for a null item.
    static void SetDropHeight(IBaseGuiItem* list, int entries);

    // The selection, for the owner's tab and for tests.
    QString GetModelId() const { return m_strModelId; }
    IBaseModel* GetModel() const { return m_pModel; }
    tagCALCULATION_MODEL* GetCalculation() const { return m_pCalc; }
    int GetCurveType() const { return m_nCurveType; }
    int GetGraphType() const { return m_nGraphType; }
    QWidget* GetGraphWindow() const { return m_hGraphWnd; }
    IGraphCurve* GetCurve(int index) const { return index == 0 ? m_curve1 : m_curve2; }
    // The sweep id of a phase (0 to 2), and of a pair's first (which 0) or second phase; empty
    // for a pair out of range.
    QString GetPhase(int phase) const { return m_strPhase.at(static_cast<std::size_t>(phase)); }
    QString PairSweep(int pair, int which) const;
    // The conclusion box's text.
    QString GetConclusionText() const;
    // The panel's grids, null without a panel.
    CGridCtrl* GetResultGrid() const { return GridOf(m_pResultGrid); }
    CGridCtrl* GetBandTable() const { return GridOf(m_pGridItem); }

protected:
    // The two compared sweeps' points, ascending, with the magnitude in dB, and the frequencies
    // both of them hold.
    struct ComparedPoints
    {
        tagRAWVALUES_DATA first;
        tagRAWVALUES_DATA second;
        std::vector<double> common;
    };

    bool OnManagerWindowEvent(QEvent* event) override;
    void OnManagerWindowDestroyed() override;
    // The first thing a derived class's destructor does: the panel goes and the window leaves
    // the bus while the handlers' members still exist.
    void TearDown();
    // The graph's type and the given curves (a message when the graph plug-in gives none); the
    // first is red and as wide as the graph's curves by default; axis labels.
    void InitGraphWith(std::initializer_list<CGraphCurvePtr*> curves);
    // The pair's sweeps become the compared ones and their points are read; false, with nothing
    // read, when the pair lacks a sweep.
    bool AcquirePair(int pair, ComparedPoints& points);
    // Computes every pair with both sweeps and writes its row, after forgetting all figures.
    void FillResults();
    // The selected pair (0 to 2), -1 for none.
    int SelectedPair() const;
    // Shows the selected pair's figures and conclusion; without a full selected pair, none.
    void ShowSelectedFigures();
    // The result grid: its column headings, a row per pair headed "R 1-2", "R 2-3" and "R 3-1".
    void SetupResultGrid(std::span<const char* const> headings);
    // The grids' heights; one program model shows no result grid.
    void SetGridHeights();
    // Empties the band table's value column, takes the marks off its rows and empties the
    // conclusion box.
    void ClearBandFigures(CGridCtrl* table, int valueColumn);
    // Loads the sweep into the curve and repaints the curve.
    void ReloadCurve(const QString& sweepId, IGraphCurve* curve);
    // A row notification of a grid names the row (not the heading).
    static bool IsRowNotification(const ZmGuiItemMessage* message);
    // A grid of that many rows and columns under one fixed heading row, with that many fixed
    // heading columns, read only and selected a whole row at a time.
    static void ShapeReadOnlyList(CGridCtrl* grid, int rows, int columns, int fixedColumns);
    // Every column sized to its cells; then the columns from first to last take the widest of
    // them and the column rest takes what the grid's width leaves.
    static void FitColumns(CGridCtrl* grid, int first, int last, int rest);
    // Takes the marks off a band row's cells from firstColumn to the last.
    static void UnmarkBandRow(CGridCtrl* table, int row, int firstColumn);
    // A row of a caption of that width and a box beside it, laid out left to right, hidden
    // until the panel shows.
    static void SetupLabelledRow(IBaseGuiItem* row, IBaseGuiItem* label, const QString& caption, int labelWidth,
                                 IBaseGuiItem* box);
    // The box reads only, without a sunken edge; nothing without an edit box.
    static void MakeReadOnly(IBaseGuiItem* box);
    // The text of an edit box; empty without one.
    static QString BoxText(IBaseGuiItem* box);
    // A curve without a name and without points; nothing for a null curve.
    static void EmptyCurve(IGraphCurve* curve);
    // A band's range along the frequency axis of the analyzer's graph, without its edges yet.
    static tagRANGEMARKER_DATA BandRange();
    // The graph's axes and cursor read frequency in Hz against magnitude in dB.
    void SetMagnitudeAxisLabels();
    // Sends to the analyzer's graph window alone.
    void SendToGraph(const char* name, void* data) const;
    // The dB of a magnitude ratio as the analyzers compute it: the logarithm in double precision
    // rounded to single, the product with 20 in single precision.
    static float Decibels(float ratio);
    // The third value of every point turned into dB in place.
    static void ToDecibels(tagRAWVALUES_DATA& record);
    // The sweep's magnitude in dB into the curve, with the sweep's name, colour and width.
    void LoadCurve(const QString& sweepId, IGraphCurve* curve);
    // The display name of a sweep; empty for an empty id.
    QString TranslatedSweepName(const QString& sweepId) const;
    // The grid of a grid item, null without one or without its window.
    static CGridCtrl* GridOf(IBaseGuiItem* item);
    // Empties a model list and frees its entries' records.
    void ClearModelCombo();

    QString m_strModelId;
    tagCALCULATION_MODEL* m_pCalc = nullptr;
    IBaseModel* m_pModel = nullptr;
    int m_nCurveType = 0;
    int m_nGraphType = 0;
    IBaseGuiItem* m_pPanel = nullptr;
    IBaseGuiItem* m_pGraphItem = nullptr;
    IBaseGuiItem* m_pGridItem = nullptr;
    IBaseGuiItem* m_pResultGrid = nullptr;
    IBaseGuiItem* m_pTextItem = nullptr;
    IBaseGuiItem* m_pModelCombo = nullptr;
    IBaseGuiItem* m_pCurveTypeCombo = nullptr;
    QString m_strSweep1;
    QString m_strSweep2;
    CGraphCurvePtr m_curve1;
    CGraphCurvePtr m_curve2;
    QPointer<QWidget> m_hGraphWnd;
    QString m_strExcludedModelId;
    int m_timerId = 0;
    // The first three visible sweeps, the phases compared pair by pair.
    std::array<QString, 3> m_strPhase;
    // Guards the sweeps whose values changed since the last tick, noted on the bus's thread.
    CZmThreadSafe m_lock;
    QStringList m_changedSweeps;
    // The records the model list's entries carry, freed when the list is emptied.
    std::vector<std::unique_ptr<ModelEntry>> m_modelEntries;
    // Each pair's conclusion.
    std::array<QString, 3> m_strConclusion;
    // The result grid's selected row (1 to 3), 0 for none.
    int m_nSelectedRow = 0;

private:
    // Recomputes every pair that holds one of the sweeps and refreshes what shows them.
    void RecomputePairsOf(const QStringList& sweepIds);
    // Adds a pair's parameters to the report.
    void ReportPair(int pair, const QString& name1, quint32 colour1, const QString& name2, quint32 colour2);

    QString m_reportName;
};
