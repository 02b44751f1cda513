/*
 * Drives the legend control through its messages and checks answers, errors and side effects:
 * palette colours, allocation of files and sweeps, the path of measured points, whole curves,
 * table queries and update notices. A test starts the control, allocates a file and its sweeps,
 * and uses the returned ids in later messages; a payload struct often carries the answer back. The
 * dm() object logs the traffic, asker records what returns to a sender, and models holds the
 * calculated points. The logs grow through a test, so they are cleared before a step whose
 * messages are to be checked alone.
 */
#include "graph/tests/LegendCtrlFixture.h"

#include <QtCore/QRegularExpression>
#include <QtTest/QTest>

#include <cmath>

// Refusals come back through the error entries under the name of the message that was refused, so
// one handler can serve both and the tests tell them apart by name and code.
ZEMI_BEGIN_SUBMAP(MeasureAsker)
    ZEMI_ON_MESSAGE(message::kZemiStartMeasure, 0, OnStartMeasure)
    ZEMI_ON_ERROR(message::kGraphStartMeasure, 0, OnError)
    ZEMI_ON_ERROR(message::kZemiRemoveSweep, 0, OnError)
    ZEMI_ON_MESSAGE(message::kGraphSweepValuesUpdated, 0, OnUpdated)
ZEMI_END_SUBMAP()

ZEMI_BEGIN_SUBMAP(CurveTakingGraph)
    ZEMI_ON_MESSAGE(message::kGraphNewCurve, 0, OnNewCurve)
ZEMI_END_SUBMAP()

// --- Palette ----------------------------------------------------------------------------------

TEST_F(LegendCtrlTest, SweepsTakePaletteColoursInTurnSkippingUnreadableEntries)
{
    // The second entry is readable despite its blanks, while "#f0" is too short and takes no place
    // in the turn. Three colours remain, so the fourth sweep starts again at the first.
    start(QStringList{QStringLiteral("#ff0000"), QStringLiteral(" #00ff00 "), QStringLiteral("#f0"),
                      QStringLiteral("#0000ff")});
    const QString file = allocateFile(QStringLiteral("/d/T1.zemi"));
    QList<quint32> colours;
    for (const char* name : {"A", "B", "C", "D"})
        colours.append(colourOf(allocateSweep(file, QString::fromLatin1(name))));
    // These values hold red in the lowest byte, so "#ff0000" reads 0x0000FF and "#0000ff" reads
    // 0xFF0000.
    EXPECT_EQ(colours, (QList<quint32>{0x0000FF, 0x00FF00, 0xFF0000, 0x0000FF}));
}

// Asking uses a colour up: A takes red, the request takes green, and B is left with blue. A caller
// that merely wants to look still moves the turn on.
TEST_F(LegendCtrlTest, AskingForTheNextColourShiftsTheSweepsAfterIt)
{
    start(QStringList{QStringLiteral("#ff0000"), QStringLiteral("#00ff00"), QStringLiteral("#0000ff")});
    const QString file = allocateFile(QStringLiteral("/d/T1.zemi"));
    EXPECT_EQ(colourOf(allocateSweep(file, QStringLiteral("A"))), 0x0000FFu);
    tagNEXTCOLOR_DATA next;
    next.text = QStringLiteral("unread");
    send(message::kGraphGetNextColor, &next);
    EXPECT_EQ(next.color, 0x00FF00u);
    EXPECT_EQ(colourOf(allocateSweep(file, QStringLiteral("B"))), 0xFF0000u);
}

TEST_F(LegendCtrlTest, WithoutAPaletteFileEverySweepIsRed)
{
    // nullopt stands for having no palette at all. Both the request and a new sweep then fall back
    // to 255, which is full red because red is the lowest byte.
    start(std::nullopt);
    EXPECT_TRUE(control().GetPalette().Colours().isEmpty());
    tagNEXTCOLOR_DATA next;
    send(message::kGraphGetNextColor, &next);
    EXPECT_EQ(next.color, 255u);
    const QString file = allocateFile(QStringLiteral("/d/T1.zemi"));
    EXPECT_EQ(colourOf(allocateSweep(file, QStringLiteral("A"))), 255u);
}

