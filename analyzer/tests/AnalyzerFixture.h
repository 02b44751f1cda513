#pragma once

// The analyzers on a real bus beside the real legend, the main window's stand-in, the graph
// broker and report stand-ins, and a host widget that drives an analyzer as an analyzer tab does.

#include "analyzer/IBaseAnalyzer.h"

#include "common/bus/ZEMISend.h"
#include "common/messages/LegendCtrlMessages.h"
#include "common/messages/LegendListMessages.h"
#include "common/messages/MeasurementRecords.h"
#include "common/messages/ZemiMessages.h"
#include "common/ui/GuiItems.h"
#include "testing/AnalyzerStandIns.h"
#include "testing/BusRig.h"
#include "testing/BusStandIns.h"
#include "testing/ModelsStandIn.h"
#include "testing/RealLegend.h"
#include "testing/ScriptedPrompt.h"
#include "testing/TempAppData.h"
#include "platform/controls/grid/GridCtrl.h"

#include <QtCore/QStringList>
#include <QtCore/QTimerEvent>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QTableView>
#include <QtWidgets/QWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

// Hears every "GRAPH_AcquireRawData" before the legend answers it, and the legend's
// announcements of changed sweeps.
class RawDataCounter : public DataClientWindow<QObject>
{
    ZEMI_DECLARE_SUBMAP(RawDataCounter)

public:
    QStringList sweepIds;
    QStringList announced;

private:
    void OnAcquire(IZEMIDataItem* item)
    {
        if (const auto* record = static_cast<const tagRAWVALUES_DATA*>(item->GetData()))
            sweepIds.append(record->sweepId);
    }
    void OnAnnounced(IZEMIDataItem* item)
    {
        if (const auto* sweepId = static_cast<const QString*>(item->GetData()))
            announced.append(*sweepId);
    }
};

// The tab page of an analyzer: it starts the analyzer and builds its panel, lays the panel out
// on every resize and routes its controls' reports; at the end it destroys the panel and stops
// the analyzer, in the order of the main window's analyzer tabs.
class AnalyzerHost : public QWidget
{
public:
    explicit AnalyzerHost(IBaseAnalyzer* analyzer)
        : m_analyzer(analyzer)
    {
        resize(900, 700);
    }
    ~AnalyzerHost() override { close(); }

    void open()
    {
        m_analyzer->Start();
        m_analyzer->CreatePanel(this);
        layOut();
    }

    void close()
    {
        if (!m_open)
            return;
        m_open = false;
        m_analyzer->DestroyPanel();
        m_analyzer->Stop();
    }

    void layOut()
    {
        if (IBaseGuiItem* panel = m_analyzer->GetPanel()) {
            panel->MoveTo(rect());
            panel->RecalcLayout();
            m_analyzer->OnPanelSize();
        }
    }

protected:
    bool event(QEvent* event) override
    {
        if (ZmGuiItemEvent* itemEvent = ZmGuiItemEvent::match(event)) {
            if (IBaseGuiItem* panel = m_analyzer->GetPanel())
                ZmRouteGuiItemMessage(panel, *itemEvent);
            return true;
        }
        if (event->type() == QEvent::Resize)
            layOut();
        return QWidget::event(event);
    }

private:
    // The analyzer outlives the host: the test owns both and deletes the host first.
    IBaseAnalyzer* m_analyzer;
    bool m_open = true;
};

class AnalyzerBusTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_rig.attach(mainWindow));
        ASSERT_TRUE(m_rig.attach(models));
        ASSERT_TRUE(m_rig.attach(legend));
        ASSERT_TRUE(legend.create());
        ASSERT_TRUE(m_rig.attach(broker));
        ASSERT_TRUE(m_rig.attach(report));
        ASSERT_TRUE(m_rig.attach(rawData));
    }

    void TearDown() override
    {
        legend.destroy();
        m_rig.tearDown();
    }

    // A file of sweeps named "S1", "S2", ... with a point per frequency: reference 1, both
    // measured magnitudes the ratio, phases 0.
    QStringList addFile(const QString& path, const std::vector<float>& frequencies,
                        const std::vector<std::vector<float>>& ratios)
    {
        const QString file = legend.allocateFile(path);
        QStringList ids;
        for (std::size_t s = 0; s < ratios.size(); ++s) {
            const QString sweep = legend.allocateSweep(file, QStringLiteral("S%1").arg(s + 1));
            setPoints(sweep, frequencies, ratios[s]);
            setVisible(sweep, true);
            ids.append(sweep);
        }
        return ids;
    }

    // The sweep's points replaced by a whole curve, as an import or a recalculation hands it over.
    void setPoints(const QString& sweepId, const std::vector<float>& frequencies, const std::vector<float>& ratios)
    {
        tagFULLCURVE_DATA curve;
        curve.sweepId = sweepId;
        curve.handOver = true;
        for (std::size_t i = 0; i < frequencies.size() && i < ratios.size(); ++i)
            curve.points.push_back(tagCURVEPOINT_DATA{frequencies[i], {1.0f, ratios[i], ratios[i], 0, 0, 0}});
        ZEMISendMessage(message::kZemiFullCurveData, &curve);
    }

    // The legend announces new points on its own timer: waits until it told of every sweep, so
    // that no announcement of the set-up reaches an analyzer later.
    void settleLegend(const QStringList& sweepIds)
    {
        const bool settled = QTest::qWaitFor([&] {
            for (const QString& id : sweepIds) {
                if (!rawData.announced.contains(id))
                    return false;
            }
            return true;
        });
        ASSERT_TRUE(settled) << rawData.announced.join(QLatin1Char(' ')).toStdString();
    }

    void setVisible(const QString& sweepId, bool visible)
    {
        tagIDFLAG_DATA data{sweepId, visible};
        ZEMISendMessage(message::kGraphSetSweepVisible, &data);
        int count = 0;
        ZEMISendMessage(message::kGraphVisibleCurveCount, &count);
    }

    testing_kit::TempAppData appData;
    testing_kit::ScriptedPrompt::Installation prompts = testing_kit::ScriptedPrompt::install();
    testing_kit::BusRig m_rig;
    testing_kit::MainWindowStandIn mainWindow;
    testing_kit::ModelsStandIn models;
    testing_kit::RealLegend legend;
    testing_kit::CurveBrokerStandIn broker;
    testing_kit::ReportRecorder report;
    RawDataCounter rawData;
};

// The phase fixture of the correlation analyzers: 1000·10^(k/10) Hz for k = 0…30 and 600 kHz,
// ascending.
inline std::vector<float> Dtl911Frequencies()
{
    std::vector<float> frequencies;
    for (int k = 0; k <= 30; ++k)
        frequencies.push_back(static_cast<float>(1000.0 * std::pow(10.0, k / 10.0)));
    frequencies.push_back(600000.0f);
    std::sort(frequencies.begin(), frequencies.end());
    return frequencies;
}

inline const std::vector<float> kS1 = {0.05f, 0.7f, 10, 3, 0.05f, 7,    1.5f, 10,   1.5f, 0.05f, 1,
                                       0.1f,  3,    1.5f, 0.05f, 0.3f, 0.7f, 0.7f, 1,    2,    0.3f,  1,
                                       2,     1,    0.05f, 7,   0.1f, 7,    0.2f, 5,    7,    10};

inline std::vector<float> Dtl911S2()
{
    std::vector<float> s2 = kS1;
    s2[0] = 0.1f;
    return s2;
}

inline std::vector<float> Dtl911S3()
{
    std::vector<float> s3 = Dtl911S2();
    const std::vector<std::pair<int, float>> changes = {{0, 3},   {2, 1},  {3, 7},  {5, 0.7f},  {15, 0.5f},
                                                        {16, 1},  {19, 1}, {28, 0.3f}, {29, 0.2f}, {30, 1}};
    for (const auto& [position, value] : changes)
        s3[static_cast<std::size_t>(position)] = value;
    return s3;
}

