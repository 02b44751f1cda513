/*
 * Keeps reference counts of shared graph controls and curves by sending messages over the bus.
 * SharedObjects binds the four message names of one kind of object to its record types, and the
 * helpers hold, assign and createAndRef build the handle operations on it once for both kinds. The
 * two handle classes just pass their own table and pointer. A handle that is not empty owns one
 * reference, which its destructor gives back.
 */
#include "common/ui/GraphHandles.h"

#include "common/bus/ZEMISend.h"
#include "common/messages/BrokerMessages.h"

namespace {

// The messages and records of one kind of shared object.
template <class Object, class NameRecord, class RefRecord>
struct SharedObjects
{
    // The tables below fill these by position, so their order must match.
    const char* find;
    const char* create;
    const char* addRef;
    const char* release;

    Object* Find(const QString& name) const
    {
        // The answer comes back in the record. When nobody answers, object keeps its null and the
        // handle ends up empty.
        NameRecord record{name, nullptr};
        ZEMISendMessage(find, &record);
        return record.object;
    }

    Object* Create() const
    {
        NameRecord record;
        ZEMISendMessage(create, &record);
        return record.object;
    }

    int Count(const char* message, Object* object) const
    {
        // Empty handles send no message, which lets the helpers pass null freely. The result -1
        // differs from the 0 that an unanswered message leaves in the record.
        if (object == nullptr)
            return -1;
        RefRecord record{0, object};
        ZEMISendMessage(message, &record);
        return record.count;
    }

    int AddRef(Object* object) const { return Count(addRef, object); }
    int Release(Object* object) const { return Count(release, object); }
};

constexpr SharedObjects<IGraphCtrl, tagGRAPHCTRLNAME_DATA, tagGRAPHCTRLREF_DATA> kGraphs{
    "GRAPHCTRL_Find", "GRAPHCTRL_Create", "GRAPHCTRL_AddRef", "GRAPHCTRL_Release"};
constexpr SharedObjects<IGraphCurve, tagCURVENAME_DATA, tagCURVEREF_DATA> kCurves{
    message::kCurveFind, message::kCurveCreate, message::kCurveAddRef, message::kCurveRelease};

// The shared steps of both handles: hold, take over, and replace with a new object.
template <class Objects, class Object>
void hold(const Objects& objects, Object*& held, Object* object)
{
    // For constructors, where nothing is held yet and so nothing needs releasing.
    held = object;
    objects.AddRef(held);
}

template <class Objects, class Object>
void assign(const Objects& objects, Object*& held, Object* other)
{
    // With self-assignment at count 1 this order goes 1, 2, 1; releasing first would drop the
    // count to 0 while the object is still wanted.
    objects.AddRef(other);
    objects.Release(held);
    held = other;
}

template <class Objects, class Object>
Object* createAndRef(const Objects& objects, Object*& held)
{
    // The old reference goes before the new object is asked for, so a failed creation leaves the
    // handle empty and does not bring the old object back.
    objects.Release(held);
    held = objects.Create();
    objects.AddRef(held);
    return held;
}

} // namespace

// --- CGraphCtrlPtr -------------------------------------------------------------------------------

CGraphCtrlPtr::CGraphCtrlPtr(IGraphCtrl* graph)
{
    hold(kGraphs, m_pGraph, graph);
}

CGraphCtrlPtr::CGraphCtrlPtr(const QString& name)
{
    hold(kGraphs, m_pGraph, kGraphs.Find(name));
}

CGraphCtrlPtr::CGraphCtrlPtr(const CGraphCtrlPtr& other)
{
    hold(kGraphs, m_pGraph, other.m_pGraph);
}

CGraphCtrlPtr& CGraphCtrlPtr::operator=(const CGraphCtrlPtr& other)
{
    assign(kGraphs, m_pGraph, other.m_pGraph);
    return *this;
}

CGraphCtrlPtr::~CGraphCtrlPtr()
{
    kGraphs.Release(m_pGraph);
}

IGraphCtrl* CGraphCtrlPtr::CreateAndRef()
{
    return createAndRef(kGraphs, m_pGraph);
}

// Changes the count but not the pointer held. The destructor still releases once, so a derived
// class must balance each extra AddRef with a Release.
int CGraphCtrlPtr::AddRef()
{
    return kGraphs.AddRef(m_pGraph);
}

int CGraphCtrlPtr::Release()
{
    return kGraphs.Release(m_pGraph);
}

// --- CGraphCurvePtr ------------------------------------------------------------------------------

CGraphCurvePtr::CGraphCurvePtr(IGraphCurve* curve)
{
    hold(kCurves, m_pCurve, curve);
}

CGraphCurvePtr::CGraphCurvePtr(const QString& name)
{
    hold(kCurves, m_pCurve, kCurves.Find(name));
}

CGraphCurvePtr::CGraphCurvePtr(const CGraphCurvePtr& other)
{
    hold(kCurves, m_pCurve, other.m_pCurve);
}

CGraphCurvePtr& CGraphCurvePtr::operator=(const CGraphCurvePtr& other)
{
    assign(kCurves, m_pCurve, other.m_pCurve);
    return *this;
}

CGraphCurvePtr::~CGraphCurvePtr()
{
    kCurves.Release(m_pCurve);
}

IGraphCurve* CGraphCurvePtr::CreateAndRef()
{
    return createAndRef(kCurves, m_pCurve);
}

// As with graphs, an extra reference taken here must be given back by the derived class.
int CGraphCurvePtr::AddRef()
{
    return kCurves.AddRef(m_pCurve);
}

int CGraphCurvePtr::Release()
{
    return kCurves.Release(m_pCurve);
}
