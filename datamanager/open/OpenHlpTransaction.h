#pragma once

// The open helper's side of a file-store transaction: begun on a file, its cursors moved by the
// DATA_ messages, ended when it goes out of scope.

#include "common/messages/DataFileRecords.h"

#include <QtCore/QString>

class COpenHlpTransaction
{
public:
    explicit COpenHlpTransaction(const QString& fileId);
    ~COpenHlpTransaction();
    COpenHlpTransaction(const COpenHlpTransaction&) = delete;
    COpenHlpTransaction& operator=(const COpenHlpTransaction&) = delete;

    // Empty when the store holds no file of that id, and after End.
    const QString& Id() const { return m_id; }
    // Ends the transaction; later calls do nothing.
    void End();

    // Puts the record cursor on the file's first test record; false when it has none.
    bool FirstRecord();
    // Puts the cursors on the sweep of that ident in whichever test record holds it (the name
    // counts only for an empty ident); false when no record does. The record is the store's
    // answer, ready for a message on the sweep.
    bool FindSweep(tagSWEEPIDENT_DATA& sweep);
    // Whether any test record holds a sweep of that name; moves the cursors.
    bool HasSweepNamed(const QString& name);

private:
    // Walks the test records until the store answers found for the record in one of them.
    bool FindInRecords(const char* message, tagSWEEPIDENT_DATA& sweep);

    QString m_id;
};

// Saves the file at the path it is registered under; true when the store saved it.
bool CommitStoreFile(const QString& fileId);
