// The host model without a grid, and the hosts the manager lends over the bus.
#include "common/bus/ZEMISend.h"
#include "common/messages/PropertyMessages.h"
#include "plugins/properties/PropertyHost.h"
#include "plugins/properties/tests/PropertyTestRig.h"
#include "testing/Workers.h"

#include <QtTest/QTest>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLineEdit>

#include <functional>

namespace {

// A host the manager never made; it notes its own end.
class ForeignHost : public IPropertyHost
{
public:
    // The journal is held by reference and written to in the destructor, so it must outlive the
    // host.
    explicit ForeignHost(QStringList& journal)
        : m_journal(journal)
    {
    }
    ~ForeignHost() override { m_journal.append(QStringLiteral("destroyed")); }
    IPropertyCategory* GetFirstCategory() override { return nullptr; }
    IPropertyCategory* GetNextCategory(IPropertyCategory*) override { return nullptr; }
    IPropertyCategory* AddCategory(const QString&) override { return nullptr; }
    IPropertyItem* CreateItem(int) override { return nullptr; }
    // Deletes the object itself, so a host of this kind has to come from new.
    void Release() override { delete this; }

private:
    QStringList& m_journal;
};

// Makes a named item and puts it in the category; kind 0 gives a text item, 1 a drop-down. Pass no
// other kind: CreateItem answers those with null, and the name is set without a check.
IPropertyItem* addItem(IPropertyHost& host, IPropertyCategory& category, int kind, const QString& name)
{
    IPropertyItem* item = host.CreateItem(kind);
    item->SetName(name);
    category.AddItem(item);
    return item;
}

// One row of the table: a name and a body that gets two hosts, the second for a case that needs a
// category from elsewhere. An ASSERT inside a body leaves just that body.
struct HostCase
{
    const char* name;
    std::function<void(IPropertyHost& host, IPropertyHost& other)> check;
};

// A case prints as its name.
void PrintTo(const HostCase& test, std::ostream* out)
{
    *out << test.name;
}

class PropertyHostModelTest : public ::testing::TestWithParam<HostCase>
{
};

TEST_P(PropertyHostModelTest, Case)
{
    CPropertyHost host(nullptr);
    CPropertyHost other(nullptr);
    GetParam().check(host, other);
}

const HostCase kHostCases[] = {
    {"FindItemComparesCase",
     [](IPropertyHost& host, IPropertyHost&) {
         IPropertyCategory* category = host.AddCategory(QStringLiteral("c"));
         addItem(host, *category, 0, QStringLiteral("Phase"));
         EXPECT_EQ(category->FindItem(QStringLiteral("phase")), -1);
         EXPECT_EQ(category->FindItem(QStringLiteral("Phase")), 0);
     }},
    {"FindItemGivesTheFirstOfTwoAlike",
     [](IPropertyHost& host, IPropertyHost&) {
         IPropertyCategory* category = host.AddCategory(QStringLiteral("c"));
         addItem(host, *category, 0, QStringLiteral("Tap"));
         addItem(host, *category, 0, QStringLiteral("Tap"));
         EXPECT_EQ(category->FindItem(QStringLiteral("Tap")), 0);
     }},
    {"CreateItemOfAnUnknownKindIsNull",
     [](IPropertyHost& host, IPropertyHost&) {
         // Kinds 0 and 1 exist; 2 and -1 are the nearest values on either side.
         EXPECT_EQ(host.CreateItem(2), nullptr);
         EXPECT_EQ(host.CreateItem(-1), nullptr);
     }},
    {"NoNextCategoryAfterTheLastOrForAnotherHosts",
     [](IPropertyHost& host, IPropertyHost& other) {
         IPropertyCategory* first = host.AddCategory(QStringLiteral("a"));
         IPropertyCategory* last = host.AddCategory(QStringLiteral("b"));
         // Shares the name "a" with this host's first category, so a match by name would lead on
         // to "b"; the null expected below shows that the category itself is what counts.
         IPropertyCategory* foreign = other.AddCategory(QStringLiteral("a"));
         EXPECT_EQ(host.GetNextCategory(first), last);
         EXPECT_EQ(host.GetNextCategory(last), nullptr);
         EXPECT_EQ(host.GetNextCategory(foreign), nullptr);
     }},
    {"SetValueSelectsTheMatchingChoiceAndSetValueTextKeepsTheDefault",
     [](IPropertyHost& host, IPropertyHost&) {
         IPropertyCategory* category = host.AddCategory(QStringLiteral("c"));
         auto* item = dynamic_cast<IPropertyEnumItem*>(addItem(host, *category, 1, QStringLiteral("Phase")));
         ASSERT_NE(item, nullptr);
         for (const char* choice : {"R", "S", "T"})
             item->AddChoice(QString::fromLatin1(choice));
         item->SetValue(QStringLiteral("S"));
         const CPropertyGridEntry* entry = dynamic_cast<CBasePropertyItem*>(item)->GetGridEntry();
         // Among the choices R, S, T the value "S" is index 1. SetValue makes it the default too,
         // so the entry counts as unchanged; SetValueText then moves the selection to index 2 and
         // leaves "S" as the default, which is why the entry turns changed.
         EXPECT_EQ(entry->GetSelectedChoice(), 1);
         EXPECT_FALSE(entry->IsValueChanged());
         item->SetValueText(QStringLiteral("T"));
         EXPECT_EQ(item->GetValue(), QStringLiteral("T"));
         EXPECT_EQ(entry->GetSelectedChoice(), 2);
         EXPECT_TRUE(entry->IsValueChanged());
     }},
    {"ReleasedItemLeavesItsCategory",
     [](IPropertyHost& host, IPropertyHost&) {
         IPropertyCategory* category = host.AddCategory(QStringLiteral("c"));
         IPropertyItem* first = addItem(host, *category, 0, QStringLiteral("a"));
         IPropertyItem* second = addItem(host, *category, 1, QStringLiteral("b"));
         first->Release();
         EXPECT_EQ(category->GetItemCount(), 1);
         // Positions close up: the second item moves from index 1 to 0 once the first is gone.
         EXPECT_EQ(category->IndexOf(second), 0);
         category->Release();
         EXPECT_EQ(host.GetFirstCategory(), nullptr);
     }},
};

// The case's name becomes the last part of the test's name, so it must be unique in the table and
// made of characters that gtest accepts there, such as letters and digits.
INSTANTIATE_TEST_SUITE_P(Host, PropertyHostModelTest, ::testing::ValuesIn(kHostCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Showing a host again adds only what is new; an edit in the grid is the item's value.
TEST(PropertyHostGridTest, ShowingAgainAddsOnlyNewEntriesAndEditsReachTheItem)
{
    // Declared before the host and therefore destroyed after it; HostOutlivesItsGrid covers the
    // opposite order.
    CPropertyGridCtrl grid;
    CPropertyHost host(nullptr);
    IPropertyCategory* category = host.AddCategory(QStringLiteral("Properties"));
    IPropertyItem* phase = addItem(host, *category, 0, QStringLiteral("Phase"));
    phase->SetValue(QStringLiteral("R"));
    host.ShowInGrid(grid);
    addItem(host, *category, 0, QStringLiteral("Tap"));
    host.ShowInGrid(grid);
    // Two calls leave one top-level row with two children, Phase and Tap. If the second call added
    // Phase anew, there would be a second category row or a third child.
    ASSERT_EQ(grid.topLevelItemCount(), 1);
    EXPECT_EQ(grid.topLevelItem(0)->childCount(), 2);
    grid.FindEntry(QStringLiteral("Phase"))->Edit(QStringLiteral("S"));
    EXPECT_EQ(phase->GetValue(), QStringLiteral("S"));
    // Releasing an item also takes its entry out of the grid that shows it, so the children drop
    // from two to one.
    phase->Release();
    EXPECT_EQ(grid.FindEntry(QStringLiteral("Phase")), nullptr);
    EXPECT_EQ(grid.topLevelItem(0)->childCount(), 1);
}

// The grid's own editors, as the user types or picks and presses Enter: a line editor for a text
// item, a combo box of the choices for a drop-down item; the item takes the value.
TEST(PropertyHostGridTest, TheGridsEditorsChangeTheItemsValue)
{
    CPropertyGridCtrl grid;
    CPropertyHost host(nullptr);
    IPropertyCategory* category = host.AddCategory(QStringLiteral("Properties"));
    IPropertyItem* tap = addItem(host, *category, 0, QStringLiteral("Tap"));
    tap->SetValue(QStringLiteral("1"));
    auto* phase = dynamic_cast<IPropertyEnumItem*>(addItem(host, *category, 1, QStringLiteral("Phase")));
    for (const char* choice : {"R", "S", "T"})
        phase->AddChoice(QString::fromLatin1(choice));
    phase->SetValue(QStringLiteral("R"));
    host.ShowInGrid(grid);
    grid.resize(300, 200);
    grid.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));

    // Editing starts on the caption's column too; the value's editor opens.
    grid.setCurrentItem(grid.FindEntry(QStringLiteral("Tap")), 0);
    grid.editItem(grid.FindEntry(QStringLiteral("Tap")), 0);
    // The open editor is a child of the viewport and is found by its class alone, which works as
    // long as no other line editor is open.
    auto* line = grid.viewport()->findChild<QLineEdit*>();
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->text(), QStringLiteral("1"));
    line->setText(QStringLiteral("<17>"));
    // The editor hands its text over once the key has been handled.
    QTest::keyClick(line, Qt::Key_Return);
    EXPECT_TRUE(testing_kit::pumpUntil([&] { return tap->GetValue() == QLatin1String("<17>"); }, 10000)) << tap->GetValue().toStdString();
    // A finished editor disappears only while events are processed; waiting for that keeps the
    // drop-down step from starting with the line editor still open.
    ASSERT_TRUE(testing_kit::pumpUntil([&] { return grid.viewport()->findChild<QLineEdit*>() == nullptr; }, 10000));
    // Column 1 holds the value; bold marks it as differing from the default, here "<17>" against
    // the "1" given by SetValue.
    EXPECT_TRUE(grid.FindEntry(QStringLiteral("Tap"))->font(1).bold());

