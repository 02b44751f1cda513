/*
 * Drives a CKGraph through direct mouse, command and destroy calls and checks how it works with
 * its zoom windows, axis check boxes, curves and the main window on the bus. ZoomFixture sets the
 * scene in a fixed order: prompt and bus rig first, then the main window if the test wants one,
 * and last the graph with its zoom windows, its two axes and one paint. A test turns axis values
 * into pixels with pixelOf(), replays a drag, and then reads the zoom rectangle, the zoom graphs'
 * ranges, the messages the main window heard and the prompts asked. Paints are forced with grab(),
 * which renders at once, so nothing waits for an event loop.
 */
#include "graph/tests/GraphWindowFixture.h"

#include "common/messages/GraphMessages.h"
#include "common/messages/GraphWindowMessages.h"
#include "graph/zoom/ZoomDlg.h"
#include "testing/BusRig.h"
#include "testing/BusStandIns.h"

#include <QtWidgets/QCheckBox>

#include <gtest/gtest.h>

namespace {

const QString ZOOM_LOG_SCALE_MESSAGE = QStringLiteral("When using log-scale, values must be greater than 0.");

// A graph window made as the graph control makes it, with its zoom windows when a main window
// answers on the bus.
class ZoomFixture
{
    // Zoom window placements go to a temporary user folder.
    testing_kit::ScopedConfig m_config;

public:
    // The default frequency range is linear and reaches from -500 to 500, so a test can move a
    // rectangle over frequencies that a logarithmic zoom axis cannot show.
    explicit ZoomFixture(bool withMainWindow, int frequencyType = AXIS_TYPE_LIN, double frequencyMinimum = -500,
                         double frequencyMaximum = 500)
    {
        // The main window must be on the bus before the graph is built below, because the zoom
        // windows are only made when one answers.
        if (withMainWindow) {
            mainWindow = std::make_unique<testing_kit::MainWindowStandIn>();
            mainWindow->resize(300, 200);
            mainWindow->show();
            EXPECT_TRUE(rig.attach(*mainWindow));
        }
        graph = std::make_unique<CKGraph>();
        graph->resize(800, 450);
        graph->show();
        graph->CreateZoomWindow1(true);
        graph->CreateZoomWindow2(true);
        // The order of these two calls fixes the axis indices used throughout: the value axis
        // becomes 0 and the frequency axis 1, which x() and y() rely on.
        graph->AddAxis(AXIS_POS_LEFT, AXIS_TYPE_LIN, -100, 1, QStringLiteral("Value"), true);
        graph->AddAxis(AXIS_POS_BOTTOM, frequencyType, frequencyMinimum, frequencyMaximum, QStringLiteral("Frequency"),
                       false);
        // Renders the graph once, so that each test starts from a painted graph before it converts
        // values to pixels.
        graph->grab();
    }

    CKAxis& x() const { return *graph->GetAxis(1); }
    CKAxis& y() const { return *graph->GetAxis(0); }
    QPoint pixelOf(double xValue, double yValue) const { return {x().ValueToPixel(xValue), y().ValueToPixel(yValue)}; }

    // Replays a whole drag without real mouse events: press, one move straight to the end,
    // release. With from equal to to it acts as a plain click.
    void drag(const QPoint& from, const QPoint& to)
    {
        graph->OnLButtonDown(from);
        graph->OnMouseMove(to);
        graph->OnLButtonUp(to);
    }

    // The pointer is tested first because a graph without a main window has no zoom windows; such
    // a graph simply counts as not shown.
    bool zoomShown() const { return graph->GetZoomWindow1() && graph->GetZoomWindow1()->isVisible(); }
    bool differenceShown() const { return graph->GetZoomWindow2() && graph->GetZoomWindow2()->isVisible(); }

    // Members are destroyed in reverse order of declaration: the graph goes first, while the main
    // window, the bus and the prompt it may still use are alive. Keep the graph last when adding
    // members.
    testing_kit::ScriptedPrompt::Installation prompt = testing_kit::ScriptedPrompt::install();
    testing_kit::BusRig rig;
    std::unique_ptr<testing_kit::MainWindowStandIn> mainWindow;
    std::unique_ptr<CKGraph> graph;
};

// Frees the curves handed to it and counts them.
class CountingOwner : public IKCurveOwner
{
public:
    // Takes over the curve and deletes it, so a curve handed in here must come from new and must
    // have no other owner.
    void ReleaseCurve(CKCurve* curve) override
    {
        ++released;
        delete curve;
    }
    int released = 0;
};

} // namespace

