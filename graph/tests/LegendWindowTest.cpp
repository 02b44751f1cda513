// The legend list on a real bus with the file store: its picture, the navigation bar, the
// selection and navigation, dragging sweeps into a new order, property edits written into the
// measurement file, closing files and hiding sweeps.

#include "graph/tests/LegendTestFixture.h"

#include "common/messages/GraphMessages.h"
#include "common/messages/ZemiMessages.h"
#include "graph/curves/KCurve.h"
#include "graph/legend/DragMeasItemWnd.h"
#include "graph/legend/KLegendButtons.h"
#include "testing/Screenshots.h"
#include "testing/TimeScale.h"

#include <QtGui/QCursor>
#include <QtGui/QMouseEvent>
#include <QtTest/QTest>

namespace {

// Builds the mouse event and delivers it with sendEvent, so the widget's handler has finished when
// this returns and the caller can check the result on the next line. The point is in the widget's
// own coordinates; the global position is derived from it.
void sendLegendMouse(QWidget& widget, QEvent::Type type, QPoint point, Qt::MouseButton button = Qt::LeftButton)
{
    // Follows Qt's convention for the two button fields: a release no longer counts its own button
    // as held, and a move names no button as its cause but still reports the held one. Without the
    // held button, the moves of a drag would look like plain hovering.
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button);
    QMouseEvent event(type, QPointF(point), QPointF(widget.mapToGlobal(point)),
                      type == QEvent::MouseMove ? Qt::NoButton : button, held, Qt::NoModifier);
    QCoreApplication::sendEvent(&widget, &event);
}

// Turns message constants into the same type the recorder returns, so a whole run of broadcasts
// can be compared at once, order and repeats included.
QStringList legendNames(std::initializer_list<const char*> messages)
{
    QStringList result;
    for (const char* name : messages)
        result.append(QString::fromLatin1(name));
    return result;
}

// Halves the width and height rather than using QRect::center(), which works from the inclusive
// right edge: a rectangle at left 0 and 50 wide gives x 25 here, where center() gives 24.
QPoint legendMiddleOf(const QRect& rect)
{
    return QPoint(rect.left() + rect.width() / 2, rect.top() + rect.height() / 2);
}

// A point on a sweep's row that is no button: right of the caption, left of the icons.
QPoint legendRowPoint(const CMeasLegendItem* sweep)
{
    // The rectangle is read at the time of the call, so a point taken before the rows change order
    // belongs to the old place. The tests below lay the entries out again before they ask for new
    // points.
    const QRect row = sweep->GetRect();
    return QPoint(row.left() + row.width() - 40, row.top() + row.height() / 2);
}

// The model curves' owner as the graphs are: counts each curve handed back to it.
class LegendCountingCurveOwner : public IKCurveOwner
{
public:
    // The owner takes the curve over and deletes it. The count is raised first, while the pointer
    // still names a living curve.
    void ReleaseCurve(CKCurve* curve) override
    {
        ++released[curve];
        delete curve;
    }
    // The keys are addresses of curves already deleted, so they serve for counting only and must
    // not be dereferenced. The size is the number of different curves handed back; each value is
    // how often that one came.
    std::map<CKCurve*, int> released;
};

} // namespace

// Checks single pixels of the painted legend. The entries go straight into the legend instead of
// through addFile(), so no measurement file is written or opened for the path used here.
TEST_F(LegendOnBusTest, PictureShowsSelectionColoursAndSweepColours)
{
    CFileLegendItem* file = legend.FindFile(legend.AddFile(QStringLiteral("/d/T1.zemi")));
    CMeasLegendItem* s1 = file->AddSweep(QStringLiteral("S1"));
    CMeasLegendItem* s2 = file->AddSweep(QStringLiteral("S2"));
    s1->SetColor(RGB(255, 0, 0));
    s2->SetColor(RGB(0, 255, 0));
    s1->SetVisible(true, false);
    s2->Select(true, true);

    // The grab renders the widget although this test has not shown it. The rectangles below are
    // read afterwards, so they belong to the picture that was just painted.
    const QImage picture = legend.grab().toImage();
    testing_kit::saveScreenshot(picture, QStringLiteral("legend"));
    // A file entry's rectangle spans its header and its sweep rows, so it is cut to one row height
    // to get the header alone.
    const QRect header(file->GetRect().topLeft(), QSize(file->GetRect().width(), kLegendRowHeight));
    // The file itself was not selected, but it holds the selected sweep s2, and its header is
    // expected in a lighter blue than the sweep's own row.
    EXPECT_EQ(picture.pixel(header.left() + 40, header.top() + header.height() / 2), qRgb(100, 100, 255));
    const QRect row2 = s2->GetRect();
    // Samples close to the right end of the row, two pixels in from its last one: a row starting
    // at 0 and 230 wide is read at x 227.
    EXPECT_EQ(picture.pixel(row2.left() + row2.width() - 1 - 2, row2.top() + row2.height() / 2), qRgb(0, 0, 255));
    // s1 is visible and not selected, so its check box is where its own red must show.
    const QRect box = s1->GetCheckButton()->GetCheckRect();
    EXPECT_EQ(picture.pixel(box.left() + 2, box.top() + box.height() / 2), qRgb(255, 0, 0));
    EXPECT_EQ(picture.pixel(5, 250), qRgb(255, 255, 255)) << "below the entries";
}