    grid.setCurrentItem(grid.FindEntry(QStringLiteral("Phase")), 1);
    grid.editItem(grid.FindEntry(QStringLiteral("Phase")), 1);
    auto* combo = grid.viewport()->findChild<QComboBox*>();
    ASSERT_NE(combo, nullptr);
    EXPECT_EQ(combo->count(), 3);
    EXPECT_EQ(combo->currentText(), QStringLiteral("R"));
    combo->setCurrentIndex(2);
    QTest::keyClick(combo, Qt::Key_Return);
    EXPECT_TRUE(testing_kit::pumpUntil([&] { return phase->GetValue() == QLatin1String("T"); }, 10000)) << phase->GetValue().toStdString();
}

// The grid may go before the host: the items keep their values and the host still ends cleanly.
TEST(PropertyHostGridTest, HostOutlivesItsGrid)
{
    // The host stands outside the inner block and the grid inside it, so the closing brace ends
    // the grid first. The value read afterwards must therefore survive without the grid.
    CPropertyHost host(nullptr);
    IPropertyCategory* category = host.AddCategory(QStringLiteral("Properties"));
    IPropertyItem* phase = addItem(host, *category, 0, QStringLiteral("Phase"));
    {
        CPropertyGridCtrl grid;
        host.ShowInGrid(grid);
        grid.FindEntry(QStringLiteral("Phase"))->Edit(QStringLiteral("T"));
    }
    EXPECT_EQ(phase->GetValue(), QStringLiteral("T"));
}

