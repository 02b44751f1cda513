// The common library's graph handles, drop target, drag source and graph item over the real bus.
#include "datamanager/tests/BusClients.h"

#include "common/ui/GraphHandles.h"
#include "common/ui/GuiItems.h"
#include "common/ui/KGraphCtrl.h"
#include "common/ui/ZmOleDragDrop.h"
#include "common/messages/GraphControlMessages.h"
#include "common/messages/GraphRecords.h"
#include "common/messages/ZemiMessages.h"

#include "platform/Library.h"
#include "testing/ScopedConfig.h"

#include <QtCore/QElapsedTimer>
#include <QtCore/QFileInfo>
#include <QtCore/QMimeData>
#include <QtGui/QCursor>
#include <QtGui/QKeyEvent>
#include <QtGui/QMouseEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QWidget>

#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace {

// Stands in for the graph plug-in: keeps objects under names with a reference count, destroys an
// object when its count would fall below 1 and journals every message it answers.
class GraphPlugin : public DataClientWindow<QObject>
{
    ZEMI_DECLARE_SUBMAP(GraphPlugin)

public:
    // Handles know it only as a pointer to a graph control or curve. The address is its identity
    // and the name serves the look-up.
    struct Object
    {
        QString name;
    };

    QStringList journal;
    std::vector<Object*> destroyed;

    ~GraphPlugin() override
    {
        // Leaves the bus before anything is freed, so that no message can reach a handler working
        // on deleted objects.
        OnDestroyDataClient();
        // An object is either in the map or in the destroyed list, because Release moves it from
        // one to the other. The two loops therefore delete each object once.
        for (auto& [object, count] : m_counts)
            delete object;
        for (Object* object : destroyed)
            delete object;
    }

    Object* Keep(const QString& name)
    {
        auto* object = new Object{name};
        // Starts at 0 since nobody refers to it yet; the first handle brings the count to 1.
        m_counts[object] = 0;
        return object;
    }

    // -1 for an object it does not keep.
    int CountOf(const void* object) const
    {
        // The cast only gives the pointer the map's key type. It is looked up and not followed, so
        // an unknown address does no harm.
        const auto it = m_counts.find(static_cast<Object*>(const_cast<void*>(object)));
        return it == m_counts.end() ? -1 : it->second;
    }

private:
    Object* Kept(const void* object) const
    {
        auto* kept = static_cast<Object*>(const_cast<void*>(object));
        // Null for an address that is not kept, including an object already destroyed, which lets
        // AddRef and Release ignore it.
        return m_counts.count(kept) != 0 ? kept : nullptr;
    }

    template <class Record>
    void Find(IZEMIDataItem* item, const char* name)
    {
        journal.append(QLatin1String(name));
        auto* record = static_cast<Record*>(item->GetData());
        // Cleared first so that a name without a match comes back as null, whatever the asker had
        // left in the record.
        record->object = nullptr;
        for (const auto& [object, count] : m_counts) {
            // The cast takes its type from the record's own field, so one template serves the
            // records of both controls and curves. Finding an object does not add a reference.
            if (object->name == record->name)
                record->object = reinterpret_cast<decltype(record->object)>(object);
        }
    }

    template <class Record>
    void Create(IZEMIDataItem* item, const char* name)
    {
        journal.append(QLatin1String(name));
        auto* record = static_cast<Record*>(item->GetData());
        // Names run object1, object2 and so on. The new object has the count 0, so the asker must
        // send AddRef to hold it.
        Object* object = Keep(QStringLiteral("object%1").arg(++m_made));
        record->name = object->name;
        record->object = reinterpret_cast<decltype(record->object)>(object);
    }

    template <class Record>
    void AddRef(IZEMIDataItem* item, const char* name)
    {
        journal.append(QLatin1String(name));
        auto* record = static_cast<Record*>(item->GetData());
        // For an object that is not kept the record stays as it came, so the asker sees its own
        // starting value in count.
        if (Object* object = Kept(record->object))
            record->count = ++m_counts[object];
    }

    template <class Record>
    void Release(IZEMIDataItem* item, const char* name)
    {
        journal.append(QLatin1String(name));
        auto* record = static_cast<Record*>(item->GetData());
        Object* object = Kept(record->object);
        if (object == nullptr)
            return;
        // With a count of 1 the difference is 0, which is below 1, and the object is destroyed.
        // With 2 the difference is 1 and the object stays with that count.
        if (m_counts[object] - 1 < 1) {
            m_counts.erase(object);
            // Moved to the list instead of deleted, so its address cannot be given to a new object
            // while a test still compares it.
            destroyed.push_back(object);
            // A null object tells the asker that this was the last reference.
            record->object = nullptr;
            record->count = 0;
            return;
        }
        record->count = --m_counts[object];
    }