// Follows one picture through hovering and leaving, then clicks all four. Hovering is judged by
// the colour of the picture's top left pixel, clicking by the broadcasts that reach the recorder.
TEST_F(LegendOnBusTest, NavigationBarMarksTheHoveredPictureAndSendsItsMove)
{
    const testing_kit::ScopedTimeScale faster(0.1);
    CKLegendButtons bar;
    bar.LoadImages();
    bar.resize(200, 50);
    bar.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&bar));
    bar.grab();
    const QRect cell2 = bar.GetImageRect(1);
    // The pictures stand 51 pixels apart and are 50 wide. The one spare pixel halves to 0 in
    // integer division, so the second picture starts at x 51. In a bar 50 high, a picture 40 high
    // leaves 5 pixels above and below.
    EXPECT_EQ(cell2, QRect(51 + (51 - 50) / 2, 5, 50, 40));

    // The real cursor is moved along with the event, because the later step takes only the cursor
    // away and expects the mark to disappear by itself.
    QCursor::setPos(bar.mapToGlobal(legendMiddleOf(cell2)));
    sendLegendMouse(bar, QEvent::MouseMove, legendMiddleOf(cell2));
    QImage hovered = bar.grab().toImage();
    testing_kit::saveScreenshot(hovered, QStringLiteral("legend_buttons"));
    EXPECT_EQ(hovered.pixel(cell2.topLeft()), qRgb(180, 150, 255));
    // The unmarked colour comes from the palette, since it depends on the style in use. The
    // neighbouring picture must still have it, which shows that the mark did not spread.
    const QRgb face = bar.palette().color(QPalette::Button).rgb();
    EXPECT_EQ(hovered.pixel(bar.GetImageRect(0).topLeft()), face);

    QCursor::setPos(bar.mapToGlobal(QPoint(-100, -100)));
    // No mouse event is sent for leaving. The macro lets events run and grabs the bar afresh at
    // each try, for up to 200 ms, until the mark is gone.
    QTRY_COMPARE_WITH_TIMEOUT(bar.grab().toImage().pixel(cell2.topLeft()), face, 200);

    // Listed in the order of the pictures from left to right, so the index of a move is also the
    // index of its cell.
    const char* moves[] = {message::kGraphMoveNextFile, message::kGraphMoveNextSweep, message::kGraphMovePrevSweep,
                           message::kGraphMovePrevFile};
    for (int cell = 0; cell < 4; ++cell) {
        // The recording is emptied for each cell, so the comparison also proves that a press and
        // release together send one message and nothing else.
        sent().sent.clear();
        sendLegendMouse(bar, QEvent::MouseButtonPress, legendMiddleOf(bar.GetImageRect(cell)));
        sendLegendMouse(bar, QEvent::MouseButtonRelease, legendMiddleOf(bar.GetImageRect(cell)));
        EXPECT_EQ(sent().names(), QStringList{QString::fromLatin1(moves[cell])});
    }
    sent().sent.clear();
    // The second picture was found to start at y 5, so a release at y 1 lies above the row of
    // pictures.
    sendLegendMouse(bar, QEvent::MouseButtonRelease, QPoint(1, 1));
    EXPECT_TRUE(sent().names().isEmpty()) << "outside the pictures";
}

// The order walked is each file's header row followed by its sweeps, then the next file. Single
// steps visit every row, while file steps go from header to header.
TEST_F(LegendOnBusTest, MovesWalkTheRowsInLegendOrder)
{
    CFileLegendItem* f1 = addFile(QStringLiteral("F1.zemi"), {QStringLiteral("a"), QStringLiteral("b")});
    CFileLegendItem* f2 = addFile(QStringLiteral("F2.zemi"), {QStringLiteral("c")});
    const CBaseLegendItem* expected[] = {f1, f1->GetSweep(0), f1->GetSweep(1), f2, f2->GetSweep(0)};
    // Asks for a sweep first, then for a file, and counts the file only if its own row is
    // selected. A current file that is not itself marked would otherwise be mistaken for the
    // selected row.
    const auto selection = [this]() -> const CBaseLegendItem* {
        if (legend.GetSelectedSweep() != nullptr)
            return legend.GetSelectedSweep();
        return legend.GetSelectedFile() != nullptr && legend.GetSelectedFile()->IsSelected() ? legend.GetSelectedFile()
                                                                                             : nullptr;
    };
    // Nothing is selected at the start, so the first step lands on the header of F1. The following
    // steps reach a, b, the header of F2 and c, each with exactly one repaint.
    for (const CBaseLegendItem* next : expected) {
        sent().sent.clear();
        legend.MoveNextSweep();
        EXPECT_EQ(selection(), next);
        // Stops the test here when no repaint came, since first() on an empty list is not allowed.
        ASSERT_EQ(sent().of(QString::fromLatin1(message::kGraphRepaint)).size(), 1);
        EXPECT_EQ(sent().of(QString::fromLatin1(message::kGraphRepaint)).first().param, -1);
    }
    // Going back from c meets the header of F2 before it reaches b, so crossing into the previous
    // file takes two steps.
    legend.MovePrevSweep();
    EXPECT_EQ(selection(), f2);
    legend.MovePrevSweep();
    EXPECT_EQ(selection(), f1->GetSweep(1));
    EXPECT_EQ(legend.GetSelectedSweepCount(), 1);
    EXPECT_TRUE(f1->HoldsSelection());
    EXPECT_FALSE(f2->IsSelected());

    // The selection stands on b, inside F1. The next file's header gets it, not that file's first
    // sweep, so no sweep remains selected.
    legend.MoveNextFile();
    EXPECT_EQ(selection(), f2);
    EXPECT_EQ(legend.GetSelectedSweepCount(), 0);
    legend.MovePrevFile();
    EXPECT_EQ(selection(), f1);
    legend.MovePrevFile();
    EXPECT_EQ(selection(), f1) << "before the first file nothing happens";
}

