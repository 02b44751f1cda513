#pragma once

// The bus as the program builds it, for tests and benchmarks: a real data manager published for
// the process, the helper managers a test registers, and the windows that join through the rig.
// It tears down in the program's order, so no window, helper or link ever outlives the data
// manager by accident: the windows leave the bus, the helper managers are deleted (the last
// registered first), then the data manager goes.

#include "common/bus/IZEMIComDataManager.h"

#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QPointer>

class CZEMIComDataManager;
class CZEMIDataClient;

namespace testing_kit {

class BusRig
{
public:
    BusRig();
    // Takes the data manager (a counting or otherwise instrumented one) as its own.
    explicit BusRig(CZEMIComDataManager* dataManager);
    ~BusRig();
    BusRig(const BusRig&) = delete;
    BusRig& operator=(const BusRig&) = delete;

    // The data manager; null after tearDown.
    CZEMIComDataManager* dm() const { return m_dm; }

    // Registers the helper under the id, as the main dialog does, and creates it; false when it
    // cannot join the bus. The rig deletes it at tear-down unless it is gone by then.
    bool addHelper(IZEMIHelperManager* helper, quint16 id);

    // Joins the window (of the calling thread) to the bus; it leaves at tear-down, before the
    // data manager goes, unless it is destroyed first. False when it cannot join.
    template <class Window>
    bool attach(Window& window)
    {
        return attach(window, &window);
    }

    // Idempotent; the destructor calls it.
    void tearDown();

private:
    bool attach(CZEMIDataClient& client, QObject* window);

    // A window of the bus: the client part stands while the window does.
    struct Member
    {
        QPointer<QObject> window;
        CZEMIDataClient* client;
    };

    CZEMIComDataManager* m_dm = nullptr;
    QList<quint16> m_helperIds;
    QList<Member> m_members;
};

} // namespace testing_kit