// Asks for a host over the bus. The message carries the address of the local pointer, and the
// receiver writes the new host there before the send returns. The pointer stays null if nobody
// fills it, so callers check the result.
IPropertyHost* createHost()
{
    IPropertyHost* host = nullptr;
    ZEMISendMessage(message::kPropertyCreatePropertyHost, &host);
    return host;
}

TEST_F(PropertyManagerTest, HostsAreDistinctAndListedUntilDestroyed)
{
    IPropertyHost* first = createHost();
    IPropertyHost* second = createHost();
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(first, second);
    EXPECT_EQ(m_manager->GetHosts(), (std::vector<IPropertyHost*>{first, second}));
    ZEMISendMessage(message::kPropertyDestroyPropertyHost, &first);
    EXPECT_EQ(m_manager->GetHosts(), (std::vector<IPropertyHost*>{second}));
    // Destroying the same host again does nothing (it would be a second delete).
    ZEMISendMessage(message::kPropertyDestroyPropertyHost, &first);
    EXPECT_EQ(m_manager->GetHosts(), (std::vector<IPropertyHost*>{second}));
}

TEST_F(PropertyManagerTest, AHostTheManagerNeverMadeIsLeftAlive)
{
    QStringList journal;
    auto* foreign = new ForeignHost(journal);
    IPropertyHost* target = foreign;
    ZEMISendMessage(message::kPropertyDestroyPropertyHost, &target);
    EXPECT_TRUE(journal.isEmpty());
    // Three more harmless sends: a valid address holding a null host, then no address at all for
    // destroying and for creating. Nothing is expected of them but that the test gets past them.
    IPropertyHost* none = nullptr;
    ZEMISendMessage(message::kPropertyDestroyPropertyHost, &none);
    ZEMISendMessage(message::kPropertyDestroyPropertyHost, nullptr);
    ZEMISendMessage(message::kPropertyCreatePropertyHost, nullptr);
    // The test still owns this host and ends it itself; the single journal entry then comes from
    // this delete.
    delete foreign;
    EXPECT_EQ(journal, QStringList{QStringLiteral("destroyed")});
}

} // namespace
