/*
 * Tests the graph library from outside, through functions resolved by name from the loaded
 * library. The fixture turns those names into function pointers, makes graphs and curves through
 * them and notes them in lists, so that tear-down can destroy what a test leaves behind. Tests
 * then ask the type tracker which types and graphs exist, and cast the interfaces to their classes
 * to see which curves a control shows. The tracker has to be empty before and after a test, so the
 * graphs must be gone before the last check.
 */
#include "graph/tests/GraphControlFixture.h"

#include "graph/curves/KCurve.h"
#include "graph/plugin/GraphPlugin.h"
#include "graph/plugin/TypeTracker.h"
#include "platform/Library.h"

#include <QtCore/QLibrary>

#include <atomic>
#include <thread>

namespace {

// The library's plug-in entry points, bound by name as plug-ins bind them.
struct GraphExports
{
    // QLibrary gives null for a name it cannot find, and the casts check no signatures, so each
    // type here must be kept equal to the exported function's by hand.
    explicit GraphExports(QLibrary& library)
    {
        createKGraphObject = reinterpret_cast<CreateKGraphObjectFunc>(library.resolve("CreateKGraphObject"));
        createGraphCtrl = reinterpret_cast<IGraphCtrl* (*)()>(library.resolve("CreateGraphCtrl"));
        graphNew = reinterpret_cast<IGraphCtrl* (*)()>(library.resolve("GraphNew"));
        destroyGraphCtrl = reinterpret_cast<void (*)(IGraphCtrl*)>(library.resolve("DestroyGraphCtrl"));
        graphDelete = reinterpret_cast<void (*)(IGraphCtrl*)>(library.resolve("GraphDelete"));
        graphCreate = reinterpret_cast<bool (*)(IGraphCtrl*, int, int, int, int, unsigned, QWidget*)>(
            library.resolve("GraphCreate"));
        graphMove = reinterpret_cast<int (*)(IGraphCtrl*, int, int, int, int)>(library.resolve("GraphMove"));
        createGraphCurve = reinterpret_cast<IGraphCurve* (*)(int)>(library.resolve("CreateGraphCurve"));
        destroyGraphCurve = reinterpret_cast<void (*)(IGraphCurve*)>(library.resolve("DestroyGraphCurve"));
        queryTypeTracker = reinterpret_cast<ITypeTracker* (*)()>(library.resolve("QueryTypeTracker"));
    }

    bool all() const
    {
        return createKGraphObject && createGraphCtrl && graphNew && destroyGraphCtrl && graphDelete && graphCreate
               && graphMove && createGraphCurve && destroyGraphCurve && queryTypeTracker;
    }

    CreateKGraphObjectFunc createKGraphObject = nullptr;
    IGraphCtrl* (*createGraphCtrl)() = nullptr;
    IGraphCtrl* (*graphNew)() = nullptr;
    void (*destroyGraphCtrl)(IGraphCtrl*) = nullptr;
    void (*graphDelete)(IGraphCtrl*) = nullptr;
    bool (*graphCreate)(IGraphCtrl*, int, int, int, int, unsigned, QWidget*) = nullptr;
    int (*graphMove)(IGraphCtrl*, int, int, int, int) = nullptr;
    IGraphCurve* (*createGraphCurve)(int) = nullptr;
    void (*destroyGraphCurve)(IGraphCurve*) = nullptr;
    ITypeTracker* (*queryTypeTracker)() = nullptr;
};

// The two lists own what makeGraph and makeCurve return. A test that destroys an object itself
// must take it off its list first, or TearDown destroys it a second time.
class GraphPluginOnBus : public GraphControlOnBus
{
protected:
    void SetUp() override
    {
        GraphControlOnBus::SetUp();
        library = platform::loadProgramLibrary(QStringLiteral("libZemiKGraph.so"));
        ASSERT_NE(library, nullptr);
        exports = std::make_unique<GraphExports>(*library);
        ASSERT_TRUE(exports->all());
        tracker = exports->queryTypeTracker();
        // A type left registered by an earlier test in the same process fails here, before it can
        // distort the counts compared later.
        ASSERT_EQ(tracker->GetTypeCount(), 0);
    }

