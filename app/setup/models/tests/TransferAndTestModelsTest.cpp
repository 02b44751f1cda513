// The transfer model (a ratio applied to the magnitude, kept in the configuration) and the test
// model (G and n), each with its option page shown by the model options dialog.
#include "app/setup/graphdlg/ModelOptionsDlg.h"
#include "app/setup/models/TestModel.h"
#include "app/setup/models/TransferModel.h"
#include "config/ZemiConfig.h"
#include "testing/ScopedConfig.h"

#include <QtCore/QCoreApplication>
#include <QtTest/QTest>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>

namespace {

// A model is disposed of through its own Delete(), not by the delete expression that unique_ptr
// would use by default. Taking the base interface lets one deleter serve both model classes.
struct OptionModelDeleter
{
    void operator()(IBaseModel* model) const { model->Delete(); }
};
template <class Model>
using OptionModelPtr = std::unique_ptr<Model, OptionModelDeleter>;

// The value the models window would ask for: the further doubles are -12 and -23.
struct PointValue
{
    double value = 0;
    bool valid = true;
};
// ch2 goes in as the sixth argument and ph2 as the ninth. The valid flag starts as true and is
// passed by address, so a test that finds it false knows that the model cleared it.
PointValue modelValueAt(IBaseModel& model, std::uint16_t type, double ch2, double ph2)
{
    PointValue result;
    result.value = model.CalculateValue(0, type, 1000, 1, 2, ch2, 4, 5, ph2, -12.0, -23.0, nullptr, nullptr, &result.valid);
    return result;
}

// The page's controls of one class, top to bottom and then left to right.
template <class Control>
QList<Control*> pageControls(const QWidget& dialog)
{
    // The controls share one object name, so their position has to tell them apart, and the tests
    // index the sorted result. Controls nested inside other widgets are left out.
    QList<Control*> controls = dialog.findChildren<Control*>(QStringLiteral("ctl23000"), Qt::FindDirectChildrenOnly);
    std::sort(controls.begin(), controls.end(), [](const Control* a, const Control* b) {
        return std::pair(a->y(), a->x()) < std::pair(b->y(), b->x());
    });
    return controls;
}

// Replaces the edit's text key by key, as the user types it.
void typeInto(QLineEdit* edit, const QString& text)
{
    // Clearing and typing go through key events, so the page meets the intermediate texts as well:
    // "0.5" arrives as an empty text, "0", "0." and "0.5".
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
    QTest::keyClicks(edit, text);
    QCoreApplication::processEvents();
}

// A model's page inside the model options dialog, in a configuration of its own.
class ModelPageHost : public ::testing::Test
{
protected:
    // Before the models of the derived fixtures go: the dialog takes their pages down.
    void TearDown() override
    {
        // Members of a derived fixture are destroyed before those of this class, so without this
        // step the model would go while the dialog still stood. The pointer is null if showPage
        // was not reached.
        if (dialog != nullptr)
            dialog->DestroyWindow();
        dialog.reset();
    }

    // The dialog gets a raw pointer, so the caller's model has to live until TearDown. A failed
    // assertion returns from this helper alone; the caller goes on.
    void showPage(IBaseModel* model)
    {
        dialog = std::make_unique<CModelOptionsDlg>();
        dialog->SetModel(model);
        ASSERT_TRUE(dialog->Create());
        dialog->show();
    }

    // Built before the model of a derived fixture and destroyed after it, so the model spends its
    // whole life inside this configuration.
    testing_kit::ScopedConfig config;
    std::unique_ptr<CModelOptionsDlg> dialog;
};

class TransferModelPage : public ModelPageHost
{
protected:
    void SetUp() override
    {
        showPage(model.get());
        // Sorting gives the edits in the order of their rows, with the ratio in the middle. The
        // size check guards the three indexes, and the pointers are good until TearDown resets the
        // dialog.
        const QList<QLineEdit*> edits = pageControls<QLineEdit>(*dialog);
        ASSERT_EQ(edits.size(), 3);
        upper = edits[0];
        ratio = edits[1];
        lower = edits[2];
    }

