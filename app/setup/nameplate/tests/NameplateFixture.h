#pragma once

// The nameplate form and dialog on the real bus with the file store: measurement files written
// by the test kit's builder into a temporary folder and opened in the store, the application-data
// folder in that folder, scripted prompts.

#include "app/setup/nameplate/NameplateIds.h"
#include "common/bus/ZEMISend.h"
#include "common/messages/DataFileRecords.h"
#include "common/messages/DataMessages.h"
#include "common/messages/MeasurementRecords.h"
#include "common/settings/ZEMIAppValues.h"
#include "platform/ControlIds.h"
#include "testing/BusRig.h"
#include "testing/SampleMeasurementFile.h"
#include "testing/ScopedConfig.h"
#include "testing/ScriptedPrompt.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtWidgets/QWidget>

#include <gtest/gtest.h>

extern "C" IZEMIHelperManager* CreateDataHelperManager();

namespace nameplate_test {

// One stored nameplate entry as the file store hands it out.
struct StoredEntry
{
    QString name;
    int type = tagNAMEPLATEITEM_DATA::Text;
    QString value;
    int year = 0;
    int month = 0;
    int day = 0;
};

class NameplateFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(rig.addHelper(CreateDataHelperManager(), 4));
        m_previousAppData = GetZmAppDataDir();
        SetZmAppDataDir(config.folder());
    }
    void TearDown() override { SetZmAppDataDir(m_previousAppData); }

    QString folder() const { return config.folder(); }

    // Writes the sample to "<folder>/x/<name>" and opens it in the file store; the file's id.
    QString openSample(const testing_kit::SampleMeasurementFile& sample,
                       const QString& name = QStringLiteral("T1.zemi"))
    {
        QDir(folder()).mkpath(QStringLiteral("x"));
        samplePath = QDir(folder()).filePath(QStringLiteral("x/") + name);
        EXPECT_TRUE(sample.write(samplePath));
        tagFILE_DATA file;
        file.path = samplePath;
        ZEMISendMessage(message::kDataOpenFile, &file);
        EXPECT_TRUE(file.ok);
        return file.fileId;
    }

    // A sample of one sweep whose nameplate holds the text entries, in order.
    static testing_kit::SampleMeasurementFile sampleWith(const QList<QPair<QString, QString>>& texts)
    {
        testing_kit::SampleMeasurementFile sample;
        sample.addSweep(QStringLiteral("Sweep"));
        for (const auto& [name, text] : texts)
            sample.addNameplateText(name, text);
        return sample;
    }

    // A file created in the store and not yet saved under a name: its path is its id.
    static QString createUnsavedFile()
    {
        tagFILE_DATA file;
        file.fileId = QStringLiteral("new-file");
        file.path = file.fileId;
        ZEMISendMessage(message::kDataCreateFile, &file);
        EXPECT_TRUE(file.ok);
        return file.fileId;
    }

    // The nameplate as the store holds it now.
    static QList<StoredEntry> storedEntries(const QString& fileId)
    {
        tagTRANSACTION_DATA transaction;
        transaction.fileId = fileId;
        ZEMISendMessage(message::kDataBeginTransaction, &transaction);
        tagNAMEPLATELIST_DATA nameplate;
        nameplate.transaction = transaction.transaction;
        ZEMISendMessage(message::kDataGetAllNameplateData, &nameplate);
        ZEMISendMessage(message::kDataEndTransaction, &transaction);
        QList<StoredEntry> entries;
        for (const auto& entry : nameplate.list)
            entries.append({entry->name, entry->type, entry->value, entry->year, entry->month, entry->day});
        return entries;
    }

    static QByteArray readFile(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    template <typename Control = QWidget>
    static Control* control(const QWidget& host, int id)
    {
        return host.findChild<Control*>(platform::controlName(id));
    }

    testing_kit::ScopedConfig config;
    testing_kit::ScriptedPrompt::Installation prompts = testing_kit::ScriptedPrompt::install();
    testing_kit::BusRig rig;
    QString samplePath;

private:
    QString m_previousAppData;
};

} // namespace nameplate_test
