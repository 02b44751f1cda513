/*
 * Checks how a drop target judges offered data, first by calling its handlers directly, then
 * through Qt drag events sent to a window it is registered on. One helper builds the offers, and
 * the same offer goes through enter, over and drop so the three answers can be compared. No drop
 * handler is installed, so the outcome depends on the registered formats. The last test covers the
 * drag source.
 */
#include "common/ui/ZmOleDragDrop.h"

#include <QtCore/QMimeData>
#include <QtGui/QDropEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QWidget>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Gives each format its own payload, so "x-zm/a" holds "bytes of x-zm/a"; an empty list gives data
// with no formats. The caller keeps ownership and must hold the result until the calls or events
// that borrow its raw pointer are done.
std::unique_ptr<QMimeData> offering(std::initializer_list<const char*> formats)
{
    auto data = std::make_unique<QMimeData>();
    for (const char* format : formats)
        data->setData(QString::fromLatin1(format), QByteArray("bytes of ") + format);
    return data;
}

TEST(DragDrop, TargetAcceptsOnlyDataInARegisteredFormat)
{
    QWidget window;
    CZmOleDropTarget empty;
    const auto both = offering({"x-zm/a", "x-zm/b"});
    EXPECT_EQ(empty.OnDragEnter(&window, both.get(), Qt::NoModifier, QPoint()), Qt::IgnoreAction);
    EXPECT_EQ(empty.OnDragOver(&window, both.get(), Qt::NoModifier, QPoint()), Qt::IgnoreAction);
    // The drop is handed CopyAction although enter and over refused, so the false shows that it
    // looks at the formats itself.
    EXPECT_FALSE(empty.OnDrop(&window, both.get(), Qt::CopyAction, QPoint()));

    CZmOleDropTarget target;
    target.RegisterFormat(QStringLiteral("x-zm/b"));
    // The effect column is the expected answer to enter and over; the drop expectation is derived
    // from it, CopyAction meaning that OnDrop returns true.
    const struct
    {
        const char* name;
        std::unique_ptr<QMimeData> data;
        Qt::DropAction effect;
    } cases[] = {
        {"registered format", offering({"x-zm/b"}), Qt::CopyAction},
        {"among others", offering({"text/plain", "x-zm/b"}), Qt::CopyAction},
        {"other formats only", offering({"text/plain", "x-zm/a"}), Qt::IgnoreAction},
        {"nothing", offering({}), Qt::IgnoreAction},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(target.OnDragEnter(&window, c.data.get(), Qt::NoModifier, QPoint()), c.effect) << c.name;
        EXPECT_EQ(target.OnDragOver(&window, c.data.get(), Qt::NoModifier, QPoint()), c.effect) << c.name;
        // Without a handler a drop of a registered format still succeeds.
        EXPECT_EQ(target.OnDrop(&window, c.data.get(), Qt::CopyAction, QPoint()), c.effect == Qt::CopyAction)
            << c.name;
    }
}

TEST(DragDrop, RegisteredWindowAnswersDragsAndDrops)
{
    QWidget window;
    CZmOleDropTarget target;
    target.RegisterFormat(QStringLiteral("x-zm/a"));
    // The window is never shown: sendEvent delivers straight to it, so the drag events below need
    // no visible window.
    ASSERT_TRUE(target.Register(&window));
    EXPECT_TRUE(window.acceptDrops());

    const auto accepted = offering({"x-zm/a"});
    const auto refused = offering({"text/plain"});
    for (const QMimeData* data : {accepted.get(), refused.get()}) {
        const bool accepts = data == accepted.get();
        QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction | Qt::MoveAction, data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&window, &enter);
        EXPECT_EQ(enter.isAccepted(), accepts);
        QDragMoveEvent move(QPoint(6, 6), Qt::CopyAction | Qt::MoveAction, data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&window, &move);
        EXPECT_EQ(move.isAccepted(), accepts);
        QDropEvent drop(QPointF(6, 6), Qt::CopyAction | Qt::MoveAction, data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&window, &drop);
        EXPECT_EQ(drop.isAccepted(), accepts);
        if (accepts) {
            EXPECT_EQ(enter.dropAction(), Qt::CopyAction);
            EXPECT_EQ(drop.dropAction(), Qt::CopyAction);
        }
    }

    // Revoke takes back the acceptDrops flag that Register had turned on.
    target.Revoke();
    EXPECT_FALSE(window.acceptDrops());
}

TEST(DragDrop, NoDragStartsWithoutMainWindow)
{
    // A plain widget does not count as the main window, so the source must return false here.
    QWidget window;
    CZmOleDropSource source;
    EXPECT_FALSE(source.OnBeginDrag(&window));
}

} // namespace
