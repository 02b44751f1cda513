// The new-test sheet and the page contract as the new-test command uses them: the sheet opens on
// the remembered page with every page initialised, tells which page the user finished on, and
// the base operations of a page behave as the command expects.
#include "app/setup/nameplate/NamePlateDlg.h"
#include "app/setup/newtest/FromTemplateTpl.h"
#include "app/setup/newtest/NewTestIds.h"
#include "app/setup/newtest/SingleSweepTpl.h"
#include "app/setup/newtest/TemplateSheet.h"
#include "app/setup/newtest/tests/NewTestFixture.h"
#include "common/files/ZEMIPaths.h"
#include "common/settings/Gettext.h"
#include "config/ZemiConfig.h"
#include "testing/Screenshots.h"

#include <QtWidgets/QPushButton>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QTableView>

namespace {

using newtest_test::NewTestFixture;

// A page of the contract with the base behaviour throughout; it counts its initialisations.
class ContractPage : public LYTLayoutPropertyPage, public CBaseTpl
{
public:
    ContractPage()
        : LYTLayoutPropertyPage(188)
    {
        setWindowTitle(QStringLiteral("Contract"));
    }

    int initialisations = 0;

protected:
    bool OnInitDialog() override
    {
        LYTLayoutPropertyPage::OnInitDialog();
        ++initialisations;
        SetTabCaption(QStringLiteral("Use Templates"));
        return true;
    }
};

class TemplateSheetTest : public NewTestFixture
{
protected:
    // The sheet as the command builds it, on the page that "Settings"/"ActionIndex" names.
    std::unique_ptr<CTemplateSheet> makeSheet() { return makeSheet(fromMeasurement, contract); }

    static std::unique_ptr<CTemplateSheet> makeSheet(CFromTemplateTpl& fromMeasurement, ContractPage& contract)
    {
        const int start = GetConfigString(QStringLiteral("Settings"), QStringLiteral("ActionIndex"), QStringLiteral("0")).toInt();
        auto sheet = std::make_unique<CTemplateSheet>(ZmTranslate("Measurement type"), nullptr, 0,
                                                      QStringLiteral("TemplateSheet"), true);
        sheet->AddPage(&fromMeasurement);
        sheet->AddPage(&contract);
        sheet->SetActivePage(start);
        return sheet;
    }

    CFromTemplateTpl fromMeasurement;
    ContractPage contract;
};

TEST_F(TemplateSheetTest, OpensOnTheStoredPageWithEveryPageInitialisedAndReportsTheLastActive)
{
    const struct
    {
        const char* what;
        const char* actionIndex;
        int switchTo; // -1: stay
        bool confirm;
        int expectedStart;
        int expectedSelected;
    } cases[] = {
        {"no stored page, confirmed", nullptr, -1, true, 0, 0},
        {"page 1 stored, confirmed there", "1", -1, true, 1, 1},
        {"page 1 stored, the user goes to page 0", "1", 0, true, 1, 0},
        {"page 0 stored, cancelled on page 1", "0", 1, false, 0, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.actionIndex != nullptr)
            SetConfigString(QStringLiteral("Settings"), QStringLiteral("ActionIndex"), QString::fromLatin1(c.actionIndex));
        // Every attempt of the command builds new pages.
        CFromTemplateTpl fromMeasurement;
        ContractPage contract;
        std::unique_ptr<CTemplateSheet> sheet = makeSheet(fromMeasurement, contract);
        int shownOn = -1;
        const int result = runModal(*sheet, [&] {
            shownOn = sheet->GetActiveIndex();
            EXPECT_EQ(sheet->windowTitle(), QStringLiteral("Measurement type"));
            EXPECT_EQ(sheet->GetTabControl()->tabText(0), QStringLiteral("Use Measurement as Template"));
            EXPECT_EQ(sheet->GetTabControl()->tabText(1), QStringLiteral("Use Templates"));
            // Both pages ran their initialisation once, whichever shows.
            EXPECT_EQ(contract.initialisations, 1);
            EXPECT_NE(fromMeasurement.GetGrid().GetWnd(), nullptr);
            if (c.switchTo >= 0)
                sheet->SetActivePage(c.switchTo);
            if (c.confirm)
                sheet->accept();
            else
                sheet->reject();
        });
        EXPECT_EQ(result, c.confirm ? LYTLayoutDialog::IDOK : LYTLayoutDialog::IDCANCEL);
        EXPECT_EQ(shownOn, c.expectedStart);
        EXPECT_EQ(sheet->GetSelectedPage(), c.expectedSelected);
        EXPECT_EQ(contract.initialisations, 1);
    }
}

TEST_F(TemplateSheetTest, TheSelectedPageIsTheStartPageUntilTheWindowEnds)
{
    CTemplateSheet sheet(QStringLiteral("Measurement type"), nullptr, 1, QStringLiteral("TemplateSheet"), true);
    EXPECT_EQ(sheet.GetSelectedPage(), 1);
}

TEST_F(TemplateSheetTest, TheBaseContractAsTheCommandSeesIt)
{
    const QString fileId = createNewFile();
    contract.SetDataManager(nullptr);
    contract.SetFileId(fileId);

    // Without asking the nameplate step passes and nothing opens.
    contract.SetAskNameplate(false);
    EXPECT_TRUE(contract.EditNameplate());

    // Asking opens the nameplate dialog on the new file; Cancel refuses the step.
    contract.SetAskNameplate(true);
    QString shownFor;
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<CNamePlateDlg*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        shownFor = QStringLiteral("nameplate");
        dialog->EndDialog(LYTLayoutDialog::IDCANCEL);
    });
    EXPECT_FALSE(contract.EditNameplate());
    EXPECT_EQ(shownFor, QStringLiteral("nameplate"));
    answerNextDialog(LYTLayoutDialog::IDOK);
    EXPECT_TRUE(contract.EditNameplate());

    EXPECT_TRUE(contract.FocusTab());
    EXPECT_EQ(standIns.focusedTabs, QList<int>{1});
    EXPECT_FALSE(contract.HasSourceFile());
    EXPECT_TRUE(contract.GetSourceFile().isEmpty());
    EXPECT_EQ(contract.GetDocumentsFolder(), ZmGetZemiDocumentsPath());
    EXPECT_TRUE(contract.Validate());
    EXPECT_TRUE(contract.LoadSettings());
    EXPECT_TRUE(contract.SaveSettings());
    EXPECT_TRUE(contract.CreateTest().isEmpty());
    closeFile(fileId);
}