    void TearDown() override
    {
        for (IGraphCurve* curve : curves)
            exports->destroyGraphCurve(curve);
        for (IGraphCtrl* graph : graphs)
            exports->destroyGraphCtrl(graph);
        GraphControlOnBus::TearDown();
        // A type goes away with its last graph, so a count above zero means that a graph is still
        // registered.
        EXPECT_EQ(tracker->GetTypeCount(), 0);
    }

    // A plug-in graph control with its window under the main window, of the type.
    IGraphCtrl& makeGraph(int type)
    {
        IGraphCtrl* graph = exports->createGraphCtrl();
        graphs.append(graph);
        // The graph is already in the list here, so the first one gets 3001 and the second 3002.
        // EXPECT is used because gtest's ASSERT macros need a function returning void.
        EXPECT_TRUE(exports->graphCreate(graph, 0, 0, 300, 200, 3000 + graphs.size(), &mainWindow));
        graph->SetGraphType(type);
        return *graph;
    }

    IGraphCurve& makeCurve(int type)
    {
        IGraphCurve* curve = exports->createGraphCurve(type);
        curves.append(curve);
        return *curve;
    }

    void destroyGraph(IGraphCtrl& graph)
    {
        graphs.removeOne(&graph);
        exports->destroyGraphCtrl(&graph);
    }

    // The cast holds because the library's controls are CGraphCtrl objects. The result is a
    // reference, not a copy, and must not be kept beyond the graph's life.
    static const std::vector<CKCurve*>& shown(IGraphCtrl& graph)
    {
        return static_cast<CGraphCtrl&>(graph).GetControl()->GetCurves();
    }

    static CKCurve* curveOf(IGraphCurve& curve) { return static_cast<CGraphCurve&>(curve).GetCurve(); }

    std::unique_ptr<QLibrary> library;
    std::unique_ptr<GraphExports> exports;
    ITypeTracker* tracker = nullptr;
    QList<IGraphCtrl*> graphs;
    QList<IGraphCurve*> curves;
};

} // namespace

TEST(GraphLibrary, EveryEntryPointResolvesByName)
{
    // What the program, the plug-ins and the other libraries bind by name: the graph controls,
    // the legend, the models window, the filter bar and the option factory.
    const char* const names[] = {
        "CreateKGraphObject", "CreateGraphCtrl", "GraphNew", "DestroyGraphCtrl", "GraphDelete",
        "GraphCreate", "GraphMove", "CreateGraphCurve", "DestroyGraphCurve", "QueryTypeTracker",
        "CreateKLegendObject", "CreateKModelsObject", "CreateKFilterObject", "CreateOptionFactory",
    };
    const std::unique_ptr<QLibrary> library = platform::loadProgramLibrary(QStringLiteral("libZemiKGraph.so"));
    ASSERT_NE(library, nullptr);
    for (const char* name : names)
        EXPECT_NE(library->resolve(name), nullptr) << name;
}

TEST_F(GraphPluginOnBus, TrackerEnumeratesTypesAndGraphs)
{
    IGraphCtrl& zero = makeGraph(0);
    makeGraph(17);
    makeGraph(1);
    makeGraph(5);
    std::vector<int> types;
    for (int index = 0; index < tracker->GetTypeCount(); ++index)
        types.push_back(tracker->GetType(index));
    // The graphs were made in the order 0, 17, 1, 5, and the tracker gives neither that order nor
    // a sorted one; this pins its own.
    EXPECT_EQ(types, (std::vector<int>{17, 0, 5, 1}));
    // Four types have indexes 0 to 3, so 4 is past the end and gives -1. As -1 can also be a real
    // type, a caller has to stop at GetTypeCount and not at the first -1.
    EXPECT_EQ(tracker->GetType(4), -1);
    EXPECT_EQ(tracker->GetGraphCount(0), 1);
    EXPECT_EQ(tracker->GetGraph(0, 0), zero.GetKGraphCtrl());
    EXPECT_EQ(tracker->GetGraph(0, 1), nullptr);
    EXPECT_EQ(tracker->GetGraph(9, 0), nullptr);
    EXPECT_EQ(tracker->GetGraphCount(9), 0);
    tracker->RepaintType(9);
    // A negative type has its place in the order as well.
    makeGraph(-1);
    EXPECT_EQ(tracker->GetTypeCount(), 5);
    EXPECT_EQ(tracker->GetGraphCount(-1), 1);
}

