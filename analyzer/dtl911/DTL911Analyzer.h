#pragma once

#include "analyzer/correlation/CorrAnalyzer.h"

#include <QtCore/QString>

#include <array>
#include <vector>

// The analyzer after DL/T 911-2004: the first three visible sweeps are the phases of one
// winding, compared in the pairs 1-2, 2-3 and 3-1 by the relative factor R in three fixed bands
// (R-LF, R-MF, R-HF) and concluded after the standard's table. Its panel shows the pairs' results,
// a graph of the selected pair with the three bands as ranges, the standard's table with the
// selected pair's values marked, and the conclusion.
class CDTL911Analyzer : public CCorrAnalyzer
{
    ZEMI_DECLARE_SUBMAP(CDTL911Analyzer)

public:
    static constexpr int kGraphType = 101;

    // The figures of one pair as shown: a value above 10 (no figure) shows empty and leaves the
    // conclusion empty.
    struct Conclusion
    {
        QString rlf;
        QString rmf;
        QString rhf;
        QString text;
    };
    static Conclusion ConcludeValues(double rlf, double rmf, double rhf);
    // A figure as the grids show it: fixed point with two decimals.
    static QString FormatR(double value);

    CDTL911Analyzer();
    ~CDTL911Analyzer() override;

    // --- IBaseAnalyzer ---
    QString GetName() override;
    QString GetGuid() override;
    void CreatePanel(QWidget* host) override;
    void OnGuiItemMessage(IBaseGuiItem* item, const ZmGuiItemMessage* message) override;
    IBaseAnalyzer* CreateInstance() override;

    // --- CCorrAnalyzer ---
    void RedrawCurves() override;
    double BandStatistic(double fMin, double fMax, const tagRAWVALUES_DATA* a, const tagRAWVALUES_DATA* b,
                         const std::vector<double>& freqs) override;
    void LayoutPanel() override;
    void ClearResults() override;

private:
    // --- CCorrAnalyzer ---
    void ComputePair(int pair) override;
    void ForgetFigures() override;
    // Writes the pair's figures and conclusion into its row of the result grid.
    void WritePairRow(int pair) override;
    // Shows the pair's figures in the standard's table.
    void ShowPairFigures(int pair) override;
    // The compared curve that shows the sweep.
    void ReloadCurvesOf(const QString& sweepId) override;
    void ReportFigures(const QString& prefix, int pair) override;

    void Conclude(int pair);
    void ShowBandValue(int row, double value);
    void AddBandRanges();
    void SetupBandTable();

    std::array<QString, 3> m_strRlf;
    std::array<QString, 3> m_strRmf;
    std::array<QString, 3> m_strRhf;
    std::array<double, 3> m_dRlf{};
    std::array<double, 3> m_dRmf{};
    std::array<double, 3> m_dRhf{};
};
