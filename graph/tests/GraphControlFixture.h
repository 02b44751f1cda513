#pragma once

// Graph controls on a real bus as the program makes them: a data manager that records every
// broadcast, the main window stand-in that zoom windows need, a scripted prompt and an empty
// configuration of its own.

#include "common/bus/ZEMISend.h"
#include "common/messages/GraphControlMessages.h"
#include "common/messages/GraphRecords.h"
#include "config/ZemiConfig.h"
#include "datamanager/router/ZEMIComDataManager.h"
#include "graph/control/KGraphControl.h"
#include "testing/BusRig.h"
#include "testing/BusStandIns.h"
#include "testing/ScriptedPrompt.h"
#include "testing/TempAppData.h"

#include <QtCore/QDir>

#include <gtest/gtest.h>

extern "C" IKGraphCtrl* CreateKGraphObject(const QRect* rectangle, QWidget* parent, unsigned controlId,
                                           unsigned style);

// Records the name and parameter of each broadcast, and the report records as they are sent.
class GraphRecordingDataManager : public CZEMIComDataManager
{
public:
    bool SendMessageW(const QString& name, int param, void* data, QObject* sender, int kind) override
    {
        names.append(name);
        if (name == QLatin1String(message::kGraphGraphReport) && data) {
            reports.append(*static_cast<const tagGRAPHREPORT_DATA*>(data));
            reportParams.append(param);
        }
        return CZEMIComDataManager::SendMessageW(name, param, data, sender, kind);
    }

    QStringList names;
    QList<tagGRAPHREPORT_DATA> reports;
    QList<int> reportParams;
};

class GraphControlOnBus : public ::testing::Test
{
protected:
    GraphControlOnBus()
        : recorder(new GraphRecordingDataManager())
        , rig(recorder)
    {
    }

    void SetUp() override
    {
        SetSession(QStringLiteral("ZEMI"));
        ASSERT_TRUE(QDir().mkpath(appData.appDataDir()));
        ASSERT_TRUE(rig.attach(mainWindow));
        mainWindow.resize(800, 600);
    }

    void TearDown() override
    {
        for (IKGraphCtrl* control : controls)
            control->Destroy();
        controls.clear();
        rig.tearDown();
        UninitializeConfig();
        SetSession(QString());
    }

    // A control made by the library's factory under the main window, joined to the bus.
    CKGraphCtrl& makeControl(QSize size = QSize(400, 300), unsigned id = 2000)
    {
        const QRect rectangle(QPoint(0, 0), size);
        IKGraphCtrl* made = CreateKGraphObject(&rectangle, &mainWindow, id, KGRAPH_STYLE_CHILD | KGRAPH_STYLE_VISIBLE);
        controls.append(made);
        auto* control = static_cast<CKGraphCtrl*>(made);
        EXPECT_TRUE(rig.attach(*control));
        return *control;
    }

    void destroyControl(CKGraphCtrl& control)
    {
        controls.removeOne(&control);
        control.Destroy();
    }

    testing_kit::TempAppData appData;
    testing_kit::ScriptedPrompt::Installation prompt = testing_kit::ScriptedPrompt::install();
    GraphRecordingDataManager* recorder;
    testing_kit::BusRig rig;
    testing_kit::MainWindowStandIn mainWindow;
    QList<IKGraphCtrl*> controls;
};
