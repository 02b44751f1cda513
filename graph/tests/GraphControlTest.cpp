/*
 * Drives graph controls through bus messages and checks what comes back in the records, on the
 * axes and in the painted picture. Records are passed by pointer: the control either reads them or
 * fills them in before the send returns, so a test can look at its own local variable straight
 * afterwards. Live points only queue their curve; OnRepaintTick draws what is queued, and most
 * tests call it by hand in place of the timer. Comparing the full paint count with the tick draw
 * count tells a repaint of the whole graph from a draw of one curve. Curves from ownedCurve stay
 * with the test, while those allocated by message belong to the graph and are addressed by an
 * identifier string.
 */
#include "graph/tests/GraphControlFixture.h"

#include "graph/axes/KAxis.h"
#include "graph/curves/KCurve.h"
#include "graph/labels/KLabel.h"
#include "graph/paint/GdiPaint.h"
#include "graph/tests/GraphWindowFixture.h"
#include "platform/Timing.h"
#include "graph/plugin/TypeTracker.h"
#include "testing/Screenshots.h"

#include <QtCore/QDeadlineTimer>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtGui/QPicture>
#include <QtWidgets/QApplication>

#include <cmath>

namespace {

// The mouse moved to the pixel inside the graph, as the window system tells it.
void moveMouseOverGraph(CKGraph& graph, const QPoint& pixel)
{
    // The position is given both in the graph's coordinates and on the screen, and no button is
    // held, so the move is a hover and not a drag.
    QMouseEvent move(QEvent::MouseMove, QPointF(pixel), graph.mapToGlobal(QPointF(pixel)), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    // sendEvent delivers before it returns and leaves the event with its caller, so a local one
    // will do and the cursor text can be read right after this helper.
    QApplication::sendEvent(&graph, &move);
}

// Entries of the returned vectors belong together by axis index: 0 is the left axis and 1 the
// bottom one.
tagAXIS_SETTINGS requestAxisData(QObject* window)
{
    tagAXIS_SETTINGS settings;
    ZEMISendSingleMessage(window, message::kGraphGetAxisData, &settings);
    return settings;
}

tagCURVEDATA_LIST requestCurveData(QObject* window)
{
    tagCURVEDATA_LIST list;
    // A count no answer would give: 0 afterwards means the control answered with an empty list, -1
    // that nobody filled the record in.
    list.count = -1;
    ZEMISendSingleRequest(window, message::kGraphReqCurveData, &list);
    return list;
}

// A curve its owner keeps, handed to the controls with "GRAPH_NewCurve".
std::unique_ptr<CKCurve> ownedCurve(const QString& name, COLORREF colour = RGB(255, 0, 0))
{
    auto curve = std::make_unique<CKCurve>();
    curve->SetName(name);
    curve->SetColour(colour);
    return curve;
}

// The record is a local that ends with this call, but the curve in it goes by pointer, so the
// control and the test work on the same object.
void sendNewCurve(QObject* window, CKCurve& curve)
{
    tagADDCURVE_DATA record{0, QStringLiteral("sweep"), &curve};
    ZEMISendSingleMessage(window, message::kGraphNewCurve, &record);
}

// Goes out as a broadcast, so it is the control holding the curve that picks the point up. The
// record stores floats, which narrows the doubles given here.
void sendLivePoint(CKCurve& curve, double x, double y)
{
    tagNEWCURVEDATA_DATA record{&curve, static_cast<float>(x), static_cast<float>(y)};
    ZEMISendMessage(message::kGraphNewCurveData, &record);
}

} // namespace

// The configuration is empty here, so the expected ranges and scales are the built-in defaults.
// Other tests lean on them, for instance on the logarithmic bottom axis.
TEST_F(GraphControlOnBus, FreshControlHoldsTheGraphAndReadsTheDefaultAxes)
{
    CKGraphCtrl& control = makeControl();
    ASSERT_EQ(control.GetHwnd(), &control);
    EXPECT_EQ(control.objectName(), QStringLiteral("ctl2000"));
    EXPECT_EQ(control.parentWidget(), &mainWindow);
    auto* graph = control.findChild<CKGraph*>(QStringLiteral("ctl100"));
    ASSERT_NE(graph, nullptr);
    EXPECT_EQ(graph->geometry(), control.rect());

    const tagAXIS_SETTINGS settings = requestAxisData(&control);
    ASSERT_EQ(settings.count, 2);
    EXPECT_EQ(settings.positions, (std::vector<int>{AXIS_POS_LEFT, AXIS_POS_BOTTOM}));
    EXPECT_EQ(settings.logarithmic, (std::vector<bool>{false, true}));
    EXPECT_FLOAT_EQ(settings.minimum[0], -100);
    EXPECT_FLOAT_EQ(settings.maximum[0], 1);
    EXPECT_FLOAT_EQ(settings.minimum[1], 10);
    EXPECT_FLOAT_EQ(settings.maximum[1], 2e6f);
    EXPECT_EQ(settings.linearAutoMaximum.size(), 2u);

    // A resize keeps the graph over the whole control.
    mainWindow.show();
    // Qt delivers a resize event at once only to a visible widget, hence the show before it.
    control.resize(300, 200);
    EXPECT_EQ(graph->geometry(), QRect(0, 0, 300, 200));
}

// The keys are written before the control is made, so that its axes start from them.
TEST_F(GraphControlOnBus, AxesFollowTheConfigurationWithItsDecimalSeparator)
{
    StartConfigWrite();
    // The colon stands for the decimal separator, so this reads as 20.5. XMax is not written and
    // keeps its default of 2e6.
    SetConfigString(QStringLiteral("Graph"), QStringLiteral("XMin"), QStringLiteral("20:5"));
    // With this value the bottom axis becomes linear, where the default is logarithmic.
    SetConfigString(QStringLiteral("AxisType"), QStringLiteral("AxisPos3"), QStringLiteral("1"));
    EndConfigWrite();
    CKGraphCtrl& control = makeControl();
    const tagAXIS_SETTINGS settings = requestAxisData(&control);
    ASSERT_EQ(settings.count, 2);
    EXPECT_FALSE(settings.logarithmic[1]);
    EXPECT_FLOAT_EQ(settings.minimum[1], 20.5f);
    EXPECT_FLOAT_EQ(settings.maximum[1], 2e6f);
}

// Without a parent the factory still returns an object, but one with a null window and unknown to
// the type tracker. It is not made through makeControl, so TearDown does not know it and the test
// destroys it itself.
TEST_F(GraphControlOnBus, FactoryWithoutParentGivesAControlWithoutWindow)
{
    const QRect rectangle(0, 0, 100, 100);
    IKGraphCtrl* control = CreateKGraphObject(&rectangle, nullptr, 2000, KGRAPH_STYLE_CHILD | KGRAPH_STYLE_VISIBLE);
    ASSERT_NE(control, nullptr);
    EXPECT_EQ(control->GetHwnd(), nullptr);
    EXPECT_FALSE(CTypeTracker::Instance().HoldsGraph(static_cast<CKGraphCtrl*>(control)));
    control->Destroy();
}

TEST_F(GraphControlOnBus, AxisSettingsApplyOnlyWhatTheAxesCanShow)
{
    CKGraphCtrl& control = makeControl();
    tagAXIS_SETTINGS settings = requestAxisData(&control);
    // Linear over [-1, 10] first, then logarithmic over the same range: the range stays, and so
    // does the linear scale that can show it.
    settings.minimum[0] = -1;
    // A range from -1 to 10 includes zero and negative values, which have no logarithm; that is
    // what makes the later switch to a logarithmic scale impossible.
    settings.maximum[0] = 10;
    settings.homeMinimum[0] = -5;
    settings.homeMaximum[0] = 5;
    settings.autoScale[0] = false;
    control.SetAxisSettings(&settings);
    settings.logarithmic[0] = true;
    // More axes asked for than the graph has: only the two there are are set.
    settings.count = 5;
    // The vectors still hold two entries, so a loop that trusted the count of 5 would read past
    // their end.
    ZEMISendSingleMessage(&control, message::kGraphSetAxisData, &settings);

    const tagAXIS_SETTINGS after = requestAxisData(&control);
    EXPECT_FALSE(after.logarithmic[0]);
    EXPECT_FLOAT_EQ(after.minimum[0], -1);
    EXPECT_FLOAT_EQ(after.maximum[0], 10);
    EXPECT_FLOAT_EQ(after.homeMinimum[0], -5);
    EXPECT_FLOAT_EQ(after.homeMaximum[0], 5);
    EXPECT_FALSE(after.autoScale[0]);

    // "GRAPH_MinMax": a range the axis takes becomes the home range too; a refused one changes
    // neither.
    tagMINMAX_DATA taken{1, 100, 1000};
    // The fields are axis index, minimum and maximum. Axis 1 is logarithmic by default, so 100 to
    // 1000 fits while the -3 of the next record does not.
    ZEMISendSingleMessage(&control, message::kGraphMinMax, &taken);
    tagMINMAX_DATA refused{1, -3, 1000};
    ZEMISendSingleMessage(&control, message::kGraphMinMax, &refused);
    ZEMISendSingleMessage(&control, message::kGraphMinMax, nullptr);
    const tagAXIS_SETTINGS ranged = requestAxisData(&control);
    EXPECT_FLOAT_EQ(ranged.minimum[1], 100);
    EXPECT_FLOAT_EQ(ranged.maximum[1], 1000);
    EXPECT_FLOAT_EQ(ranged.homeMinimum[1], 100);
    EXPECT_FLOAT_EQ(ranged.homeMaximum[1], 1000);
}

TEST_F(GraphControlOnBus, CurvesOfTheGraphsOwnAreListedWhenShown)
{
    CKGraphCtrl& first = makeControl();
    CKGraphCtrl& second = makeControl(QSize(400, 300), 2001);

    // Both answer; the sender gets the two identifiers joined.
    const QString joined = ZEMISendMsg(QString::fromLatin1(message::kGraphAllocCurve), nullptr);
    // Two identifiers of equal length make an even total, and the halves must differ because each
    // names a curve in its own control. The broadcast also leaves one empty curve in both
    // controls, which the counts below include.
    ASSERT_EQ(joined.size() % 2, 0);
    ASSERT_FALSE(joined.isEmpty());
    EXPECT_NE(joined.left(joined.size() / 2), joined.mid(joined.size() / 2));

    // Sent to one control, the same request returns a single identifier and adds a second curve to
    // the first control alone.
    const QString identifier = ZEMISendSingleMsg(&first, QString::fromLatin1(message::kGraphAllocCurve), nullptr);
    ASSERT_FALSE(identifier.isEmpty());
    for (const auto& [x, y] : {std::pair{10.0, 1.0}, {100.0, 2.0}, {1000.0, 3.0}}) {
        tagXYCURVE_DATA point{identifier, x, y};
        ZEMISendSingleMessage(&first, message::kGraphAddXYCurve, &point);
    }
    // Unknown identifiers and null records change nothing.
    tagXYCURVE_DATA stray{QStringLiteral("no such curve"), 5, 5};
    ZEMISendSingleMessage(&first, message::kGraphAddXYCurve, &stray);
    ZEMISendSingleMessage(&first, message::kGraphAddXYCurve, nullptr);

    // The first control holds its joined curve (empty) and this one.
    tagCURVEDATA_LIST list = requestCurveData(&first);
    ASSERT_EQ(list.count, 2);
    // Curves are listed in the order they were allocated, so index 1 is the one filled above.
    const tagCURVE_DATA& filled = list.items[1];
    EXPECT_EQ(filled.count, 3);
    EXPECT_EQ(filled.x, (std::vector<double>{10, 100, 1000}));
    EXPECT_EQ(filled.y, (std::vector<double>{1, 2, 3}));
    EXPECT_EQ(requestCurveData(&second).count, 1);

    auto hidden = ownedCurve(QStringLiteral("hidden"));
    hidden->SetVisible(false);
    sendNewCurve(&first, *hidden);
    // The hidden curve has been handed over but is not listed, so the count stays at 2.
    EXPECT_EQ(requestCurveData(&first).count, 2);

    for (int index = 0; index < first.GetGraph()->GetCurveCount(); ++index)
        first.GetGraph()->GetCurve(index)->SetVisible(false);
    // The control still answers when nothing is visible: the count becomes 0 and does not stay at
    // the preset -1.
    list = requestCurveData(&first);
    EXPECT_EQ(list.count, 0);
    EXPECT_TRUE(list.items.empty());

    // The cursor label of another type is left alone.
    const QString format = first.GetGraph()->GetCursorLabelFormat();
    // The first field is a graph type. This control takes records of type 0, so type 7 must leave
    // its format unchanged.
    tagCURSORLABEL_DATA other{7, QStringLiteral("F"), QStringLiteral("M")};
    ZEMISendSingleMessage(&first, message::kGraphSetCursorLabel, &other);
    EXPECT_EQ(first.GetGraph()->GetCursorLabelFormat(), format);

    // "GRAPH_DeleteCurve" drops it from the list and the graph.
    ZEMISendSingleMessage(&first, message::kGraphDeleteCurve, const_cast<QString*>(&identifier));
    EXPECT_EQ(first.GetGraph()->FindCurve(identifier), nullptr);
    // Three curves were held: the empty one from the broadcast, the deleted one and the hidden
    // one. GetCurves counts hidden curves too, unlike the request, so two remain.
    EXPECT_EQ(first.GetCurves().size(), 2u);
    // The control still holds the hidden curve, a local of this test. TearDown runs after the
    // locals are gone, so the control is destroyed here first.
    destroyControl(first);
}

TEST_F(GraphControlOnBus, LivePointsAreDrawnOncePerTick)
{
    CKGraphCtrl& control = makeControl();
    CKGraph& graph = *control.GetGraph();
    auto curve = ownedCurve(QStringLiteral("live"));
    curve->SetWidth(2);
    sendNewCurve(&control, *curve);
    ASSERT_EQ(control.GetCurves().size(), 1u);
    // Taking in a new curve sets off a further broadcast, which the recorder has noted by name.
    ASSERT_NE(recorder->names.indexOf(QString::fromLatin1(message::kGraphAddCurvePtr)), -1);
    // The first grab paints the graph, so that this initial paint is part of the baseline and not
    // of the counts that follow.
    graph.grab();
    const int initialPaints = graph.GetFullPaintCount();

    // The first point needs a full paint.
    sendLivePoint(*curve, 100, -50);
    control.OnRepaintTick();
    graph.grab();
    EXPECT_EQ(graph.GetFullPaintCount(), initialPaints + 1);
    EXPECT_EQ(control.GetTickDrawCount(), 1);

    // 100 points inside the ranges the first point set: one draw of the curve alone.
    const int paints = graph.GetFullPaintCount();
    const QImage before = graph.grab().toImage();
    // Grabbing an unchanged graph adds no full paint, so the grabs in this test do not disturb the
    // count.
    EXPECT_EQ(graph.GetFullPaintCount(), paints);
    const CKAxis& x = *graph.GetAxis(1);
    const CKAxis& y = *graph.GetAxis(0);
    const double xLow = x.GetMinimum();
    const double xHigh = x.GetMaximum();
    for (int i = 0; i < 100; ++i) {
        const double t = i / 99.0;
        // Keeps the points clear of the range ends, since a point outside would rescale the axes
        // and force a full paint. The x values are spread evenly on the logarithmic scale from 10%
        // to 90%: over a range of 10 to 1000 they would run from about 15.8 to about 631. The y
        // values rise from 20% of the range to 80% and fall back.
        sendLivePoint(*curve, xLow * std::pow(xHigh / xLow, 0.1 + 0.8 * t),
                  y.GetMinimum() + (y.GetMaximum() - y.GetMinimum()) * (0.2 + 0.6 * std::sin(t * 3.14)));
    }
    control.OnRepaintTick();
    const QImage after = graph.grab().toImage();
    // The hundred points raise the count from 1 to 2, because the curve is queued once however
    // many points arrive between two ticks.
    EXPECT_EQ(control.GetTickDrawCount(), 2);
    EXPECT_EQ(graph.GetFullPaintCount(), paints);
    EXPECT_NE(before, after);
    testing_kit::saveScreenshot(after, QStringLiteral("graph-control-live"));

    // A queued curve taken away is never drawn.
    sendLivePoint(*curve, 1000, -50);
    // The point just sent has queued the curve, so the removal has to clear it from the queue as
    // well as from the list.
    tagDELCURVE_DATA removed{QStringLiteral("sweep"), curve.get()};
    ZEMISendSingleMessage(&control, message::kGraphDelCurve, &removed);
    control.OnRepaintTick();
    EXPECT_EQ(control.GetTickDrawCount(), 2);
    EXPECT_TRUE(control.GetCurves().empty());
    // Points for a curve the control does not hold change nothing.
    const int points = curve->GetPointCount();
    sendLivePoint(*curve, 1000, -50);
    // It is the control that appends a live point to the curve, not the sender, so a curve held by
    // no control does not grow.
    EXPECT_EQ(curve->GetPointCount(), points);

    // The same for a curve of the graph's own deleted by identifier.
    const QString identifier = ZEMISendSingleMsg(&control, QString::fromLatin1(message::kGraphAllocCurve), nullptr);
    CKCurve* own = graph.FindCurve(identifier);
    ASSERT_NE(own, nullptr);
    tagNEWCURVEDATA_DATA ownPoint{own, 100, -50};
    ZEMISendSingleMessage(&control, message::kGraphNewCurveData, &ownPoint);
    // The graph gives up its own curve here while it is still queued, so the queue must let go of
    // the pointer too. The test does not use it past this line.
    ZEMISendSingleMessage(&control, message::kGraphDeleteCurve, const_cast<QString*>(&identifier));
    control.OnRepaintTick();
    EXPECT_EQ(control.GetTickDrawCount(), 2);
}

TEST_F(GraphControlOnBus, PointBeyondTheRangeAndFreedCurvesRepaintInFull)
{
    CKGraphCtrl& control = makeControl();
    CKGraph& graph = *control.GetGraph();
    auto curve = ownedCurve(QStringLiteral("live"));
    sendNewCurve(&control, *curve);
    sendLivePoint(*curve, 100, -50);
    sendLivePoint(*curve, 200, -40);
    control.OnRepaintTick();
    graph.grab();
    int paints = graph.GetFullPaintCount();

    // Ten times the maximum makes the axis range grow, which moves what is already drawn; drawing
    // the curve alone would no longer fit the picture.
    sendLivePoint(*curve, graph.GetAxis(1)->GetMaximum() * 10, -45);
    control.OnRepaintTick();
    graph.grab();
    EXPECT_EQ(graph.GetFullPaintCount(), paints + 1);

    paints = graph.GetFullPaintCount();
    // Freeing removes the points but not the curve: the control still lists it, with zero points.
    tagFREECURVE_DATA freed{curve.get()};
    ZEMISendMessage(message::kGraphFreeCurveData, &freed);
    ZEMISendMessage(message::kGraphFreeCurveData, nullptr);
    EXPECT_EQ(curve->GetPointCount(), 0);
    tagCURVEDATA_LIST list = requestCurveData(&control);
    ASSERT_EQ(list.count, 1);
    EXPECT_EQ(list.items[0].count, 0);
    control.OnRepaintTick();
    graph.grab();
    // Emptying the curve causes no full paint by itself, so the count stands until the next point
    // arrives.
    EXPECT_EQ(graph.GetFullPaintCount(), paints);

    // The next point is the first again: a full paint.
    sendLivePoint(*curve, 100, -50);
    control.OnRepaintTick();
    graph.grab();
    EXPECT_EQ(graph.GetFullPaintCount(), paints + 1);
}

TEST_F(GraphControlOnBus, CursorLabelTakesUnitNamesAsTheyAre)
{
    CKGraphCtrl& control = makeControl();
    CKGraph& graph = *control.GetGraph();
    tagAXIS_SETTINGS settings = requestAxisData(&control);
    // Automatic scaling is off, so the point added below cannot shift the ranges.
    settings.autoScale = {false, false};
    settings.minimum = {0, 10};
    settings.maximum = {1, 10000};
    control.SetAxisSettings(&settings);
    const QString identifier = ZEMISendSingleMsg(&control, QString::fromLatin1(message::kGraphAllocCurve), nullptr);
    tagXYCURVE_DATA point{identifier, 1000, 0.5};
    ZEMISendSingleMessage(&control, message::kGraphAddXYCurve, &point);
    graph.grab();
    // The pixel of the data point itself, so that the cursor reads back exactly 1000 and 0.5.
    const QPoint pixel(graph.GetAxis(1)->ValueToPixel(1000), graph.GetAxis(0)->ValueToPixel(0.5));

    // The names contain a percent sign and "%s" on purpose. Used as part of a format they would be
    // swallowed or replaced by a value; they must appear in the text unchanged.
    tagCURSORLABEL_DATA names{0, QStringLiteral("Ratio (%)"), QStringLiteral("Phase %s")};
    ZEMISendSingleMessage(&control, message::kGraphSetCursorLabel, &names);
    moveMouseOverGraph(graph, pixel);
    EXPECT_EQ(graph.GetCursor().GetText(), QStringLiteral("Ratio (%): 1000\nPhase %s: 0.5"));
    // The control's own field keeps what it was given directly.
    EXPECT_TRUE(control.GetCursorLabelFormatField().isEmpty());

    // In a format given directly, the two "%s" take the x value and then the y value, while the
    // single percent sign after 100 stays as it is.
    control.SetCursorLabelFormat(QStringLiteral("X: [%s] 100%\nY: [%s]"));
    moveMouseOverGraph(graph, pixel);
    EXPECT_EQ(graph.GetCursor().GetText(), QStringLiteral("X: [1000] 100%\nY: [0.5]"));

    tagAXISLABEL_DATA titles{0, QStringLiteral("Frequency (Hz)"), QStringLiteral("Magnitude (dB)")};
    ZEMISendSingleMessage(&control, message::kGraphSetAxisLabel, &titles);
    tagAXISLABEL_DATA read{0, QString(), QString()};
    ZEMISendSingleMessage(&control, message::kGraphGetAxisLabel, &read);
    EXPECT_EQ(read.x, QStringLiteral("Frequency (Hz)"));
    EXPECT_EQ(read.y, QStringLiteral("Magnitude (dB)"));
    // A record of another graph type gets no answer, so its strings stay empty although titles are
    // set.
    tagAXISLABEL_DATA otherType{3, QString(), QString()};
    ZEMISendSingleMessage(&control, message::kGraphGetAxisLabel, &otherType);
    EXPECT_TRUE(otherType.x.isEmpty());
}

TEST_F(GraphControlOnBus, ReportPictureIsDrawnAtTheAskedSize)
{
    CKGraphCtrl& control = makeControl();
    mainWindow.show();
    CKGraph& graph = *control.GetGraph();
    const QString identifier = ZEMISendSingleMsg(&control, QString::fromLatin1(message::kGraphAllocCurve), nullptr);
    CKCurve* curve = graph.FindCurve(identifier);
    ASSERT_NE(curve, nullptr);
    curve->SetName(QStringLiteral("Red sweep"));
    curve->SetWidth(3);
    // The x values run from 20 to 20 * 10^5 = 2e6, the default end of the bottom axis, and y stays
    // between -90 and -30, so the curve lies within the default ranges.
    for (int i = 0; i <= 50; ++i)
        curve->AddPoint(20 * std::pow(10.0, i / 10.0), -60 + 30 * std::sin(i / 8.0));
    auto label = std::make_unique<CKLabel>();
    label->SetText(QStringLiteral("Label"));
    label->SetXY(1000, -50);
    label->SetPosition(QPoint(300, 250));
    graph.GetLabels().Add(std::move(label));

    // Width and height go in; the control puts the picture into the third field.
    tagREPORTMETAFILE_DATA report{800, 600, nullptr};
    ZEMISendSingleMessage(&control, message::kGraphReportMetaFile, &report);
    ASSERT_NE(report.picture, nullptr);
    QImage image(800, 600, QImage::Format_RGB32);
    // Black beforehand, so that the white pixel checked near the corner can only come from the
    // picture's own background.
    image.fill(Qt::black);
    {
        QPainter painter(&image);
        painter.drawPicture(0, 0, *report.picture);
    }
    testing_kit::saveScreenshot(image, QStringLiteral("graph-control-report"));
    EXPECT_EQ(image.pixel(5, 5) & 0xFFFFFF, 0xFFFFFFu);
    int legend = 0;
    int red = 0;
    int labelFill = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            // The mask drops the alpha byte, leaving plain RGB to compare. Exact colours are
            // counted and merely have to occur, because text and smoothed edges vary with the
            // platform.
            const QRgb pixel = image.pixel(x, y) & 0xFFFFFF;
            legend += pixel == 0xFFFFA0u ? 1 : 0;
            red += pixel == 0xFF0000u ? 1 : 0;
            labelFill += pixel == (rgbOf(LABEL_FILL_COLOUR) & 0xFFFFFF) ? 1 : 0;
        }
    EXPECT_GT(legend, 0);
    EXPECT_GT(red, 0);
    EXPECT_GT(labelFill, 0);
    // Drawing the report at 800 by 600 must not leave the control itself at that size.
    EXPECT_EQ(control.grab().size(), QSize(400, 300));