TEST_F(GraphPluginOnBus, CurvesFollowTheirTypeIntoEveryGraphOfIt)
{
    IGraphCurve& first = makeCurve(3);
    IGraphCurve& second = makeCurve(3);
    IGraphCtrl& graph = makeGraph(3);
    IGraphCtrl& other = makeGraph(3);
    // Both curves existed before the graph did: a new graph picks up the waiting curves of its
    // type in the order they were made.
    EXPECT_EQ(shown(graph), (std::vector<CKCurve*>{curveOf(first), curveOf(second)}));

    // No graph of type 4 exists yet, so the curve leaves the type-3 graphs and waits unseen until
    // `fourth` is made below.
    second.SetGraphType(4);
    EXPECT_EQ(shown(graph), (std::vector<CKCurve*>{curveOf(first)}));
    EXPECT_EQ(second.GetGraphType(), 4);

    // With the last type-3 graph gone the type is dropped; its curves wait for the next graph.
    destroyGraph(graph);
    destroyGraph(other);
    EXPECT_EQ(tracker->GetGraphCount(3), 0);
    IGraphCtrl& next = makeGraph(3);
    // Only `first` returns, since `second` kept type 4 while no graph showed it.
    EXPECT_EQ(shown(next), (std::vector<CKCurve*>{curveOf(first)}));
    IGraphCtrl& fourth = makeGraph(4);
    IGraphCtrl& fourthToo = makeGraph(4);
    EXPECT_EQ(shown(fourth), (std::vector<CKCurve*>{curveOf(second)}));

    // Destroying the curve takes it out of both graphs showing it first.
    curves.removeOne(&second);
    exports->destroyGraphCurve(&second);
    EXPECT_TRUE(shown(fourth).empty());
    EXPECT_TRUE(shown(fourthToo).empty());

    // A curve of type -1 shows nowhere.
    IGraphCurve& loose = makeCurve(-1);
    EXPECT_EQ(shown(next).size(), 1u);
    EXPECT_EQ(loose.GetGraphType(), -1);

    exports->destroyGraphCurve(nullptr);
    exports->destroyGraphCtrl(nullptr);
}

TEST_F(GraphPluginOnBus, CurveRepaintIsDrawnAtTheNextTickOfEachGraphShowingIt)
{
    IGraphCtrl& graph = makeGraph(2);
    IGraphCtrl& other = makeGraph(2);
    IGraphCtrl& elsewhere = makeGraph(6);
    IGraphCurve& curve = makeCurve(2);
    curve.AddPoint(100, -50);
    curve.AddPoint(200, -40);
    curve.Repaint();
    // A second request before the tick merges with the first: a graph showing the curve then
    // counts one draw, not two.
    curve.Repaint();
    for (IGraphCtrl* one : {&graph, &other, &elsewhere})
        static_cast<CGraphCtrl*>(one)->GetControl()->OnRepaintTick();
    EXPECT_EQ(static_cast<CGraphCtrl&>(graph).GetControl()->GetTickDrawCount(), 1);
    EXPECT_EQ(static_cast<CGraphCtrl&>(other).GetControl()->GetTickDrawCount(), 1);
    EXPECT_EQ(static_cast<CGraphCtrl&>(elsewhere).GetControl()->GetTickDrawCount(), 0);
}

TEST_F(GraphPluginOnBus, CurveWithoutCurveAnswersNeutralValues)
{
    CGraphCurve empty(nullptr, 2);
    EXPECT_EQ(empty.GetStyle(), 1);
    EXPECT_FALSE(empty.GetVisible());
    EXPECT_FALSE(empty.GetEnabled());
    EXPECT_EQ(empty.GetWidth(), 0);
    EXPECT_EQ(empty.GetPointCount(), 0);
    EXPECT_EQ(empty.GetColor(), 0u);
    EXPECT_DOUBLE_EQ(empty.GetMaxY(), 0.0);
    double x = 7;
    EXPECT_FALSE(empty.GetPoint(0, &x, nullptr));
    // A failed GetPoint leaves the caller's variable untouched.
    EXPECT_EQ(x, 7);
    empty.AddPoint(1, 1);
    empty.SetGraphType(5);
    EXPECT_EQ(empty.GetGraphType(), 5);
    // The curve remembers its type, but the tracker counts types by their graphs, so a curve alone
    // registers none.
    EXPECT_EQ(tracker->GetTypeCount(), 0);

    IGraphCurve& curve = makeCurve(1);
    curve.AddPoint(10, 1);
    curve.AddPoint(20, 2);
    // Indexes start at 0, so of the points (10, 1) and (20, 2) index 1 gives 20 and index 2 fails.
    // Null leaves y out.
    EXPECT_TRUE(curve.GetPoint(1, &x, nullptr));
    EXPECT_EQ(x, 20);
    EXPECT_FALSE(curve.GetPoint(2, &x, nullptr));
    curve.SetSweepId(QStringLiteral("sweep"));
    EXPECT_EQ(curve.GetSweepId(), QStringLiteral("sweep"));
    EXPECT_NE(curve.GetId(), makeCurve(1).GetId());
}