// A single file with a sweep is the smallest list to walk: the first step must stop at the header
// and not go through to the sweep.
TEST_F(LegendOnBusTest, NextSweepWithOneFileAndNoSelectionSelectsTheFile)
{
    CFileLegendItem* file = addFile(QStringLiteral("F1.zemi"), {QStringLiteral("a")});
    legend.MoveNextSweep();
    EXPECT_TRUE(file->IsSelected());
    EXPECT_EQ(legend.GetSelectedSweep(), nullptr);
}

// Covers the three ways a selection changes here: a call on a sweep of another file, a click on a
// selected sweep's row, and a click on a file's header.
TEST_F(LegendOnBusTest, OneSweepIsSelectedAtATimeAndTheBusHearsOfIt)
{
    CFileLegendItem* f1 = addFile(QStringLiteral("F1.zemi"), {QStringLiteral("a"), QStringLiteral("b")});
    CFileLegendItem* f2 = addFile(QStringLiteral("F2.zemi"), {QStringLiteral("c")});
    CMeasLegendItem* a = f1->GetSweep(0);
    CMeasLegendItem* c = f2->GetSweep(0);
    // Being measured shows up later as the parameter 1 of the selection broadcast.
    c->SetMeasured(true);

    a->Select(true, true);
    // Emptied after a was selected, so only the change from a to c is counted.
    sent().sent.clear();
    c->Select(true, true);
    EXPECT_FALSE(a->IsSelected());
    EXPECT_TRUE(c->IsSelected());
    EXPECT_EQ(legend.GetSelectedSweepCount(), 1);
    EXPECT_FALSE(f1->HoldsSelection());
    EXPECT_TRUE(f2->HoldsSelection());
    // The text is the number of selected sweeps. Moving from a to c must give a single broadcast
    // with 1, not a 0 for the deselected sweep followed by a 1 for the new one.
    const auto swept = sent().of(QString::fromLatin1(message::kGraphSweepSelected));
    ASSERT_EQ(swept.size(), 1);
    EXPECT_EQ(swept.first().text, QStringLiteral("1"));
    EXPECT_EQ(swept.first().param, 1) << "c is measured";
    // Only the last file broadcast is compared, so others may come before it as long as the final
    // word names F2.
    EXPECT_EQ(sent().of(QString::fromLatin1(message::kGraphFileSelected)).last().text,
              f2->GetId() + QLatin1Char('|') + f2->GetPath());

    // A click on the row outside its buttons deselects it; its file row takes the selection.
    legend.LayoutEntries();
    sent().sent.clear();
    sendLegendMouse(legend, QEvent::MouseButtonPress, legendRowPoint(c));
    sendLegendMouse(legend, QEvent::MouseButtonRelease, legendRowPoint(c));
    EXPECT_FALSE(c->IsSelected());
    EXPECT_TRUE(f2->IsSelected());
    EXPECT_EQ(sent().of(QString::fromLatin1(message::kGraphSweepSelected)).last().text, QStringLiteral("0"));

    // The file row's name button.
    sent().sent.clear();
    // The entry's rectangle also covers its sweeps; without the cut, its middle could fall on a
    // sweep row instead of the header.
    const QRect header(f1->GetRect().topLeft(), QSize(f1->GetRect().width(), kLegendRowHeight));
    // A release alone is enough to work a button, so no press is sent here or in the other button
    // clicks below.
    sendLegendMouse(legend, QEvent::MouseButtonRelease, legendMiddleOf(header));
    EXPECT_TRUE(f1->IsSelected());
    EXPECT_FALSE(f2->IsSelected());
    EXPECT_EQ(sent().of(QString::fromLatin1(message::kGraphFileSelected)).last().text,
              f1->GetId() + QLatin1Char('|') + f1->GetPath());
}