    // The message table needs ordinary member functions. These fix the record type and the journal
    // name for each message and leave the work to the templates.
    void OnGraphFind(IZEMIDataItem* item) { Find<tagGRAPHCTRLNAME_DATA>(item, "GRAPHCTRL_Find"); }
    void OnGraphCreate(IZEMIDataItem* item) { Create<tagGRAPHCTRLNAME_DATA>(item, "GRAPHCTRL_Create"); }
    void OnGraphAddRef(IZEMIDataItem* item) { AddRef<tagGRAPHCTRLREF_DATA>(item, "GRAPHCTRL_AddRef"); }
    void OnGraphRelease(IZEMIDataItem* item) { Release<tagGRAPHCTRLREF_DATA>(item, "GRAPHCTRL_Release"); }
    void OnCurveFind(IZEMIDataItem* item) { Find<tagCURVENAME_DATA>(item, "CURVE_Find"); }
    void OnCurveCreate(IZEMIDataItem* item) { Create<tagCURVENAME_DATA>(item, "CURVE_Create"); }
    void OnCurveAddRef(IZEMIDataItem* item) { AddRef<tagCURVEREF_DATA>(item, "CURVE_AddRef"); }
    void OnCurveRelease(IZEMIDataItem* item) { Release<tagCURVEREF_DATA>(item, "CURVE_Release"); }

    // Destroyed objects stay allocated until the end, so that a test can name them.
    std::map<Object*, int> m_counts;
    // Counts objects made by message only; those a test adds through Keep have names of their own.
    int m_made = 0;
};

ZEMI_BEGIN_SUBMAP(GraphPlugin)
    ZEMI_ON_MESSAGE("GRAPHCTRL_Find", 0, OnGraphFind)
    ZEMI_ON_MESSAGE("GRAPHCTRL_Create", 0, OnGraphCreate)
    ZEMI_ON_MESSAGE("GRAPHCTRL_AddRef", 0, OnGraphAddRef)
    ZEMI_ON_MESSAGE("GRAPHCTRL_Release", 0, OnGraphRelease)
    ZEMI_ON_MESSAGE("CURVE_Find", 0, OnCurveFind)
    ZEMI_ON_MESSAGE("CURVE_Create", 0, OnCurveCreate)
    ZEMI_ON_MESSAGE("CURVE_AddRef", 0, OnCurveAddRef)
    ZEMI_ON_MESSAGE("CURVE_Release", 0, OnCurveRelease)
ZEMI_END_SUBMAP()

// The two handles differ only in their object type and message family.
template <class HandleType, class ObjectType>
struct HandleKind
{
    using Handle = HandleType;
    using Object = ObjectType;
    // Has no general definition: each kind supplies its own below, and a further kind would need
    // one too.
    static QString message(const char* operation);

    // Exposes the counting operations that are there for derived classes.
    class Counting : public Handle
    {
    public:
        using Handle::Handle;
        using Handle::AddRef;
        using Handle::Release;
    };
};

using GraphHandles = HandleKind<CGraphCtrlPtr, IGraphCtrl>;
using CurveHandles = HandleKind<CGraphCurvePtr, IGraphCurve>;

// The specialisations must be declared before the first use of the function for their kind, so
// they stand ahead of the fixture.
template <>
QString GraphHandles::message(const char* operation)
{
    return QStringLiteral("GRAPHCTRL_") + QLatin1String(operation);
}

template <>
QString CurveHandles::message(const char* operation)
{
    return QStringLiteral("CURVE_") + QLatin1String(operation);
}

// Runs the same tests for both kinds of handle. Tests derive message names from Kind, while the
// plug-in's counts and journal show what the handles really sent.
template <class Kind>
class GraphHandleTest : public BusTest
{
protected:
    using Handle = typename Kind::Handle;
    using Object = typename Kind::Object;

    // The graph library's controls read their axis settings from the configuration.
    testing_kit::ScopedConfig config;

    void SetUp() override
    {
        BusTest::SetUp();
        plugin = std::make_unique<GraphPlugin>();
        // The plug-in joins after the base fixture has been set up and leaves before it is torn
        // down.
        ASSERT_TRUE(plugin->AttachDataManager(plugin.get()));
    }
    void TearDown() override
    {
        // Harmless if the test has already removed the plug-in itself.
        plugin.reset();
        BusTest::TearDown();
    }