TEST(SweepPaletteText, NeedsAHashAndThreeHexPairs)
{
    // The pairs are read as red, green, blue and stored the other way round: "#102030" becomes
    // 0x302010. Digits of either case and blanks around the text are accepted.
    EXPECT_EQ(CSweepPalette::Parse(QStringLiteral("#102030")), std::optional<COLORREF>(0x302010));
    EXPECT_EQ(CSweepPalette::Parse(QStringLiteral("  #A0b0C0 ")), std::optional<COLORREF>(0xC0B0A0));
    // In turn: no text, too few digits, no hash, five digits, a digit that is not hex, and a blank
    // inside the text, which trimming the ends does not remove.
    for (const char* bad : {"", "#f0", "102030", "#10203", "#1020g0", "# 102030"})
        EXPECT_FALSE(CSweepPalette::Parse(QString::fromLatin1(bad))) << bad;
}

// --- Allocation -------------------------------------------------------------------------------

TEST_F(LegendCtrlTest, AllocatedFileGetsABracedIdAndMakesTheGraphsReport)
{
    start();
    const QString file = allocateFile(QStringLiteral("/d/T1.zemi"));
    // Braces around upper-case hex groups of 8, 4, 4, 4 and 12 digits. The anchors reject anything
    // before or after them.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\{[0-9A-F]{8}(-[0-9A-F]{4}){3}-[0-9A-F]{12}\\}$")).match(file).hasMatch())
        << file.toStdString();
    // Comparing the whole list shows that the broadcast went out exactly once.
    EXPECT_EQ(dm().idents, QStringList{QString::fromLatin1(message::kGraphIndentBroadcast)});
    // The id goes in, and the empty text is filled with the display name, without folder and
    // extension.
    tagIDTEXT_DATA name{file, QString()};
    send(message::kGraphTranslateFileId, &name);
    EXPECT_EQ(name.text, QStringLiteral("T1"));
    EXPECT_EQ(ask(message::kZemiAllocateFile, nullptr), QString()) << "no path, no file";
    EXPECT_EQ(legend().FileCount(), 1);
}

TEST_F(LegendCtrlTest, SweepGoesToTheNamedOrSelectedFileOnly)
{
    start();
    const QString file = allocateFile(QStringLiteral("/d/T1.zemi"));
    // An empty file id means the selected file. With none selected the allocation answers an empty
    // id, as it does for an unknown file.
    EXPECT_EQ(allocateSweep(QString(), QStringLiteral("A")), QString()) << "nothing selected";
    EXPECT_EQ(allocateSweep(QStringLiteral("{00000000-1111-2222-3333-444444444444}"), QStringLiteral("A")), QString());
    // The refused allocations must not leave a model curve behind.
    EXPECT_EQ(models.curveCount(), 0);

    QString select = file;
    send(message::kGraphSetSelectedFile, &select);
    // Allocating and selecting the file has filled both logs, so they are emptied to leave just
    // what the new sweep causes.
    dm().sent.clear();
    dm().textRequests.clear();
    const QString sweep = allocateSweep(QString(), QStringLiteral("A"));
    ASSERT_FALSE(sweep.isEmpty());
    EXPECT_EQ(legend().FindFile(file)->GetSweepCount(), 1);

    // The flag starts as true so that the false below has to come from the answer: a newly
    // allocated sweep is hidden.
    tagIDFLAG_DATA visible{sweep, true};
    send(message::kGraphGetSweepVisible, &visible);
    EXPECT_FALSE(visible.flag);
    EXPECT_TRUE(dm().names().contains(QString::fromLatin1(message::kGraphSetSweepColor)));
    // A logged text request reads as the message name, a bar and the text sent with it, here the
    // new sweep's id.
    EXPECT_TRUE(dm().textRequests.contains(QString::fromLatin1(message::kGraphCreateCurve) + QLatin1Char('|') + sweep));
    EXPECT_NE(models.curveOf(sweep), nullptr);
    EXPECT_EQ(legend().FindSweep(sweep)->GetModelCurveCount(), 1);
}

// --- The measurement road -------------------------------------------------------------------