// The sections build on each other. The order starts as a, b, c, stays so after the first drop,
// becomes a, c, b and then c, a, b, and the last two drags must leave it there.
TEST_F(LegendOnBusTest, DraggingASweepReordersTheLegendAndTheFile)
{
    CFileLegendItem* file = addFile(QStringLiteral("F1.zemi"), {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")});
    CFileLegendItem* other = addFile(QStringLiteral("F2.zemi"), {QStringLiteral("d")});
    CMeasLegendItem* a = file->GetSweep(0);
    CMeasLegendItem* b = file->GetSweep(1);
    CMeasLegendItem* c = file->GetSweep(2);
    legend.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&legend));
    legend.LayoutEntries();

    // Five pixels are no drag yet; six are. A drop on the row it started from moves nothing.
    sent().sent.clear();
    // Used for the first two drags, which is valid because the first one ends on its own row and
    // leaves c where it was.
    const QPoint start = legendRowPoint(c);
    sendLegendMouse(legend, QEvent::MouseButtonPress, start);
    // The distance is tried along both axes and in both directions: 5 to the right and 5 up do not
    // start a drag, while 6 to the right does, as 6 up does in the next drag.
    sendLegendMouse(legend, QEvent::MouseMove, start + QPoint(5, 0));
    EXPECT_FALSE(legend.IsDragging());
    sendLegendMouse(legend, QEvent::MouseMove, start + QPoint(0, -5));
    EXPECT_FALSE(legend.IsDragging());
    sendLegendMouse(legend, QEvent::MouseMove, start + QPoint(6, 0));
    EXPECT_TRUE(legend.IsDragging());
    ASSERT_NE(legend.GetDragWindow(), nullptr);
    EXPECT_EQ(legend.GetDragWindow()->GetSweep(), c);
    EXPECT_EQ(legend.cursor().shape(), Qt::CrossCursor);
    testing_kit::saveScreenshot(*legend.GetDragWindow(), QStringLiteral("legend_drag_window"));
    sendLegendMouse(legend, QEvent::MouseButtonRelease, start + QPoint(6, 0));
    EXPECT_FALSE(legend.IsDragging());
    EXPECT_EQ(legend.GetDragWindow(), nullptr);
    EXPECT_EQ(legend.cursor().shape(), Qt::ArrowCursor);
    // The store's messages share this prefix, as the list compared further down shows, so an empty
    // result means that the file was not touched.
    EXPECT_TRUE(sent().namesStartingWith(QStringLiteral("DATA_")).isEmpty());
    EXPECT_EQ(idsOf(file), (QStringList{a->GetId(), b->GetId(), c->GetId()}));

    // c dropped on a lands right after it.
    sent().sent.clear();
    sendLegendMouse(legend, QEvent::MouseButtonPress, start);
    // The first move only passes the distance that starts the drag; the second carries the sweep
    // to its target.
    sendLegendMouse(legend, QEvent::MouseMove, start + QPoint(0, -6));
    sendLegendMouse(legend, QEvent::MouseMove, legendRowPoint(a));
    const QImage marked = legend.grab().toImage();
    testing_kit::saveScreenshot(marked, QStringLiteral("legend_drop_mark"));
    // The drop mark is drawn along the lower edge of the row under the pointer, which is where the
    // dragged sweep would go in.
    EXPECT_EQ(marked.pixel(a->GetRect().left() + 30, a->GetRect().bottom()), qRgb(128, 0, 0));
    sendLegendMouse(legend, QEvent::MouseButtonRelease, legendRowPoint(a));
    // Taken before storedOrder() runs, because that reads the file over the same bus and adds
    // DATA_ messages of its own to the recording. The move lies inside a transaction, and the file
    // is committed only after that transaction has ended.
    const QStringList written = sent().namesStartingWith(QStringLiteral("DATA_"));
    EXPECT_EQ(written, legendNames({message::kDataBeginTransaction, message::kDataZemiGetFirstRecord,
                              message::kDataZemiMoveAfterSweep, message::kDataEndTransaction, message::kDataCommitFile}));
    EXPECT_EQ(idsOf(file), (QStringList{a->GetId(), c->GetId(), b->GetId()}));
    // Reads the order back through the store, so the legend and the file are shown to agree, not
    // just the legend to have changed.
    EXPECT_EQ(storedOrder(file), idsOf(file));
    // The anchor comes first and the moved sweep second: c goes behind a.
    EXPECT_EQ(sent().of(QString::fromLatin1(message::kDataZemiMoveAfterSweep)).first().text, a->GetId() + QLatin1Char('|') + c->GetId());

    // On the file's header row: to the top.
    legend.LayoutEntries();
    sent().sent.clear();
    // c now stands in the second row, so its point is worked out anew after the layout.
    sendLegendMouse(legend, QEvent::MouseButtonPress, legendRowPoint(c));
    sendLegendMouse(legend, QEvent::MouseMove, legendRowPoint(c) + QPoint(0, 10));
    sendLegendMouse(legend, QEvent::MouseMove, legendMiddleOf(file->GetNameButton()->GetRect()));
    sendLegendMouse(legend, QEvent::MouseButtonRelease, legendMiddleOf(file->GetNameButton()->GetRect()));
    // There is no sweep above the first place to serve as an anchor, so a separate message moves
    // the sweep to the head.
    EXPECT_EQ(sent().of(QString::fromLatin1(message::kDataZemiMoveHeadSweep)).size(), 1);
    EXPECT_EQ(sent().of(QString::fromLatin1(message::kDataCommitFile)).size(), 1);
    EXPECT_EQ(idsOf(file), (QStringList{c->GetId(), a->GetId(), b->GetId()}));
    EXPECT_EQ(storedOrder(file), idsOf(file));
    EXPECT_FALSE(file->IsSelected()) << "a drop is no click";

    // Released over another file: the drag ends there and nothing moves.
    legend.LayoutEntries();
    sent().sent.clear();
    sendLegendMouse(legend, QEvent::MouseButtonPress, legendRowPoint(b));
    sendLegendMouse(legend, QEvent::MouseMove, legendRowPoint(b) + QPoint(0, 8));
    // A sweep can be reordered only within its own file. The target is a proper sweep row, so it
    // is the foreign file that makes the drop void.
    sendLegendMouse(legend, QEvent::MouseMove, legendRowPoint(other->GetSweep(0)));
    sendLegendMouse(legend, QEvent::MouseButtonRelease, legendRowPoint(other->GetSweep(0)));
    EXPECT_FALSE(legend.IsDragging());
    EXPECT_EQ(legend.GetDragWindow(), nullptr);
    EXPECT_EQ(idsOf(file), (QStringList{c->GetId(), a->GetId(), b->GetId()}));
    EXPECT_TRUE(sent().namesStartingWith(QStringLiteral("DATA_")).isEmpty());
    EXPECT_FALSE(other->GetSweep(0)->IsSelected());

    // A drag that starts on the file's header row moves nothing.
    legend.LayoutEntries();
    sent().sent.clear();
    // A press on the header picks up no sweep. The drag state still begins once the pointer has
    // moved far enough, but there is no drag window and the drop has nothing to move.
    sendLegendMouse(legend, QEvent::MouseButtonPress, legendMiddleOf(file->GetNameButton()->GetRect()));
    sendLegendMouse(legend, QEvent::MouseMove, legendRowPoint(b));
    EXPECT_TRUE(legend.IsDragging());
    EXPECT_EQ(legend.GetDragWindow(), nullptr);
    sendLegendMouse(legend, QEvent::MouseButtonRelease, legendRowPoint(b));
    EXPECT_EQ(idsOf(file), (QStringList{c->GetId(), a->GetId(), b->GetId()}));
    EXPECT_TRUE(sent().namesStartingWith(QStringLiteral("DATA_")).isEmpty());
}

