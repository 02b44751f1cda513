#include "platform/controls/dialogs/LayoutDialog.h"

#include "config/ZemiConfig.h"
#include "testing/TempAppData.h"

#include <QtCore/QTimer>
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
    void OnDestroy() override
    {
        LYTLayoutDialog::OnDestroy();
        ++destroys;
    }
};

class LayoutDialog : public ::testing::Test
{
protected:
    void SetUp() override { SetSession(QStringLiteral("ZEMI")); }
    void TearDown() override { SetSession(QString()); }

    testing_kit::TempAppData m_appData;
};

} // namespace

TEST_F(LayoutDialog, DoModalAnswersOkOrCancelAndInitialisesOnceBeforeTheFirstShow)
{
    CountingDialog dialog;
    const struct
    {
        const char* name;
        void (QDialog::*end)();
        int result;
    } cases[] = {{"accept", &QDialog::accept, LYTLayoutDialog::IDOK},
                 {"reject", &QDialog::reject, LYTLayoutDialog::IDCANCEL},
                 {"close", nullptr, LYTLayoutDialog::IDCANCEL}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QTimer::singleShot(0, &dialog, [&dialog, end = c.end] {
            if (end != nullptr)
                (dialog.*end)();
            else
                dialog.close();
        });
        EXPECT_EQ(dialog.DoModal(), c.result);
        EXPECT_FALSE(dialog.isVisible());
    }
    EXPECT_EQ(dialog.initialisations, 1);
    EXPECT_FALSE(dialog.visibleAtInitialisation);
    EXPECT_EQ(dialog.destroys, 3);
}