class LegendCtrlMeasureTest : public LegendCtrlTest
{
protected:
    // Leaves one selected file with S1 and S2, where S2 is both the last allocated and the
    // selected sweep. Many tests below rely on an empty id meaning S2.
    void SetUp() override
    {
        start();
        file = allocateFile(QStringLiteral("/d/F.zemi"));
        QString select = file;
        send(message::kGraphSetSelectedFile, &select);
        s1 = allocateSweep(file, QStringLiteral("S1"));
        s2 = allocateSweep(file, QStringLiteral("S2"));
        selectSweep(s2);
        // A fatal failure in SetUp keeps the test body from running, so no test works with a wrong
        // selection.
        ASSERT_EQ(legend().GetSelectedSweep(), legend().FindSweep(s2));
    }

    void startMeasure() { send(message::kGraphStartMeasure, nullptr, 7, &asker); }
    // Gives before back unchanged when nothing is being measured, so a caller can pass a marker
    // text and tell no answer from an answer.
    QString measureSweep(const QString& before)
    {
        QString text = before;
        send(message::kGraphGetMeasureSweep, &text);
        return text;
    }

    QString file;
    QString s1;
    QString s2;
};

// Follows one measurement from its start to its end: S2 is shown first, then the start goes out,
// live points reach its raw data and model curve, and the file cannot be closed until the end
// message arrives.
TEST_F(LegendCtrlMeasureTest, LivePointsFillTheSelectedSweepUntilTheMeasurementEnds)
{
    dm().sent.clear();
    startMeasure();
    const QStringList names = dm().names();
    const qsizetype shown = names.indexOf(QString::fromLatin1(message::kGraphChangeSweepVisible));
    const qsizetype started = names.indexOf(QString::fromLatin1(message::kZemiStartMeasure));
    // indexOf gives -1 for a message that was not sent. Stopping here protects at(shown) below,
    // and a missing start message fails the next check, as -1 is not greater than shown.
    ASSERT_GE(shown, 0);
    EXPECT_GT(started, shown);
    EXPECT_EQ(dm().sent.at(shown).name, QString::fromLatin1(message::kGraphChangeSweepVisible));
    tagIDFLAG_DATA visible{s2, false};
    send(message::kGraphGetSweepVisible, &visible);
    EXPECT_TRUE(visible.flag);
    ASSERT_EQ(asker.starts.size(), 1);
    EXPECT_EQ(asker.starts[0].fileName, QStringLiteral("/d/F.zemi"));
    EXPECT_EQ(asker.starts[0].sweepId, s2);
    // The 7 and the sender given to the start request must arrive unchanged in the message that
    // the control sends on.
    EXPECT_EQ(asker.starts[0].param, 7);
    EXPECT_EQ(asker.starts[0].sender, &asker);

    // The points name no real sweep, just the measuring id, which the control has to turn into S2.
    // The checks on sweepId below confirm that.
    for (int i = 1; i <= 5; ++i)
        sendPoint(QString::fromUtf16(kMeasuringSweepId), 100.0f * i);
    EXPECT_EQ(rawData(s2).count, 5);
    const std::vector<tagCALCPOINT_DATA> calculated = models.calculated();
    ASSERT_EQ(calculated.size(), 5u);
    for (const tagCALCPOINT_DATA& point : calculated) {
        EXPECT_TRUE(point.live);
        EXPECT_EQ(point.sweepId, s2);
    }
    EXPECT_EQ(models.curveOf(s2)->GetPointCount(), 5);
    EXPECT_EQ(measureSweep(QString()), s2);

    // Closing a file whose sweep is being measured is refused: the failure message carries the
    // path, and the file stays in the legend.
    QString closing = file;
    send(message::kZemiCloseFile, &closing);
    ASSERT_EQ(dm().of(QString::fromLatin1(message::kGraphFailedCloseFile)).size(), 1);
    EXPECT_EQ(dm().of(QString::fromLatin1(message::kGraphFailedCloseFile))[0].text, QStringLiteral("/d/F.zemi"));
    EXPECT_EQ(legend().FileCount(), 1);

    // The end message ends the measurement with parameter 0. With 1 the sweep is still the
    // measured one.
    send(message::kZemiEndCurveData, nullptr, 1);
    EXPECT_TRUE(control().IsMeasuring());
    EXPECT_EQ(measureSweep(QString()), s2);
    send(message::kZemiEndCurveData, nullptr, 0);
    EXPECT_FALSE(control().IsMeasuring());
    sendPoint(QString::fromUtf16(kMeasuringSweepId), 600.0f);
    EXPECT_EQ(rawData(s2).count, 5) << "a live point with no measurement is dropped";
    EXPECT_EQ(measureSweep(QStringLiteral("x")), QStringLiteral("x"));
}

