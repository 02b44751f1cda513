/*
 * Tests adding, finding, walking, moving and removing the sweeps of a record. The messages act on
 * the record the transaction has in focus, and a successful find or walk step puts a sweep in
 * focus for the messages that follow. Finds and moves address a sweep by its ident, yet a file may
 * hold sweeps without one. Finds and walks give such a sweep a new id in passing, whereas moves
 * leave it as it is.
 */
#include "datamanager/tests/FileStoreFixture.h"

#include "platform/xml/ZemiXml.h"
#include "common/messages/DataMessages.h"

#include <QtCore/QRegularExpression>

namespace {

// The head and tail moves need no anchor; the tests send it empty for them.
tagSWEEPMOVE_DATA moveData(const QString& transaction, const QString& anchor, const QString& sweep)
{
    tagSWEEPMOVE_DATA move;
    move.transaction = transaction;
    move.anchorIdent = anchor;
    move.sweepIdent = sweep;
    return move;
}

} // namespace

// openSweeps() takes a list of names and order() returns one, so a test can compare the sequence
// before and after. Name and ident are the same text in these files, except that "X" is written
// without an ident.
class FileStoreSweeps : public FileStoreTest
{
protected:
    // The sweeps of the first record as the file holds them: the name, with "*" for a sweep
    // without "Ident".
    QStringList order(const QString& fileId)
    {
        using namespace ZemiXML;
        // The saved text is parsed on its own and not walked with messages, because a walk would
        // hand out ids and so hide the very sweeps the star is meant to mark.
        XmlDocument document;
        EXPECT_TRUE(LoadDocumentFromText(document, QString::fromUtf8(savedText(fileId))));
        const XmlNode record = SelectSingleNode(document, QStringLiteral("/Zemicore/Zemi/TestRecord"));
        QStringList names;
        for (XmlNode sweep = GetFirstChild(record, QStringLiteral("Sweep")); sweep;
             sweep = GetNextSibling(sweep, QStringLiteral("Sweep"))) {
            // A sweep without a Name gives an empty string here, which LookupsByIdentAndName
            // expects for its second sweep.
            const QString name = GetChildText(GetFirstChild(sweep, QStringLiteral("Name")));
            names.append(GetFirstChild(sweep, QStringLiteral("Ident")) ? name : name + u'*');
        }
        return names;
    }

    QString openSweeps(const QStringList& idents)
    {
        testing_kit::SampleMeasurementFile sample;
        for (const QString& ident : idents)
            sample.addSweep(ident, ident == QLatin1String("X") ? QString() : ident);
        return open(writeSample(QStringLiteral("sweeps.zemi"), sample));
    }
};

TEST_F(FileStoreSweeps, AddedSweepGetsAnIdAndTheDefaultProperties)
{
    const QString fileId = create(path(QStringLiteral("add.zemi")));
    const QString transaction = begin(fileId);

    // No record is in focus yet, so the sweep is not added and no ident comes back.
    tagSWEEPIDENT_DATA early = sweepData(transaction, QString(), QStringLiteral("early"));
    send(message::kDataZemiAddSweep, &early);
    EXPECT_FALSE(early.found);
    EXPECT_TRUE(early.ident.isEmpty());

    tagRECORD_DATA record = recordData(transaction);
    send(message::kDataZemiAddRecord, &record);
    // An empty ident asks for a generated one. It is returned in the struct, so the sender can
    // address the new sweep later.
    tagSWEEPIDENT_DATA plain = sweepData(transaction, QString(), QStringLiteral("plain"));
    send(message::kDataZemiAddSweep, &plain);
    EXPECT_TRUE(plain.found);
    EXPECT_EQ(plain.ident.size(), 36);

    tagDECLARELIST_DATA declarations;
    declarations.transaction = transaction;
    declarations.replace = true;
    tagDECLARATION_DATA phase;
    phase.name = QStringLiteral("Phase");
    phase.type = QStringLiteral("list");
    // A declaration marked as default gives a new sweep a property, with the first item as its
    // value: of A and B, "Phase" takes A. "Note" is not marked and adds nothing.
    phase.isDefault = true;
    phase.items.AddTail(QStringLiteral("A"));
    phase.items.AddTail(QStringLiteral("B"));
    tagDECLARATION_DATA note;
    note.name = QStringLiteral("Note");
    note.type = QStringLiteral("text");
    declarations.declarations = {phase, note};
    send(message::kDataSetDeclareData, &declarations);

    tagSWEEPIDENT_DATA declared = sweepData(transaction, QStringLiteral("given"), QStringLiteral("declared"));
    send(message::kDataZemiAddSweep, &declared);
    EXPECT_EQ(declared.ident, QStringLiteral("given"));

    const QByteArray text = savedText(fileId);
    // This sweep was added before the declarations were set and gets no Properties afterwards, as
    // the closing tag right after Ident shows.
    EXPECT_TRUE(text.contains("<Sweep>\n            <Name>plain</Name>\n            <Ident>" + plain.ident.toLatin1()
                              + "</Ident>\n         </Sweep>\n"))
        << text.toStdString();
    EXPECT_TRUE(text.contains("<Name>declared</Name>\n            <Ident>given</Ident>\n            <Properties>\n"
                              "               <Property name=\"Phase\">A</Property>\n            </Properties>\n"))
        << text.toStdString();
}