    // The control answers this broadcast with a report record of its own, which the recording data
    // manager catches along with its parameter.
    ZEMISendMessage(message::kGraphIndentBroadcast, nullptr);
    ASSERT_EQ(recorder->reports.size(), 1);
    EXPECT_EQ(recorder->reports[0].window, &control);
    EXPECT_EQ(recorder->reports[0].graphType, 0);
    EXPECT_EQ(recorder->reportParams[0], -1);
}

TEST_F(GraphControlOnBus, ZoomDialogsHideAndShowOnlyForZeroAndOne)
{
    CKGraphCtrl& control = makeControl();
    mainWindow.show();
    CKGraph& graph = *control.GetGraph();
    ASSERT_NE(graph.GetZoomWindow2(), nullptr);
    int show = 1;
    // The message carries a pointer to the number; 1 opens the second zoom window, which the cases
    // below then hide and show.
    ZEMISendSingleMessage(&control, message::kGraphShowErrorCurve, &show);
    ASSERT_TRUE(graph.GetZoomWindow2()->isVisible());
    // Without a difference to show, the request for it answers count 0.
    tagCURVEDATA_LIST difference;
    difference.count = -1;
    ZEMISendSingleRequest(&control, message::kGraphReqDiffCurveData, &difference);
    EXPECT_EQ(difference.count, 0);

    struct Case
    {
        int value;
        bool visibleAfter;
    };
    // The cases form a sequence, as visibility carries over from one to the next: 2 and -1 leave
    // the window visible, 0 hides it, 2 then leaves it hidden and 1 brings it back. Reordering
    // them changes the expected values.
    for (const Case& c : {Case{2, true}, Case{-1, true}, Case{0, false}, Case{2, false}, Case{1, true}}) {
        int value = c.value;
        ZEMISendSingleMessage(&control, message::kGraphShowDialogs, &value);
        EXPECT_EQ(graph.GetZoomWindow2()->isVisible(), c.visibleAfter) << c.value;
    }
    ZEMISendSingleMessage(&control, message::kGraphShowDialogs, nullptr);
    EXPECT_TRUE(graph.GetZoomWindow2()->isVisible());
}

TEST_F(GraphControlOnBus, RepaintTimerDrawsQueuedCurves)
{
    // A short period, so that the event loop reaches the tick soon.
    const double previousScale = platform::timeScale();
    // The scale has to be in force while the control is made, and is put back right after so that
    // it does not reach other tests.
    platform::setTimeScale(0.05);
    CKGraphCtrl& control = makeControl();
    platform::setTimeScale(previousScale);
    auto curve = ownedCurve(QStringLiteral("timed"));
    sendNewCurve(&control, *curve);
    sendLivePoint(*curve, 100, -50);
    // An upper limit for a slow machine; the loop ends as soon as the first draw is counted.
    QDeadlineTimer deadline(30000);
    while (control.GetTickDrawCount() == 0 && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    EXPECT_EQ(control.GetTickDrawCount(), 1);
    // Destroyed while the curve, a local the control still holds, is alive.
    destroyControl(control);
}
