// The legend's button kit and entries on their own: check boxes, icons, display names and texts,
// properties and unique sweep names.

#include "graph/legend/KLegend.h"
#include "graph/legend/LegendButtons.h"
#include "graph/legend/LegendItems.h"
#include "testing/ResourceBundle.h"

#include <QtGui/QImage>
#include <QtGui/QPainter>

#include <gtest/gtest.h>

namespace {

// A row that counts what reaches it.
class CountingLegendRow : public CBaseLegendItem
{
public:
    // The null parent lets a row be tested without a legend around it.
    CountingLegendRow()
        : CBaseLegendItem(nullptr)
    {
    }
    void OnButtonClick(CBaseLegendButton*, QPoint) override { ++buttonClicks; }
    void OnClick(QPoint) override { ++rowClicks; }

    // The row takes the button over. The returned pointer is for use while the row lives.
    template <class Button>
    Button* add(std::unique_ptr<Button> button)
    {
        return AddButton(std::move(button));
    }

    int buttonClicks = 0;
    int rowClicks = 0;
};

QImage legendButtonOnWhite(CBaseLegendButton& button, QSize size = QSize(40, 40))
{
    QImage image(size, QImage::Format_RGB32);
    // A new QImage has undefined pixels, so it is filled before drawing; otherwise the count of
    // pixels that are not white would mean nothing.
    image.fill(Qt::white);
    QPainter painter(&image);
    button.Draw(painter);
    return image;
}

int legendPixelsNotWhite(const QImage& image)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            count += image.pixel(x, y) != qRgb(255, 255, 255) ? 1 : 0;
    return count;
}

} // namespace

TEST(LegendCheckButton, OnlyItsBoxTakesClicksAndSetCheckReportsOnce)
{
    CountingLegendRow row;
    CCheckButton* check = row.add(std::make_unique<CCheckButton>(&row));
    check->SetRect(QRect(10, 10, 100, 20));
    legendButtonOnWhite(*check, QSize(120, 40));
    const QRect box = check->GetCheckRect();
    // The box is 16 by 16, 4 pixels in from the button's left edge and centred in its height: 10 +
    // (20 - 16) / 2 = 12.
    EXPECT_EQ(box, QRect(14, 12, 16, 16));

    // On the caption, inside the button's rectangle but outside its box: the row's own click.
    row.OnLButtonUp(QPoint(60, 20));
    EXPECT_FALSE(check->GetCheck());
    EXPECT_EQ(row.buttonClicks, 0);
    EXPECT_EQ(row.rowClicks, 1);

    // One click on the box both turns the check over and reports one button click, and the row's
    // own click count is not touched.
    row.OnLButtonUp(box.center());
    EXPECT_TRUE(check->GetCheck());
    EXPECT_EQ(row.buttonClicks, 1);

    // The second argument decides whether the row is told: true raises the count to 2, and false
    // changes the state silently.
    check->SetCheck(false, true);
    EXPECT_FALSE(check->GetCheck());
    EXPECT_EQ(row.buttonClicks, 2);
    check->SetCheck(true, false);
    EXPECT_TRUE(check->GetCheck());
    EXPECT_EQ(row.buttonClicks, 2);
}

TEST(LegendCheckButton, DrawsTheBoxInItsColourWithTheTickAndFrame)
{
    CountingLegendRow row;
    CCheckButton check(&row);
    check.SetRect(QRect(0, 0, 100, 20));
    check.SetBoxColour(RGB(255, 0, 0));
    check.SetCheck(true, false);
    const QImage flat = legendButtonOnWhite(check, QSize(100, 20));
    const QRect box = check.GetCheckRect();
    EXPECT_EQ(flat.pixel(box.left(), box.center().y()), qRgb(0, 0, 0)) << "the frame";
    // Each pixel is chosen to hit one layer: the left edge for the frame, 2 pixels in for the
    // fill, and 4 right and 4 down for the white tick.
    EXPECT_EQ(flat.pixel(box.left() + 2, box.center().y()), qRgb(255, 0, 0)) << "the box colour";
    EXPECT_EQ(flat.pixel(box.left() + 4, box.top() + 4), qRgb(255, 255, 255)) << "the tick";

    // In this look the black edge tells the state: at the bottom when ticked, at the top when not.
    // QRect::bottom() is the last row inside the rectangle, so the pixel still belongs to the box.
    check.SetLook(CCheckButton::ThreeD);
    const QImage raised = legendButtonOnWhite(check, QSize(100, 20));
    EXPECT_EQ(raised.pixel(box.center().x(), box.bottom()), qRgb(0, 0, 0)) << "ticked: bottom edge black";
    EXPECT_EQ(raised.pixel(box.center().x(), box.top()), qRgb(192, 192, 192));
    check.SetCheck(false, false);
    const QImage sunken = legendButtonOnWhite(check, QSize(100, 20));
    EXPECT_EQ(sunken.pixel(box.center().x(), box.top()), qRgb(0, 0, 0)) << "not ticked: top edge black";
    EXPECT_EQ(sunken.pixel(box.left(), box.center().y()), qRgb(128, 128, 128));
}