TEST(GraphZoom, ADraggedRectangleFeedsZoomWindowOne)
{
    ZoomFixture f(true);
    ASSERT_TRUE(f.graph->GetZoomWindow1());
    ASSERT_TRUE(f.graph->GetZoomWindow2());
    // The reference stays valid for the whole test because hiding zoom window 1 does not delete
    // its graph.
    CKGraph& zoom = *f.graph->GetZoomGraph1();
    EXPECT_EQ(zoom.GetAxisCount(), 2);
    EXPECT_TRUE(zoom.GetMarkersOn());
    EXPECT_TRUE(f.graph->GetZoomGraph2()->IsDifferenceGraph());
    EXPECT_TRUE(f.graph->GetZoomGraph2()->GetZeroLineEmphasis());
    // The zoom graph's frequency axis is logarithmic although the main graph's is linear. The
    // refused move further down depends on this difference.
    EXPECT_EQ(zoom.GetAxis(1)->GetType(), AXIS_TYPE_LOG);

    const QPoint a = f.pixelOf(100, -20);
    const QPoint b = f.pixelOf(300, -60);
    f.drag(a, b);
    const QRect first = f.graph->GetZoomRect();
    // The same rectangle drawn from the opposite corner must give the same result. Value -20 lies
    // above -60 on the screen, so a is the top left corner and b the bottom right one in either
    // direction.
    f.drag(b, a);
    const QRect zoomRect = f.graph->GetZoomRect();
    EXPECT_EQ(zoomRect, first);
    EXPECT_EQ(zoomRect, gdi::rect(a.x(), a.y(), b.x(), b.y()));

    ASSERT_TRUE(f.zoomShown());
    EXPECT_FALSE(f.differenceShown());
    // The expected limits are computed back from the rectangle's pixels, not taken as 100 and 300,
    // because a pixel seldom falls exactly on a round value. Pixel rows grow downwards, so the
    // bottom edge gives the minimum of the value axis and the top edge its maximum.
    EXPECT_DOUBLE_EQ(zoom.GetAxis(1)->GetMinimum(), f.x().PixelToValue(zoomRect.left()));
    EXPECT_DOUBLE_EQ(zoom.GetAxis(1)->GetMaximum(), f.x().PixelToValue(gdi::rightEdge(zoomRect)));
    EXPECT_DOUBLE_EQ(zoom.GetAxis(0)->GetMinimum(), f.y().PixelToValue(gdi::bottomEdge(zoomRect)));
    EXPECT_DOUBLE_EQ(zoom.GetAxis(0)->GetMaximum(), f.y().PixelToValue(zoomRect.top()));

    // Moved over frequencies the logarithmic zoom axes cannot show, the rectangle goes back.
    const QPoint inside = zoomRect.center();
    f.graph->OnLButtonDown(inside);
    EXPECT_EQ(QWidget::mouseGrabber(), f.graph.get());
    // The shift is the distance from b to the pixel of -100, so the right edge lands on -100. A
    // rectangle over about 100 to 300 thus moves to about -300 to -100, wholly below zero.
    f.graph->OnMouseMove(inside - QPoint(b.x() - f.x().ValueToPixel(-100), 0));
    EXPECT_EQ(f.graph->GetZoomRect(), zoomRect);
    // The mouse is given up during the refused move itself, before the button is released.
    EXPECT_NE(QWidget::mouseGrabber(), f.graph.get());
    ASSERT_EQ(f.prompt->asked().size(), 1);
    EXPECT_EQ(f.prompt->asked()[0].text, ZOOM_LOG_SCALE_MESSAGE);
    // The release that follows a refused move must find nothing left to finish: the zoom window
    // stays open.
    f.graph->OnLButtonUp(inside);
    EXPECT_TRUE(f.zoomShown());

    // Moved within positive frequencies, zoom window 1 follows.
    f.graph->OnLButtonDown(inside);
    f.graph->OnMouseMove(inside + QPoint(20, 0));
    EXPECT_EQ(f.graph->GetZoomRect(), zoomRect.translated(20, 0));
    f.graph->OnLButtonUp(inside + QPoint(20, 0));
    EXPECT_DOUBLE_EQ(zoom.GetAxis(1)->GetMinimum(), f.x().PixelToValue(zoomRect.left() + 20));

    // A click outside takes the zoom away.
    const QPoint outside = f.pixelOf(-300, -80);
    // Press and release on one point give an empty rectangle, which also hides zoom window 1.
    f.drag(outside, outside);
    EXPECT_TRUE(f.graph->GetZoomRect().isEmpty());
    EXPECT_FALSE(f.zoomShown());
}

