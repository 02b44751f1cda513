#pragma once

// The Doble importer on the import fixture's bus, with the file-opening helper (a converted file
// is opened through it), a recorder of the sweep-writing messages of a conversion in the same
// journal, writers of small text and XML files, and readers of what the legend and the store
// hold afterwards.

#include "import/DobleImport.h"
#include "import/tests/ImportFixture.h"

#include "common/bus/ZEMIDataClient.h"
#include "common/messages/DataMessages.h"
#include "datamanager/open/ZEMIOpenHlpManager.h"

#include <QtCore/QPointer>

#include <vector>

// Hears, at priority 1, the messages that write a converted file's records and sweeps, and
// "ZEMI_OpenFile", and writes them into the legend recorder's journal.
class DobleConversionRecorder : public DataClientWindow<QObject>
{
    ZEMI_DECLARE_SUBMAP(DobleConversionRecorder)

public:
    explicit DobleConversionRecorder(testing_kit::LegendRecorder& journal)
        : m_journal(&journal)
    {
    }

    // The "ZEMI_OpenFile" records as sent.
    QStringList openedPaths;

private:
    void hear(const char* name);
    void OnAddRecord(IZEMIDataItem*) { hear(message::kDataZemiAddRecord); }
    void OnAddSweep(IZEMIDataItem*) { hear(message::kDataZemiAddSweep); }
    void OnGetSweepInfo(IZEMIDataItem*) { hear(message::kDataZemiGetSweepInfo); }
    void OnSetSweepInfo(IZEMIDataItem*) { hear(message::kDataZemiSetSweepInfo); }
    void OnSetSweepProperties(IZEMIDataItem*) { hear(message::kDataZemiSetSweepProperties); }
    void OnSetSweepBands(IZEMIDataItem*) { hear(message::kDataZemiSetSweepBands); }
    void OnSetSweepData(IZEMIDataItem*) { hear(message::kDataZemiSetSweepData); }
    void OnOpenFile(IZEMIDataItem* item);

    QPointer<testing_kit::LegendRecorder> m_journal;
};

// One point as the legend holds it: frequency, then one magnitude and one phase expected in all
// three channels each.
struct DobleExpectedPoint
{
    double frequency;
    double magnitude;
    double phase;
};

// A sweep of a measurement file as the store reads it back.
struct DobleStoredSweep
{
    QString name;
    quint32 color = 0;
    QStringList propertyNames;
    QStringList propertyValues;
    std::vector<tagSWEEPBAND_DATA> bands;
    int points = 0;
};

class DobleImportTest : public ImportBusTest
{
protected:
    void SetUp() override;

    // Writes the lines joined by CR LF.
    QString writeLines(const QString& name, const QStringList& lines) const;

    // The names of the journal's messages that are among the given ones, in order.
    QStringList journalNames(const QStringList& only) const;
    int heardCount(const char* name) const;

    // The one file the legend holds (a failure when there is not exactly one).
    QString onlyFileKey() const;
    QStringList sweepNamesOf(const QString& fileKey) const;
    QString sweepKeyOf(const QString& fileKey, const QString& name) const;
    // Every point in all six channels within 1e-6.
    void expectPoints(const QString& sweepKey, const std::vector<DobleExpectedPoint>& expected) const;

    // Opens the file in the store, reads every sweep of its first test record and closes it.
    std::vector<DobleStoredSweep> storedSweeps(const QString& path);

    CDobleImport importer;
    DobleConversionRecorder conversionRecorder{legend};
};
