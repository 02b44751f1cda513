#pragma once

#include "common/messages/MeasurementRecords.h"

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <memory>

class ZEMIBusGuard;

// One write of a new test into an open file of the file store, inside one transaction: it
// begins on construction and ends on destruction, so every way out of a page's write ends it.
// The pages call, in this order, SetDeclarations (when they have any), one of the two record
// steps, then AddSweep per sweep.
class CNewTestTransaction
{
public:
    // Messages go through the bus of the guard, the published data manager's when it is null.
    CNewTestTransaction(std::shared_ptr<ZEMIBusGuard> bus, const QString& fileId);
    ~CNewTestTransaction();
    CNewTestTransaction(const CNewTestTransaction&) = delete;
    CNewTestTransaction& operator=(const CNewTestTransaction&) = delete;

    // Empty when the store does not know the file.
    const QString& GetTransactionId() const { return m_transaction; }

    void SetDeclarations(const QList<tagDECLARATION_DATA>& declarations);
    // The file keeps a test record it already has; one with the current date and time is added
    // when it has none.
    void FindOrAddRecord();
    // Adds a test record without date and time.
    void AddUndatedRecord();

    struct Sweep
    {
        QString name;
        QStringList propertyNames;
        QStringList propertyValues;
        // Its name field is set to the transaction; null writes no bands.
        CSweepBandList* bands = nullptr;
        // The ident that the add answers is written with the sweep's information as well.
        bool writeIdent = false;
        // The property lists are written, also when empty.
        bool writeProperties = true;
    };
    // Appends the sweep with the next free colour and the current date and time, its properties
    // and its bands. Returns the sweep's ident, empty when it was not added.
    QString AddSweep(const Sweep& sweep);

private:
    void send(const char* name, void* record) const;

    std::shared_ptr<ZEMIBusGuard> m_bus;
    QString m_fileId;
    QString m_transaction;
};
