#pragma once

// Views on the real bus: a temporary application-data folder with its configuration store, the
// scripted prompt service, a real data manager, and a stand-in main dialog holding the tab
// control that the views' tabs go into.

#include "app/shell/views/ViewTabs.h"

#include "common/bus/ZEMIDataClient.h"
#include "common/messages/GraphControlMessages.h"
#include "common/messages/GraphMessages.h"
#include "common/messages/ZemiMessages.h"
#include "common/settings/ZEMIAppValues.h"
#include "platform/controls/tabs/TabCtrl.h"
#include "testing/BusRig.h"
#include "testing/ScopedConfig.h"
#include "testing/ScriptedPrompt.h"
#include "testing/StdoutCapture.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtWidgets/QWidget>

#include <gtest/gtest.h>

#include <memory>

// Counts the broadcasts a view load and a preset change send.
class ViewBroadcastRecorder : public DataClientWindow<QObject>
{
    ZEMI_DECLARE_SUBMAP(ViewBroadcastRecorder)

public:
    int identBroadcasts = 0;
    int repaints = 0;
    // The panes asked for, each with the value it carried.
    QStringList panes;

    void OnIdentBroadcast(IZEMIDataItem*) { ++identBroadcasts; }
    void OnRepaint(IZEMIDataItem*) { ++repaints; }
    void OnShowPane(IZEMIDataItem* item)
    {
        const auto* shown = static_cast<const int*>(item->GetData());
        panes.append(item->GetName() + QLatin1Char('=') + (shown ? QString::number(*shown) : QStringLiteral("none")));
    }
};

using testing_kit::StdoutCapture;

// The view of the first read check: two graphs, a shortcut and every default.
inline const QByteArray kImpedanceView
    = "<ZemicoreView version=\"1\"><Name>Impedance</Name><ShortcutKey modifier=\"Ctrl\" key=\"1\"/>"
      "<GraphType><Type> 4x</Type><Mode>LOG</Mode><AutoScale>yes</AutoScale></GraphType><GraphType>"
      "<Description>Phase</Description><Type>5</Type><Min>-180</Min><Max>180</Max><Mode>lin</Mode>"
      "<AutoScale>No</AutoScale></GraphType></ZemicoreView>";

// The other two views of the loading checks: one with a key but no modifier, one that the
// configuration hides ("CustomView"/"hidden.view" "1").
inline const QByteArray kViewB = "<ZemicoreView version=\"1\"><Name>B</Name><ShortcutKey key=\"2\"/>"
                                 "<GraphType><Type>1</Type></GraphType></ZemicoreView>";
inline const QByteArray kHiddenView = "<ZemicoreView><Name>Hidden</Name></ZemicoreView>";

class ViewsTest : public ::testing::Test
{
protected:
    ViewsTest()
    {
        m_previousAppData = GetZmAppDataDir();
        SetZmAppDataDir(config.folder());
        rig.attach(recorder);
        dialog.resize(800, 600);
    }

    ~ViewsTest() override { SetZmAppDataDir(m_previousAppData); }

    // Writes a file into a folder of the application data (made when missing); its path.
    QString writeFile(const char* folder, const QString& name, const QByteArray& text)
    {
        const QString directory = QDir(config.folder()).filePath(QLatin1String(folder));
        QDir().mkpath(directory);
        const QString path = QDir(directory).filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(text);
        return path;
    }

    static QByteArray read(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    testing_kit::ScopedConfig config;
    testing_kit::ScriptedPrompt::Installation prompts = testing_kit::ScriptedPrompt::install();
    testing_kit::BusRig rig;
    ViewBroadcastRecorder recorder;
    QWidget dialog;
    CTabCtrlSSL* tabCtrl = new CTabCtrlSSL(&dialog);
    std::unique_ptr<CViewTabs> views = std::make_unique<CViewTabs>(&dialog, tabCtrl);

private:
    QString m_previousAppData;
};
