/*
 * Runs LYTLayoutDialog through small subclasses that count initialisations and destructions, lay
 * out a few widgets or end themselves early. The tests cover modal results, layout on resize,
 * stored placement and the Escape key in an embedded pane. What the dialogs share is the
 * configuration: a closing dialog writes its placement under its layout name, and the next dialog
 * of that name reads it when shown. The fixture therefore gives each test a temporary data
 * directory and a session, and takes the configuration down afterwards.
 */
#include "platform/controls/dialogs/LayoutDialog.h"

#include "config/ZemiConfig.h"
#include "testing/TempAppData.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QTimer>
#include <QtGui/QGuiApplication>
#include <QtGui/QKeyEvent>
#include <QtGui/QScreen>
#include <QtWidgets/QPushButton>

#include <gtest/gtest.h>

namespace {

// Counts its initialisations and records whether the window was visible at the time.
class CountingDialog : public LYTLayoutDialog
{
public:
    explicit CountingDialog(const QString& layoutName = QString())
        : LYTLayoutDialog(100, nullptr, layoutName, true)
    {
        resize(320, 240);
    }

    int initialisations = 0;
    bool visibleAtInitialisation = false;
    int destroys = 0;

protected:
    bool OnInitDialog() override
    {
        LYTLayoutDialog::OnInitDialog();
        ++initialisations;
        visibleAtInitialisation = isVisible();
        return true;
    }
    // Counts ends rather than deletions: a dialog object that is run three times arrives here
    // three times.
    void OnDestroy() override
    {
        LYTLayoutDialog::OnDestroy();
        ++destroys;
    }
};

class LayoutDialog : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SetSession(QStringLiteral("ZEMI"));
        ASSERT_TRUE(QDir().mkpath(m_appData.appDataDir()));
    }
    // Session and configuration are set through free functions and so outlive the fixture object.
    // Without this the next test would start with the values of the last one.
    void TearDown() override
    {
        UninitializeConfig();
        SetSession(QString());
    }

    testing_kit::TempAppData m_appData;
};

} // namespace

TEST_F(LayoutDialog, DoModalAnswersOkOrCancelAndInitialisesOnceBeforeTheFirstShow)
{
    CountingDialog dialog;
    const struct
    {
        const char* name;
        // Null stands for close(), which belongs to QWidget and is called directly instead of
        // through this pointer.
        void (QDialog::*end)();
        int result;
    } cases[] = {{"accept", &QDialog::accept, LYTLayoutDialog::IDOK},
                 {"reject", &QDialog::reject, LYTLayoutDialog::IDCANCEL},
                 {"close", nullptr, LYTLayoutDialog::IDCANCEL}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // DoModal blocks, so the ending is scheduled beforehand and fires once the dialog's own
        // event loop runs.
        QTimer::singleShot(0, &dialog, [&dialog, end = c.end] {
            if (end != nullptr)
                (dialog.*end)();
            else
                dialog.close();
        });
        EXPECT_EQ(dialog.DoModal(), c.result);
        EXPECT_FALSE(dialog.isVisible());
    }
    // The same object runs three times but initialises only on the first, whereas OnDestroy comes
    // once for each run.
    EXPECT_EQ(dialog.initialisations, 1);
    EXPECT_FALSE(dialog.visibleAtInitialisation);
    EXPECT_EQ(dialog.destroys, 3);
}

namespace {

// A dialog with a growing edit above an OK button at the right; its layout update then moves a
// second button onto the first one's place, as dialogs do with pairs that share one place.
class EditDialog : public LYTLayoutDialog
{
public:
    explicit EditDialog(const QString& layoutName)
        : LYTLayoutDialog(101, nullptr, layoutName, true)
        , m_edit(new QWidget(this))
        , m_ok(new QPushButton(QStringLiteral("OK"), this))
        , m_twin(new QPushButton(QStringLiteral("Twin"), this))
    {
        m_ok->resize(75, 23);
        resize(320, 240);
    }

    QWidget* edit() const { return m_edit; }
    QPushButton* ok() const { return m_ok; }
    QPushButton* twin() const { return m_twin; }

