/*
 * Runs a property sheet of two pages modally and checks which page initialises, how the sheet
 * closes and who owns the pages. DoModal blocks, so a test hands runWith an action that works on
 * the open sheet and must end by closing it, or the test never returns. The fixture owns both the
 * pages and the sheet.
 */
#include "platform/controls/dialogs/LayoutPropertySheet.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QTimer>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTabWidget>

#include <gtest/gtest.h>

#include <memory>

namespace {

// A page with one growing edit; it counts its initialisations.
class EditPage : public LYTLayoutPropertyPage
{
public:
    explicit EditPage(const QString& title)
        : LYTLayoutPropertyPage(183)
        , m_edit(new QLineEdit(this))
    {
        // Set in the constructor, before the page is added, because the sheet's tab shows this
        // title.
        setWindowTitle(title);
    }

    QLineEdit* edit() const { return m_edit; }
    int initialisations = 0;

protected:
    bool OnInitDialog() override
    {
        LYTLayoutPropertyPage::OnInitDialog();
        ++initialisations;
        // The border of 5 on both sides makes the edit 10 narrower than the page; the filler below
        // takes the spare height.
        CreateRoot(lyt::VERTICAL, 5) << item(m_edit, lyt::FIXED_HEIGHT) << itemGrowing(lyt::VERTICAL);
        UpdateLayout();
        return true;
    }

private:
    QLineEdit* m_edit;
};

// The pages are declared before the sheet, so the sheet is destroyed first, while the pages it was
// given still exist.
class PropertySheet : public ::testing::Test
{
protected:
    PropertySheet()
        : m_first(std::make_unique<EditPage>(QStringLiteral("First")))
        , m_second(std::make_unique<EditPage>(QStringLiteral("Second")))
        , m_sheet(std::make_unique<LYTLayoutPropertySheet>(QStringLiteral("Measurement type")))
    {
        m_sheet->AddPage(m_first.get());
        m_sheet->AddPage(m_second.get());
    }

    // Runs the sheet modally; the action runs once the sheet is shown.
    int runWith(std::function<void()> action)
    {
        // Queued before DoModal blocks, the action runs from the sheet's own event loop. With the
        // sheet as context it is dropped if the sheet dies first.
        QTimer::singleShot(0, m_sheet.get(), std::move(action));
        return m_sheet->DoModal();
    }

    QPushButton* button(int id) const
    {
        return m_sheet->findChild<QPushButton*>(QStringLiteral("ctl%1").arg(id));
    }

    std::unique_ptr<EditPage> m_first;
    std::unique_ptr<EditPage> m_second;
    std::unique_ptr<LYTLayoutPropertySheet> m_sheet;
};

} // namespace

TEST_F(PropertySheet, OpensOnTheChosenPageWhichAloneInitialises)
{
    EXPECT_FALSE(m_sheet->SetActivePage(2));
    EXPECT_TRUE(m_sheet->SetActivePage(1));
    EXPECT_EQ(m_sheet->GetActiveIndex(), 1);
    EXPECT_EQ(m_sheet->GetPageIndex(m_second.get()), 1);
    EXPECT_EQ(m_sheet->GetTabControl()->tabText(0), QStringLiteral("First"));

    // Stays -1 if the action never ran.
    int seenActive = -1;
    EXPECT_EQ(runWith([&] {
                  seenActive = m_sheet->GetActiveIndex();
                  EXPECT_EQ(m_first->initialisations, 0);
                  EXPECT_EQ(m_second->initialisations, 1);
                  // The page fills the tab and lays out its edit across it.
                  EXPECT_EQ(m_second->edit()->width(), m_second->width() - 10);
                  // Bringing the first page to the front is what initialises it; the count is 0
                  // before this and 1 after the sheet closes.
                  m_sheet->SetActivePage(m_first.get());
                  button(LYTLayoutDialog::IDOK)->click();
              }),
              LYTLayoutDialog::IDOK);
    EXPECT_EQ(seenActive, 1);
    EXPECT_EQ(m_first->initialisations, 1);
    EXPECT_EQ(m_sheet->GetActiveIndex(), 0);
}

TEST_F(PropertySheet, EscapeInAPageCancelsTheSheetAndLeavesThePageAlone)
{
    EXPECT_EQ(runWith([&] {
                  QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
                  QCoreApplication::sendEvent(m_first->edit(), &escape);
              }),
              LYTLayoutDialog::IDCANCEL);
    // isHidden() tells whether the page itself was hidden. isVisible() would be false anyway once
    // the sheet has closed.
    EXPECT_FALSE(m_first->isHidden());
}

TEST_F(PropertySheet, PagesOutliveTheSheet)
{
    EXPECT_EQ(runWith([&] { button(LYTLayoutDialog::IDCANCEL)->click(); }), LYTLayoutDialog::IDCANCEL);
    // A page still parented to the sheet would be deleted here by Qt, and again by its unique_ptr.
    m_sheet.reset();
    // Still alive and readable; deleting them here must not be a second deletion.
    EXPECT_EQ(m_first->parent(), nullptr);
    EXPECT_EQ(m_second->windowTitle(), QStringLiteral("Second"));
    m_first.reset();
    m_second.reset();
}