TEST(LegendButtonGeometry, SettersKeepTheRectangleConsistent)
{
    CountingLegendRow row;
    CIconButton icon(&row, 3);
    // An icon button starts at the origin with 14 by 14 pixels. Moving keeps the size, and
    // changing width or height keeps the position.
    EXPECT_EQ(icon.GetRect(), QRect(0, 0, 14, 14));
    icon.MoveTo(30, 40);
    EXPECT_EQ(icon.GetRect(), QRect(30, 40, 14, 14));
    icon.SetWidth(20);
    icon.SetHeight(5);
    EXPECT_EQ(icon.GetRect(), QRect(30, 40, 20, 5));
    CBrowseButton browse(&row);
    EXPECT_EQ(browse.GetImageIndex(), 2);
}

TEST(LegendIconButton, IndexMinusOneDrawsNothing)
{
    // Has to exist before LoadImages runs, and the check on registered() stops the test if the
    // images cannot be found.
    testing_kit::ScopedResourceBundle bundle;
    ASSERT_TRUE(bundle.registered());
    CKLegend legend;
    legend.LoadImages();
    ASSERT_EQ(legend.GetSmallImageList().GetImageCount(), 10);
    CFileLegendItem file(&legend, QStringLiteral("/d/T1.zemi"));
    CIconButton* close = file.GetCloseButton();
    close->MoveTo(5, 5);
    const QImage cross = legendButtonOnWhite(*close);
    EXPECT_GT(legendPixelsNotWhite(cross), 10);
    EXPECT_EQ(cross.pixel(1, 1), qRgb(255, 255, 255)) << "magenta is transparent";
    // -1 means no image: the button keeps its place but leaves every pixel white.
    close->SetImageIndex(-1);
    EXPECT_EQ(legendPixelsNotWhite(legendButtonOnWhite(*close)), 0);
}

TEST(LegendFileEntry, DisplayNameIsTheFileNameWithoutFolderAndExtension)
{
    // Both kinds of slash end a folder, and just the last extension goes, so T1.a.zemi gives T1.a.
    // A dot in a folder name is no extension. A name without any folder is shown whole, and a path
    // that ends in a slash gives an empty name.
    const struct
    {
        const char* path;
        const char* shown;
    } cases[] = {
        {"/d/T1.zemi", "T1"},
        {"C:\\d\\T1.zemi", "T1"},
        {"/d.x/T1", "T1"},
        {"T1.zemi", "T1.zemi"},
        {"C:\\d/e\\T1.a.zemi", "T1.a"},
        {"/d/", ""},
    };
    for (const auto& one : cases) {
        EXPECT_EQ(CFileLegendItem::DisplayNameOf(QString::fromUtf8(one.path)), QString::fromUtf8(one.shown)) << one.path;
        CFileLegendItem file(nullptr, QString::fromUtf8(one.path));
        EXPECT_EQ(file.GetNameButton()->GetText(), QString::fromUtf8(one.shown));
    }
}