TEST_F(LegendCtrlMeasureTest, AMeasuredSweepIsNotMeasuredAgain)
{
    markMeasured(s2);
    dm().sent.clear();
    startMeasure();
    // The refusal has code 1 and goes to the window that asked, and no start message follows it.
    EXPECT_EQ(asker.errors, (QList<QPair<QString, int>>{{QString::fromLatin1(message::kGraphStartMeasure), 1}}));
    ASSERT_EQ(dm().errors.size(), 1);
    EXPECT_EQ(dm().errors[0].window, &asker);
    EXPECT_EQ(dm().names(), QStringList{QString::fromLatin1(message::kGraphStartMeasure)}) << "nothing else is sent";
    EXPECT_FALSE(control().IsMeasuring());
}

// The flags are not reset between the steps, so the order matters: first the text that marks
// nothing, then the empty one that marks S2, and last the file path, which reaches S1 as well.
TEST_F(LegendCtrlMeasureTest, MarkingMeasuredNamesAFileASweepOrOnlyWithNothingTheNewest)
{
    markMeasured(QStringLiteral("{99999999-1111-2222-3333-444444444444}"));
    EXPECT_FALSE(legend().FindSweep(s1)->IsMeasured());
    EXPECT_FALSE(legend().FindSweep(s2)->IsMeasured()) << "an unknown text marks nothing";
    markMeasured(QString());
    EXPECT_TRUE(legend().FindSweep(s2)->IsMeasured());
    markMeasured(QStringLiteral("/d/F.zemi"));
    EXPECT_TRUE(legend().FindSweep(s1)->IsMeasured());
}

TEST_F(LegendCtrlMeasureTest, PointsWithoutSixValuesOrForUnknownSweepsAreDropped)
{
    // The last argument is the number of values in the point. 5 is too few and 7 too many, so
    // neither reaches the raw data or the models.
    sendPoint(s1, 100.0f, 10.0f, 5);
    sendPoint(s1, 100.0f, 10.0f, 7);
    sendPoint(QStringLiteral("{99999999-1111-2222-3333-444444444444}"), 100.0f);
    send(message::kZemiNewCurveData, nullptr);
    EXPECT_EQ(rawData(s1).count, 0);
    sendPoint(s1, 100.0f, 100.0f);
    EXPECT_EQ(rawData(s1).count, 1);
    ASSERT_EQ(models.calculated().size(), 1u);
    // A point addressed by the sweep's own id counts as stored, even though it arrives through the
    // same message as live ones.
    EXPECT_FALSE(models.calculated()[0].live);
    double x = 0, y = 0;
    ASSERT_TRUE(models.curveOf(s1)->GetPoint(0, x, y));
    // 20 * log10(100) is 40, and 100 is the value sent above.
    EXPECT_DOUBLE_EQ(y, 40.0);
}

// --- Whole curves -----------------------------------------------------------------------------

TEST_F(LegendCtrlMeasureTest, WholeCurveIsTakenOnceWhenHandedOverAndByEveryoneOtherwise)
{
    // With true the points are handed over: the first receiver takes them, sets consumed and
    // leaves the list empty. The second send therefore adds nothing and the count stays at 3.
    tagFULLCURVE_DATA handed = wholeCurve(s1, {100, 200, 300}, true);
    send(message::kZemiFullCurveData, &handed);
    send(message::kZemiFullCurveData, &handed);
    EXPECT_EQ(rawData(s1).count, 3);
    EXPECT_TRUE(handed.consumed);
    EXPECT_TRUE(handed.points.empty());
    // A sweep that has points already keeps them and takes the new ones after them.
    tagFULLCURVE_DATA more = wholeCurve(s1, {400, 500}, true);
    send(message::kZemiFullCurveData, &more);
    EXPECT_TRUE(more.consumed);
    QList<float> frequencies;
    for (const tagRAWPOINT_DATA& point : rawData(s1).points)
        frequencies.append(point.frequency);
    EXPECT_EQ(frequencies, (QList<float>{100, 200, 300, 400, 500}));

    // With false the data belongs to every receiver, so it must stay whole. Each send adds its 3
    // points again, which makes 6 in S2.
    tagFULLCURVE_DATA shared = wholeCurve(s2, {100, 200, 300}, false);
    send(message::kZemiFullCurveData, &shared);
    send(message::kZemiFullCurveData, &shared);
    EXPECT_EQ(rawData(s2).count, 6);
    EXPECT_FALSE(shared.consumed);
    EXPECT_EQ(shared.pointCount(), 3);

    // Nobody knows this sweep, so even a curve that may be handed over keeps its point and stays
    // unconsumed.
    tagFULLCURVE_DATA unknown = wholeCurve(QStringLiteral("{99999999-1111-2222-3333-444444444444}"), {1}, true);
    send(message::kZemiFullCurveData, &unknown);
    EXPECT_FALSE(unknown.consumed);
    EXPECT_EQ(unknown.pointCount(), 1);
    // 3 handed over, 2 more and twice 3 shared make 11. The repeated and the unknown curve add
    // none.
    EXPECT_EQ(models.calculated().size(), 11u);
}

