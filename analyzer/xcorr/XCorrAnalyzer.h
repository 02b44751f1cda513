#pragma once

#include "analyzer/correlation/CorrAnalyzer.h"
#include "analyzer/settings/AnalyzerSettings.h"

#include "platform/controls/ControlColours.h"

#include <QtCore/QStringList>

#include <array>
#include <memory>
#include <vector>

// The configurable correlation analyzer: the first three visible sweeps are the phases of one
// winding, compared in the pairs 1-2, 2-3 and 3-1 with the technique, the bands and the level
// thresholds of the settings file; every band figure is classified against its band's levels and
// the worst class concludes the pair. Independently it judges the difference of the two sweeps
// where the first falls to -20 dB between 110 Hz and 2 kHz against a limit.
class CXCorrAnalyzer : public CCorrAnalyzer
{
    ZEMI_DECLARE_SUBMAP(CXCorrAnalyzer)

public:
    static constexpr int kGraphType = 100;

    // Classes of a band figure; the largest of a pair's bands concludes it.
    enum BandClass : int {
        kClassUndecided = 0, // a rising figure of at least 0 that is not normal, without a suspect level
        kClassNone = 1,      // no level takes the figure
        kClassNormal = 2,
        kClassSuspect = 3,
        kClassObvious = 4,
        kClassNoFigure = 5, // a band edge outside the sweeps, or no spread
    };

    // The figures of one band for the three pairs.
    struct tagRESULT
    {
        std::array<double, 3> dValue{};
    };

    CXCorrAnalyzer();
    ~CXCorrAnalyzer() override;

    // --- IBaseAnalyzer ---
    QString GetName() override;
    QString GetGuid() override;
    void CreatePanel(QWidget* host) override;
    // Releases the phase curves too and forgets the graph's range keys.
    void DestroyPanel() override;
    void OnGuiItemMessage(IBaseGuiItem* item, const ZmGuiItemMessage* message) override;
    void ShowSettings(QWidget* parent) override;
    bool HasSettings() override { return true; }
    IBaseAnalyzer* CreateInstance() override;

    // --- CCorrAnalyzer ---
    void RedrawCurves() override;
    double BandStatistic(double fMin, double fMax, const tagRAWVALUES_DATA* a, const tagRAWVALUES_DATA* b,
                         const std::vector<double>& freqs) override;
    void LayoutPanel() override;
    void SetupTextItems() override;
    void ClearResults() override;
    void ComputePair(int pair) override;

    // --- Settings, computation and classification ---
    // Reads the current technique, the check, the limit and the bands; false without a readable
    // file, which leaves no bands and the other values as they were.
    bool ReadSettings();
    // The class of a band figure for the current technique.
    int Classify(const tagFREQBAND* band, double value) const;
    static int ClassifyFor(int technique, const tagFREQBAND* band, double value);
    void ClassifyPair(int pair);
    void Conclude(int pair);
    // The conclusion of a pair's class for the technique.
    static QString ConclusionText(int technique, int bandClass);
    // The verdict of a magnitude difference against the limit.
    static QString MagnitudeVerdict(double difference, double limit);

    // --- Bus handlers ---
    void OnSettingsChange(IZEMIDataItem* item);
    void OnSetSweepColor(IZEMIDataItem* item);

    // --- Panel ---
    void ShowBandValues(int pair);
    void ShowBandValue(int row, double value, int bandClass);
    void SetupResultGrid();
    void BuildBandTable();
    // The graph with the three phase curves and the band ranges.
    void InitGraph();
    void UpdateRanges();
    static COLORREF BandColour(int index);
    // The first row from 1 with a focused or selected cell; -1 for none.
    static int FirstSelectedRow(CGridCtrl* grid);

    // --- For the owner's tab and for tests ---
    QString GetMagnitudeText() const;
    bool IsMagnitudeRowShown() const;
    IGraphCurve* GetPhaseCurve(int phase) const { return m_curves.at(static_cast<std::size_t>(phase)); }
    int GetTechnique() const { return m_nTechnique; }
    bool GetMagnitudeDifference() const { return m_bMagnitudeDifference; }
    double GetMagnitudeDifferenceLimit() const { return m_dMagnitudeDifferenceLimit; }
    const FreqBandArray& GetBands() const { return *m_pBands; }
    int GetPairClass(int pair) const { return m_nClass.at(static_cast<std::size_t>(pair)); }
    QString GetPairConclusion(int pair) const { return m_strConclusion.at(static_cast<std::size_t>(pair)); }
    QString GetMagnitudeVerdict(int pair) const { return m_strMagVerdict.at(static_cast<std::size_t>(pair)); }
    double GetMagnitudeDifferenceOf(int pair) const { return m_dMagDiff.at(static_cast<std::size_t>(pair)); }
    const std::vector<double>& GetBandValues(int pair) const { return m_bandValues.at(static_cast<std::size_t>(pair)); }
    const QStringList& GetRangeKeys() const { return m_rangeKeys; }

private:
    // --- CCorrAnalyzer ---
    void ForgetFigures() override;
    // Writes the pair's conclusion and magnitude cells into its row of the result grid.
    void WritePairRow(int pair) override;
    // Shows the pair's band figures and its magnitude verdict.
    void ShowPairFigures(int pair) override;
    // Every phase curve that shows the sweep.
    void ReloadCurvesOf(const QString& sweepId) override;
    void ReportFigures(const QString& prefix, int pair) override;

    // A band figure as the band table shows it.
    QString FormatBandValue(double value) const;

    QString m_strReplyText;
    QStringList m_rangeKeys;
    IBaseGuiItem* m_pMagLabel = nullptr;
    IBaseGuiItem* m_pMagText = nullptr;
    int m_nTechnique = 0;
    bool m_bMagnitudeDifference = true;
    double m_dMagnitudeDifferenceLimit = 0.25;
    std::array<CGraphCurvePtr, 3> m_curves;
    std::unique_ptr<FreqBandArray> m_pBands = std::make_unique<FreqBandArray>();
    std::unique_ptr<std::vector<std::unique_ptr<tagRESULT>>> m_pResults;
    std::array<int, 3> m_nClass{1, 1, 1};
    std::array<std::vector<double>, 3> m_bandValues;
    std::array<QString, 3> m_strMagVerdict;
    std::array<double, 3> m_dMagDiff{};
};
