/*
 * Groups graph controls and curves by an integer type and keeps the two sides matched, so that a
 * control shows the curves of its type. Adding, removing and moving take both locks and go through
 * the Locked functions, which change one table first and then tell the members of the other table
 * under the same type. Queries and repaints need the graph lock alone. Both tables hold bare
 * pointers, so a control or curve has to be removed before it is destroyed.
 */
#include "graph/plugin/TypeTracker.h"

#include "graph/control/KGraphControl.h"

#include <algorithm>

// The result is always 0 to 16, also for negative keys. Key 1 steps to 16807 and lands in bucket
// 11, key 2 steps to 33614 and lands in bucket 5.
template <class Member>
int TypeBuckets<Member>::BucketOf(int key)
{
    // One step of the Park-Miller minimal standard generator (Schrage's method keeps it in int).
    const int quotient = key / 127773;
    const int remainder = key % 127773;
    // The remainder stays below 127773 in size, so the product fits 32 bits; key * 16807 would
    // overflow from key 127774 on.
    int stepped = 16807 * remainder - 2836 * quotient;
    // Without this the modulo could be negative, and its cast to size_t a huge index.
    if (stepped < 0)
        stepped += 2147483647;
    return stepped % 17;
}

template <class Member>
bool TypeBuckets<Member>::Add(int key, Member* member)
{
    std::vector<Entry>& bucket = m_buckets[static_cast<size_t>(BucketOf(key))];
    auto found = std::find_if(bucket.begin(), bucket.end(), [key](const Entry& entry) { return entry.key == key; });
    // A new key goes to the front of its bucket, which is what makes the enumeration newest first.
    if (found == bucket.end())
        found = bucket.insert(bucket.begin(), Entry{key, {}});
    if (std::find(found->members.begin(), found->members.end(), member) != found->members.end())
        return false;
    found->members.push_back(member);
    return true;
}

// The member does not tell its key, so the buckets are searched until the first hit; key is left
// untouched when there is none.
template <class Member>
bool TypeBuckets<Member>::Remove(Member* member, int& key)
{
    for (std::vector<Entry>& bucket : m_buckets) {
        for (auto entry = bucket.begin(); entry != bucket.end(); ++entry) {
            const auto found = std::find(entry->members.begin(), entry->members.end(), member);
            if (found == entry->members.end())
                continue;
            key = entry->key;
            entry->members.erase(found);
            // Dropping the emptied entry keeps KeyCount and KeyAt to keys that have members. The
            // erase invalidates the iterator, hence the return right after it.
            if (entry->members.empty())
                bucket.erase(entry);
            return true;
        }
    }
    return false;
}

// The pointer leads into the table and holds only until the next Add or Remove; null means the key
// has no members.
template <class Member>
const std::vector<Member*>* TypeBuckets<Member>::Find(int key) const
{
    const std::vector<Entry>& bucket = m_buckets[static_cast<size_t>(BucketOf(key))];
    for (const Entry& entry : bucket)
        if (entry.key == key)
            return &entry.members;
    return nullptr;
}

template <class Member>
int TypeBuckets<Member>::KeyCount() const
{
    size_t count = 0;
    for (const std::vector<Entry>& bucket : m_buckets)
        count += bucket.size();
    return static_cast<int>(count);
}

// Counts the index down bucket by bucket: with bucket sizes 0, 2, 1 the index 2 passes the first
// two and becomes 0 in the third.
template <class Member>
bool TypeBuckets<Member>::KeyAt(int index, int& key) const
{
    if (index < 0)
        return false;
    for (const std::vector<Entry>& bucket : m_buckets) {
        if (index < static_cast<int>(bucket.size())) {
            key = bucket[static_cast<size_t>(index)].key;
            return true;
        }
        index -= static_cast<int>(bucket.size());
    }
    return false;
}

// The member functions are defined in this source file, so a further member type needs its own
// line here to link.
template class TypeBuckets<CKGraphCtrl>;
template class TypeBuckets<CKCurve>;

CTypeTracker& CTypeTracker::Instance()
{
    static CTypeTracker tracker;
    return tracker;
}

int CTypeTracker::GetTypeCount()
{
    const std::scoped_lock lock(m_graphsLock);
    return m_graphs.KeyCount();
}

int CTypeTracker::GetType(int index)
{
    const std::scoped_lock lock(m_graphsLock);
    int type = -1;
    return m_graphs.KeyAt(index, type) ? type : -1;
}

int CTypeTracker::GetGraphCount(int type)
{
    const std::scoped_lock lock(m_graphsLock);
    const std::vector<CKGraphCtrl*>* graphs = m_graphs.Find(type);
    return graphs ? static_cast<int>(graphs->size()) : 0;
}

