#pragma once

// The main window's and the indexer's side of a new test, as the pages meet them on the bus:
// the indexer's search viewer answers the files the test chose, a busy file store is told by
// "ZEMI_Working" for a while, and "APP_FocusTab" is recorded.

#include "common/bus/ZEMIDataClient.h"

#include <QtCore/QElapsedTimer>
#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QStringList>

namespace newtest_test {

class NewTestStandIns : public DataClientWindow<QObject>
{
    ZEMI_DECLARE_SUBMAP(NewTestStandIns)

public:
    // What the search viewer answers.
    QStringList viewerChoice;
    int viewerShown = 0;
    // Asks of "ZEMI_Working"; the store is reported busy until busyFor has passed since the
    // first ask (scaled milliseconds, 0 never busy).
    int workingAsked = 0;
    int busyFor = 0;
    // Each tab index that "APP_FocusTab" carried.
    QList<int> focusedTabs;

private:
    void OnShowViewer(IZEMIDataItem* item);
    void OnWorking(IZEMIDataItem* item);
    void OnFocusTab(IZEMIDataItem* item);

    QElapsedTimer m_sinceFirstAsk;
};

// Hears, before the file store and the legend take them, the messages with which a page writes
// its test, in the order sent.
class NewTestTraffic : public DataClientWindow<QObject>
{
    ZEMI_DECLARE_SUBMAP(NewTestTraffic)

public:
    QStringList names;
    // The ident of each "DATA_ZEMISetSweepInfo".
    QStringList infoIdents;

private:
    void OnBeginTransaction(IZEMIDataItem* item);
    void OnSetDeclareData(IZEMIDataItem* item);
    void OnGetFirstRecord(IZEMIDataItem* item);
    void OnAddRecord(IZEMIDataItem* item);
    void OnAddSweep(IZEMIDataItem* item);
    void OnGetNextColor(IZEMIDataItem* item);
    void OnSetSweepInfo(IZEMIDataItem* item);
    void OnSetSweepProperties(IZEMIDataItem* item);
    void OnSetSweepBands(IZEMIDataItem* item);
    void OnEndTransaction(IZEMIDataItem* item);
};

} // namespace newtest_test