TEST_F(TemplateSheetTest, TheTabCaptionChangesOnlyInASheet)
{
    // Outside a sheet nothing happens.
    contract.SetTabCaption(QStringLiteral("Alone"));
    EXPECT_EQ(contract.windowTitle(), QStringLiteral("Contract"));

    std::unique_ptr<CTemplateSheet> sheet = makeSheet();
    contract.SetTabCaption(QStringLiteral("Renamed"));
    EXPECT_EQ(sheet->GetTabControl()->tabText(1), QStringLiteral("Renamed"));
    EXPECT_EQ(sheet->GetTabControl()->tabText(0), QStringLiteral("Use Measurement as Template"));
}

TEST_F(TemplateSheetTest, TheSheetShowsTheLoadedTests)
{
    writeApplicationDeclarations({QStringLiteral("Phase"), QStringLiteral("Tap")});
    const QString source = writeSource(sourceSample());
    std::unique_ptr<CTemplateSheet> sheet = makeSheet();
    runModal(*sheet, [&] {
        sheet->resize(520, 420);
        fromMeasurement.LoadSourceFile(source);
        QCoreApplication::processEvents();
        const QImage shot = sheet->grab().toImage();
        testing_kit::saveScreenshot(shot, QStringLiteral("new_test_sheet_from_measurement"));
        // The grid fills the tests' frame and shows the rows' names in dark text.
        QWidget* grid = fromMeasurement.GetGrid().GetWnd();
        ASSERT_NE(grid, nullptr);
        const QRect frame = sheet->findChild<QWidget*>(platform::controlName(newtest_id::kTestsGroup))->geometry();
        EXPECT_TRUE(frame.contains(grid->geometry()));
        EXPECT_GT(grid->height(), 100);
        // The first row's name is drawn in dark text inside its cell.
        auto* view = static_cast<QTableView*>(grid);
        const QRect cell = view->visualRect(view->model()->index(1, 1));
        const QRect onSheet(view->viewport()->mapTo(sheet.get(), cell.topLeft()), cell.size());
        bool inked = false;
        for (int x = onSheet.left(); x <= onSheet.right() && !inked; ++x) {
            for (int y = onSheet.top(); y <= onSheet.bottom() && !inked; ++y)
                inked = qGray(shot.pixel(x, y)) < 100;
        }
        EXPECT_TRUE(inked);
        sheet->reject();
    });
}

} // namespace
