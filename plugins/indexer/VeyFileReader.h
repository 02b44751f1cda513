#pragma once

// The reader of measurement files: it does not parse a file itself but asks the measurement-file
// store on the bus for the file's nameplate, and gives one "entry=value" text per nameplate item,
// the entry being the item's name in lower case.

#include "plugins/indexer/BaseReader.h"

#include "common/messages/DataFileRecords.h"
#include "common/messages/MeasurementRecords.h"

class CVeyFileReader : public CBaseReader
{
public:
    CVeyFileReader();
    ~CVeyFileReader() override;

    // Opens the file in the store, begins a transaction on it and fetches its nameplate; false
    // when the store cannot open it.
    bool Open(const QString& path) override;
    // Ends the transaction and closes the file in the store.
    void Close() override;
    bool IsValid() override { return true; }
    // The next nameplate item as "entry=value"; false when none is left. A date takes the
    // user's short-date format, a time (a pattern without "y") "hh:mm:ss".
    bool NextItem(QString& item) override;
    // The current item once, then -1.
    int NextEntry(QString& text) override;
    int GetItemIndex() override { return m_itemCounter; }

private:
    tagTRANSACTION_DATA m_transaction;
    tagNAMEPLATELIST_DATA m_nameplate;
    tagFILE_DATA m_open;
    QString m_currentEntry;
    bool m_isOpen = false;
    int m_itemCounter = 0;
};