// --- The table ----------------------------------------------------------------------------------

TEST_F(LegendCtrlMeasureTest, ColourTextSetsPairsAndAnEmptyIdAsksTheSelectedSweep)
{
    struct Case
    {
        const char* text;
        quint32 colour;
    };
    // The cases run on the same sweep, each starting from the colour the last one left. Pairs that
    // are not given become FF and are not kept: after FF8000 the blue byte is 00, yet "80" sets
    // red to 80 and both green and blue to FF.
    const Case cases[] = {{"FF8000", 0x000080FF}, {"80", 0x00FFFF80}, {"FF80", 0x00FF80FF},
                         // A non-hex digit or more than six digits change nothing.
                         {"FG8000", 0x00FF80FF}, {"FF800000", 0x00FF80FF}};
    for (const Case& one : cases) {
        tagIDTEXT_DATA colour{s2, QString::fromLatin1(one.text)};
        send(message::kGraphSweepColor, &colour);
        EXPECT_EQ(colourOf(s2), one.colour) << one.text;
    }
    // An empty text asks instead of setting, and an empty id means S2. The answer is written as
    // red, green, blue.
    tagIDTEXT_DATA query{QString(), QString()};
    send(message::kGraphSweepColor, &query);
    EXPECT_EQ(query.text, QStringLiteral("FF80FF"));
}

TEST_F(LegendCtrlMeasureTest, ListsAppendOrEmptyAsEachMessageSays)
{
    tagIDFLAG_DATA visible{s1, true};
    send(message::kGraphSetSweepVisible, &visible);
    // The "q" already in the list shows which messages append and which empty it first: visible
    // sweeps and file ids go after it, while selected sweeps replace it.
    QStringList list{QStringLiteral("q")};
    send(message::kGraphGetVisibleSweeps, &list);
    EXPECT_EQ(list, (QStringList{QStringLiteral("q"), s1}));
    send(message::kGraphGetSelectedSweeps, &list);
    EXPECT_EQ(list, QStringList{s2});

    QStringList files{QStringLiteral("q")};
    send(message::kGraphGetFileIdList, &files);
    EXPECT_EQ(files, (QStringList{QStringLiteral("q"), file}));

    tagIDLIST_DATA all{QString(), {}};
    send(message::kGraphGetSweepIdList, &all);
    EXPECT_EQ(all.list, (QStringList{s1, s2}));
    tagIDLIST_DATA unknown{QStringLiteral("{99999999-1111-2222-3333-444444444444}"), {}};
    send(message::kGraphGetSweepIdList, &unknown);
    EXPECT_TRUE(unknown.list.isEmpty()) << "an unknown file has no sweeps";
}

TEST_F(LegendCtrlMeasureTest, FileCountIsAnsweredAsARequestOnly)
{
    // -1 cannot be a real count, so it shows whether anything was written.
    int count = -1;
    EXPECT_TRUE(ZEMISendRequest(message::kGraphReqFileCount, &count));
    EXPECT_EQ(count, 1);
    // The same name sent as a plain message leaves the number alone.
    int untouched = -1;
    send(message::kGraphReqFileCount, &untouched);
    EXPECT_EQ(untouched, -1);
    QString closing = file;
    send(message::kZemiCloseFile, &closing);
    ASSERT_EQ(legend().FileCount(), 0);
    ZEMISendRequest(message::kGraphReqFileCount, &count);
    EXPECT_EQ(count, 0);
}