TEST_F(FileStoreSweeps, LookupsByIdentAndName)
{
    testing_kit::SampleMeasurementFile sample;
    sample.addSweep(QStringLiteral("X"));
    sample.addSweep(QString(), QStringLiteral("Nameless"));
    sample.addSweep(QStringLiteral("B"), QStringLiteral("Bid"));
    const QString fileId = open(writeSample(QStringLiteral("find.zemi"), sample));
    const QString transaction = beginOnFirstRecord(fileId);

    // Idents are compared with regard to case, so "BID" does not match "Bid". The search passes X
    // before it fails.
    tagSWEEPIDENT_DATA upper = sweepData(transaction, QStringLiteral("BID"));
    send(message::kDataZemiFindSweep, &upper);
    EXPECT_FALSE(upper.found);
    // The walk gave the first sweep an id on its way.
    EXPECT_EQ(order(fileId), (QStringList{QStringLiteral("X"), QString(), QStringLiteral("B")}));

    for (const char* message : {message::kDataZemiFindSweep, message::kDataZemiFindSweepName}) {
        // In the first round the ident does match, but a sweep without a Name is still not found.
        // In the second round the name sent is empty, and that does not match a missing Name
        // either.
        tagSWEEPIDENT_DATA nameless = sweepData(transaction, QStringLiteral("Nameless"));
        send(message, &nameless);
        EXPECT_FALSE(nameless.found) << message;
    }
    tagSWEEPIDENT_DATA byName = sweepData(transaction, QString(), QStringLiteral("B"));
    send(message::kDataZemiFindSweepName, &byName);
    EXPECT_TRUE(byName.found);
    // Finding by name leaves the ident field as it was sent.
    EXPECT_TRUE(byName.ident.isEmpty());

    tagSWEEPIDENT_DATA byIdent = sweepData(transaction, QStringLiteral("Bid"));
    send(message::kDataZemiFindSweep, &byIdent);
    EXPECT_TRUE(byIdent.found);
}

TEST_F(FileStoreSweeps, EnumerationVisitsEverySweepOnce)
{
    testing_kit::SampleMeasurementFile sample;
    sample.addSweep(QStringLiteral("A"), QStringLiteral("A"));
    sample.addSweep(QString(), QStringLiteral("B"));
    sample.addSweep(QStringLiteral("C"));
    QByteArray text = sample.text();
    // A comment and another element between two sweeps.
    text.replace("</Sweep>\n         <Sweep>\n            <Ident>B",
                 "</Sweep>\n<!-- c --><Other/><Sweep>\n            <Ident>B");
    const QString fileId = open(write(QStringLiteral("walk.zemi"), text));
    const QString transaction = beginOnFirstRecord(fileId);

    QStringList idents;
    tagSWEEPIDENT_DATA walk = sweepData(transaction);
    send(message::kDataZemiGetFirstSweep, &walk);
    // A successful step fills in the ident of the sweep it reached. The loop ends with the step
    // beyond the last sweep, which reports found as false.
    while (walk.found) {
        idents.append(walk.ident);
        send(message::kDataZemiGetNextSweep, &walk);
    }
    // Unlike the finds, the walk does visit a sweep without a Name, so B is in the list. C had no
    // ident in the file and comes back with a generated one, of which only the length can be
    // checked.
    ASSERT_EQ(idents.size(), 3);
    EXPECT_EQ(idents.mid(0, 2), (QStringList{QStringLiteral("A"), QStringLiteral("B")}));
    EXPECT_EQ(idents[2].size(), 36);

    // The walk has run off the end and left no sweep in focus, so the request for information
    // changes nothing in the struct.
    tagSWEEPINFO_DATA info;
    info.transaction = transaction;
    info.name = QStringLiteral("as sent");
    send(message::kDataZemiGetSweepInfo, &info);
    EXPECT_EQ(info.name, QStringLiteral("as sent"));
}

