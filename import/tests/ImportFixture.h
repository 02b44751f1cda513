#pragma once

// The import manager on a real bus beside the file store, the real legend with its recorder, the
// recorder of the store's document messages writing into the same journal, the main window's
// stand-in, scripted prompts and a scripted file chooser; fake importers that record what they
// were asked.

#include "import/IBaseImport.h"
#include "import/ImportFilters.h"
#include "import/ImportManager.h"
#include "import/tests/StoredNameplate.h"

#include "common/bus/ZEMISend.h"
#include "common/messages/DataFileRecords.h"
#include "common/messages/DataMessages.h"
#include "common/messages/MeasurementRecords.h"
#include "common/messages/ImportMessages.h"
#include "common/ui/FileChooser.h"
#include "datamanager/router/ZEMIComDataManager.h"
#include "datamanager/store/ZEMIDataHlpManager.h"
#include "testing/BusRig.h"
#include "testing/BusStandIns.h"
#include "testing/DataMessageRecorder.h"
#include "testing/RealLegend.h"
#include "testing/ScriptedPrompt.h"
#include "testing/TempAppData.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>

// What a fake importer was asked, kept apart from the importer so that it can be read after the
// manager released it. "calls" is shared by the fakes of one test: "<name>:Identify:<path>".
struct FakeImportLog
{
    QStringList identified;
    QList<QPair<QString, int>> imported;
    int releases = 0;
};

class FakeImport : public IBaseImport
{
public:
    // The importer claims, as format 0, every path that holds the claim text.
    FakeImport(QString name, QStringList entries, QString claim, QStringList* calls)
        : log(std::make_shared<FakeImportLog>())
        , m_name(std::move(name))
        , m_entries(std::move(entries))
        , m_claim(std::move(claim))
        , m_calls(calls)
    {
    }

    bool Import(const QString& path, int format) override
    {
        log->imported.append({path, format});
        // The hook may destroy this importer: nothing of it is touched afterwards.
        if (const std::function<void()> hook = onImport)
            hook();
        return true;
    }
    QString GetFilter(int format) override { return m_entries.value(format); }
    int GetFormatCount() override { return int(m_entries.size()); }
    int Identify(const QString& path) override
    {
        log->identified.append(path);
        if (m_calls)
            m_calls->append(m_name + QStringLiteral(":Identify"));
        return !m_claim.isEmpty() && path.contains(m_claim) ? 0 : -1;
    }
    IBaseImport* CreateInstance() override { return new FakeImport(m_name, m_entries, m_claim, m_calls); }
    void Release() override
    {
        ++log->releases;
        delete this;
    }

    std::shared_ptr<FakeImportLog> log;
    // Runs inside Import, after the call is logged.
    std::function<void()> onImport;

private:
    QString m_name;
    QStringList m_entries;
    QString m_claim;
    QStringList* m_calls;
};

class ImportBusTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_rig.addHelper(CreateDataHelperManager(), 4));
        ASSERT_TRUE(m_rig.attach(mainWindow));
        ASSERT_TRUE(m_rig.attach(legend));
        ASSERT_TRUE(legend.create());
        ASSERT_TRUE(m_rig.attach(dataRecorder));
        // Identification searches the whole path: the fixture folder holds no extension.
        ASSERT_TRUE(m_dir.isValid());
        ASSERT_FALSE(m_dir.path().contains(QLatin1Char('.'))) << m_dir.path().toStdString();
        m_previousChooser = SetFileChooser([this](const FileChoiceRequest& request) {
            requests.append(request);
            return nextChoice;
        });
    }

    void TearDown() override
    {
        SetFileChooser(m_previousChooser);
        manager.reset();
        legend.destroy();
        m_rig.tearDown();
    }

    enum class BuiltIn
    {
        Without,
        With
    };

    // The manager under the main window, joined to the bus; the tests of the manager itself work
    // with fake importers alone, so the built-in importers are made only when asked for.
    void makeManager(BuiltIn builtIn = BuiltIn::Without)
    {
        manager = std::make_unique<CImportManager>();
        ASSERT_TRUE(manager->CreateManager(nullptr));
        if (builtIn == BuiltIn::With)
            manager->CreateImporters();
        ASSERT_TRUE(manager->AttachToBus());
    }

    // The filter index of an importer's entry in the open dialog of the manager's importers.
    int filterOf(const QString& entry) const
    {
        const ImportFilterList filters = BuildImportFilterList(manager->GetImporters(), QStringLiteral("All Supported Files|"));
        const qsizetype index = filters.entries.indexOf(entry);
        EXPECT_GE(index, 0) << entry.toStdString();
        return int(index) + 1;
    }

    // A new fake importer registered through the bus; the manager owns it from then on.
    FakeImport* registerFake(const QString& name, const QStringList& entries, const QString& claim)
    {
        auto* fake = new FakeImport(name, entries, claim, &calls);
        ZEMISendMessage(message::kZemiRegisterImport, static_cast<IBaseImport*>(fake));
        return fake;
    }

    // Runs the import command with the chooser answering these names of the fixture folder
    // under that filter.
    void importChosen(const QStringList& names, int filterIndex)
    {
        nextChoice = FileChoice{};
        for (const QString& name : names)
            nextChoice.paths.append(path(name));
        nextChoice.filterIndex = filterIndex;
        ZEMISendMessage(message::kZemiImport, nullptr);
    }

    QString path(const QString& name) const { return m_dir.path() + QLatin1Char('/') + name; }

    QString writeFile(const QString& name, const QByteArray& bytes) const
    {
        QFile file(path(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path(name);
    }

    QList<QPair<QString, QString>> storedNameplate(const QString& fileKey) { return StoredImportNameplate(fileKey); }

    testing_kit::TempAppData appData;
    testing_kit::BusRig m_rig;
    testing_kit::ScriptedPrompt::Installation prompt = testing_kit::ScriptedPrompt::install();
    testing_kit::MainWindowStandIn mainWindow;
    testing_kit::RealLegend legend;
    testing_kit::DataMessageRecorder dataRecorder{legend};
    std::unique_ptr<CImportManager> manager;

    QStringList calls;
    QList<FileChoiceRequest> requests;
    FileChoice nextChoice;

private:
    QTemporaryDir m_dir{QDir::tempPath() + QStringLiteral("/importfixture-XXXXXX")};
    FileChooser m_previousChooser;
};
