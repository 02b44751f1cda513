/*
 * Checks the record lists and the parser that fills one from text. The list tests cover ownership:
 * elements freed exactly once, addresses that survive changes elsewhere in the list, and a list
 * that takes items again after being emptied. The parser tests feed groups of seven numbers, a
 * frequency and six values, and compare both the points kept and the returned flag.
 */
#include "common/messages/MeasurementRecords.h"

#include <gtest/gtest.h>

namespace {

// Counts live instances, to see that a list frees every element exactly once.
struct Counted
{
    // Shared by the whole program, so a test must bring it back to 0. The copy constructor counts
    // too, or destroying a copy would push the number below the truth.
    static inline int alive = 0;
    Counted() { ++alive; }
    Counted(const Counted&) { ++alive; }
    ~Counted() { --alive; }
};

} // namespace

TEST(OwningList, FreesEveryElementOnceAndKeepsAddresses)
{
    {
        CZmOwningList<Counted> list;
        Counted& first = list.AddTail(std::make_unique<Counted>());
        list.AddTail(std::make_unique<Counted>());
        list.AddHead(std::make_unique<Counted>());
        EXPECT_EQ(Counted::alive, 3);
        EXPECT_EQ(list.GetCount(), 3);
        // Removing another element leaves the first where it was.
        list.RemoveAt(list.begin());
        // The element put in at the head is the one just removed, so the first one leads again.
        // Comparing addresses, not contents, shows that it was neither moved nor copied.
        EXPECT_EQ(&*list.GetHead(), &first);
        EXPECT_EQ(Counted::alive, 2);
    }
    EXPECT_EQ(Counted::alive, 0);
    {
        CZmOwningList<Counted> empty;
        EXPECT_TRUE(empty.IsEmpty());
        EXPECT_EQ(empty.GetHead(), nullptr);
    }
    EXPECT_EQ(Counted::alive, 0);
}

TEST(NameplateList, RemoveAllLeavesAnEmptyUsableList)
{
    CNameplateList list;
    tagNAMEPLATEITEM_DATA date;
    date.name = QStringLiteral("Date");
    date.type = tagNAMEPLATEITEM_DATA::DateTime;
    date.value = QStringLiteral("yyyy-MM-dd");
    list.AddTail(date);
    list.AddTail(tagNAMEPLATEITEM_DATA{QString(), QStringLiteral("Company"), tagNAMEPLATEITEM_DATA::Text,
                                       QStringLiteral("ACME")});
    list.RemoveAll();
    EXPECT_TRUE(list.IsEmpty());
    list.AddTail(date);
    EXPECT_EQ(list.GetHead()->value, QStringLiteral("yyyy-MM-dd"));
}

TEST(SweepDataText, ParsesGroupsAndDropsBadOrIncompletePoints)
{
    // Points and flag are listed separately because they differ: a last group cut short loses its
    // point and still returns true, while a rejected value loses its point and returns false.
    const struct
    {
        const char* text;
        std::vector<double> frequencies;
        bool allValid;
    } cases[] = {
        {"1000,0.5,10,20,1,2,3;2000,0,1,1,5,6,7;", {1000}, false},
        {"", {}, true},
        {"10,1,0,0,0,0,0;20,1e-3,2,3,4,5,6;", {10, 20}, true},
        // Values 2 and 3 may not be negative.
        {"10,1,-1,0,0,0,0;20,1,0,-2,0,0,0;", {}, false},
        // A comma reads as a full stop and a last group cut short is not taken.
        {"10,1,0,0,0,0,0;20,1,2,3,4,5,6", {10}, true},
        {"10,1,0,0,0,0,0;20,1,2", {10}, true},
    };
    for (const auto& c : cases) {
        CSweepDataList list;
        EXPECT_EQ(ParseSweepDataText(list, QString::fromLatin1(c.text)), c.allValid) << c.text;
        std::vector<double> frequencies;
        for (const auto& point : list)
            frequencies.push_back(point.frequency);
        EXPECT_EQ(frequencies, c.frequencies) << c.text;
    }

    CSweepDataList list;
    ASSERT_TRUE(ParseSweepDataText(list, QStringLiteral("1000,0.5,10,20,1.5,-2,3.25;")));
    ASSERT_EQ(list.GetCount(), 1);
    const tagSWEEPDATA_DATA& point = *list.GetHead();
    EXPECT_TRUE(point.text.isEmpty());
    EXPECT_EQ(point.values, (std::array<double, 6>{0.5, 10, 20, 1.5, -2, 3.25}));
}

TEST(SweepDataText, LongTextWithOneCorruptGroupKeepsEveryOtherPoint)
{
    // 10,000 groups; the one in the middle has an unreadable first value, which reads 0 and so
    // drops that point alone; the text ends in a group cut short.
    constexpr int kGroups = 10000;
    constexpr int kCorrupt = kGroups / 2;
    QByteArray text;
    for (int i = 0; i < kGroups; ++i) {
        text += QByteArray::number(20 + i) + (i == kCorrupt ? ",x0.5" : ",0.5");
        text += ",12.5,0.000125,-1.5708,0.785398,3.14159;";
    }
    text += "99999,0.5,12.5";

    const auto check = [&](const CSweepDataList& list) {
        ASSERT_EQ(list.GetCount(), kGroups - 1);
        int expected = 20;
        for (const auto& point : list) {
            // The corrupt group has frequency 20 + 5000 = 5020, so the point after 5019 must be
            // 5021.
            if (expected == 20 + kCorrupt)
                ++expected;
            ASSERT_EQ(point.frequency, expected);
            // Exact equality: the parser must give the same double as the compiler does for the
            // literal, even for 0.000125, which binary cannot hold exactly.
            ASSERT_EQ(point.values, (std::array<double, 6>{0.5, 12.5, 0.000125, -1.5708, 0.785398, 3.14159}));
            ++expected;
        }
    };
    // The tail has only three of its seven numbers, so it must yield no point under either
    // setting.
    for (const bool textEndClosesToken : {false, true}) {
        SCOPED_TRACE(textEndClosesToken);
        CSweepDataList list;
        EXPECT_FALSE(ParseSweepDataText(list, std::string_view(text.constData(), size_t(text.size())),
                                        textEndClosesToken));
        check(list);
    }
    CSweepDataList fromText;
    EXPECT_FALSE(ParseSweepDataText(fromText, QString::fromLatin1(text)));
    check(fromText);
}
