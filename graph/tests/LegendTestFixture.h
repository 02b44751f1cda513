#pragma once

// The legend list on a real bus: a data manager that records every broadcast, the file store as
// helper manager 4, the properties answerer, scripted prompts, the resource bundle and a folder
// for measurement files that are opened in the store under their file entries' ids.

#include "common/bus/ZEMISend.h"
#include "common/messages/DataFileRecords.h"
#include "common/messages/DataMessages.h"
#include "common/messages/GraphMessages.h"
#include "common/messages/LegendListMessages.h"
#include "common/messages/LegendRecords.h"
#include "datamanager/router/ZEMIComDataManager.h"
#include "datamanager/store/ZEMIDataHlpManager.h"
#include "graph/legend/KLegend.h"
#include "graph/legend/LegendItems.h"
#include "testing/BusRig.h"
#include "testing/PropertiesAnswerer.h"
#include "testing/ResourceBundle.h"
#include "testing/SampleMeasurementFile.h"
#include "testing/ScriptedPrompt.h"
#include "testing/TempAppData.h"

#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

// Records each broadcast as it is sent (before any receiver changes its record), with the
// parameter and, for the records the legend sends, a short text of what it carries.
class LegendRecordingDataManager : public CZEMIComDataManager
{
public:
    struct Sent
    {
        QString name;
        int param = 0;
        QString text;
    };

    bool SendMessageW(const QString& name, int param, void* data, QObject* sender, int kind) override
    {
        sent.append(Sent{name, param, describe(name, data)});
        return CZEMIComDataManager::SendMessageW(name, param, data, sender, kind);
    }

    QStringList names() const
    {
        QStringList result;
        for (const Sent& one : sent)
            result.append(one.name);
        return result;
    }
    // The names of the broadcasts that begin with the prefix, in order.
    QStringList namesStartingWith(const QString& prefix) const
    {
        QStringList result;
        for (const Sent& one : sent)
            if (one.name.startsWith(prefix))
                result.append(one.name);
        return result;
    }
    QList<Sent> of(const QString& name) const
    {
        QList<Sent> result;
        for (const Sent& one : sent)
            if (one.name == name)
                result.append(one);
        return result;
    }

    QList<Sent> sent;

private:
    static QString describe(const QString& name, void* data)
    {
        if (data == nullptr)
            return QString();
        if (name == QLatin1String(message::kDataZemiMoveAfterSweep) || name == QLatin1String(message::kDataZemiMoveHeadSweep)) {
            const auto* move = static_cast<const tagSWEEPMOVE_DATA*>(data);
            return move->anchorIdent + QLatin1Char('|') + move->sweepIdent;
        }
        if (name == QLatin1String(message::kGraphFileSelected)) {
            const auto* selected = static_cast<const tagFILESELECTED_DATA*>(data);
            return selected->fileId + QLatin1Char('|') + selected->path;
        }
        if (name == QLatin1String(message::kGraphSweepSelected) || name == QLatin1String(message::kGraphVisibleCurveCount))
            return QString::number(*static_cast<const int*>(data));
        if (name == QLatin1String(message::kGraphSetSweepProperty)) {
            const auto* property = static_cast<const tagSWEEPPROPERTY_DATA*>(data);
            return property->name + QLatin1Char('=') + property->value;
        }
        if (name == QLatin1String(message::kDataZemiSetSweepProperties)) {
            const auto* properties = static_cast<const tagSWEEPPROPERTIES_DATA*>(data);
            return properties->names.join(QLatin1Char(',')) + QLatin1Char('=') + properties->values.join(QLatin1Char(','));
        }
        if (name == QLatin1String(message::kGraphFailedCloseFile) || name == QLatin1String(message::kZemiClosingFile)
            || name == QLatin1String(message::kZemiCloseFile) || name == QLatin1String(message::kZemiCloseSweep)
            || name == QLatin1String(message::kGraphChangeActive) || name == QLatin1String(message::kZemiModSettings))
            return *static_cast<const QString*>(data);
        return QString();
    }
};

class LegendOnBusTest : public ::testing::Test
{
protected:
    LegendOnBusTest()
        : m_recorder(new LegendRecordingDataManager())
        , m_rig(m_recorder)
    {
    }

    void SetUp() override
    {
        ASSERT_TRUE(bundle.registered());
        ASSERT_TRUE(m_rig.addHelper(CreateDataHelperManager(), 4));
        ASSERT_TRUE(m_rig.attach(answerer));
        legend.LoadImages();
        legend.SetDataManager(m_recorder);
        legend.resize(230, 300);
    }

    void TearDown() override
    {
        legend.SetDataManager(nullptr);
        m_rig.tearDown();
    }

    LegendRecordingDataManager& sent() { return *m_recorder; }

    // A file entry for a new measurement file at name with the sweeps (their idents are the
    // entries' ids), opened in the store under the entry's id unless told otherwise.
    CFileLegendItem* addFile(const QString& name, const QStringList& sweeps, bool openInStore = true)
    {
        const QString path = m_dir.filePath(name);
        CFileLegendItem* file = legend.FindFile(legend.AddFile(path));
        testing_kit::SampleMeasurementFile sample;
        sample.addRecord();
        for (const QString& sweepName : sweeps) {
            CMeasLegendItem* sweep = file->AddSweep(sweepName);
            sample.addSweep(sweepName, sweep->GetId());
        }
        EXPECT_TRUE(sample.write(path));
        if (openInStore) {
            tagFILE_DATA open;
            open.path = path;
            open.fileId = file->GetId();
            EXPECT_TRUE(ZEMISendMessage(message::kDataOpenFile, &open));
            EXPECT_TRUE(open.ok);
        }
        return file;
    }

    // The sweep idents of the file's first test record, in the order the file now holds them
    // (as its saved form reads).
    QStringList storedOrder(const CFileLegendItem* file)
    {
        QStringList order;
        tagTRANSACTION_DATA transaction;
        transaction.fileId = file->GetId();
        ZEMISendMessage(message::kDataBeginTransaction, &transaction);
        tagRECORD_DATA record;
        record.transaction = transaction.transaction;
        ZEMISendMessage(message::kDataZemiGetFirstRecord, &record);
        tagSWEEPIDENT_DATA sweep;
        sweep.transaction = transaction.transaction;
        ZEMISendMessage(message::kDataZemiGetFirstSweep, &sweep);
        while (sweep.found) {
            order.append(sweep.ident);
            ZEMISendMessage(message::kDataZemiGetNextSweep, &sweep);
        }
        ZEMISendMessage(message::kDataEndTransaction, &transaction);
        return order;
    }

    static QStringList idsOf(const CFileLegendItem* file)
    {
        QStringList ids;
        for (int i = 0; i < file->GetSweepCount(); ++i)
            ids.append(file->GetSweep(i)->GetId());
        return ids;
    }

    testing_kit::TempAppData appData;
    testing_kit::ScriptedPrompt::Installation prompts = testing_kit::ScriptedPrompt::install();
    testing_kit::ScopedResourceBundle bundle;

private:
    LegendRecordingDataManager* m_recorder;
    testing_kit::BusRig m_rig;

protected:
    testing_kit::PropertiesAnswerer answerer;
    CKLegend legend;

private:
    QTemporaryDir m_dir;
};