// Follows one edit from the right click through the answerer to the screen, the bus and the file,
// then reads the stored values back.
TEST_F(LegendOnBusTest, PropertyEditIsAnnouncedAndWrittenIntoTheFile)
{
    CFileLegendItem* file = addFile(QStringLiteral("F1.zemi"), {QStringLiteral("T $(gain)")});
    CMeasLegendItem* sweep = file->GetSweep(0);
    // Plays the user's part by filling in the lists. There are three names but only two values, so
    // the last name has no partner and must be dropped; exactly two pairs are expected on the bus
    // and in the file.
    answerer.edit = [](QStringList& names, QStringList& values) {
        names = QStringList{QStringLiteral("gain"), QStringLiteral("phase"), QStringLiteral("unpaired")};
        values = QStringList{QStringLiteral("2"), QStringLiteral("90")};
    };
    sent().sent.clear();
    legend.LayoutEntries();
    // The right button asks for the properties. The left button on the same picture asks for the
    // sweep settings instead, as the last test shows.
    sendLegendMouse(legend, QEvent::MouseButtonRelease, legendMiddleOf(sweep->GetSettingsButton()->GetRect()), Qt::RightButton);
    EXPECT_EQ(answerer.asked, QStringList{sweep->GetId()});
    // The place holder in the sweep's name is filled with the new value: "T $(gain)" with gain 2
    // reads "T 2".
    EXPECT_EQ(sweep->GetDisplayText(), QStringLiteral("T 2"));

    // The change is announced first, with one message for each pair, and written afterwards. The
    // sweep must be found before its properties are set, and the commit follows the end of the
    // transaction.
    const QStringList expected =
        legendNames({message::kGraphChangeProperties, message::kGraphSetSweepProperty, message::kGraphSetSweepProperty,
               message::kDataBeginTransaction, message::kDataZemiGetFirstRecord, message::kDataZemiFindSweep,
               message::kDataZemiSetSweepProperties, message::kDataEndTransaction, message::kDataCommitFile});
    QStringList heard = sent().names();
    // Repaints may come at other points and in other numbers, so they are taken out before the
    // order is compared.
    heard.removeAll(QString::fromLatin1(message::kGraphRepaint));
    EXPECT_EQ(heard, expected);
    const auto pairs = sent().of(QString::fromLatin1(message::kGraphSetSweepProperty));
    EXPECT_EQ(pairs.first().text, QStringLiteral("gain=2"));
    EXPECT_EQ(pairs.last().text, QStringLiteral("phase=90"));

    // The file holds the two pairs.
    tagTRANSACTION_DATA transaction;
    // Reads the file through a transaction of its own. The first record is chosen, then the sweep
    // in it; the request for the properties names only the transaction and so relies on the sweep
    // found before.
    transaction.fileId = file->GetId();
    ZEMISendMessage(message::kDataBeginTransaction, &transaction);
    tagRECORD_DATA record;
    record.transaction = transaction.transaction;
    ZEMISendMessage(message::kDataZemiGetFirstRecord, &record);
    tagSWEEPIDENT_DATA find;
    find.transaction = transaction.transaction;
    find.ident = sweep->GetId();
    ZEMISendMessage(message::kDataZemiFindSweep, &find);
    ASSERT_TRUE(find.found);
    tagSWEEPPROPERTIES_DATA stored;
    stored.transaction = transaction.transaction;
    ZEMISendMessage(message::kDataZemiGetSweepProperties, &stored);
    ZEMISendMessage(message::kDataEndTransaction, &transaction);
    EXPECT_EQ(stored.names, (QStringList{QStringLiteral("gain"), QStringLiteral("phase")}));
    EXPECT_EQ(stored.values, (QStringList{QStringLiteral("2"), QStringLiteral("90")}));
}

