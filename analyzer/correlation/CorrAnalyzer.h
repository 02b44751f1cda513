#pragma once

#include "analyzer/IBaseAnalyzer.h"

#include "common/bus/ZEMIDataClient.h"
#include "common/bus/ZmThreadSafe.h"
#include "common/messages/LegendCtrlRecords.h"
#include "common/ui/GraphHandles.h"
#include "common/ui/GuiItems.h"
#include "common/ui/ZmBaseManager.h"

#include <QtCore/QPointer>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <array>
#include <memory>
#include <vector>

class CGridCtrl;
class IBaseModel;
class IGraphCurve;
struct tagCALCULATION_MODEL;

// The base of the correlation analyzers, which compare the first three visible sweeps pair by
// pair: the analyzer's hidden window on the bus, the panel items, the two compared sweeps and
// their curves in the analyzer's graph, the model selection of the panel's two lists (kept in
// step with the models window) and the graph's set-up. The derived classes build the panel and
// compute their figures.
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

    CCorrAnalyzer();
    ~CCorrAnalyzer() override;

    // --- IBaseAnalyzer operations shared by the analyzers ---
    void OnTabActivate(bool active) override;
    void ShowDialogs(bool show) override;
    void ShowErrorCurve(bool show) override;
    IBaseGuiItem* GetPanel() override { return m_pPanel; }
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
    // Re-reads the sweeps to compare and recomputes; fileOpened after "ZEMI_OpenedFile".
    virtual void RefreshSweeps(bool fileOpened) = 0;
    virtual void LayoutPanel() = 0;
    // The conclusion box reads only, without a sunken edge.
    virtual void SetupTextItems();
    // Empties the curves, the result cells and the text.
    virtual void ClearResults() = 0;
    // The refresh timer's tick.
    virtual void OnTimer() = 0;

    // --- Bus handlers ---
    void OnRecalcModels(IZEMIDataItem* item);
    void OnApplyModel(IZEMIDataItem* item);
    void OnRemoveModel(IZEMIDataItem* item);
    void OnVisibleCurveCount(IZEMIDataItem* item);
    void OnFileChange(IZEMIDataItem* item);
    void OnSetSweepColor(IZEMIDataItem* item);
    // A compared sweep's values changed: its pairs are recomputed at the next tick.
    void OnSweepValuesUpdated(IZEMIDataItem* item);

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

protected:
    bool OnManagerWindowEvent(QEvent* event) override;
    void OnManagerWindowDestroyed() override;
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
};