    void UpdateLayout() override
    {
        // The base has to go first: the OK button has its new place only afterwards, and the twin
        // copies that.
        LYTLayoutDialog::UpdateLayout();
        m_twin->setGeometry(m_ok->geometry());
    }

protected:
    bool OnInitDialog() override
    {
        LYTLayoutDialog::OnInitDialog();
        CreateRoot(lyt::VERTICAL, 7, 4) << item(m_edit, lyt::GREEDY, 0, 0, 100, 60)
                                       << (pane(lyt::HORIZONTAL, lyt::FIXED_HEIGHT) << itemGrowing(lyt::HORIZONTAL)
                                                                                    << item(m_ok, lyt::NORESIZE));
        // The tree of panes has just been built, so the widgets get their first real positions
        // here, before the dialog is shown.
        UpdateLayout();
        return true;
    }

private:
    // The dialog is the Qt parent of all three widgets and deletes them, so plain pointers are
    // enough.
    QWidget* m_edit;
    QPushButton* m_ok;
    QPushButton* m_twin;
};

// Ends itself with Cancel while it initialises, as a dialog does whose file does not open.
class SelfEndingDialog : public CountingDialog
{
protected:
    bool OnInitDialog() override
    {
        CountingDialog::OnInitDialog();
        EndDialog(IDCANCEL);
        return true;
    }
};

} // namespace

TEST_F(LayoutDialog, ResizeLaysOutAgainAndTheLayoutsMinimumBoundsTheDialog)
{
    EditDialog dialog{QString()};
    dialog.show();
    dialog.resize(400, 300);
    // With a margin of 7 and a gap of 4, the width is 400 - 14 = 386 and the height 300 - 7 - 4 -
    // 23 - 7 = 259. The button ends at the right margin, 400 - 7 - 75 = 318, and starts at 7 + 259
    // + 4 = 270.
    EXPECT_EQ(dialog.edit()->geometry(), QRect(7, 7, 386, 259));
    EXPECT_EQ(dialog.ok()->geometry(), QRect(318, 270, 75, 23));
    EXPECT_EQ(dialog.twin()->geometry(), dialog.ok()->geometry());

    dialog.resize(50, 50);
    // The edit's minimum of 100 x 60 and the button's height of 23 add up to 114 x 101, so asking
    // for 50 x 50 stops there.
    EXPECT_EQ(dialog.minimumSize(), QSize(7 + 100 + 7, 7 + 60 + 4 + 23 + 7));
    EXPECT_EQ(dialog.size(), dialog.minimumSize());
    dialog.close();
}

TEST_F(LayoutDialog, PlacementIsKeptUnderTheLayoutName)
{
    for (const QString& name : {QStringLiteral("TestDlg"), QStringLiteral("Impedance::Options")}) {
        SCOPED_TRACE(name.toStdString());
        {
            // The inner scope destroys the first dialog, so the size can reach the second one only
            // through the configuration.
            EditDialog dialog(name);
            dialog.show();
            dialog.resize(500, 400);
            dialog.close();
        }
        EditDialog dialog(name);
        dialog.show();
        EXPECT_EQ(dialog.size(), QSize(500, 400));
        // The entry holds x, y, width and height. section(',', 2) drops the first two, since the
        // window system may choose the position.
        EXPECT_EQ(GetConfigString(QStringLiteral("DialogPlacement"), name, QString()).section(',', 2),
                  QStringLiteral("500,400"));
        dialog.close();
    }
}

TEST_F(LayoutDialog, StoredPlacementThatIsNotFourIntegersWithASizeIsIgnored)
{
    const QSize defaultSize = EditDialog(QString()).size();
    // In turn: a part that is no number, too few parts, too many, nothing at all, zero width,
    // negative height and a fraction. Each must leave the dialog at its default size.
    for (const char* stored : {"12,x,3", "1,2,3", "1,2,3,4,5", "", "10,10,0,300", "10,10,300,-5", "1.5,2,300,200"}) {
        SCOPED_TRACE(stored);
        SetConfigString(QStringLiteral("DialogPlacement"), QStringLiteral("TestDlg"), QString::fromLatin1(stored));
        EditDialog dialog(QStringLiteral("TestDlg"));
        dialog.show();
        EXPECT_EQ(dialog.size(), defaultSize);
        dialog.hide();
    }
}