// Three edits that must not change a file, each stopped at a different stage: before a transaction
// is asked for, when none can be begun, and when the sweep is not found.
TEST_F(LegendOnBusTest, ReadOnlySweepsAndFilesOutsideTheStoreChangeOnScreenOnly)
{
    CFileLegendItem* held = addFile(QStringLiteral("F1.zemi"), {QStringLiteral("T $(gain)")});
    // Written to disk but not opened in the store, so the store has no file under this entry's id.
    CFileLegendItem* loose = addFile(QStringLiteral("F2.zemi"), {QStringLiteral("U $(gain)")}, false);
    answerer.edit = [](QStringList& names, QStringList& values) {
        names = QStringList{QStringLiteral("gain")};
        values = QStringList{QStringLiteral("7")};
    };

    CMeasLegendItem* readOnly = held->GetSweep(0);
    readOnly->SetReadOnly(true);
    sent().sent.clear();
    legend.LayoutEntries();
    // The read-only button lies over the settings button and takes its right click.
    sendLegendMouse(legend, QEvent::MouseButtonRelease, legendMiddleOf(readOnly->GetReadOnlyButton()->GetRect()), Qt::RightButton);
    // The new text and the announcement still come for a read-only sweep; only the writing is left
    // out, without even a transaction being asked for.
    EXPECT_EQ(readOnly->GetDisplayText(), QStringLiteral("T 7"));
    EXPECT_EQ(sent().of(QString::fromLatin1(message::kGraphSetSweepProperty)).size(), 1);
    EXPECT_TRUE(sent().namesStartingWith(QStringLiteral("DATA_")).isEmpty());

    sent().sent.clear();
    loose->GetSweep(0)->EditProperties();
    EXPECT_EQ(loose->GetSweep(0)->GetDisplayText(), QStringLiteral("U 7"));
    // The attempt ends with the first message. With no transaction to work in, nothing needs to be
    // ended or committed.
    EXPECT_EQ(sent().namesStartingWith(QStringLiteral("DATA_")), legendNames({message::kDataBeginTransaction}));

    // A sweep the file does not hold: the transaction ends without a commit.
    CMeasLegendItem* stray = held->AddSweep(QStringLiteral("V"));
    sent().sent.clear();
    stray->EditProperties();
    // The search fails, so neither the properties nor a commit are sent, but the transaction that
    // was begun must still be ended.
    EXPECT_EQ(sent().namesStartingWith(QStringLiteral("DATA_")),
              legendNames({message::kDataBeginTransaction, message::kDataZemiGetFirstRecord, message::kDataZemiFindSweep,
                     message::kDataEndTransaction}));
}