TEST(GraphZoom, HiddenDialogsComeBackOnlyWhenTheyWereVisible)
{
    ZoomFixture f(true);
    f.drag(f.pixelOf(100, -20), f.pixelOf(300, -60));
    ASSERT_TRUE(f.zoomShown());
    ASSERT_FALSE(f.differenceShown());

    // Hiding has to remember which windows were open. Zoom window 1 was visible and comes back;
    // the difference window was not, so ShowDialogs(1) must not open it.
    f.graph->ShowDialogs(0);
    EXPECT_FALSE(f.zoomShown());
    EXPECT_FALSE(f.differenceShown());
    f.graph->ShowDialogs(1);
    EXPECT_TRUE(f.zoomShown());
    EXPECT_FALSE(f.differenceShown());
}

TEST(GraphZoom, ErrorCurveWindowShowsTheDifferenceOfTheFirstTwoCurves)
{
    ZoomFixture f(true);
    QString first;
    QString second;
    QString third;
    f.graph->AllocCurve(first);
    f.graph->AllocCurve(second);
    f.graph->AllocCurve(third);
    f.graph->FindCurve(first)->SetName(QStringLiteral("A"));
    f.graph->FindCurve(second)->SetName(QStringLiteral("B"));
    f.graph->FindCurve(third)->SetName(QStringLiteral("C"));
    // All three curves share the frequencies 10 to 500. At i = 1 A is -30.5 and B is -40.25, a
    // difference of 9.75. C is there to show that a third curve changes nothing.
    for (int i = 1; i <= 50; ++i) {
        f.graph->AppendCurvePoint(first, 10.0 * i, -30 - i * 0.5);
        f.graph->AppendCurvePoint(second, 10.0 * i, -40 - i * 0.25);
        f.graph->AppendCurvePoint(third, 10.0 * i, -50);
    }
    // The curves are painted before the drag, since a paint that widens an auto-scaled range takes
    // the zoom away. Their values stay between -55 and -30, inside the axis range of -100 to 1.
    f.graph->Invalidate();
    f.graph->grab();
    f.drag(f.pixelOf(100, -20), f.pixelOf(300, -60));

    f.graph->ShowErrorCurve(1);
    ASSERT_TRUE(f.differenceShown());
    CKGraph& difference = *f.graph->GetZoomGraph2();
    difference.grab();
    EXPECT_EQ(f.graph->GetZoomWindow2()->windowTitle(), QStringLiteral("Zoom Window: \"A\" - \"B\""));
    ASSERT_TRUE(difference.GetDifferenceCurve());
    // The last point of A lies at B's last frequency, where nothing is left to interpolate.
    EXPECT_EQ(difference.GetDifferenceCurve()->GetPointCount(), 49);
    const std::vector<tagCURVE_DATA> data = f.graph->GetDifferenceCurveData();
    ASSERT_EQ(data.size(), 1u);
    EXPECT_EQ(data[0].count, 49);
    EXPECT_DOUBLE_EQ(data[0].y[0], (-30 - 0.5) - (-40 - 0.25));

    f.graph->ShowErrorCurve(0);
    EXPECT_FALSE(f.differenceShown());
    EXPECT_TRUE(f.graph->GetDifferenceCurveData().empty());
}

