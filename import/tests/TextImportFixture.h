#pragma once

// The text-file importers on the real bus, legend and store: what one import left behind.

#include "import/ImportHandOver.h"
#include "import/IBaseImport.h"
#include "import/tests/ImportFixture.h"

#include "common/messages/GraphMessages.h"
#include "common/messages/ZemiMessages.h"

#include <cmath>
#include <vector>

// One sweep of the legend after an import.
struct TextImportSweep
{
    QString name;
    bool readOnly = false;
    std::vector<tagRAWPOINT_DATA> points;
};

struct TextImportOutcome
{
    bool result = false;
    // The texts of the messages shown.
    QStringList messages;
    // The names of the messages the legend heard, in order.
    QStringList heard;
    // The names the files were allocated under, and the sweeps of the legend's first file.
    QStringList files;
    bool fileReadOnly = false;
    QList<TextImportSweep> sweeps;
    // How many "measured" marks the legend heard.
    int measuredMarks = 0;
};

// The messages an importer sends to the legend.
inline const QStringList& ImporterMessages()
{
    static const QStringList names = {message::kZemiAllocateFile, message::kZemiAllocateSweep, message::kGraphSetSelectedFile,
                                      message::kGraphSetReadOnly, message::kZemiNewCurveData, message::kZemiFullCurveData,
                                      message::kZemiMeasMeasured, message::kGraphRepaint, message::kZemiCloseFile};
    return names;
}

// The message names of the hand-over in the order the legend hears them, with repeated point
// messages shown once.
inline QStringList CollapsedPointMessages(const QStringList& heard)
{
    QStringList collapsed;
    for (const QString& name : heard) {
        if (name == QLatin1String(message::kZemiNewCurveData) && !collapsed.isEmpty() && collapsed.back() == name)
            continue;
        collapsed.append(name);
    }
    return collapsed;
}

class TextImportTest : public ImportBusTest
{
protected:
    void SetUp() override
    {
        ImportBusTest::SetUp();
        makeManager(BuiltIn::With);
    }

    // Writes the file and imports it with the importer as that format; the legend is emptied first.
    TextImportOutcome importWith(IBaseImport& importer, const QString& name, const QByteArray& bytes, int format = 0)
    {
        legend.closeAllFiles();
        const qsizetype asked = prompt->asked().size();
        const qsizetype heard = legend.journal.size();
        const QString file = writeFile(name, bytes);

        TextImportOutcome outcome;
        outcome.result = importer.Import(file, format);
        for (const auto& question : prompt->asked().mid(asked))
            outcome.messages.append(question.text);
        for (const auto& item : legend.journal.mid(heard)) {
            // What the legend sends itself on the way (the colour of a new sweep) is no part of it.
            if (!ImporterMessages().contains(item.name))
                continue;
            outcome.heard.append(item.name);
            outcome.measuredMarks += item.name == QLatin1String(message::kZemiMeasMeasured);
            if (item.name == QLatin1String(message::kZemiAllocateFile))
                outcome.files.append(item.key);
        }
        const auto files = legend.files();
        if (!files.isEmpty()) {
            outcome.fileReadOnly = files.front().readOnly;
            for (const QString& sweepId : legend.sweepIds(files.front().key))
                outcome.sweeps.append(TextImportSweep{legend.sweepName(sweepId), legend.isReadOnly(sweepId), legend.pointsOf(sweepId)});
        }
        return outcome;
    }

    int identify(IBaseImport& importer, const QString& name, const QByteArray& bytes)
    {
        writeFile(name, bytes);
        // The manager asks with the whole path in lower case.
        return importer.Identify(path(name).toLower());
    }
};

// One expected point: frequency, the three magnitude channels and the three phases.
struct ExpectedTextPoint
{
    double frequency;
    std::array<double, 6> values;
};

inline void ExpectTextPoints(const std::vector<tagRAWPOINT_DATA>& points, const std::vector<ExpectedTextPoint>& expected)
{
    ASSERT_EQ(points.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(points[i].frequency, expected[i].frequency, 1e-6 * std::abs(expected[i].frequency));
        ASSERT_EQ(points[i].values.size(), 6u);
        for (std::size_t v = 0; v < 6; ++v)
            EXPECT_NEAR(points[i].values[v], expected[i].values[v], 1e-6) << "value " << v;
    }
}