TEST_F(LegendCtrlMeasureTest, RawDataAscendsWhenAskedAndStoredDescending)
{
    // Sent from high to low, so the ascending result cannot simply be the order of arrival.
    sendPoint(s1, 2000.0f);
    sendPoint(s1, 1000.0f);
    const auto frequencies = [](const tagRAWVALUES_DATA& raw) {
        QList<float> result;
        for (const tagRAWPOINT_DATA& point : raw.points)
            result.append(point.frequency);
        return result;
    };
    EXPECT_EQ(frequencies(rawData(s1, true)), (QList<float>{1000.0f, 2000.0f}));
    EXPECT_EQ(frequencies(rawData(s1, false)), (QList<float>{2000.0f, 1000.0f}));
    EXPECT_EQ(rawData(QString(), true).count, 0) << "the selected sweep S2 has none";
}

// The two refusals are told apart by their code: 1 for the sweep being measured, 2 for an id that
// is not in the legend. Neither changes the file.
TEST_F(LegendCtrlMeasureTest, RemovingASweepRefusesTheMeasuredOneAndUnknownOnes)
{
    send(message::kGraphStartMeasure, nullptr, 0, &asker);
    QString measuring = s2;
    send(message::kZemiRemoveSweep, &measuring, 0, &asker);
    QString unknown = QStringLiteral("{99999999-1111-2222-3333-444444444444}");
    send(message::kZemiRemoveSweep, &unknown, 0, &asker);
    EXPECT_EQ(asker.errors, (QList<QPair<QString, int>>{{QString::fromLatin1(message::kZemiRemoveSweep), 1},
                                                        {QString::fromLatin1(message::kZemiRemoveSweep), 2}}));
    EXPECT_EQ(legend().FindFile(file)->GetSweepCount(), 2);

    dm().sent.clear();
    QString other = s1;
    send(message::kZemiRemoveSweep, &other, 0, &asker);
    EXPECT_EQ(legend().FindFile(file)->GetSweepCount(), 1);
    // A removal that succeeds sends both a save message and a close message, the latter with the
    // sweep's id.
    EXPECT_EQ(dm().of(QString::fromLatin1(message::kZemiSaveRemovedSweep)).size(), 1);
    ASSERT_EQ(dm().of(QString::fromLatin1(message::kZemiCloseSweep)).size(), 1);
    EXPECT_EQ(dm().of(QString::fromLatin1(message::kZemiCloseSweep))[0].text, s1);
    EXPECT_EQ(models.curveOf(s1), nullptr) << "the sweep's model curve went back to its owner";
}

TEST_F(LegendCtrlMeasureTest, CurvesGoToEveryGraphOfTheirTypeAndOnceIntoTheSweep)
{
    CurveTakingGraph first;
    CurveTakingGraph second;
    ASSERT_TRUE(rig().attach(first));
    ASSERT_TRUE(rig().attach(second));
    // The first graph reports twice but must be listed once, or it would take each curve twice.
    // The report says 0x10003, and the graphs are found under 3, its low 16 bits.
    for (CurveTakingGraph* graph : {&first, &second, &first}) {
        tagGRAPHREPORT_DATA report{0x10003, graph};
        send(message::kGraphGraphReport, &report);
    }
    EXPECT_EQ(control().GetGraphs(3).size(), 2);

    CKCurve curve;
    // No graph has reported type 5, so the answer is the text ERROR, as for a null payload.
    // Success is an empty answer.
    tagADDCURVE_DATA unreported{5, s1, &curve};
    EXPECT_EQ(ask(message::kGraphAddCurve, &unreported), QStringLiteral("ERROR"));
    EXPECT_EQ(ask(message::kGraphAddCurve, nullptr), QStringLiteral("ERROR"));

    tagADDCURVE_DATA added{3, s1, &curve};
    EXPECT_EQ(ask(message::kGraphAddCurve, &added), QString());
    EXPECT_EQ(first.taken, 1);
    EXPECT_EQ(second.taken, 1);
    // Two graphs took the curve, but the sweep holds it once.
    EXPECT_EQ(legend().FindSweep(s1)->GetModelCurves(3).size(), 1u);
    EXPECT_FALSE(curve.IsEnabled()) << "S1 is not visible";
    tagIDFLAG_DATA visible{s1, true};
    send(message::kGraphSetSweepVisible, &visible);
    CKCurve shown;
    tagADDCURVE_DATA addedShown{3, s1, &shown};
    EXPECT_EQ(ask(message::kGraphAddCurve, &addedShown), QString());
    EXPECT_TRUE(shown.IsEnabled()) << "S1 is visible now";
    EXPECT_TRUE(curve.IsEnabled()) << "the sweep's curves follow it";
    // The sweep holds the addresses of two local curves, so both are taken out before they go out
    // of scope. The check for an empty list needs both removals as well.
    tagDELCURVE_DATA removedShown{s1, &shown};
    send(message::kGraphDelCurve, &removedShown);

    tagDELCURVE_DATA removed{s1, &curve};
    send(message::kGraphDelCurve, &removed);
    EXPECT_TRUE(legend().FindSweep(s1)->GetModelCurves(3).empty());

    // The broadcast makes the control forget its graphs and wait for new reports. The graphs here
    // have no map entry for it, so none comes back.
    send(message::kGraphIndentBroadcast, nullptr);
    EXPECT_TRUE(control().GetGraphs(3).isEmpty());
}