TEST(GraphZoom, AGrowingAutoScaledRangeClearsTheZoomAtTheNextPaint)
{
    ZoomFixture f(true);
    f.drag(f.pixelOf(100, -20), f.pixelOf(300, -60));
    ASSERT_FALSE(f.graph->GetZoomRect().isEmpty());
    QString identifier;
    f.graph->AllocCurve(identifier);
    // Both values lie below the axis minimum of -100, so the curve does not fit the present range
    // and asks for a full redraw.
    f.graph->AppendCurvePoint(identifier, 200, -300);
    f.graph->AppendCurvePoint(identifier, 250, -200);
    ASSERT_TRUE(f.graph->NeedsFullRedraw(f.graph->FindCurve(identifier)));
    f.graph->Invalidate();
    // The paint is what applies the wider range. The old rectangle would cover other values
    // afterwards, so it is dropped together with its window.
    f.graph->grab();
    EXPECT_TRUE(f.graph->GetZoomRect().isEmpty());
    EXPECT_FALSE(f.zoomShown());
}

TEST(GraphZoom, WithoutAMainWindowThereAreNoZoomWindowsAndDragsAreHarmless)
{
    ZoomFixture f(false);
    EXPECT_FALSE(f.graph->GetZoomWindow1());
    EXPECT_FALSE(f.graph->GetZoomWindow2());
    EXPECT_FALSE(f.graph->HasZoomWindow1());
    EXPECT_FALSE(f.graph->HasZoomWindow2());
    EXPECT_FALSE(f.graph->IsDifferenceGraph());
    EXPECT_FALSE(f.graph->UpdateZoomWindows());

    const QPoint a = f.pixelOf(100, -20);
    const QPoint b = f.pixelOf(300, -60);
    // Both directions are tried, then the dialog and difference commands, because each of these
    // paths would otherwise reach for a zoom window that is not there. No rectangle may remain and
    // the mouse must not stay grabbed.
    f.drag(a, b);
    f.drag(b, a);
    f.graph->ShowDialogs(0);
    f.graph->ShowDialogs(1);
    f.graph->ShowErrorCurve(1);
    EXPECT_TRUE(f.graph->GetZoomRect().isEmpty());
    EXPECT_NE(QWidget::mouseGrabber(), f.graph.get());

    // Curves still go to the drawing list: the graph is no difference graph.
    QString identifier;
    f.graph->AllocCurve(identifier);
    EXPECT_EQ(f.graph->GetCurveCount(), 1);
    EXPECT_TRUE(f.prompt->asked().isEmpty());
}

TEST(GraphLifecycle, DestroyTakesAxesAndBoxesAlsoFromTheZoomGraphs)
{
    ZoomFixture f(true);
    // A QPointer turns null when its object is deleted, so the boxes can be checked after the
    // graphs have dropped them. Four graphs with two axes each give eight boxes.
    std::vector<QPointer<QCheckBox>> boxes;
    // The last entry is a zoom graph's own difference graph, so the check reaches one level below
    // the main graph's zoom windows.
    for (CKGraph* graph : {f.graph.get(), f.graph->GetZoomGraph1(), f.graph->GetZoomGraph2(),
                           f.graph->GetZoomGraph1()->GetZoomGraph2()}) {
        ASSERT_TRUE(graph);
        ASSERT_EQ(graph->GetAxisCount(), 2);
        for (int index = 0; index < 2; ++index)
            boxes.emplace_back(graph->GetAxisCheckBox(index));
    }
    QPointer<CZoomDlg> zoomWindow = f.graph->GetZoomWindow1();

    f.graph->OnDestroy();
    EXPECT_EQ(f.graph->GetAxisCount(), 0);
    // No event loop runs between OnDestroy() and this check, so the boxes must be deleted at once
    // and not merely scheduled for deletion.
    for (const QPointer<QCheckBox>& box : boxes)
        EXPECT_FALSE(box);
    EXPECT_FALSE(zoomWindow);
    // The graph object outlives OnDestroy(), and questions about an axis that is gone get -1 or an
    // empty text.
    EXPECT_EQ(f.graph->GetAxisPosition(0), -1);
    EXPECT_TRUE(f.graph->GetAxisTitle(0).isEmpty());
}

