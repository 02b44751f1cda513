/*
 * Tests how a sweep's bands and properties travel between message records and the XML of a
 * measurement file. Each test opens a small file with one sweep, makes that sweep the
 * transaction's current one, and then sends set and get messages on it. What was written is
 * checked in the saved text, what is read in the returned records. Some tests put hand-written XML
 * into the sweep to fix how loose or incomplete texts are read.
 */
#include "datamanager/tests/FileStoreFixture.h"

#include "common/messages/DataMessages.h"

class FileStoreBands : public FileStoreTest
{
protected:
    // A transaction on the sweep "A" of a file whose sweep text is the given one.
    QString openSweep(const QByteArray& sweepChildren)
    {
        testing_kit::SampleMeasurementFile sample;
        sample.addSweep(QStringLiteral("S"), QStringLiteral("A"));
        QByteArray text = sample.text();
        // Puts the given XML straight after the sweep's ident, as further children of the same
        // sweep, without going through the store's own writing.
        text.replace("<Ident>A</Ident>", "<Ident>A</Ident>" + sweepChildren);
        m_fileId = open(write(QStringLiteral("bands.zemi"), text));
        const QString transaction = beginOnFirstRecord(m_fileId);
        tagSWEEPIDENT_DATA find = sweepData(transaction, QStringLiteral("A"));
        // Finding the sweep also makes it the transaction's current one; without that the band and
        // property handlers would do nothing.
        send(message::kDataZemiFindSweep, &find);
        EXPECT_TRUE(find.found);
        return transaction;
    }

    // Called without lists it serves for a read, or for a write that empties the properties.
    tagSWEEPPROPERTIES_DATA properties(const QString& transaction, const QStringList& names = {},
                                       const QStringList& values = {})
    {
        tagSWEEPPROPERTIES_DATA data;
        data.transaction = transaction;
        data.names = names;
        data.values = values;
        return data;
    }

    // Holds the id of the latest file opened, so a second openSweep in a test moves the saved-text
    // checks to the new file.
    QString m_fileId;
};

TEST_F(FileStoreBands, BandsWrittenInOrderAndReadBack)
{
    const QString transaction = openSweep({});
    CSweepBandList bands;
    // The list's name field carries the transaction id.
    bands.name = transaction;
    bands.inverted = true;
    bands.AddTail(tagSWEEPBAND_DATA{20, 2e6, 200, 0.1, 12, 0.01, 1, true});
    bands.AddTail(tagSWEEPBAND_DATA{1.5, 3, 10, 0, 0, 0, 0, false});
    send(message::kDataZemiSetSweepBands, &bands);

    const QByteArray text = savedText(m_fileId);
    // Fixes the exact form: three spaces a level, elements in this order, 2e6 written as 2e+06,
    // and the band's true mode written as "Log".
    EXPECT_TRUE(text.contains("            <BandSettings inverted=\"true\">\n"
                              "               <Band>\n"
                              "                  <StartFreq>20</StartFreq>\n"
                              "                  <StopFreq>2e+06</StopFreq>\n"
                              "                  <PointsDecade>200</PointsDecade>\n"
                              "                  <MinTime>0.1</MinTime>\n"
                              "                  <MinCycles>12</MinCycles>\n"
                              "                  <MinSkipTime>0.01</MinSkipTime>\n"
                              "                  <MinSkipCycles>1</MinSkipCycles>\n"
                              "                  <Mode>Log</Mode>\n"
                              "               </Band>\n"))
        << text.toStdString();
    EXPECT_TRUE(text.contains("<Mode>Lin</Mode>"));

    CSweepBandList back;
    back.name = transaction;
    send(message::kDataZemiGetSweepBands, &back);
    EXPECT_TRUE(back.inverted);
    ASSERT_EQ(back.GetCount(), 2);
    const tagSWEEPBAND_DATA& first = *back.GetHead();
    EXPECT_EQ(first.startFrequency, 20);
    EXPECT_EQ(first.stopFrequency, 2e6);
    EXPECT_EQ(first.pointsPerDecade, 200);
    // The time comes back through single precision: 0.1f widened to double is about 0.1000000015,
    // so a comparison with plain 0.1 would fail. Values such as 20 and 2e6 are exact in both.
    EXPECT_EQ(first.minTime, static_cast<double>(0.1f));
    EXPECT_EQ(first.minSkipTime, static_cast<double>(0.01f));
    EXPECT_TRUE(first.bandMode);
    EXPECT_FALSE(back.GetTail()->bandMode);

    // An empty list keeps the flag on an empty "BandSettings".
    CSweepBandList none;
    none.name = transaction;
    send(message::kDataZemiSetSweepBands, &none);
    EXPECT_TRUE(savedText(m_fileId).contains("<BandSettings inverted=\"false\"/>"));
}