TEST_F(LegendCtrlMeasureTest, ReadOnlyWithAnEmptyIdAnswersTheSelectedSweep)
{
    tagSETREADONLY_DATA set{s2, true};
    send(message::kGraphSetReadOnly, &set);
    // With an empty id the struct is a question: its false is overwritten by the answer and must
    // not clear the flag of S2.
    tagSETREADONLY_DATA query{QString(), false};
    send(message::kGraphSetReadOnly, &query);
    EXPECT_TRUE(query.readOnly);
    EXPECT_TRUE(legend().FindSweep(s2)->IsReadOnly());
    EXPECT_FALSE(legend().FindSweep(s1)->IsReadOnly());
}

TEST_F(LegendCtrlMeasureTest, NullPayloadsDoNothing)
{
    // Each of these messages normally carries a pointer to its data, so its handler has to test
    // for null before reading or writing through it.
    for (const char* name : {message::kZemiRenameFile, message::kZemiCloseFile, message::kZemiRenameSweep,
                             message::kGraphGetSweepName, message::kZemiRemoveSweep, message::kZemiFullCurveData,
                             message::kGraphSweepColor, message::kGraphSetReadOnly, message::kGraphGetVisibleSweeps,
                             message::kGraphGetSweepIdList, message::kGraphAcquireRawData, message::kGraphSelectSweep,
                             message::kZemiMeasMeasured, message::kGraphGraphReport, message::kGraphAddCurvePtr,
                             message::kGraphRecalcSweep, message::kGraphSweepSelected, message::kGraphFileExists})
        send(name, nullptr);
    EXPECT_EQ(legend().FindFile(file)->GetSweepCount(), 2);
    EXPECT_EQ(ask(message::kZemiAllocateSweep, nullptr), QString());
    EXPECT_TRUE(asker.errors.isEmpty());
}

// --- Updated sweeps -----------------------------------------------------------------------------

TEST_F(LegendCtrlMeasureTest, UpdatedSweepsAreToldOncePerTickAfterTheirPoints)
{
    for (int i = 1; i <= 1000; ++i)
        sendPoint(s1, static_cast<float>(i));
    // Read before the event loop has run: a thousand points have left one entry, not a thousand.
    EXPECT_EQ(control().GetUpdatedSweeps(), QStringList{s1});
    // Waits by running the event loop until the tick has come. The list in asker grows through the
    // test, so later checks name the earlier entries too.
    QTRY_COMPARE(asker.updated, QStringList{s1});
    sendPoint(s2, 1.0f);
    QTRY_COMPARE(asker.updated, (QStringList{s1, s2}));

    // A sweep removed before the tick is not announced.
    sendPoint(s1, 1.0f);
    sendPoint(s2, 2.0f);
    // Both sweeps are waiting for the tick when S1 goes, so just one more S2 may be added to the
    // list.
    QString removed = s1;
    send(message::kZemiRemoveSweep, &removed);
    QTRY_COMPARE(asker.updated, (QStringList{s1, s2, s2}));
}
