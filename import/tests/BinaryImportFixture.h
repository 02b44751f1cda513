#pragma once

// The import manager with its built-in importers on the real bus, legend and store, and what one
// import of a binary or fixed-layout instrument file left behind.

#include "import/ImportHandOver.h"
#include "import/tests/BinaryImportSamples.h"
#include "import/tests/ImportFixture.h"

#include "import/ImportFilters.h"

#include "common/messages/GraphMessages.h"
#include "common/messages/ZemiMessages.h"

#include <algorithm>
#include <string>

// Message names joined by blanks, as BinaryImportOutcome::steps gives them.
inline std::string StepsOf(std::initializer_list<const char*> names)
{
    std::string joined;
    for (const char* name : names)
        joined += (joined.empty() ? "" : " ") + std::string(name);
    return joined;
}

// What one import left behind: the prompts, the messages the legend and the store heard in
// order, and what the legend holds.
struct BinaryImportOutcome
{
    QStringList messages;
    QList<testing_kit::LegendRecorder::Heard> journal;
    QList<testing_kit::RealLegend::File> files;
    QList<testing_kit::RealLegend::Sweep> sweeps;

    // The journal's names, joined by blanks, without the single points, which a sweep may have
    // thousands of, and without the colours the legend gives new sweeps itself.
    std::string steps() const
    {
        QStringList names;
        for (const auto& heard : journal) {
            if (heard.name != QLatin1String(message::kZemiNewCurveData)
                && heard.name != QLatin1String(message::kGraphSetSweepColor))
                names.append(heard.name);
        }
        return names.join(QLatin1Char(' ')).toStdString();
    }
    // The key of the first message of that name.
    QString keyOf(const char* name) const
    {
        for (const auto& heard : journal) {
            if (heard.name == QLatin1String(name))
                return heard.key;
        }
        return QStringLiteral("<none>");
    }
    bool sentNothing() const { return journal.isEmpty() && files.isEmpty(); }
    bool anyDataMessage() const
    {
        return std::ranges::any_of(journal, [](const auto& heard) { return heard.name.startsWith(QLatin1String("DATA_")); });
    }
};

class BinaryImportTest : public ImportBusTest
{
protected:
    void SetUp() override
    {
        ImportBusTest::SetUp();
        makeManager(BuiltIn::With);
    }

    static constexpr int kAllSupportedFiles = 1;

    // Imports the named file of the fixture folder under the filter, the legend emptied first.
    BinaryImportOutcome importExisting(const QString& name, int filterIndex)
    {
        legend.closeAllFiles();
        legend.journal.clear();
        legend.points.clear();
        const qsizetype asked = prompt->asked().size();
        importChosen({name}, filterIndex);
        BinaryImportOutcome outcome;
        for (const auto& question : prompt->asked().mid(asked))
            outcome.messages.append(question.text);
        outcome.journal = legend.journal;
        outcome.files = legend.files();
        outcome.sweeps = legend.sweeps();
        return outcome;
    }

    BinaryImportOutcome importAs(const QString& name, const QByteArray& bytes, int filterIndex)
    {
        writeFile(name, bytes);
        return importExisting(name, filterIndex);
    }

    // The checks of a refusal: the failure text once and nothing in the legend or the store.
    static void ExpectRefused(const BinaryImportOutcome& outcome)
    {
        EXPECT_EQ(outcome.messages, QStringList{ImportReadFailureText()});
        EXPECT_TRUE(outcome.sentNothing()) << outcome.steps();
    }
};