    // The result is a plug-in object under a foreign pointer type. It may be compared and passed
    // on, but calling through it would be undefined.
    Object* keep(const char* name) { return reinterpret_cast<Object*>(plugin->Keep(QString::fromLatin1(name))); }
    bool destroyed(Object* object) const
    {
        const auto& list = plugin->destroyed;
        // Compares addresses only. The plug-in still owns the object, so the pointer is valid even
        // after the count ran out.
        return std::count(list.begin(), list.end(), reinterpret_cast<GraphPlugin::Object*>(object)) == 1;
    }
    qsizetype sent(const char* operation) const { return plugin->journal.count(Kind::message(operation)); }
    // Builds the journal expected for the current kind: {"Find"} becomes "GRAPHCTRL_Find" for
    // controls and "CURVE_Find" for curves.
    QStringList messages(std::initializer_list<const char*> operations) const
    {
        QStringList names;
        for (const char* operation : operations)
            names.append(Kind::message(operation));
        return names;
    }

    std::unique_ptr<GraphPlugin> plugin;
};

using HandleKinds = ::testing::Types<GraphHandles, CurveHandles>;
TYPED_TEST_SUITE(GraphHandleTest, HandleKinds);

TYPED_TEST(GraphHandleTest, EveryHandleHoldsOneReference)
{
    using Handle = typename TestFixture::Handle;
    auto* object = this->keep("shared");
    {
        // Three ways to gain a reference: from a plain pointer, by direct copy and by copy
        // initialisation. Each sends its own AddRef, which gives the count 3.
        Handle first(object);
        Handle second(first);
        Handle third = second;
        EXPECT_EQ(this->plugin->CountOf(object), 3);
        EXPECT_EQ(static_cast<typename TestFixture::Object*>(third), object);
    }
    EXPECT_EQ(this->sent("AddRef"), 3);
    EXPECT_EQ(this->sent("Release"), 3);
    // The releases take the count from 3 to 2 and 1, and the last one destroys the object.
    EXPECT_TRUE(this->destroyed(object));
}

TYPED_TEST(GraphHandleTest, NameFindsAKeptObjectOnly)
{
    using Handle = typename TestFixture::Handle;
    auto* object = this->keep("kept");
    {
        // A failed look-up leaves the handle empty and sends no AddRef.
        Handle unknown(QStringLiteral("unknown"));
        EXPECT_EQ(static_cast<typename TestFixture::Object*>(unknown), nullptr);
        EXPECT_EQ(this->plugin->journal, this->messages({"Find"}));

        Handle known(QStringLiteral("kept"));
        EXPECT_EQ(static_cast<typename TestFixture::Object*>(known), object);
        EXPECT_EQ(this->plugin->CountOf(object), 1);
    }
    // Two handles are destroyed but only one Release is sent, since the empty one has nothing to
    // give up. The look-up itself adds no reference, hence the separate AddRef.
    EXPECT_EQ(this->plugin->journal, this->messages({"Find", "Find", "AddRef", "Release"}));
    EXPECT_TRUE(this->destroyed(object));
}

TYPED_TEST(GraphHandleTest, AssignmentTakesTheNewReferenceBeforeGivingUpTheOld)
{
    using Handle = typename TestFixture::Handle;
    auto* first = this->keep("first");
    auto* second = this->keep("second");
    Handle a(first);
    Handle& alias = a;
    // Assigns the handle to itself while it holds the only reference. Releasing first would drop
    // the count to 0 and destroy the object before it could be taken again.
    a = alias;
    EXPECT_EQ(this->plugin->CountOf(first), 1);
    EXPECT_FALSE(this->destroyed(first));

    const Handle b(second);
    // Raises the second object from 1 to 2, one for each handle, and takes the first from 1 to
    // destruction.
    a = b;
    EXPECT_TRUE(this->destroyed(first));
    EXPECT_EQ(this->plugin->CountOf(second), 2);
    EXPECT_EQ(static_cast<typename TestFixture::Object*>(a), second);
}

TYPED_TEST(GraphHandleTest, CreateAndRefGivesUpTheObjectHeldBefore)
{
    using Handle = typename TestFixture::Handle;
    {
        Handle handle;
        auto* first = handle.CreateAndRef();
        ASSERT_NE(first, nullptr);
        EXPECT_EQ(this->plugin->CountOf(first), 1);
        auto* second = handle.CreateAndRef();
        ASSERT_NE(second, nullptr);
        EXPECT_NE(second, first);
        // Checked by address, which works because the plug-in keeps destroyed objects allocated.
        // Otherwise the second object could have the same address as the first.
        EXPECT_TRUE(this->destroyed(first));
        EXPECT_EQ(this->plugin->CountOf(second), 1);
        EXPECT_EQ(static_cast<typename TestFixture::Object*>(handle), second);
    }
    // The first Release stands before the second Create: the old object is given up before a new
    // one is asked for. The last Release comes from the handle's destructor.
    EXPECT_EQ(this->plugin->journal,
              this->messages({"Create", "AddRef", "Release", "Create", "AddRef", "Release"}));
    EXPECT_EQ(this->plugin->destroyed.size(), 2u);
}

