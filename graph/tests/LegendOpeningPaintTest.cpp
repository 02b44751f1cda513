// The legend while a file opens: its sweeps arrive one by one while the open pumps events, and the
// legend holds its painting until the load has ended, instead of painting once per sweep.

#include "common/bus/ZEMISend.h"
#include "common/messages/HelperRecords.h"
#include "common/messages/ZemiMessages.h"
#include "datamanager/open/ZEMIOpenHlpManager.h"
#include "datamanager/router/ZEMIComDataManager.h"
#include "datamanager/store/ZEMIDataHlpManager.h"
#include "testing/BusRig.h"
#include "testing/RealLegend.h"
#include "testing/SampleMeasurementFile.h"
#include "testing/ScriptedPrompt.h"
#include "testing/TempAppData.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QPointer>
#include <QtCore/QTemporaryDir>
#include <QtTest/QTest>
#include <QtWidgets/QWidget>

#include <gtest/gtest.h>

namespace {

// Notes, for every whole curve that reaches the legend, whether the legend could paint then.
class PaintStateProbe : public DataClientWindow<QObject>
{
    ZEMI_DECLARE_SUBMAP(PaintStateProbe)

public:
    QPointer<QWidget> legendWindow;
    QList<bool> paintableAtCurve;

private:
    void OnFullCurveData(IZEMIDataItem*)
    {
        paintableAtCurve.append(legendWindow && legendWindow->updatesEnabled());
    }
};

ZEMI_BEGIN_SUBMAP(PaintStateProbe)
    ZEMI_ON_MESSAGE(message::kZemiFullCurveData, 1, OnFullCurveData)
ZEMI_END_SUBMAP()

class LegendWhileOpening : public ::testing::Test
{
protected:
    LegendWhileOpening()
        : rig(new CZEMIComDataManager())
    {
    }

    void SetUp() override
    {
        ASSERT_TRUE(rig.addHelper(CreateDataHelperManager(), 4));
        ASSERT_TRUE(rig.addHelper(new CZEMIOpenHlpManager(), 0));
        ASSERT_TRUE(rig.attach(legend));
        ASSERT_TRUE(legend.create());
        window = qobject_cast<QWidget*>(legend.window());
        ASSERT_NE(window, nullptr);
        window->show();
        probe.legendWindow = window;
        ASSERT_TRUE(rig.attach(probe));
    }

    void TearDown() override
    {
        legend.destroy();
        rig.tearDown();
    }

    // Opens the file through the bus; true when the open helper took it.
    bool open(const QString& path)
    {
        tagOPENFILE_DATA request{false, path};
        ZEMISendMessage(message::kZemiOpenFile, &request);
        return request.path == path;
    }

    QString path(const char* name) const { return QDir(files.path()).filePath(QString::fromLatin1(name)); }

    testing_kit::TempAppData appData;
    // The refusal of a broken file is told in a message box.
    testing_kit::ScriptedPrompt::Installation prompt = testing_kit::ScriptedPrompt::install();
    QTemporaryDir files;
    testing_kit::BusRig rig;
    testing_kit::RealLegend legend;
    QWidget* window = nullptr;
    PaintStateProbe probe;
};

} // namespace

TEST_F(LegendWhileOpening, HoldsItsPaintingWhileTheSweepsComeAndPaintsAgainAfterwards)
{
    testing_kit::SampleMeasurementFile sample;
    for (int i = 1; i <= 12; ++i)
        sample.addSweep(QStringLiteral("S%1").arg(i)).points = testing_kit::SampleMeasurementFile::points(50, 20, 2e6);
    ASSERT_TRUE(sample.write(path("Paint.zemi")));

    ASSERT_TRUE(open(path("Paint.zemi")));
    ASSERT_EQ(legend.fileIds().size(), 1);
    EXPECT_EQ(legend.sweepIds(legend.fileIds().at(0)).size(), 12);
    EXPECT_EQ(probe.paintableAtCurve, QList<bool>(12, false));
    EXPECT_TRUE(window->updatesEnabled());

    // The next open holds and lets go the same way.
    probe.paintableAtCurve.clear();
    testing_kit::SampleMeasurementFile second;
    second.addSweep(QStringLiteral("T1")).points = testing_kit::SampleMeasurementFile::points(5, 20, 2e6);
    ASSERT_TRUE(second.write(path("Second.zemi")));
    ASSERT_TRUE(open(path("Second.zemi")));
    EXPECT_EQ(probe.paintableAtCurve, QList<bool>{false});
    EXPECT_TRUE(window->updatesEnabled());
}

TEST_F(LegendWhileOpening, AFileTheStoreRefusesLeavesTheLegendPainting)
{
    QFile broken(path("Broken.zemi"));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("<?xml version=\"1.0\"?>\n<Zemi><Test>");
    broken.close();

    open(path("Broken.zemi"));
    EXPECT_EQ(prompt->asked().size(), 1);
    EXPECT_TRUE(legend.fileIds().isEmpty());
    EXPECT_TRUE(window->updatesEnabled()) << "a failed open must not leave the legend frozen";
}
