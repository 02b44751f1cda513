// The band table of the sweep settings dialog: the insertion rule, the entry fields, the cell
// texts and values, deleting bands and the checks on OK.
#include "app/setup/sweep/tests/SweepDialogFixture.h"

#include "testing/Screenshots.h"

#include <QtGui/QImage>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLineEdit>

namespace {

using Edges = std::vector<std::pair<double, double>>;

constexpr char kMaximum[] = "You have reached the maximum amount of bands!";
constexpr char kStopAboveStart[] = "Stop Freq must be greater than Start Freq.";

// The bands [10k, 10k + 10] for k = 1 .. count.
std::vector<BandSpec> adjacentBands(int count)
{
    std::vector<BandSpec> bands;
    for (int k = 1; k <= count; ++k)
        bands.push_back({10.0 * k, 10.0 * k + 10});
    return bands;
}

Edges adjacentEdges(int count)
{
    Edges edges;
    for (const BandSpec& band : adjacentBands(count))
        edges.emplace_back(band.start, band.stop);
    return edges;
}

struct AddCase
{
    const char* name;
    std::vector<BandSpec> table;
    BandSpec added;
    bool accepted;
    Edges expected;
    // The one message shown, or none.
    const char* message = nullptr;
};

} // namespace

class BandTable : public SweepDialogTest
{
};

TEST_F(BandTable, AddBandGivesWayToTheNewBandWithinTheLimits)
{
    const Edges full = adjacentEdges(15);
    auto replaced = [](Edges edges, std::size_t index, std::pair<double, double> edge) {
        edges[index] = edge;
        return edges;
    };
    const AddCase cases[] = {
        {"appended after the band it touches", {{10, 100}}, {100, 1000}, true, {{10, 100}, {100, 1000}}},
        {"trimmed on both sides of a new middle band",
         {{10, 100}, {100, 1000}},
         {50, 500},
         true,
         {{10, 50}, {50, 500}, {500, 1000}}},
        {"covering every band", {{10, 100}, {100, 1000}}, {10, 1000}, true, {{10, 1000}}},
        {"in a gap", {{10, 20}, {30, 40}}, {22, 28}, true, {{10, 20}, {22, 28}, {30, 40}}},
        {"below all bands", {{10, 20}, {30, 40}}, {1, 5}, true, {{1, 5}, {10, 20}, {30, 40}}},
        {"over the start of one band", {{100, 1000}}, {50, 200}, true, {{50, 200}, {200, 1000}}},
        {"over the end of one band", {{100, 1000}}, {500, 2000}, true, {{100, 500}, {500, 2000}}},
        {"stop not above start", {{10, 100}}, {100, 10}, false, {{10, 100}}, kStopAboveStart},
        {"no width", {{10, 100}}, {100, 100}, false, {{10, 100}}, kStopAboveStart},
        {"15 bands: append", adjacentBands(15), {200, 300}, false, full, kMaximum},
        {"15 bands: trim the start of a band", adjacentBands(15), {5, 15}, false, full, kMaximum},
        {"15 bands: trim the end of a band", adjacentBands(15), {155, 170}, false, full, kMaximum},
        {"15 bands: split", adjacentBands(15), {12, 18}, false, full, kMaximum},
        {"15 bands: in a gap below all", adjacentBands(15), {1, 5}, false, full, kMaximum},
        {"15 bands: the same edges", adjacentBands(15), {30, 40}, true, full},
        {"15 bands: over three bands",
         adjacentBands(15),
         {25, 45},
         true,
         [&] {
             Edges edges = replaced(full, 1, {20, 25});
             edges[2] = {25, 45};
             edges[3] = {45, 50};
             return edges;
         }()},
        {"14 bands: split", adjacentBands(14), {12, 18}, false, adjacentEdges(14), kMaximum},
        {"14 bands: trim", adjacentBands(14), {5, 15}, true, [] {
             Edges edges = adjacentEdges(14);
             edges[0] = {15, 20};
             edges.insert(edges.begin(), {5, 15});
             return edges;
         }()},
    };
    for (const AddCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto dialog = dialogWith(c.table);
        const int before = static_cast<int>(prompts->asked().size());
        const int row = add(*dialog, c.added);
        EXPECT_EQ(row != -1, c.accepted);
        EXPECT_EQ(edges(*dialog), c.expected);
        const QStringList shown = askedTexts().mid(before);
        EXPECT_EQ(shown, c.message ? QStringList{QString::fromLatin1(c.message)} : QStringList{});
        if (c.accepted) {
            const auto it = std::find(c.expected.begin(), c.expected.end(), std::make_pair(c.added.start, c.added.stop));
            EXPECT_EQ(static_cast<int>(it - c.expected.begin()) + 1, row);
        }
        for (int r = 1; r <= dialog->GetBandCount(); ++r)
            EXPECT_EQ(cell(*dialog, r, CMeasSettingsDlg::ColId), QString::number(r - 1));
    }
}