TYPED_TEST(GraphHandleTest, CountsComeFromThePlugin)
{
    using Counting = typename TypeParam::Counting;
    Counting empty;
    // An empty handle answers -1 by itself, and the journal shows that it does not even send a
    // message.
    EXPECT_EQ(empty.AddRef(), -1);
    EXPECT_EQ(empty.Release(), -1);
    EXPECT_TRUE(this->plugin->journal.isEmpty());

    auto* object = this->keep("counted");
    Counting held(object);
    // The constructor took the first reference, so this one makes 2. The Release below balances it
    // and leaves the destructor the reference it expects to give up.
    EXPECT_EQ(held.AddRef(), 2);
    EXPECT_EQ(held.Release(), 1);
}

TYPED_TEST(GraphHandleTest, WithoutThePluginHandlesStayEmpty)
{
    using Handle = typename TestFixture::Handle;
    // With the plug-in gone nobody fills in the records, so both the look-up and the creation must
    // come back as null.
    this->plugin.reset();
    Handle named(QStringLiteral("any"));
    EXPECT_EQ(static_cast<typename TestFixture::Object*>(named), nullptr);
    Handle created;
    EXPECT_EQ(created.CreateAndRef(), nullptr);
}

// Receives drops.
class DropHandler : public DataClientWindow<QObject>
{
    ZEMI_DECLARE_SUBMAP(DropHandler)

public:
    std::vector<tagDRAGDROP_DATA> drops;

private:
    // Stores a copy of the record, so the test can read it after the send has ended and the
    // sender's record is gone.
    void OnDrop(IZEMIDataItem* item) { drops.push_back(*static_cast<tagDRAGDROP_DATA*>(item->GetData())); }
};

ZEMI_BEGIN_SUBMAP(DropHandler)
    ZEMI_ON_MESSAGE("OLE_DragDrop_Drop", 0, OnDrop)
ZEMI_END_SUBMAP()

TEST_F(BusTest, DropDeliversTheFirstRegisteredFormatToTheHandler)
{
    DropHandler handler;
    // Attached and able to handle the same message, so it would record a drop if the target sent
    // to the subscribers instead of its handler.
    DropHandler bystander;
    ASSERT_TRUE(handler.AttachDataManager(&handler));
    ASSERT_TRUE(bystander.AttachDataManager(&bystander));
    QWidget window;
    QMimeData data;
    // Set with "b" before "a", so that the order in the data differs from the order in which the
    // first case registers the formats.
    data.setData(QStringLiteral("x-zm/b"), "bee");
    data.setData(QStringLiteral("x-zm/a"), "ay");

    auto dropWith = [&](QStringList formats) {
        // A new target for each call, so formats registered by one case do not carry over to the
        // next.
        CZmOleDropTarget target;
        for (const QString& format : formats)
            target.RegisterFormat(format);
        target.RegisterHandler(&handler);
        EXPECT_TRUE(target.OnDrop(&window, &data, Qt::CopyAction, QPoint(1, 1)));
    };
    // The data holds both formats each time; registering "a" first delivers "ay", and registering
    // "b" first delivers "bee".
    dropWith({"x-zm/a", "x-zm/b"});
    dropWith({"x-zm/b", "x-zm/a"});
    dropWith({"x-zm/a"});

    ASSERT_EQ(handler.drops.size(), 3u);
    const tagDRAGDROP_DATA& first = handler.drops[0];
    EXPECT_GE(first.format, 0xC000u);
    EXPECT_EQ(first.window, &window);
    EXPECT_EQ(first.data, QByteArray("ay"));
    EXPECT_NE(handler.drops[1].format, first.format);
    EXPECT_EQ(handler.drops[1].data, QByteArray("bee"));
    // One id per name, whichever target registers it.
    EXPECT_EQ(handler.drops[2].format, first.format);
    EXPECT_TRUE(bystander.drops.empty());
}

// Answers "ZEMI_GetMainDialog" with itself.
class StandInMainWindow : public DataClientWindow<QWidget>
{
    ZEMI_DECLARE_SUBMAP(StandInMainWindow)

private:
    void OnGetMainDialog(IZEMIDataItem* item) { *static_cast<QObject**>(item->GetData()) = this; }
};