TEST(GraphLifecycle, OwnCurvesAreReleasedOnceAndOutsideCurvesStay)
{
    // Declared before the fixture and the outside curve, so that it is still alive when the graph
    // releases its curves at the end of the inner block.
    CountingOwner owner;
    auto outside = std::make_unique<CKCurve>();
    outside->SetOwner(&owner);
    {
        ZoomFixture f(true);
        QString identifier;
        f.graph->AllocCurve(identifier);
        f.graph->FindCurve(identifier)->SetOwner(&owner);
        EXPECT_EQ(f.graph->AddCurve(outside.get()), 1);
        // Zoom graph 1 counts both curves too, yet the graph's own curve may be released only
        // once, however many graphs list it.
        EXPECT_EQ(f.graph->GetZoomGraph1()->GetCurveCount(), 2);
        EXPECT_FALSE(f.graph->DeleteCurve(QStringLiteral("no such curve")));
        EXPECT_EQ(owner.released, 0);
    }
    // Only the allocated curve was released. Had the graph released the outside one as well, the
    // owner would have deleted it and its unique_ptr would delete it a second time.
    EXPECT_EQ(owner.released, 1);
    EXPECT_EQ(outside->GetOwner(), &owner);
}

TEST(GraphLifecycle, UntickingTheFrequencyBoxIsAnnouncedByMainGraphsOnly)
{
    // A frequency range from 10 to 2e6 is positive throughout, so the axis can start logarithmic
    // with its box ticked.
    ZoomFixture f(true, AXIS_TYPE_LOG, 10, 2e6);
    f.graph->SetGraphType(3);
    QCheckBox* box = f.graph->GetAxisCheckBox(1);
    ASSERT_TRUE(box->isChecked());
    // click() toggles the box and emits its clicked signal as a user's click does; setChecked()
    // would not emit clicked.
    box->click();
    EXPECT_FALSE(box->isChecked());
    EXPECT_EQ(f.x().GetType(), AXIS_TYPE_LIN);
    ASSERT_EQ(f.mainWindow->axisLogLin.size(), 1);
    // The announcement starts with the 3 that SetGraphType() set above.
    EXPECT_EQ(f.mainWindow->axisLogLin[0], (QList<int>{3, 1, 0, 0, 0}));

    QCheckBox* zoomBox = f.graph->GetZoomGraph1()->GetAxisCheckBox(1);
    ASSERT_TRUE(zoomBox->isChecked());
    // The box of a zoom graph works in the same way, but the main window hears nothing new: the
    // count stays at 1.
    zoomBox->click();
    EXPECT_FALSE(zoomBox->isChecked());
    EXPECT_EQ(f.mainWindow->axisLogLin.size(), 1);

    // A value axis over negative values refuses the logarithmic scale; its box stays unticked.
    f.y().SetAutoScale(false);
    QCheckBox* valueBox = f.graph->GetAxisCheckBox(0);
    // The axis starts at -100, so the switch is refused with a prompt, the tick is taken back and
    // no announcement goes out.
    valueBox->click();
    EXPECT_FALSE(valueBox->isChecked());
    ASSERT_EQ(f.prompt->asked().size(), 1);
    EXPECT_EQ(f.prompt->asked()[0].text, ZOOM_LOG_SCALE_MESSAGE);
    EXPECT_EQ(f.mainWindow->axisLogLin.size(), 1);
}

TEST(GraphCommands, LabelsGoToTheParentOnlyAndBothCommandsRepaintEveryone)
{
    ZoomFixture f(true);
    // A second window on the bus that is not the graph's parent, which tells messages to the
    // parent apart from those to everyone.
    testing_kit::MainWindowStandIn bystander;
    ASSERT_TRUE(f.rig.attach(bystander));
    f.graph->setParent(f.mainWindow.get());

    f.graph->OnCommand(GRAPH_CMD_MODIFY_LABELS);
    const QString modifyLabels = QString::fromLatin1(message::kGraphModifyLabels);
    const QString repaint = QString::fromLatin1(message::kGraphRepaint);
    // The order matters here: the parent hears about the labels first and is asked to repaint
    // afterwards.
    EXPECT_EQ(f.mainWindow->heard, (QStringList{modifyLabels, repaint}));
    EXPECT_EQ(bystander.heard, QStringList{repaint});

    f.graph->OnCommand(GRAPH_CMD_EDIT_RANGES);
    ASSERT_EQ(f.prompt->asked().size(), 1);
    EXPECT_EQ(f.prompt->asked()[0].text, QStringLiteral("Edit range markers!"));
    EXPECT_EQ(bystander.heard.size(), 2);
    // A Qt parent deletes its children, so the graph is detached again and the fixture's
    // unique_ptr remains its only owner.
    f.graph->setParent(nullptr);
}
