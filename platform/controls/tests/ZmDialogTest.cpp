#include "platform/controls/dialogs/ZmDialog.h"

#include "testing/ResourceBundle.h"
#include "testing/Screenshots.h"

#include <QtGui/QFontMetrics>
#include <QtWidgets/QPushButton>

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

// A banner dialog as the settings dialogs build it: the banner's gap, then a row of buttons.
class BannerDialog : public CZmDialog
{
public:
    explicit BannerDialog(QString caption = QStringLiteral("Select the default filename format"))
        : CZmDialog(196, nullptr, QString())
        , m_caption(std::move(caption))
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
        SetBannerCaption(m_caption);
        CreateRoot(lyt::VERTICAL, 7, 4) << itemFixed(lyt::VERTICAL, kBannerHeight) << itemGrowing(lyt::VERTICAL)
                                       << (pane(lyt::HORIZONTAL, lyt::FIXED_HEIGHT) << itemGrowing(lyt::HORIZONTAL)
                                                                                    << item(m_ok, lyt::NORESIZE));
        UpdateLayout();
        return true;
    }

private:
    QString m_caption;
    QPushButton* m_ok;
};

bool isDark(QRgb pixel)
{
    return qGray(pixel) < 128;
}

int darkPixelsIn(const QImage& shot, const QRect& area)
{
    int dark = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            dark += isDark(shot.pixel(x, y)) ? 1 : 0;
    return dark;
}

// Rows of the banner's left half that hold dark pixels, as runs [first, last].
std::vector<std::pair<int, int>> inkedRowRuns(const QImage& shot, int left, int right, int bottom)
{
    std::vector<std::pair<int, int>> runs;
    for (int y = 0; y < bottom; ++y) {
        if (darkPixelsIn(shot, QRect(left, y, right - left, 1)) == 0)
            continue;
        if (!runs.empty() && runs.back().second == y - 1)
            runs.back().second = y;
        else
            runs.emplace_back(y, y);
    }
    return runs;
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
    auto darkPixelsIn = [&](const QRect& area) { return ::darkPixelsIn(shot, area); };
    EXPECT_GT(darkPixelsIn(QRect(10, 2, 150, 19)), 20);
    EXPECT_GT(darkPixelsIn(QRect(20, 22, 150, 19)), 20);
    // Nothing drawn between the texts and the icon.
    EXPECT_EQ(darkPixelsIn(QRect(300, 2, 60, 40)), 0);

    // The icon at the right end, vertically centred: its middle is not the banner ground.
    const QPoint iconCentre(420 - 8 - 16, CZmDialog::kBannerHeight / 2);
    EXPECT_NE(shot.pixel(iconCentre), base);
    dialog.close();
}

TEST(ZmDialog, BannerCaptionOfTwoLinesShowsBothBelowTheTitle)
{
    const testing_kit::ScopedResourceBundle bundle;
    ASSERT_TRUE(bundle.registered());
    BannerDialog dialog(QStringLiteral("Plugins extend the program\nEach one is loaded at start-up"));
    dialog.show();
    const QImage shot = dialog.grab().toImage();
    ASSERT_FALSE(testing_kit::saveScreenshot(shot, QStringLiteral("zm_dialog_banner_two_lines")).isEmpty());

    // Three separate runs of inked rows inside the banner: the title and the caption's two lines.
    const auto runs = inkedRowRuns(shot, 10, 250, CZmDialog::kBannerHeight - 2);
    ASSERT_EQ(runs.size(), 3u);
    // Each line whole: at least as tall as a capital letter, not cut at the top or the bottom.
    const int capital = static_cast<int>(QFontMetrics(dialog.font()).capHeight());
    for (const auto& [top, bottom] : runs)
        EXPECT_GE(bottom - top + 1, capital) << "a line of the banner is cut: rows " << top << "-" << bottom;
    // The second caption line starts further in than the title, as the first does, and is not
    // shortened: its end ("at start-up") lies well right of where a cut-off line stops.
    const QRect secondLine(0, runs[2].first, 250, runs[2].second - runs[2].first + 1);
    EXPECT_EQ(darkPixelsIn(shot, secondLine.adjusted(10, 0, -(250 - 19), 0)), 0);
    EXPECT_GT(darkPixelsIn(shot, secondLine.adjusted(150, 0, 0, 0)), 10);
    dialog.close();
}