ZEMI_BEGIN_SUBMAP(StandInMainWindow)
    ZEMI_ON_MESSAGE(message::kZemiGetMainDialog, 0, OnGetMainDialog)
ZEMI_END_SUBMAP()

TEST_F(BusTest, DragStartsWhenTheHeldMouseMovesOrStaysDown)
{
    StandInMainWindow mainWindow;
    ASSERT_TRUE(mainWindow.AttachDataManager(&mainWindow));
    mainWindow.show();
    QWidget other;
    // The start-drag time applies to the whole application, so it is kept here and put back at the
    // end for later tests.
    const int previousTime = QApplication::startDragTime();

    auto move = [&](int distance) {
        // Measured from where the pointer is now, so the distance is right wherever the pointer
        // happens to be.
        const QPoint global = QCursor::pos() + QPoint(distance, 0);
        // Posted rather than sent: the event waits in the queue until OnBeginDrag looks for it.
        // The left button is reported as held.
        QCoreApplication::postEvent(&mainWindow, new QMouseEvent(QEvent::MouseMove, QPointF(10, 10), QPointF(global),
                                                                 Qt::NoButton, Qt::LeftButton, Qt::NoModifier));
    };
    auto release = [&] {
        // The button appears as the cause of the event but no longer among those held down, as in
        // a real release.
        QCoreApplication::postEvent(&mainWindow, new QMouseEvent(QEvent::MouseButtonRelease, QPointF(10, 10),
                                                                 QPointF(QCursor::pos()), Qt::LeftButton,
                                                                 Qt::NoButton, Qt::NoModifier));
    };
    auto key = [&](int code) {
        QCoreApplication::postEvent(&mainWindow, new QKeyEvent(QEvent::KeyPress, code, Qt::NoModifier));
    };
    // The smallest distance that counts as a drag; one pixel less must not start it.
    const int far = QApplication::startDragDistance();
    // Only the case held still may wait for the start-drag time.
    const struct
    {
        const char* name;
        std::function<void()> act;
        // With 10000 ms a case that ran into the start-drag time would break the 5000 ms limit
        // below, so these cases must be decided by their events. The still case has no events and
        // needs the short 30 ms.
        int dragTime;
        bool dragging;
    } cases[] = {
        {"moved the start distance", [&] { move(far); }, 10000, true},
        {"moved a little, then released", [&] { move(far - 1); release(); }, 10000, false},
        {"another key, then Esc", [&] { key(Qt::Key_A); key(Qt::Key_Escape); }, 10000, false},
        {"held still", [] {}, 30, true},
    };
    CZmOleDropSource source;
    for (const auto& c : cases) {
        QApplication::setStartDragTime(c.dragTime);
        // Has to come first because OnBeginDrag does not return until the drag is decided; events
        // posted later would be too late.
        c.act();
        QElapsedTimer elapsed;
        elapsed.start();
        EXPECT_EQ(source.OnBeginDrag(&other), c.dragging) << c.name;
        EXPECT_LT(elapsed.elapsed(), 5000) << c.name;
        // Clears events the source left unread, which could otherwise decide the next case.
        QCoreApplication::processEvents();
    }
    QApplication::setStartDragTime(previousTime);
}

TEST_F(BusTest, GraphItemSubscribesItsControlToTheBus)
{
    // The program folder's graph library: its control joins the bus and answers there.
    testing_kit::ScopedConfig config;
    QWidget parent;
    IBaseGuiItem* graph = ZEMISpawnGuiItem(&parent, nullptr, ZmGuiGraph);
    ASSERT_NE(graph->GetWnd(), nullptr);
    // Copied while the control exists, since the name is needed for the last check, after Destroy.
    const QString name = graph->GetWnd()->objectName();
    EXPECT_EQ(name, QStringLiteral("ctl2000"));
    EXPECT_TRUE(subscribersOf(QString::fromLatin1(message::kZemiInitialize)).contains(name));
    tagAXIS_SETTINGS settings;
    // Goes to the subscribers by name, without naming the control, so a filled record shows that
    // the control is really reached over the bus.
    EXPECT_TRUE(ZEMISendMessage(message::kGraphGetAxisData, &settings));
    EXPECT_EQ(settings.count, 2);
    graph->Destroy();
    // Destroying the item must also take its control off the bus, or the name would still be
    // listed.
    EXPECT_FALSE(subscribersOf(QString::fromLatin1(message::kZemiInitialize)).contains(name));
}

} // namespace