// An analyzer over the phase fixture: its three sweeps in one file, all visible, the host of the
// analyzer's tab and the tick of its refresh timer.
template <class Analyzer>
class PhaseAnalyzerTest : public AnalyzerBusTest
{
protected:
    void SetUp() override
    {
        AnalyzerBusTest::SetUp();
        ASSERT_FALSE(HasFatalFailure());
        sweeps = addFile(QStringLiteral("/fixture/phases.xml"), Dtl911Frequencies(), {kS1, Dtl911S2(), Dtl911S3()});
        ASSERT_EQ(sweeps.size(), 3);
        settleLegend(sweeps);
    }

    void TearDown() override
    {
        host.reset();
        analyzer.reset();
        AnalyzerBusTest::TearDown();
    }

    void openTab()
    {
        host = std::make_unique<AnalyzerHost>(analyzer.get());
        host->open();
        host->show();
        QApplication::processEvents();
    }

    // One tick of the refresh timer.
    void tick()
    {
        QTimerEvent event(1);
        QApplication::sendEvent(analyzer->GetManagerWindow(), &event);
    }

    CGridCtrl* results() const { return analyzer->GetResultGrid(); }
    CGridCtrl* table() const { return analyzer->GetBandTable(); }

    // A report start adds pair 1-2's parameters first, each named "<name>.R 1_2.<suffix>": its
    // figures (suffix and value), its conclusion, and the names of the first two sweeps in their
    // colours.
    void expectFirstPairReport(const QString& name, const QList<QPair<QString, QString>>& figures,
                               const QString& conclusion) const
    {
        const QString prefix = name + QStringLiteral(".R 1_2.");
        QList<testing_kit::ReportRecorder::Parameter> expected;
        for (const auto& [suffix, value] : figures)
            expected.append({prefix + suffix, value, -1});
        expected.append({prefix + QStringLiteral("Conclusion"), conclusion, -1});
        expected.append({prefix + QStringLiteral("Name1"), QStringLiteral("S1"), legend.colour(sweeps[0])});
        expected.append({prefix + QStringLiteral("Name2"), QStringLiteral("S2"), legend.colour(sweeps[1])});
        ASSERT_GE(report.parameters.size(), expected.size());
        for (qsizetype i = 0; i < expected.size(); ++i) {
            EXPECT_EQ(report.parameters[i].name, expected[i].name) << i;
            EXPECT_EQ(report.parameters[i].value, expected[i].value) << i;
            EXPECT_EQ(report.parameters[i].colour, expected[i].colour) << i;
        }
    }

    QStringList sweeps;
    std::unique_ptr<Analyzer> analyzer = std::make_unique<Analyzer>();
    std::unique_ptr<AnalyzerHost> host;
};

// The band-table cells (row, column) shown grey.
inline QList<QPair<int, int>> ShadedCells(CGridCtrl* table)
{
    QList<QPair<int, int>> cells;
    for (int row = 1; row < table->GetRowCount(); ++row) {
        for (int column = 1; column < table->GetColumnCount(); ++column) {
            if (table->GetItemBkColour(row, column) == 0x808080)
                cells.append({row, column});
        }
    }
    return cells;
}

inline QTableView* ViewOf(CGridCtrl* grid)
{
    return qobject_cast<QTableView*>(grid->GetWnd());
}

// A point of a grid cell, in the host's coordinates, right of the cell's left-aligned text.
inline QPoint CellBackground(CGridCtrl* grid, QWidget* host, int row, int column)
{
    QTableView* view = ViewOf(grid);
    const QRect cell = view->visualRect(view->model()->index(row, column));
    return view->viewport()->mapTo(host, QPoint(cell.right() - 4, cell.center().y()));
}

inline void ClickRow(CGridCtrl* grid, int row)
{
    QTableView* view = ViewOf(grid);
    const QRect cell = view->visualRect(view->model()->index(row, 2));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, cell.center());
    QApplication::processEvents();
}