// First the two refusals, which must leave both entries in place, then a real closing with its
// order of messages, the cleared selection and the release of the model curves.
TEST_F(LegendOnBusTest, ClosingRefusesTheMeasuringFileAndElseReleasesEverything)
{
    CFileLegendItem* measuring = addFile(QStringLiteral("F1.zemi"), {QStringLiteral("a")});
    CFileLegendItem* closing = addFile(QStringLiteral("F2.zemi"), {QStringLiteral("b"), QStringLiteral("c")});
    legend.SetMeasuringFile(measuring);
    legend.SetMeasuringSweep(measuring->GetSweep(0));

    sent().sent.clear();
    // Index 0 is the file being measured. With two files the valid indexes are 0 and 1, so 2 names
    // no file; that refusal is reported too, but with an empty path.
    EXPECT_FALSE(legend.CloseFile(0));
    EXPECT_FALSE(legend.CloseFile(2));
    const auto failed = sent().of(QString::fromLatin1(message::kGraphFailedCloseFile));
    ASSERT_EQ(failed.size(), 2);
    EXPECT_EQ(failed[0].text, measuring->GetPath());
    EXPECT_EQ(failed[1].text, QString());
    EXPECT_EQ(legend.FileCount(), 2);
    EXPECT_EQ(measuring->GetSweepCount(), 1);

    // Must outlive the closing, since the curves are handed back to it then. The vector beside it
    // holds plain pointers and owns nothing.
    LegendCountingCurveOwner graphs;
    std::vector<CKCurve*> curves;
    for (int i = 0; i < 3; ++i) {
        auto* curve = new CKCurve();
        curve->SetOwner(&graphs);
        curves.push_back(curve);
    }
    CMeasLegendItem* b = closing->GetSweep(0);
    b->AddModelCurve(1, curves[0]);
    // Adding the same curve again under the same number must not count twice: b ends up with two
    // curves, not three. A second entry would hand the curve back twice.
    b->AddModelCurve(1, curves[0]);
    b->AddModelCurve(2, curves[1]);
    closing->GetSweep(1)->AddModelCurve(1, curves[2]);
    EXPECT_EQ(b->GetModelCurveCount(), 2);
    // Puts the selection into the file that is about to close, so that its clearing can be
    // checked.
    b->Select(true, true);
    // The ids and the path are copied out now because the entries must not be used once the file
    // is closed.
    const QStringList sweepIds = idsOf(closing);
    const QString fileId = closing->GetId();
    const QString path = closing->GetPath();

    sent().sent.clear();
    EXPECT_TRUE(legend.CloseFile(1));
    QStringList order;
    // Keeps only the messages whose order matters for closing; others, such as those about the
    // selection, may come in between.
    for (const auto& one : sent().sent)
        if (one.name == QLatin1String(message::kZemiCloseSweep) || one.name == QLatin1String(message::kZemiClosingFile)
            || one.name == QLatin1String(message::kGraphRepaint) || one.name == QLatin1String(message::kZemiCloseFile))
            order.append(one.name + QLatin1Char(' ') + one.text);
    const QString space = QStringLiteral(" ");
    // The sweeps are closed from last to first, c before b. The first file message carries the
    // path and the final one the id, with the repaint between them; the recorder has no text for a
    // repaint, so that line ends in a space.
    EXPECT_EQ(order, (QStringList{QString::fromLatin1(message::kZemiCloseSweep) + space + sweepIds[1],
                                  QString::fromLatin1(message::kZemiCloseSweep) + space + sweepIds[0],
                                  QString::fromLatin1(message::kZemiClosingFile) + space + path,
                                  QString::fromLatin1(message::kGraphRepaint) + space,
                                  QString::fromLatin1(message::kZemiCloseFile) + space + fileId}));
    EXPECT_EQ(sent().of(QString::fromLatin1(message::kZemiClosingFile)).first().param, -1);
    EXPECT_EQ(sent().of(QString::fromLatin1(message::kZemiCloseFile)).first().param, -1);
    EXPECT_EQ(legend.FileCount(), 1);
    EXPECT_EQ(legend.GetSelectedSweep(), nullptr);
    EXPECT_EQ(legend.GetSelectedFile(), nullptr);
    // Three curves were made and each must come back exactly once. The pointers serve only as keys
    // here, as the owner has deleted the curves.
    ASSERT_EQ(graphs.released.size(), 3u);
    for (const auto& [curve, times] : graphs.released)
        EXPECT_EQ(times, 1);
}

TEST_F(LegendOnBusTest, CloseButtonClosesItsOwnFile)
{
    CFileLegendItem* file = addFile(QStringLiteral("F1.zemi"), {QStringLiteral("a")});
    // Kept as a copy, because the click below closes the entry it is read from.
    const QString fileId = file->GetId();
    legend.LayoutEntries();
    sent().sent.clear();
    sendLegendMouse(legend, QEvent::MouseButtonRelease, legendMiddleOf(file->GetCloseButton()->GetRect()));
    EXPECT_EQ(legend.FileCount(), 0);
    EXPECT_EQ(sent().of(QString::fromLatin1(message::kZemiCloseFile)).first().text, fileId);
}

