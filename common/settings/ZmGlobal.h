#pragma once

#include <QtCore/QList>

// Objects that can be held by the global registry or created through a kind.
class IZmObject
{
public:
    virtual ~IZmObject() = default;
};

class IZmGlobal : public IZmObject
{
};

// A kind of object.
class IZmTypeInfo
{
public:
    virtual ~IZmTypeInfo() = default;
    virtual bool IsKindOf(IZmObject* object) const = 0;
};

class IZmCreatableTypeInfo : public IZmTypeInfo
{
public:
    virtual IZmObject* CreateObject() const = 0;
};

// The kind of every object that is a T.
template <typename T>
class CZmTypeInfo : public IZmTypeInfo
{
public:
    bool IsKindOf(IZmObject* object) const override { return dynamic_cast<T*>(object) != nullptr; }
};

// A process-wide registry of global objects found by their kind; it owns what it holds. Every call
// deletes the type information it is given. Not guarded: use it from one thread or under a lock.
class CZmGlobal
{
public:
    // Creates an object of the kind and appends it; none when the object is not a global one.
    static IZmGlobal* _Create(IZmCreatableTypeInfo* typeInfo);
    // The first registered object of the kind, or none.
    static IZmGlobal* _Query(IZmTypeInfo* typeInfo);
    // Removes and deletes the first registered object of the kind; false when there is none.
    static bool _Destroy(IZmTypeInfo* typeInfo);

private:
    static QList<IZmGlobal*> m_GlobalList;
};