    OptionModelPtr<CTransferModel> model{new CTransferModel()};
    QLineEdit* upper = nullptr;
    QLineEdit* ratio = nullptr;
    QLineEdit* lower = nullptr;
};

// Neither LoadOptions nor an options page runs here, so the model is seen as its constructor
// leaves it.
TEST(TransferModel, IdentityCurvesAndValues)
{
    OptionModelPtr<CTransferModel> model(new CTransferModel());
    EXPECT_EQ(model->GetModelName(), QStringLiteral("Transfer"));
    EXPECT_EQ(model->GetModelDesc(), QStringLiteral("Transfer"));
    EXPECT_EQ(model->GetUniqueIdent(), QStringLiteral("C0A96E79-C87A-40ea-A7B9-0CE8773ADFF0"));
    EXPECT_TRUE(model->HasOptions());
    EXPECT_FALSE(model->IsUserDefined());
    ASSERT_EQ(model->GetModelCount(), 2);
    EXPECT_EQ(model->GetCalcModels()->at(0)->name, QStringLiteral("Transfer"));
    EXPECT_EQ(model->GetType(0, 0), 10);
    EXPECT_EQ(model->GetTypeUnit(0, 0), QStringLiteral("Transfer"));
    EXPECT_EQ(model->GetTypeDesc(0, 0), QStringLiteral("Magnitude (dB)"));
    EXPECT_EQ(model->GetCalcModels()->at(1)->name, QStringLiteral("Phase"));
    EXPECT_EQ(model->GetType(1, 0), 31);
    EXPECT_EQ(model->GetTypeUnit(1, 0), QString::fromUtf8("Degree (°)"));
    EXPECT_EQ(model->GetTypeDesc(1, 0), QStringLiteral("Phase"));
    for (int calculation = 0; calculation < 2; ++calculation) {
        EXPECT_EQ(model->GetTypeCurves(calculation), 1);
        EXPECT_TRUE(model->GetVisible(calculation));
    }
    // Before any options are read the ratio is 0: every magnitude is 0.
    EXPECT_EQ(modelValueAt(*model, 10, 0.5, 0).value, 0.0);
}

TEST_F(TransferModelPage, PageDrawsTheFractionInThreeRows)
{
    const QList<QLabel*> labels = pageControls<QLabel>(*dialog);
    ASSERT_EQ(labels.size(), 3);
    // The underscores draw the fraction bar, and the equals sign leads to the ratio edit on the
    // same row.
    EXPECT_EQ(labels[1]->text(), QStringLiteral("____________________     ="));
    EXPECT_EQ(labels[1]->width(), 150);
    EXPECT_EQ(labels[1]->y(), ratio->y());
    EXPECT_LT(labels[1]->x(), ratio->x());
    for (QLineEdit* edit : {upper, ratio, lower}) {
        EXPECT_EQ(edit->width(), 100);
        EXPECT_EQ(edit->height(), 25);
    }
    EXPECT_EQ(upper->x(), lower->x());
    // Rows are 30 apart and an edit is 25 high, which leaves a gap of 5.
    EXPECT_EQ(ratio->y() - upper->y(), 30);
    EXPECT_EQ(lower->y() - ratio->y(), 30);
    // Without stored numbers every one is 1.
    for (QLineEdit* edit : {upper, ratio, lower})
        EXPECT_EQ(edit->text(), QStringLiteral("1.000000"));
}

TEST_F(TransferModelPage, FractionAndTypedRatioFollowTheirRules)
{
    typeInto(upper, QStringLiteral("10"));
    typeInto(lower, QStringLiteral("0.5"));
    // 10 / 0.5 = 20. On the way the lower edit briefly holds "0", which must not disturb the
    // result.
    EXPECT_EQ(ratio->text(), QStringLiteral("20.000000"));
    EXPECT_EQ(model->GetRatio(), 20.0);

    // A typed ratio replaces the fraction.
    typeInto(ratio, QStringLiteral("3"));
    // The page empties both edits itself, and that change must not count as a new fraction: the
    // ratio still has to be 3 afterwards.
    EXPECT_EQ(upper->text(), QString());
    EXPECT_EQ(lower->text(), QString());
    EXPECT_EQ(model->GetRatio(), 3.0);
    EXPECT_EQ(model->GetNumerator(), 0.0);
    EXPECT_EQ(model->GetDenominator(), 0.0);

    // The lower number alone is stored; the ratio stays.
    typeInto(lower, QStringLiteral("4"));
    EXPECT_EQ(model->GetDenominator(), 4.0);
    // The numerator is 0 since the ratio was typed, and 0 / 4 would turn the ratio into 0. An
    // empty upper edit must therefore not start the division.
    EXPECT_EQ(model->GetRatio(), 3.0);
    EXPECT_EQ(ratio->text(), QStringLiteral("3"));

    // A lower number of 0 makes no ratio, nor does text that is no number.
    typeInto(upper, QStringLiteral("8"));
    // With both numbers present the division works again: 8 / 4 = 2. This 2 then has to survive
    // the "0" and the "abc" typed below.
    EXPECT_EQ(model->GetRatio(), 2.0);
    typeInto(lower, QStringLiteral("0"));
    EXPECT_EQ(model->GetDenominator(), 0.0);
    EXPECT_EQ(model->GetRatio(), 2.0);
    typeInto(lower, QStringLiteral("abc"));
    EXPECT_EQ(model->GetRatio(), 2.0);
    // A division by the rejected lower number would show up here as infinity or NaN.
    EXPECT_TRUE(std::isfinite(modelValueAt(*model, 10, 1.0, 0).value));
}

TEST_F(TransferModelPage, RatioAppliesToEveryCurveButThePhase)
{
    typeInto(ratio, QStringLiteral("3"));
    // Type 5 is not one of the model's own curves, yet the ratio applies to it: 0.5 * 3 = 1.5. For
    // type 31 ph2 is turned from radians into degrees without the ratio, so pi gives 180 and not
    // 540.
    const struct
    {
        std::uint16_t type;
        double ch2;
        double ph2;
        double expected;
    } cases[] = {
        {10, 0.5, 0, 1.5},
        {5, 0.5, 0, 1.5},
        {31, 0.5, std::numbers::pi, 180.0},
        {31, 0.5, -std::numbers::pi / 2, -90.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        const PointValue value = modelValueAt(*model, c.type, c.ch2, c.ph2);
        EXPECT_DOUBLE_EQ(value.value, c.expected);
        EXPECT_TRUE(value.valid);
    }
    // The ratio is finite, so it is the infinite magnitude that has to clear the flag.
    EXPECT_FALSE(modelValueAt(*model, 10, std::numeric_limits<double>::infinity(), 0).valid);
}

TEST_F(TransferModelPage, NumbersAreStoredSoThatTheyReadBackExactly)
{
    typeInto(upper, QStringLiteral("10"));
    typeInto(lower, QStringLiteral("0.5"));
    ASSERT_TRUE(model->SaveOptions());
    const QString section = QStringLiteral("TransferModel");
    // The stored text has a colon where the edit shows a decimal point.
    EXPECT_EQ(GetConfigString(section, QStringLiteral("Ratio1"), QString()), QStringLiteral("10:000000"));
    EXPECT_EQ(GetConfigString(section, QStringLiteral("Ratio2"), QString()), QStringLiteral("20:000000"));
    EXPECT_EQ(GetConfigString(section, QStringLiteral("Ratio3"), QString()), QStringLiteral("0:500000"));

    // A third is kept whole, not cut to six decimals.
    typeInto(upper, QStringLiteral("1"));
    typeInto(lower, QStringLiteral("3"));
    ASSERT_TRUE(model->SaveOptions());
    // Six decimals would give 0:333333, which reads back as another double than 1.0 / 3.0. The
    // longer text is what lets the exact comparison below hold.
    EXPECT_EQ(GetConfigString(section, QStringLiteral("Ratio2"), QString()), QStringLiteral("0:3333333333333333"));
    OptionModelPtr<CTransferModel> reader(new CTransferModel());
    ASSERT_TRUE(reader->LoadOptions());
    EXPECT_EQ(reader->GetNumerator(), 1.0);
    EXPECT_EQ(reader->GetRatio(), 1.0 / 3.0);
    EXPECT_EQ(reader->GetDenominator(), 3.0);

    // Small numbers too.
    typeInto(ratio, QStringLiteral("1e-07"));
    ASSERT_TRUE(model->SaveOptions());
    ASSERT_TRUE(reader->LoadOptions());
    // With six decimals 1e-07 would be stored as zero and come back as 0.
    EXPECT_EQ(reader->GetRatio(), 1e-07);
}

TEST(TransferModel, LoadWithoutEntriesGivesOnesAndACloneKeepsTheNumbers)
{
    testing_kit::ScopedConfig config;
    OptionModelPtr<CTransferModel> model(new CTransferModel());
    // The ones come from LoadOptions, not from the constructor: a new model has a ratio of 0 until
    // it reads its options.
    ASSERT_TRUE(model->LoadOptions());
    EXPECT_EQ(model->GetNumerator(), 1.0);
    EXPECT_EQ(model->GetRatio(), 1.0);
    EXPECT_EQ(model->GetDenominator(), 1.0);

    SetConfigStringNumSep(QStringLiteral("."), QStringLiteral("TransferModel"), QStringLiteral("Ratio1"), QStringLiteral("10"));
    SetConfigStringNumSep(QStringLiteral("."), QStringLiteral("TransferModel"), QStringLiteral("Ratio2"), QStringLiteral("20"));
    SetConfigStringNumSep(QStringLiteral("."), QStringLiteral("TransferModel"), QStringLiteral("Ratio3"), QStringLiteral("0.5"));
    ASSERT_TRUE(model->LoadOptions());
    OptionModelPtr<CTransferModel> clone(static_cast<CTransferModel*>(model->Clone()));
    EXPECT_EQ(clone->GetModelId(), model->GetModelId());
    EXPECT_EQ(clone->GetNumerator(), 10.0);
    EXPECT_EQ(clone->GetRatio(), 20.0);
    EXPECT_EQ(clone->GetDenominator(), 0.5);
}

TEST(TestModel, IdentityCurvesAndValues)
{
    OptionModelPtr<CTestModel> model(new CTestModel());
    EXPECT_EQ(model->GetModelName(), QStringLiteral("Test Model"));
    EXPECT_EQ(model->GetModelDesc(), QStringLiteral("Test Model"));
    EXPECT_EQ(model->GetUniqueIdent(), QString());
    EXPECT_TRUE(model->HasOptions());
    EXPECT_FALSE(model->IsUserDefined());
    ASSERT_EQ(model->GetModelCount(), 1);
    const tagCALCULATION_MODEL& calculation = *model->GetCalcModels()->first();
    EXPECT_EQ(calculation.name, QStringLiteral("Imp"));
    // One calculation carries both curves here, while the transfer model uses a calculation for
    // each. The lists run in parallel: type 0 goes with "Impedance" and "Magnitude".
    EXPECT_EQ(calculation.types, (QList<std::uint16_t>{0, 1}));
    EXPECT_EQ(calculation.units, (QStringList{"Impedance", "Degrees"}));
    EXPECT_EQ(calculation.descriptions, (QStringList{"Magnitude", "Phase"}));
    EXPECT_EQ(calculation.reserved, 0);
    EXPECT_EQ(calculation.curves, 2);
    EXPECT_FALSE(calculation.changed);
    EXPECT_FALSE(model->GetVisible(0));

    // 0.6000000089406967 is 6 times the single-precision number nearest to 0.1, which matches the
    // product of the default n and G shown on the page. Types 2 and 9 give back ch2 unchanged.
    const struct
    {
        std::uint16_t type;
        double ch2;
        double ph2;
        double expected;
    } cases[] = {
        {0, 0.5, 0, 0.6000000089406967},
        // atan(-23 / 13) in degrees by 180/π.
        {1, 0.5, 0, -60.52411099675425},
        {2, 0.5, 0, 0.5},
        {9, 0.25, 0, 0.25},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        const PointValue value = modelValueAt(*model, c.type, c.ch2, c.ph2);
        EXPECT_DOUBLE_EQ(value.value, c.expected);
        EXPECT_TRUE(value.valid);
    }
    // A ch2 of 0 makes the point invalid for type 0, where 0.5 was accepted.
    EXPECT_FALSE(modelValueAt(*model, 0, 0.0, 0).valid);
}

class TestModelPage : public ModelPageHost
{
protected:
    OptionModelPtr<CTestModel> model{new CTestModel()};
};

TEST_F(TestModelPage, EditsSetGAndNWhichClonesKeep)
{
    showPage(model.get());
    const QList<QLineEdit*> edits = pageControls<QLineEdit>(*dialog);
    ASSERT_EQ(edits.size(), 2);
    EXPECT_EQ(edits[0]->text(), QStringLiteral("0.100000"));
    EXPECT_EQ(edits[1]->text(), QStringLiteral("6"));
    const QList<QLabel*> labels = pageControls<QLabel>(*dialog);
    ASSERT_EQ(labels.size(), 2);
    EXPECT_EQ(labels[0]->text(), QStringLiteral("G ="));
    EXPECT_EQ(labels[1]->text(), QStringLiteral("n ="));
    for (QLabel* label : labels)
        EXPECT_EQ(label->width(), 50);
    EXPECT_EQ(labels[0]->y(), edits[0]->y());
    EXPECT_LT(edits[0]->y(), edits[1]->y());

    // Leading digits count and the rest is dropped, so "12abc" gives 12; text without a number
    // gives 0. A comma serves as the decimal sign and a leading blank is skipped. 0.5 and 1.25 are
    // exact in binary, so the comparisons can be exact as well.
    const struct
    {
        QString g;
        QString n;
        double expectedG;
        int expectedN;
    } cases[] = {
        {"0.5", "12abc", 0.5, 12},
        {"abc", "x", 0.0, 0},
        {"1,25", " 7", 1.25, 7},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.g.toStdString());
        typeInto(edits[0], c.g);
        typeInto(edits[1], c.n);
        EXPECT_EQ(model->GetG(), c.expectedG);
        EXPECT_EQ(model->GetN(), c.expectedN);
        OptionModelPtr<CTestModel> clone(static_cast<CTestModel*>(model->Clone()));
        EXPECT_EQ(clone->GetModelId(), model->GetModelId());
        EXPECT_EQ(clone->GetG(), c.expectedG);
        EXPECT_EQ(clone->GetN(), c.expectedN);
    }
    typeInto(edits[0], QStringLiteral("0.5"));
    typeInto(edits[1], QStringLiteral("12"));
    // 0.5 * 12 = 6, from the numbers just typed and without saving any options.
    EXPECT_DOUBLE_EQ(modelValueAt(*model, 0, 0.5, 0).value, 6.0);
}

} // namespace
