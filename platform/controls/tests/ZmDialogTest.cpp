#include "platform/controls/dialogs/ZmDialog.h"

#include "testing/ResourceBundle.h"
#include "testing/Screenshots.h"

#include <QtWidgets/QPushButton>

#include <gtest/gtest.h>

namespace {

// A banner dialog as the settings dialogs build it: the banner's gap, then a row of buttons.
class BannerDialog : public CZmDialog
{
public:
    BannerDialog()
        : CZmDialog(196, nullptr, QString())
        , m_ok(new QPushButton(QStringLiteral("OK"), this))
    {
        m_ok->resize(75, 23);
        resize(360, 120);
    }

protected:
    bool OnInitDialog() override
    {
        CZmDialog::OnInitDialog();
        SetDialogIcon(214);
        SetBannerIcon(297);
        SetBannerTitle(QStringLiteral("Default filename"));
        SetBannerCaption(QStringLiteral("Select the default filename format"));
        CreateRoot(lyt::VERTICAL, 7, 4) << itemFixed(lyt::VERTICAL, kBannerHeight) << itemGrowing(lyt::VERTICAL)
                                       << (pane(lyt::HORIZONTAL, lyt::FIXED_HEIGHT) << itemGrowing(lyt::HORIZONTAL)
                                                                                    << item(m_ok, lyt::NORESIZE));
        UpdateLayout();
        return true;
    }

private:
    QPushButton* m_ok;
};

bool isDark(QRgb pixel)
{
    return qGray(pixel) < 128;
}

} // namespace

TEST(ZmDialog, BannerShowsTitleCaptionAndIconAcrossTheTop)
{
    const testing_kit::ScopedResourceBundle bundle;
    ASSERT_TRUE(bundle.registered());
    BannerDialog dialog;
    dialog.show();
    EXPECT_FALSE(dialog.windowIcon().isNull());
    EXPECT_EQ(dialog.Banner()->geometry(), QRect(0, 0, 360, CZmDialog::kBannerHeight));
    EXPECT_EQ(dialog.Banner()->Title(), QStringLiteral("Default filename"));
    // Nothing of the layout sits under the banner.
    EXPECT_GE(dialog.findChild<QPushButton*>()->y(), CZmDialog::kBannerHeight);

    dialog.resize(420, 140);
    EXPECT_EQ(dialog.Banner()->width(), 420);

    const QImage shot = dialog.grab().toImage();
    ASSERT_FALSE(testing_kit::saveScreenshot(shot, QStringLiteral("zm_dialog_banner")).isEmpty());
    const QRgb base = dialog.palette().base().color().rgb();
    const QRgb window = dialog.palette().window().color().rgb();
    ASSERT_NE(base, window);

    // Banner ground left of the title, window ground below the banner.
    EXPECT_EQ(shot.pixel(3, 3), base);
    EXPECT_EQ(shot.pixel(3, CZmDialog::kBannerHeight + 5), window);

    // The title's and the caption's letters in the left half of the banner, on their own lines.
    auto darkPixelsIn = [&](const QRect& area) {
        int dark = 0;
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                dark += isDark(shot.pixel(x, y)) ? 1 : 0;
        return dark;
    };
    EXPECT_GT(darkPixelsIn(QRect(10, 2, 150, 19)), 20);
    EXPECT_GT(darkPixelsIn(QRect(20, 22, 150, 19)), 20);
    // Nothing drawn between the texts and the icon.
    EXPECT_EQ(darkPixelsIn(QRect(300, 2, 60, 40)), 0);

    // The icon at the right end, vertically centred: its middle is not the banner ground.
    const QPoint iconCentre(420 - 8 - 16, CZmDialog::kBannerHeight / 2);
    EXPECT_NE(shot.pixel(iconCentre), base);
    dialog.close();
}