TEST_F(LayoutDialog, PlacementOffEveryScreenMovesOntoTheNearestOne)
{
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    const QRect inside(screen.left() + 10, screen.top() + 20, 300, 200);
    EXPECT_EQ(LYTLayoutDialog::OntoNearestScreen(inside), inside);
    // Touching a screen is enough to stay where it is.
    const QRect overlapping(screen.right() - 5, screen.top() + 20, 300, 200);
    EXPECT_EQ(LYTLayoutDialog::OntoNearestScreen(overlapping), overlapping);

    const QRect farRight(screen.right() + 5000, screen.top() + 20, 300, 200);
    // QRect::right() is the last column inside, so a width of 300 that ends there starts at
    // right() - 299.
    EXPECT_EQ(LYTLayoutDialog::OntoNearestScreen(farRight), QRect(screen.right() - 299, screen.top() + 20, 300, 200));
    // Too wide as well as too high up: the width is cut to the screen's and the left edge moved to
    // match, while the height of 100 stays.
    const QRect aboveAndHuge(screen.left() + 10, screen.top() - 90000, screen.width() + 400, 100);
    EXPECT_EQ(LYTLayoutDialog::OntoNearestScreen(aboveAndHuge), QRect(screen.left(), screen.top(), screen.width(), 100));

    // The same correction has to happen when the far-off position comes from the configuration and
    // the dialog is shown.
    SetConfigString(QStringLiteral("DialogPlacement"), QStringLiteral("TestDlg"),
                    QStringLiteral("%1,%2,300,200").arg(screen.right() + 5000).arg(screen.top() + 20));
    EditDialog dialog(QStringLiteral("TestDlg"));
    dialog.show();
    EXPECT_EQ(dialog.geometry(), QRect(screen.right() - 299, screen.top() + 20, 300, 200));
    dialog.close();
}

TEST_F(LayoutDialog, EmptyLayoutNameKeepsNoPlacement)
{
    EditDialog dialog{QString()};
    dialog.show();
    dialog.resize(500, 400);
    dialog.close();
    // The fallback "none" comes back only if there is no entry, so nothing was written under the
    // empty name.
    EXPECT_EQ(GetConfigString(QStringLiteral("DialogPlacement"), QString(), QStringLiteral("none")),
              QStringLiteral("none"));
}

TEST_F(LayoutDialog, DialogThatEndsWhileInitialisingIsNeverShown)
{
    SelfEndingDialog dialog;
    bool shown = false;
    // Samples visibility at the moment the dialog finishes, which the check after DoModal could
    // not see.
    QObject::connect(&dialog, &QDialog::finished, [&] { shown = dialog.isVisible(); });
    EXPECT_EQ(dialog.DoModal(), LYTLayoutDialog::IDCANCEL);
    EXPECT_FALSE(shown);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.initialisations, 1);
    // The end is still carried through once, although the dialog never appeared.
    EXPECT_EQ(dialog.destroys, 1);

    SelfEndingDialog modeless;
    // Without a modal loop there is no result code, so Create reports the early end by returning
    // false.
    EXPECT_FALSE(modeless.Create());
}

TEST_F(LayoutDialog, PaneInsideAWindowLeavesEscapeToTheWindow)
{
    CountingDialog window;
    // Allocated with new because it becomes a child of the window, and Qt deletes children
    // together with their parent.
    auto* pane = new CountingDialog;
    ASSERT_TRUE(pane->CreateChild(&window));
    EXPECT_EQ(pane->initialisations, 1);
    EXPECT_FALSE(pane->isWindow());
    window.show();
    pane->show();

    bool windowEnded = false;
    QObject::connect(&window, &QDialog::finished, [&] { windowEnded = true; });
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    // Sent straight to the pane, so the result does not depend on which widget has the keyboard
    // focus.
    QCoreApplication::sendEvent(pane, &escape);
    // The window closed; the pane itself was never hidden.
    EXPECT_FALSE(pane->isHidden());
    EXPECT_TRUE(windowEnded);
    EXPECT_EQ(pane->initialisations, 1);
}
