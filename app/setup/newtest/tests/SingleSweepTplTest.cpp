// The single-test page in a sheet of its own: the remembered name, the refusal of an empty name
// and the one sweep it writes.
#include "app/setup/newtest/NewTestIds.h"
#include "app/setup/newtest/SingleSweepTpl.h"
#include "app/setup/newtest/TemplateSheet.h"
#include "app/setup/newtest/tests/NewTestFixture.h"
#include "common/settings/MeasDefaults.h"
#include "config/ZemiConfig.h"
#include "platform/controls/edits/FileNameSafeEdit.h"
#include "testing/Screenshots.h"


namespace {

using namespace newtest_id;
using newtest_test::NewTestFixture;

class SingleSweepTplTest : public NewTestFixture
{
protected:
    // Shows the page in a sheet of its own; the steps run while it is open, then OK.
    void runSheet(CSingleSweepTpl& page, const std::function<void()>& steps)
    {
        // The sheet lives only for this call while the page belongs to the caller, so tests read
        // the page's values after its window has closed.
        CTemplateSheet sheet(QStringLiteral("Measurement type"), nullptr, 0, QStringLiteral("TemplateSheet"), true);
        sheet.AddPage(&page);
        // The steps are queued before the modal loop starts and run inside it; the accept after
        // them ends the loop, without which this call would not return.
        runModal(sheet, [&] {
            steps();
            sheet.accept();
        });
    }

    static CFileNameSafeEdit* nameField(CSingleSweepTpl& page) { return control<CFileNameSafeEdit>(page, kSweepName); }
};

TEST_F(SingleSweepTplTest, TheNameIsRememberedBetweenUses)
{
    // Settings are loaded before the sheet opens, and with nothing stored yet the field is
    // expected to offer "SingleTest".
    CSingleSweepTpl first;
    EXPECT_TRUE(first.LoadSettings());
    runSheet(first, [&] {
        EXPECT_EQ(nameField(first)->text(), QStringLiteral("SingleTest"));
        // The field takes the width beside its label.
        EXPECT_GT(nameField(first)->width(), first.width() / 2);
        EXPECT_LT(control(first, kSweepNameLabel)->geometry().right(), nameField(first)->geometry().left());
        testing_kit::saveScreenshot(*first.window(), QStringLiteral("new_test_single_test"));
        nameField(first)->setText(QStringLiteral("S"));
    });
    // The sheet is gone by now, so this shows that the typed name reached the page when OK closed
    // it.
    EXPECT_EQ(first.GetSweepName(), QStringLiteral("S"));
    EXPECT_TRUE(first.SaveSettings());
    // The fallback is an empty string, so a missing entry cannot pass for the saved name.
    EXPECT_EQ(GetConfigString(QStringLiteral("SingleSweep"), QStringLiteral("SweepName"), QString()), QStringLiteral("S"));

    // The second page shares only the stored settings with the first, so the "S" in its field must
    // come from there.
    CSingleSweepTpl next;
    next.LoadSettings();
    runSheet(next, [&] { EXPECT_EQ(nameField(next)->text(), QStringLiteral("S")); });
}

TEST_F(SingleSweepTplTest, OnlyAnEmptyNameIsRefused)
{
    // Blanks count as a name and are not trimmed, while "a/b:c" loses its slash and colon and is
    // accepted as "abc".
    const struct
    {
        const char* typed;
        bool accepted;
        const char* kept;
    } cases[] = {
        {"", false, ""},
        {"   ", true, "   "},
        {"a/b:c", true, "abc"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        CSingleSweepTpl page;
        runSheet(page, [&] { nameField(page)->setText(QString::fromLatin1(c.typed)); });
        // Prompts pile up over the loop, so each case compares with the count before its own
        // Validate: the empty name raises it from 0 to 1, and the later cases leave it at 1.
        const int askedBefore = static_cast<int>(prompts->asked().size());
        EXPECT_EQ(page.Validate(), c.accepted);
        EXPECT_EQ(page.GetSweepName(), QString::fromLatin1(c.kept));
        const auto asked = prompts->asked();
        EXPECT_EQ(asked.size(), askedBefore + (c.accepted ? 0 : 1));
        if (!c.accepted)
            EXPECT_EQ(asked.last().text, QStringLiteral("The sweep name cannot be empty. Please enter a new name."));
    }
}

TEST_F(SingleSweepTplTest, WritesOneSweepWithTheDefaultBandsUnderAnUndatedRecord)
{
    CSingleSweepTpl page;
    runSheet(page, [&] { nameField(page)->setText(QStringLiteral("S")); });
    // Otherwise the command's nameplate step would open a modal dialog that nothing in this test
    // closes.
    page.SetAskNameplate(false);
    const QString target = path(QStringLiteral("single.zemi"));
    // The target is committed only when every step of the command passed, and all the checks on
    // the saved file below depend on it.
    ASSERT_TRUE(runCommand(page, target));

    // The record itself carries no date or time, while its sweep has one of each. An unparsable
    // file would give the single entry "<no XML>", so these checks for emptiness fail on it too.
    EXPECT_TRUE(saved(target, "/Zemicore/Zemi/TestRecord/Date").isEmpty());
    EXPECT_TRUE(saved(target, "/Zemicore/Zemi/TestRecord/Time").isEmpty());
    EXPECT_EQ(saved(target, "/Zemicore/Zemi/TestRecord/Sweep/Name"), QStringList{"S"});
    EXPECT_EQ(saved(target, "//Sweep/Date").size(), 1);
    EXPECT_EQ(saved(target, "//Sweep/Time").size(), 1);
    EXPECT_EQ(saved(target, "//Sweep/Color").size(), 1);
    // The band count is compared with the current defaults instead of a fixed number, so the test
    // still holds when the defaults change.
    const std::unique_ptr<CSweepBandList> defaults = ZEMIGetDefaultMeas();
    EXPECT_EQ(saved(target, "//Sweep/BandSettings/Band").size(), defaults->GetCount());
    EXPECT_TRUE(saved(target, "/Zemicore/Declare/Properties/Property").isEmpty());
    EXPECT_FALSE(page.HasSourceFile());
    // The name of this file is the default of the next.
    EXPECT_EQ(GetConfigString(QStringLiteral("SingleSweep"), QStringLiteral("SweepName"), QString()), QStringLiteral("S"));
    // The exact list shows that the command asked for tab 1 once and for no other tab.
    EXPECT_EQ(standIns.focusedTabs, QList<int>{1});
}

} // namespace