TEST_F(GraphPluginOnBus, GraphControlsOfPlugIns)
{
    IGraphCtrl* first = exports->graphNew();
    IGraphCtrl* second = exports->createGraphCtrl();
    // Listing both hands them to TearDown, which destroys the control from GraphNew with
    // DestroyGraphCtrl as well.
    graphs = {first, second};
    EXPECT_NE(first->GetId(), second->GetId());
    EXPECT_EQ(first->GetHwnd(), nullptr);
    first->SetLabelFormat(L"ignored");

    // No parent, no window.
    EXPECT_FALSE(exports->graphCreate(first, 0, 0, 100, 100, 3001, nullptr));
    EXPECT_EQ(first->GetHwnd(), nullptr);
    // GraphMove answers 0 for a control without a window and 1 for one it moved.
    EXPECT_EQ(exports->graphMove(first, 1, 1, 50, 50), 0);

    ASSERT_TRUE(exports->graphCreate(second, 0, 0, 200, 100, 3002, &mainWindow));
    QWidget* window = second->GetHwnd();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->geometry(), QRect(0, 0, 200, 100));
    EXPECT_EQ(exports->graphMove(second, 10, 20, 300, 150), 1);
    EXPECT_EQ(window->geometry(), QRect(10, 20, 300, 150));

    auto* control = static_cast<CGraphCtrl*>(second)->GetControl();
    EXPECT_EQ(control->GetGraph()->GetCursorLabelFormat(), QStringLiteral("X: [%s]\nY: [%s]"));
    // The single percent before the line break must survive, and the one call sets both the
    // cursor's format and the second label format.
    second->SetLabelFormat(L"X: [%s] 100%\nY: [%s]");
    EXPECT_EQ(control->GetGraph()->GetCursorLabelFormat(), QStringLiteral("X: [%s] 100%\nY: [%s]"));
    EXPECT_EQ(control->GetGraph()->GetSecondLabelFormat(), QStringLiteral("X: [%s] 100%\nY: [%s]"));

    second->SetAxisTitles(L"Frequency", L"Gain");
    const wchar_t* x = nullptr;
    const wchar_t* y = nullptr;
    second->GetAxisTitles(&x, &y);
    EXPECT_EQ(QString::fromWCharArray(x), QStringLiteral("Frequency"));
    EXPECT_EQ(QString::fromWCharArray(y), QStringLiteral("Gain"));
}

TEST_F(GraphPluginOnBus, QueriesFromAWorkerFinishWhileCurvesMove)
{
    // Graphs of both types stay alive throughout, so the list of types is stable and the worker
    // races only with the curve's moves.
    makeGraph(3);
    makeGraph(4);
    IGraphCurve& curve = makeCurve(3);
    std::atomic<bool> stop{false};
    std::atomic<int> queries{0};
    std::thread worker([&] {
        while (!stop) {
            for (int index = 0; index < tracker->GetTypeCount(); ++index)
                tracker->GetGraphCount(tracker->GetType(index));
            ++queries;
        }
    });
    // The main thread keeps moving the curve until the worker has queried many times over.
    for (int round = 0; round < 200 || queries < 50; ++round)
        curve.SetGraphType(round % 2 == 0 ? 4 : 3);
    // Has to come before the join, or the worker loops on and the join does not return.
    stop = true;
    worker.join();
    // The loop above ends only after 50 queries, so a deadlock shows as a hanging test rather than
    // as a failure here.
    EXPECT_GE(queries.load(), 50);
}