TEST_F(FileStoreBands, BandTextsReadLeniently)
{
    // Covers a capital "True", a decimal comma, a fraction where a whole number belongs, a mode in
    // capitals, and bands that lack elements.
    const QString transaction = openSweep("<BandSettings inverted=\"True\">"
                                          "<Band><StartFreq>1,5</StartFreq><PointsDecade>12.9</PointsDecade>"
                                          "<Mode>LOG</Mode></Band>"
                                          "<Band><StopFreq>100</StopFreq><Mode>Lin</Mode></Band>"
                                          "<Band/></BandSettings>");
    CSweepBandList bands;
    bands.name = transaction;
    bands.inverted = true;
    // One band is in the list before the read. The read adds its three behind it, which makes the
    // four counted below, and the checks start at the second.
    bands.AddTail(tagSWEEPBAND_DATA{});
    send(message::kDataZemiGetSweepBands, &bands);
    // Only the flag is overwritten: "True" does not count as true, so the value sent is replaced
    // by false.
    EXPECT_FALSE(bands.inverted);
    ASSERT_EQ(bands.GetCount(), 4);
    auto band = std::next(bands.begin());
    EXPECT_EQ((*band)->startFrequency, 1.5);
    // The fraction is cut off, not rounded: 12.9 gives 12.
    EXPECT_EQ((*band)->pointsPerDecade, 12);
    EXPECT_TRUE((*band)->bandMode);
    ++band;
    EXPECT_EQ((*band)->startFrequency, 0);
    EXPECT_EQ((*band)->stopFrequency, 100);
    EXPECT_FALSE((*band)->bandMode);
    ++band;
    EXPECT_EQ((*band)->stopFrequency, 0);
    EXPECT_FALSE((*band)->bandMode);

    // Without "BandSettings" the list and its flag stay as sent.
    const QString bare = openSweep({});
    CSweepBandList untouched;
    untouched.name = bare;
    untouched.inverted = true;
    send(message::kDataZemiGetSweepBands, &untouched);
    EXPECT_TRUE(untouched.inverted);
    EXPECT_TRUE(untouched.IsEmpty());
}

TEST_F(FileStoreBands, PropertiesWrittenAndRead)
{
    const QString transaction = openSweep("<Properties kind=\"old\"><Property name=\"z\">9</Property></Properties>");

    // The name "a" comes twice. Its second value is added to the text of the first property, so
    // "1" and "3" make "13" and only two properties are left.
    tagSWEEPPROPERTIES_DATA write = properties(transaction, {"a", "b", "a"}, {"1", "2", "3"});
    send(message::kDataZemiSetSweepProperties, &write);
    // Unlike the band list, these lists are replaced by the read, so the stale entries must be
    // gone.
    tagSWEEPPROPERTIES_DATA read = properties(transaction, {"stale"}, {"stale"});
    send(message::kDataZemiGetSweepProperties, &read);
    EXPECT_EQ(read.names, (QStringList{"a", "b"}));
    EXPECT_EQ(read.values, (QStringList{"13", "2"}));
    // The bare opening tag shows that the old "kind" attribute went along with the old property.
    EXPECT_TRUE(savedText(m_fileId).contains("<Properties>\n               <Property name=\"a\">13</Property>"));

    // Three names meet two values: pairs are written as far as the shorter list reaches, so "z" is
    // dropped.
    tagSWEEPPROPERTIES_DATA uneven = properties(transaction, {"x", "y", "z"}, {"1", "2"});
    send(message::kDataZemiSetSweepProperties, &uneven);
    send(message::kDataZemiGetSweepProperties, &read);
    EXPECT_EQ(read.names, (QStringList{"x", "y"}));

    tagSWEEPPROPERTIES_DATA empty = properties(transaction);
    send(message::kDataZemiSetSweepProperties, &empty);
    // Empty lists leave an empty element in place instead of removing it, and reading it empties
    // the record's lists.
    EXPECT_TRUE(savedText(m_fileId).contains("<Properties/>"));
    send(message::kDataZemiGetSweepProperties, &read);
    EXPECT_TRUE(read.names.isEmpty());
    EXPECT_TRUE(read.values.isEmpty());

    // A "Property" that lost its name is not read.
    const QString other = openSweep("<Properties><Property>lost</Property><!-- c -->"
                                    "<Property name=\"kept\">v</Property></Properties>");
    tagSWEEPPROPERTIES_DATA some = properties(other);
    send(message::kDataZemiGetSweepProperties, &some);
    EXPECT_EQ(some.names, QStringList{"kept"});
    EXPECT_EQ(some.values, QStringList{"v"});
}