TEST(LegendSweepEntry, DisplayTextFollowsPropertiesOfAnyCase)
{
    CFileLegendItem file(nullptr, QStringLiteral("/d/T1.zemi"));
    // A property that is not set yet shows as nothing, which leaves "T " with its blank.
    CMeasLegendItem* sweep = file.AddSweep(QStringLiteral("T $(gain)"));
    EXPECT_EQ(sweep->GetDisplayText(), QStringLiteral("T "));
    sweep->SetProperty(QStringLiteral("gain"), QStringLiteral("2"));
    EXPECT_EQ(sweep->GetCheckButton()->GetText(), QStringLiteral("T 2"));
    // Property names match in any case, so this overwrites the value set above. The list of names
    // keeps the first spelling and gets no second entry.
    sweep->SetProperty(QStringLiteral("GAIN"), QStringLiteral("3"));
    EXPECT_EQ(sweep->GetCheckButton()->GetText(), QStringLiteral("T 3"));
    EXPECT_EQ(sweep->GetPropertyNames(), QStringList{QStringLiteral("gain")});
    EXPECT_EQ(sweep->GetProperty(QStringLiteral("Gain")), QStringLiteral("3"));
    // The new name is filled in from the properties the sweep already has, so gain needs no
    // setting again.
    sweep->SetName(QStringLiteral("$(gain) dB"));
    EXPECT_EQ(sweep->GetDisplayText(), QStringLiteral("3 dB"));
}

TEST(LegendSweepEntry, FlagsShowOnTheButtonsAndColoursFollowTheSelection)
{
    CFileLegendItem file(nullptr, QStringLiteral("/d/T1.zemi"));
    CMeasLegendItem* sweep = file.AddSweep(QStringLiteral("S"));
    EXPECT_EQ(sweep->GetName(), QStringLiteral("S"));
    // A sweep added straight to a file entry starts visible, unlike one allocated through the
    // control.
    EXPECT_TRUE(sweep->IsVisible());
    EXPECT_FALSE(sweep->GetReadOnlyButton()->IsVisible());
    sweep->SetReadOnly(true);
    EXPECT_TRUE(sweep->GetReadOnlyButton()->IsVisible());
    // The settings icon shows whether the sweep is measured, 2 before and 3 after; being read-only
    // does not change it.
    EXPECT_EQ(sweep->GetSettingsButton()->GetImageIndex(), 2);
    sweep->SetMeasured(true);
    EXPECT_EQ(sweep->GetSettingsButton()->GetImageIndex(), 3);
    // Background and caption colour have to change together: white text on blue when selected,
    // black on white when not.
    sweep->Select(true, false);
    EXPECT_EQ(sweep->GetColour(), RGB(0, 0, 255));
    EXPECT_EQ(sweep->GetCheckButton()->GetTextColour(), RGB(255, 255, 255));
    sweep->Select(false, false);
    EXPECT_EQ(sweep->GetColour(), RGB(255, 255, 255));
    EXPECT_EQ(sweep->GetCheckButton()->GetTextColour(), RGB(0, 0, 0));
}

TEST(LegendFileEntry, UniqueSweepNameCountsOnFromTheNumberInBrackets)
{
    // Counting starts after the number in brackets and skips names in use: "Test (2)" tries 3,
    // which is taken, and gives 4. Without a number it starts at 1, so "A (x)" keeps its brackets
    // and gets another pair. Names clash in any case: "TEST" meets "Test" and "test (1)" and
    // becomes "TEST (2)", in the spelling proposed. A free name is returned as it is.
    const struct
    {
        QStringList existing;
        const char* proposed;
        const char* unique;
    } cases[] = {
        {{"Test (2)", "Test (3)"}, "Test (2)", "Test (4)"},
        {{"Test"}, "Test", "Test (1)"},
        {{"Sweep(4)"}, "Sweep(4)", "Sweep (5)"},
        {{"A (x)"}, "A (x)", "A (x) (1)"},
        {{"test (1)", "Test"}, "TEST", "TEST (2)"},
        {{"Other"}, "Free", "Free"},
    };
    for (const auto& one : cases) {
        // A new file for each case, so names from an earlier case cannot clash.
        CFileLegendItem file(nullptr, QStringLiteral("/d/T1.zemi"));
        for (const QString& name : one.existing)
            file.AddSweep(name);
        EXPECT_EQ(file.GetUniqueSweepName(QString::fromUtf8(one.proposed)), QString::fromUtf8(one.unique)) << one.proposed;
    }
}