IKGraphCtrl* CTypeTracker::GetGraph(int type, int index)
{
    const std::scoped_lock lock(m_graphsLock);
    const std::vector<CKGraphCtrl*>* graphs = m_graphs.Find(type);
    if (!graphs || index < 0 || index >= static_cast<int>(graphs->size()))
        return nullptr;
    return (*graphs)[static_cast<size_t>(index)];
}

void CTypeTracker::RepaintType(int type)
{
    const std::scoped_lock lock(m_graphsLock);
    if (const std::vector<CKGraphCtrl*>* graphs = m_graphs.Find(type))
        for (CKGraphCtrl* control : *graphs)
            control->InvalidateGraph();
}

void CTypeTracker::QueueCurveRepaint(int type, CKCurve* curve)
{
    const std::scoped_lock lock(m_graphsLock);
    if (const std::vector<CKGraphCtrl*>* graphs = m_graphs.Find(type))
        for (CKGraphCtrl* control : *graphs)
            control->QueueRepaint(curve);
}

// Compares addresses without reading through the pointer. KeyAt has just named the type under the
// same lock, so Find cannot return null here.
bool CTypeTracker::HoldsGraph(const CKGraphCtrl* control)
{
    const std::scoped_lock lock(m_graphsLock);
    for (int index = 0, type = 0; m_graphs.KeyAt(index, type); ++index) {
        const std::vector<CKGraphCtrl*>* graphs = m_graphs.Find(type);
        if (std::find(graphs->begin(), graphs->end(), control) != graphs->end())
            return true;
    }
    return false;
}

void CTypeTracker::AddGraph(int type, CKGraphCtrl* control)
{
    const std::scoped_lock lock(m_graphsLock, m_curvesLock);
    AddGraphLocked(type, control);
}

void CTypeTracker::RemoveGraph(CKGraphCtrl* control)
{
    const std::scoped_lock lock(m_graphsLock, m_curvesLock);
    RemoveGraphLocked(control);
}

// Removal comes first because Add looks for duplicates under the new type alone; the other order
// could leave the control in two lists. Holding the locks across both steps hides the gap from
// other threads.
void CTypeTracker::MoveGraph(int type, CKGraphCtrl* control)
{
    const std::scoped_lock lock(m_graphsLock, m_curvesLock);
    RemoveGraphLocked(control);
    AddGraphLocked(type, control);
}

void CTypeTracker::AddCurve(int type, CKCurve* curve)
{
    const std::scoped_lock lock(m_graphsLock, m_curvesLock);
    AddCurveLocked(type, curve);
}

void CTypeTracker::RemoveCurve(CKCurve* curve)
{
    const std::scoped_lock lock(m_graphsLock, m_curvesLock);
    RemoveCurveLocked(curve);
}

void CTypeTracker::MoveCurve(int type, CKCurve* curve)
{
    const std::scoped_lock lock(m_graphsLock, m_curvesLock);
    RemoveCurveLocked(curve);
    AddCurveLocked(type, curve);
}

// A control already under this type is left alone, so its curves are not attached twice. One that
// sits under another type has to come through MoveGraph.
void CTypeTracker::AddGraphLocked(int type, CKGraphCtrl* control)
{
    if (!control || !m_graphs.Add(type, control))
        return;
    if (const std::vector<CKCurve*>* curves = m_curves.Find(type))
        for (CKCurve* curve : *curves)
            control->AddCurve(curve);
}

// The type comes from the table, not from the caller, so the curves detached are those of the type
// it was really filed under.
void CTypeTracker::RemoveGraphLocked(CKGraphCtrl* control)
{
    int type = 0;
    if (!control || !m_graphs.Remove(control, type))
        return;
    if (const std::vector<CKCurve*>* curves = m_curves.Find(type))
        for (CKCurve* curve : *curves)
            control->RemoveCurve(curve);
}

void CTypeTracker::AddCurveLocked(int type, CKCurve* curve)
{
    if (!curve || !m_curves.Add(type, curve))
        return;
    if (const std::vector<CKGraphCtrl*>* graphs = m_graphs.Find(type))
        for (CKGraphCtrl* control : *graphs)
            control->AddCurve(curve);
}

// Unknown curves are ignored. For a known one, the type found by Remove leads to the controls that
// must let go of it.
void CTypeTracker::RemoveCurveLocked(CKCurve* curve)
{
    int type = 0;
    if (!curve || !m_curves.Remove(curve, type))
        return;
    if (const std::vector<CKGraphCtrl*>* graphs = m_graphs.Find(type))
        for (CKGraphCtrl* control : *graphs)
            control->RemoveCurve(curve);
}
