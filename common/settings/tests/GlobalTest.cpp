/*
 * Checks how CZmGlobal creates, finds and destroys process-wide objects by kind. The calls take a
 * heap-allocated type info that stands for the kind, and they delete it themselves. Two counters,
 * bumped in destructors, show which objects and type infos have gone. SetUp zeroes them and
 * TearDown empties the registry, so that no test sees the objects of another.
 */
#include "common/settings/ZmGlobal.h"

#include <gtest/gtest.h>

namespace {

class IKindA : public IZmGlobal
{
};

class IKindB : public IZmGlobal
{
};

int destroyedObjects = 0;
int deletedTypeInfos = 0;

class ObjectA : public IKindA
{
public:
    ~ObjectA() override { ++destroyedObjects; }
};

class ObjectB : public IKindB
{
public:
    ~ObjectB() override { ++destroyedObjects; }
};

// Can be created through a kind but is no global object.
class PlainObject : public IZmObject
{
public:
    ~PlainObject() override { ++destroyedObjects; }
};

template <typename T>
class CountedTypeInfo : public CZmTypeInfo<T>
{
public:
    ~CountedTypeInfo() override { ++deletedTypeInfos; }
};

// T is the kind that IsKindOf tests and Object the class that CreateObject builds, so a request
// for an interface can yield a concrete object.
template <typename T, typename Object>
class Creates : public IZmCreatableTypeInfo
{
public:
    ~Creates() override { ++deletedTypeInfos; }
    bool IsKindOf(IZmObject* object) const override { return dynamic_cast<T*>(object) != nullptr; }
    IZmObject* CreateObject() const override { return new Object; }
};

class GlobalRegistry : public ::testing::Test
{
protected:
    void SetUp() override
    {
        destroyedObjects = 0;
        deletedTypeInfos = 0;
    }

    // The registry is process-wide: leave nothing of these kinds behind.
    void TearDown() override
    {
        // One call removes one object at most, so the loop runs until nothing of the kind is left.
        while (CZmGlobal::_Destroy(new CZmTypeInfo<IKindA>)) {}
        while (CZmGlobal::_Destroy(new CZmTypeInfo<IKindB>)) {}
    }
};

} // namespace

TEST_F(GlobalRegistry, EmptyRegistryFindsNothingAndConsumesTheTypeInfo)
{
    EXPECT_EQ(CZmGlobal::_Query(new CountedTypeInfo<IKindA>), nullptr);
    EXPECT_FALSE(CZmGlobal::_Destroy(new CountedTypeInfo<IKindA>));
    EXPECT_EQ(deletedTypeInfos, 2);
}

TEST_F(GlobalRegistry, FirstOfAKindIsFoundUntilDestroyed)
{
    IZmGlobal* first = CZmGlobal::_Create(new Creates<IKindA, ObjectA>);
    IZmGlobal* other = CZmGlobal::_Create(new Creates<IKindB, ObjectB>);
    IZmGlobal* second = CZmGlobal::_Create(new Creates<IKindA, ObjectA>);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(first, second);

    EXPECT_EQ(CZmGlobal::_Query(new CountedTypeInfo<IKindA>), first);
    EXPECT_EQ(CZmGlobal::_Query(new CountedTypeInfo<IKindB>), other);
    // Both kinds derive from IZmGlobal, so all three objects match and the earliest created one
    // wins.
    EXPECT_EQ(CZmGlobal::_Query(new CountedTypeInfo<IZmGlobal>), first);

    EXPECT_TRUE(CZmGlobal::_Destroy(new CountedTypeInfo<IKindA>));
    EXPECT_EQ(destroyedObjects, 1);
    EXPECT_EQ(CZmGlobal::_Query(new CountedTypeInfo<IKindA>), second);
    EXPECT_TRUE(CZmGlobal::_Destroy(new CountedTypeInfo<IKindA>));
    EXPECT_EQ(CZmGlobal::_Query(new CountedTypeInfo<IKindA>), nullptr);
    EXPECT_EQ(CZmGlobal::_Query(new CountedTypeInfo<IKindB>), other);
    EXPECT_EQ(destroyedObjects, 2);
    // Three creations, six queries and two destructions consumed one type info each: 3 + 6 + 2 =
    // 11.
    EXPECT_EQ(deletedTypeInfos, 11);
}

TEST_F(GlobalRegistry, DestroyOfAnUnregisteredKindIsFalse)
{
    IZmGlobal* other = CZmGlobal::_Create(new Creates<IKindB, ObjectB>);

    EXPECT_FALSE(CZmGlobal::_Destroy(new CountedTypeInfo<IKindA>));
    EXPECT_EQ(CZmGlobal::_Query(new CountedTypeInfo<IKindB>), other);
    EXPECT_EQ(destroyedObjects, 0);
}

TEST_F(GlobalRegistry, ObjectThatIsNoGlobalIsNotKept)
{
    // The object passes the IZmObject kind check but is no IZmGlobal, so _Create deletes it and
    // returns null instead of registering it.
    EXPECT_EQ(CZmGlobal::_Create(new Creates<IZmObject, PlainObject>), nullptr);
    EXPECT_EQ(destroyedObjects, 1);
    EXPECT_EQ(deletedTypeInfos, 1);
    EXPECT_EQ(CZmGlobal::_Query(new CZmTypeInfo<IZmObject>), nullptr);
}
