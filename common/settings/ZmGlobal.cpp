/*
 * Keeps a process-wide list of objects and searches it from the front by asking the given kind
 * about each entry, so the earliest match wins.
 */
#include "common/settings/ZmGlobal.h"

#include <memory>

QList<IZmGlobal*> CZmGlobal::m_GlobalList;

namespace {

qsizetype firstOfKind(const QList<IZmGlobal*>& list, const IZmTypeInfo& kind)
{
    for (qsizetype i = 0; i < list.size(); ++i) {
        if (list[i] != nullptr && kind.IsKindOf(list[i]))
            return i;
    }
    return -1;
}

} // namespace

IZmGlobal* CZmGlobal::_Create(IZmCreatableTypeInfo* typeInfo)
{
    const std::unique_ptr<IZmCreatableTypeInfo> kind(typeInfo);
    if (!kind)
        return nullptr;
    std::unique_ptr<IZmObject> object(kind->CreateObject());
    IZmGlobal* global = dynamic_cast<IZmGlobal*>(object.get());
    // Ownership passes to the list only when the cast succeeds; an object of another type is
    // deleted on return.
    if (global != nullptr)
        object.release();
    m_GlobalList.append(global);
    return global;
}

IZmGlobal* CZmGlobal::_Query(IZmTypeInfo* typeInfo)
{
    const std::unique_ptr<IZmTypeInfo> kind(typeInfo);
    if (!kind)
        return nullptr;
    const qsizetype index = firstOfKind(m_GlobalList, *kind);
    return index < 0 ? nullptr : m_GlobalList[index];
}

bool CZmGlobal::_Destroy(IZmTypeInfo* typeInfo)
{
    const std::unique_ptr<IZmTypeInfo> kind(typeInfo);
    if (!kind)
        return false;
    const qsizetype index = firstOfKind(m_GlobalList, *kind);
    if (index < 0)
        return false;
    // The entry leaves the list before its destructor runs, so a lookup made from there no longer
    // finds it.
    delete m_GlobalList.takeAt(index);
    return true;
}