// Deals with two switches in the file's header: one only leaves inactive sweeps out of the list,
// the other changes the visibility of the sweeps themselves. The effect on model curves follows at
// the end.
TEST_F(LegendOnBusTest, HidingInactiveSweepsKeepsThemAndTheActiveSwitchTellsTheBus)
{
    CFileLegendItem* file = addFile(QStringLiteral("F1.zemi"), {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")});
    CMeasLegendItem* b = file->GetSweep(1);
    // Makes b the one inactive sweep, so hiding the inactive ones takes away a single row from the
    // middle.
    b->SetVisible(false, false);
    legend.LayoutEntries();
    const int fullHeight = file->GetRect().height();
    // One header row and three sweep rows.
    EXPECT_EQ(fullHeight, 4 * kLegendRowHeight);

    sendLegendMouse(legend, QEvent::MouseButtonRelease, legendMiddleOf(file->GetInactiveButton()->GetRect()));
    EXPECT_FALSE(file->IsShowingInactive());
    EXPECT_EQ(file->GetInactiveButton()->GetImageIndex(), CFileLegendItem::ImageInactivesHidden);
    EXPECT_EQ(file->GetSweepCount(), 3);
    EXPECT_FALSE(b->IsShownInList());
    legend.LayoutEntries();
    EXPECT_EQ(file->GetRect().height(), 3 * kLegendRowHeight);
    // The index counts the hidden sweep too: c is now the second row shown but keeps index 2, so
    // it still works with GetSweep().
    EXPECT_EQ(file->SweepIndexAt(legendMiddleOf(file->GetSweep(2)->GetRect())), 2);

    sendLegendMouse(legend, QEvent::MouseButtonRelease, legendMiddleOf(file->GetInactiveButton()->GetRect()));
    legend.LayoutEntries();
    EXPECT_TRUE(b->IsShownInList());
    EXPECT_EQ(file->GetRect().height(), fullHeight);

    // The active switch hides every sweep, then shows them again.
    sent().sent.clear();
    sendLegendMouse(legend, QEvent::MouseButtonRelease, legendMiddleOf(file->GetActiveButton()->GetRect()));
    EXPECT_FALSE(file->IsActive());
    EXPECT_EQ(file->GetActiveButton()->GetImageIndex(), CFileLegendItem::ImageInactive);
    for (int i = 0; i < 3; ++i)
        EXPECT_FALSE(file->GetSweep(i)->IsVisible());
    const auto changed = sent().of(QString::fromLatin1(message::kGraphChangeActive));
    ASSERT_EQ(changed.size(), 1);
    EXPECT_EQ(changed.first().text, file->GetId());
    // Each of the three sweeps sends its message, b included, although it was invisible already.
    EXPECT_EQ(sent().of(QString::fromLatin1(message::kGraphChangeSweepVisible)).size(), 3);
    EXPECT_EQ(sent().of(QString::fromLatin1(message::kGraphUpdateModelVis)).size(), 1) << "notified for the last only";

    // The check box of a sweep applies its state to the sweep's model curves.
    auto* curve = new CKCurve();
    // The curve takes over the sweep's state when it is added: b is hidden, so the curve is
    // disabled at once.
    b->AddModelCurve(1, curve);
    EXPECT_FALSE(curve->IsEnabled());
    legend.LayoutEntries();
    // The check box works on this one sweep while the file's active switch is still off.
    sendLegendMouse(legend, QEvent::MouseButtonRelease, legendMiddleOf(b->GetCheckButton()->GetCheckRect()));
    EXPECT_TRUE(b->IsVisible());
    EXPECT_TRUE(curve->IsEnabled());
    EXPECT_TRUE(curve->IsVisible()) << "the models window's flag is its own";
    // Selecting a sweep also marks the model curves it holds.
    b->Select(true, true);
    EXPECT_TRUE(curve->GetMark());
}

// The same click on two sweeps gives the same message with different parameters: 0 for an ordinary
// sweep and 1 for the one being measured.
TEST_F(LegendOnBusTest, SettingsButtonAsksForTheSweepSettings)
{
    CFileLegendItem* file = addFile(QStringLiteral("F1.zemi"), {QStringLiteral("a"), QStringLiteral("b")});
    legend.SetMeasuringSweep(file->GetSweep(1));
    legend.LayoutEntries();
    sent().sent.clear();
    sendLegendMouse(legend, QEvent::MouseButtonRelease, legendMiddleOf(file->GetSweep(0)->GetSettingsButton()->GetRect()));
    sendLegendMouse(legend, QEvent::MouseButtonRelease, legendMiddleOf(file->GetSweep(1)->GetSettingsButton()->GetRect()));
    const auto asked = sent().of(QString::fromLatin1(message::kZemiModSettings));
    ASSERT_EQ(asked.size(), 2);
    EXPECT_EQ(asked[0].text, file->GetSweep(0)->GetId());
    EXPECT_EQ(asked[0].param, 0);
    EXPECT_EQ(asked[1].param, 1) << "the measuring sweep";
    // The fixed measuring id stands for whichever sweep is being measured, so it finds the second
    // sweep although that one has its own id.
    EXPECT_EQ(legend.FindSweep(QString::fromUtf16(kMeasuringSweepId)), file->GetSweep(1));
    // An id given in lower case still finds its sweep, so the lookup does not depend on the case
    // of the letters.
    EXPECT_EQ(legend.FindSweep(file->GetSweep(0)->GetId().toLower()), file->GetSweep(0));
    // Ids in other letters are found in a later file too, after no file held the exact text.
    CFileLegendItem* later = addFile(QStringLiteral("F2.zemi"), {QStringLiteral("c")});
    // The first file holds no match in either form, so the search must go on to the second file.
    EXPECT_EQ(legend.FindSweep(later->GetSweep(0)->GetId().toLower()), later->GetSweep(0));
    EXPECT_EQ(legend.FindSweep(later->GetSweep(0)->GetId()), later->GetSweep(0));
}