TEST_F(FileStoreSweeps, MovesPutSweepsInOrder)
{
    // A row applies its message to a record holding the sweeps of before and expects those of
    // after. Moving C after A turns A, B, C into A, C, B. An unknown ident, whether for the sweep
    // or for the anchor, leaves the order as it was.
    const struct
    {
        const char* message;
        const char* anchor;
        const char* sweep;
        QStringList before;
        QStringList after;
    } cases[] = {
        {message::kDataZemiMoveAfterSweep, "A", "C", {"A", "B", "C"}, {"A", "C", "B"}},
        {message::kDataZemiMoveBeforeSweep, "C", "A", {"A", "B", "C"}, {"B", "A", "C"}},
        {message::kDataZemiMoveHeadSweep, "", "C", {"A", "B", "C"}, {"C", "A", "B"}},
        {message::kDataZemiMoveTailSweep, "", "A", {"A", "B", "C"}, {"B", "C", "A"}},
        {message::kDataZemiMoveAfterSweep, "A", "missing", {"A", "B", "C"}, {"A", "B", "C"}},
        {message::kDataZemiMoveBeforeSweep, "missing", "A", {"A", "B", "C"}, {"A", "B", "C"}},
        // A sweep without "Ident" is passed over and stays without one.
        {message::kDataZemiMoveHeadSweep, "", "B", {"X", "A", "B"}, {"B", "X*", "A"}},
        {message::kDataZemiMoveAfterSweep, "B", "A", {"X", "A", "B"}, {"X*", "B", "A"}},
    };
    for (const auto& move : cases) {
        SCOPED_TRACE(std::string(move.message) + " " + move.anchor + " " + move.sweep);
        // The file is written and opened anew for each row, so the result of one move does not
        // carry over into the next.
        const QString fileId = openSweeps(move.before);
        const QString transaction = beginOnFirstRecord(fileId);
        tagSWEEPMOVE_DATA data = moveData(transaction, QString::fromLatin1(move.anchor), QString::fromLatin1(move.sweep));
        send(move.message, &data);
        EXPECT_EQ(order(fileId), move.after);
    }

    // A find walks past X and gives it an id.
    const QString fileId = openSweeps({QStringLiteral("X"), QStringLiteral("A"), QStringLiteral("B")});
    const QString transaction = beginOnFirstRecord(fileId);
    tagSWEEPIDENT_DATA find = sweepData(transaction, QStringLiteral("B"));
    send(message::kDataZemiFindSweep, &find);
    // X carries no star here, in contrast to the table rows in which a move passed over it.
    EXPECT_EQ(order(fileId), (QStringList{QStringLiteral("X"), QStringLiteral("A"), QStringLiteral("B")}));
}

TEST_F(FileStoreSweeps, RemoveTakesTheFoundSweepOnce)
{
    const QString fileId = openSweeps({QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")});
    const QString transaction = beginOnFirstRecord(fileId);
    tagSWEEPIDENT_DATA find = sweepData(transaction, QStringLiteral("B"));
    send(message::kDataZemiFindSweep, &find);
    // Removing acts on the sweep in focus, so the rest of the test makes sense only if the find
    // succeeded.
    ASSERT_TRUE(find.found);
    send(message::kDataZemiRemoveSweep, &find);
    // The second send has no target, because the removal dropped the focus and the struct still
    // naming B does not bring it back. If the focus slid on to the next sweep instead, C would be
    // lost as well.
    send(message::kDataZemiRemoveSweep, &find);
    EXPECT_EQ(order(fileId), (QStringList{QStringLiteral("A"), QStringLiteral("C")}));
}
