#include "app/shell/GraphSettingBtn.h"
#include "app/shell/ScreenShot.h"
#include "app/shell/ZEMIWorkspace.h"
#include "testing/Screenshots.h"

#include <QtGui/QClipboard>
#include <QtGui/QGuiApplication>
#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtWidgets/QApplication>

#include <gtest/gtest.h>

namespace {

// A widget that paints itself in one colour, with a blue square at (100, 50) to tell areas apart.
class ColouredWidget : public QWidget
{
public:
    ColouredWidget()
    {
        resize(200, 100);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), Qt::red);
        painter.fillRect(QRect(100, 50, 20, 20), Qt::blue);
    }
};

void fillClipboard()
{
    QGuiApplication::clipboard()->setText("left over");
}

bool clipboardEmpty()
{
    const QClipboard* clipboard = QGuiApplication::clipboard();
    return clipboard->text().isEmpty() && clipboard->image().isNull();
}

} // namespace

TEST(ScreenShot, WithoutAWindowCopiesNothingAndEmptiesTheClipboard)
{
    fillClipboard();
    CScreenShot shot;
    shot.Capture();
    EXPECT_FALSE(shot.CopyToClipboard());
    EXPECT_TRUE(clipboardEmpty());
}

TEST(ScreenShot, CopiesTheAreaOfTheWindow)
{
    ColouredWidget window;
    CScreenShot shot;
    shot.SetWindow(&window);
    shot.SetArea(QRect(QPoint(10, 10), QPoint(59, 39))); // left 10, top 10, right 60, bottom 40
    shot.Capture();
    ASSERT_TRUE(shot.CopyToClipboard());

    const QImage image = QGuiApplication::clipboard()->image();
    ASSERT_EQ(image.size(), QSize(50, 30));
    EXPECT_EQ(image.pixel(0, 0), QColor(Qt::red).rgb());
    EXPECT_EQ(image.pixel(49, 29), QColor(Qt::red).rgb());

    // The picture went to the clipboard: a second copy without a capture has none to give.
    EXPECT_FALSE(shot.CopyToClipboard());
    EXPECT_TRUE(clipboardEmpty());
}

TEST(ScreenShot, EmptyOrZeroAreaIsTheWholeWindow)
{
    ColouredWidget window;
    for (const QRect& area : {QRect(), QRect(0, 0, 0, 0)}) {
        CScreenShot shot;
        shot.SetWindow(&window);
        shot.SetArea(area);
        shot.Capture();
        ASSERT_TRUE(shot.CopyToClipboard());
        const QImage image = QGuiApplication::clipboard()->image();
        EXPECT_EQ(image.size(), QSize(200, 100));
        EXPECT_EQ(image.pixel(105, 55), QColor(Qt::blue).rgb());
    }
}

TEST(ScreenShot, SecondCaptureReplacesTheFirst)
{
    ColouredWidget window;
    CScreenShot shot;
    shot.SetWindow(&window);
    shot.SetArea(QRect(0, 0, 30, 30));
    shot.Capture();
    shot.SetArea(QRect(100, 50, 20, 10));
    shot.Capture();
    ASSERT_TRUE(shot.CopyToClipboard());

    const QImage image = QGuiApplication::clipboard()->image();
    EXPECT_EQ(image.size(), QSize(20, 10));
    EXPECT_EQ(image.pixel(0, 0), QColor(Qt::blue).rgb());
}

// A window that is gone is not copied: the screenshot only borrowed it.
TEST(ScreenShot, WindowDestroyedBeforeTheCapture)
{
    CScreenShot shot;
    {
        ColouredWidget window;
        shot.SetWindow(&window);
    }
    shot.Capture();
    EXPECT_FALSE(shot.CopyToClipboard());
}

// The edge follows the button's state: raised (light top-left) when up, sunken (dark top-left)
// when checked; the face inside is the button colour and the text is drawn inside the edges.
TEST(GraphSettingBtn, EdgeRaisedWhenUpAndSunkenWhenChecked)
{
    QWidget parent;
    QFont parentFont = parent.font();
    parentFont.setPointSize(parentFont.pointSize() + 2);
    parent.setFont(parentFont);
    CGraphSettingBtn button(&parent);
    button.setGeometry(0, 0, 60, 24);
    button.setText("Zoom");
    button.setCheckable(true);
    const QPalette colours = button.palette();

    testing_kit::saveScreenshot(button, "graph_setting_button_raised");
    const QImage raised = button.grab().toImage();
    EXPECT_EQ(raised.pixel(0, 0), colours.color(QPalette::Light).rgb());
    EXPECT_EQ(raised.pixel(59, 23), colours.color(QPalette::Shadow).rgb());
    EXPECT_EQ(raised.pixel(3, 3), colours.color(QPalette::Button).rgb());

    button.setChecked(true);
    testing_kit::saveScreenshot(button, "graph_setting_button_checked");
    const QImage sunken = button.grab().toImage();
    EXPECT_EQ(sunken.pixel(0, 0), colours.color(QPalette::Dark).rgb());
    EXPECT_EQ(sunken.pixel(59, 23), colours.color(QPalette::Light).rgb());

    // The text is drawn across the middle row.
    bool textDrawn = false;
    for (int x = 10; x < 50; ++x)
        textDrawn = textDrawn || sunken.pixel(x, 12) != colours.color(QPalette::Button).rgb();
    EXPECT_TRUE(textDrawn);
}

TEST(ZEMIWorkspace, FilledWithTheButtonColour)
{
    CZEMIWorkspace workspace;
    workspace.resize(40, 30);
    const QImage image = workspace.grab().toImage();
    const QRgb face = workspace.palette().color(QPalette::Button).rgb();
    EXPECT_EQ(image.pixel(0, 0), face);
    EXPECT_EQ(image.pixel(39, 29), face);
}
