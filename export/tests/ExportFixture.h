#pragma once

// The export side on a real bus: the file store and the file-opening helper, the real legend
// with its recorder, the recorder of the store's transactions writing into the same journal,
// the main window's stand-in, scripted prompts, a scripted file chooser and a scripted test
// dialog; sample measurement files opened the program's way.

#include "export/ExportHelper.h"
#include "export/ExportManager.h"
#include "export/IBaseExport.h"
#include "export/SelectedTest.h"

#include "common/bus/ZEMISend.h"
#include "common/messages/DataMessages.h"
#include "common/messages/ExportMessages.h"
#include "common/messages/GraphMessages.h"
#include "common/messages/HelperRecords.h"
#include "common/messages/ZemiMessages.h"
#include "common/ui/FileChooser.h"
#include "datamanager/open/ZEMIOpenHlpManager.h"
#include "datamanager/router/ZEMIComDataManager.h"
#include "datamanager/store/ZEMIDataHlpManager.h"
#include "testing/BusRig.h"
#include "testing/BusStandIns.h"
#include "testing/DataMessageRecorder.h"
#include "testing/RealLegend.h"
#include "testing/SampleMeasurementFile.h"
#include "testing/ScopedConfig.h"
#include "testing/ScriptedPrompt.h"

#include <QtCore/QDir>
#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

// A test made from a template, measured on 2026-12-18 at 08:47: its stored name keeps
// "$(Phase)", which its property "Phase" = "A" fills where the name is shown.
inline testing_kit::SampleMeasurementFile TemplateTestSample()
{
    testing_kit::SampleMeasurementFile sample;
    testing_kit::SampleSweep& sweep = sample.addSweep("HV open circuit $(Phase)");
    sweep.properties = {{"Phase", "A"}};
    sweep.date = "2026-12-18";
    sweep.time = "08:47";
    return sample;
}

// What a fake writer was asked, kept apart from the writer so that it can be read after the
// manager released it.
struct FakeExportLog
{
    QList<QPair<QString, int>> exported;
    int releases = 0;
};

class FakeExport : public IBaseExport
{
public:
    // One format per entry, with the extension of the same index.
    FakeExport(QStringList entries, QStringList extensions = {}, bool writes = true)
        : log(std::make_shared<FakeExportLog>())
        , m_entries(std::move(entries))
        , m_extensions(std::move(extensions))
        , m_writes(writes)
    {
    }

    bool Export(const QString& path, int format) override
    {
        log->exported.append({path, format});
        return m_writes;
    }
    QString GetFilter(int format) override { return m_entries.value(format); }
    QString GetDefaultExtension(int format) override { return m_extensions.value(format); }
    int GetFormatCount() override { return int(m_entries.size()); }
    IBaseExport* CreateInstance() override { return new FakeExport(m_entries, m_extensions, m_writes); }
    void Release() override
    {
        ++log->releases;
        delete this;
    }

    std::shared_ptr<FakeExportLog> log;

private:
    QStringList m_entries;
    QStringList m_extensions;
    bool m_writes;
};

class ExportBusTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_rig.addHelper(CreateDataHelperManager(), 4));
        ASSERT_TRUE(m_rig.addHelper(new CZEMIOpenHlpManager(), 0));
        ASSERT_TRUE(m_rig.attach(mainWindow));
        ASSERT_TRUE(m_rig.attach(legend));
        ASSERT_TRUE(legend.create());
        ASSERT_TRUE(m_rig.attach(dataRecorder));
        ASSERT_TRUE(m_dir.isValid());
        m_previousChooser = SetFileChooser([this](const FileChoiceRequest& request) {
            requests.append(request);
            return nextChoice;
        });
        m_previousRunner = SetExportTestDialogRunner([this](CExportTestDialog& dialog) {
            ++dialogRuns;
            endsWhileDialogOpen.append(countOf(message::kDataEndTransaction));
            return whileDialog ? whileDialog(dialog) : LYTLayoutDialog::IDOK;
        });
    }

    void TearDown() override
    {
        SetExportTestDialogRunner(m_previousRunner);
        SetFileChooser(m_previousChooser);
        manager.reset();
        legend.destroy();
        m_rig.tearDown();
    }

    // The manager under the main window, joined to the bus, with these writers.
    void makeManager(const QList<IBaseExport*>& exporters)
    {
        manager = std::make_unique<CExportManager>();
        ASSERT_TRUE(manager->CreateManager(nullptr));
        for (IBaseExport* exporter : exporters)
            manager->AppendExporter(exporter);
        ASSERT_TRUE(manager->AttachToBus());
    }

    // Runs the export command with the chooser answering the path under the filter.
    void exportChosen(const QString& chosenPath, int filterIndex)
    {
        nextChoice = FileChoice{{chosenPath}, filterIndex};
        ZEMISendMessage(message::kZemiExport, nullptr);
    }

    QString path(const QString& name) const { return m_dir.path() + QLatin1Char('/') + name; }

    // Writes the sample and opens it as the open command does; false when the legend did not
    // take it.
    bool openSample(const testing_kit::SampleMeasurementFile& sample, const QString& name = QStringLiteral("t.zemi"))
    {
        if (!sample.write(path(name)))
            return false;
        tagOPENFILE_DATA open{false, path(name)};
        ZEMISendMessage(message::kZemiOpenFile, &open);
        return !open.path.isEmpty();
    }

    QString keyOf(const QString& sweepName) const
    {
        for (const auto& sweep : legend.sweeps()) {
            if (sweep.name == sweepName)
                return sweep.key;
        }
        ADD_FAILURE() << "the legend holds no sweep " << sweepName.toStdString();
        return {};
    }

    void selectFile(const QString& fileKey) const
    {
        QString key = fileKey;
        ZEMISendMessage(message::kGraphSetSelectedFile, &key);
    }

    int countOf(const char* messageName) const
    {
        return int(legend.heardOf(QString::fromLatin1(messageName)).size());
    }

    testing_kit::ScopedConfig config;
    testing_kit::BusRig m_rig;
    testing_kit::ScriptedPrompt::Installation prompt = testing_kit::ScriptedPrompt::install();
    testing_kit::MainWindowStandIn mainWindow;
    testing_kit::RealLegend legend;
    testing_kit::DataMessageRecorder dataRecorder{legend};
    std::unique_ptr<CExportManager> manager;

    QList<FileChoiceRequest> requests;
    FileChoice nextChoice;
    // Runs in place of the test dialog; none accepts it.
    std::function<int(CExportTestDialog&)> whileDialog;
    int dialogRuns = 0;
    // The number of transaction ends heard when each dialog opened.
    QList<int> endsWhileDialogOpen;

private:
    QTemporaryDir m_dir{QDir::tempPath() + QStringLiteral("/exportfixture-XXXXXX")};
    FileChooser m_previousChooser;
    ExportTestDialogRunner m_previousRunner;
};
