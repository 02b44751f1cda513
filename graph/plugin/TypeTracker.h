#pragma once

#include "common/messages/GraphRecords.h"

#include <array>
#include <mutex>
#include <vector>

class CKCurve;
class CKGraphCtrl;

// A list per key in 17 buckets: a key's bucket is the key stepped once by the Park-Miller
// minimal standard generator, modulo 17. Keys are enumerated bucket by bucket, within a bucket
// the newest key first, so reports meet the types in a stable order that does not depend on
// when the controls were made beyond that rule.
template <class Member>
class TypeBuckets
{
public:
    // Appends the member to the key's list unless it is there; false when it was there already.
    bool Add(int key, Member* member);
    // Takes the member out of whichever list holds it (the list goes when it empties); the key
    // it was under, or false when no list held it.
    bool Remove(Member* member, int& key);
    const std::vector<Member*>* Find(int key) const;
    int KeyCount() const;
    // The key at that position of the enumeration; false beyond the last.
    bool KeyAt(int index, int& key) const;

    static int BucketOf(int key);

private:
    struct Entry
    {
        int key = 0;
        std::vector<Member*> members;
    };
    std::array<std::vector<Entry>, 17> m_buckets;
};

// The one tracker of the library. Graph controls and plug-in curves are kept by type, never
// owned; every curve of a type is shown by every graph control of that type. The two locks are
// always taken in one order, graphs before curves, so a query from another thread cannot
// deadlock against the main thread moving curves or controls.
class CTypeTracker final : public ITypeTracker
{
public:
    static CTypeTracker& Instance();

    int GetTypeCount() override;
    int GetType(int index) override;
    int GetGraphCount(int type) override;
    IKGraphCtrl* GetGraph(int type, int index) override;
    void RepaintType(int type) override;

    // The control joins its type and shows every curve of it.
    void AddGraph(int type, CKGraphCtrl* control);
    // The control leaves its type and stops showing the type's curves.
    void RemoveGraph(CKGraphCtrl* control);
    void MoveGraph(int type, CKGraphCtrl* control);
    // The curve joins its type and is shown by every control of it.
    void AddCurve(int type, CKCurve* curve);
    // The curve leaves its type and every control showing it.
    void RemoveCurve(CKCurve* curve);
    void MoveCurve(int type, CKCurve* curve);
    // Every control of the type draws the curve at its next tick.
    void QueueCurveRepaint(int type, CKCurve* curve);

    bool HoldsGraph(const CKGraphCtrl* control);

private:
    void AddGraphLocked(int type, CKGraphCtrl* control);
    void RemoveGraphLocked(CKGraphCtrl* control);
    void AddCurveLocked(int type, CKCurve* curve);
    void RemoveCurveLocked(CKCurve* curve);

    std::recursive_mutex m_graphsLock;
    std::recursive_mutex m_curvesLock;
    TypeBuckets<CKGraphCtrl> m_graphs;
    TypeBuckets<CKCurve> m_curves;
};
