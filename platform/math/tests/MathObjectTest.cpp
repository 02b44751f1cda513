/*
 * Checks the formula object as its users meet it: the factory is resolved by name from the shared
 * library, and everything else goes through the IMathObject interface. Each test starts with a new
 * object whose variables point into the fixture's pointValues, so changing the array changes what
 * the next evaluation reads. A typical test sets constants or text variables, gives a formula, and
 * reads its value through evaluated, which makes the reset, mode and evaluate calls in order and
 * turns a failure into NaN. Tests that need the single steps make those calls themselves.
 */
#include "platform/Library.h"
#include "platform/math/MathObject.h"

#include <QtCore/QLibrary>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace {

using zemi_math::IMathObject;

// The interface's destructor is protected, so a plain delete does not compile; Delete lets the
// library free what it allocated.
struct MathObjectDeleter
{
    void operator()(IMathObject* object) const { object->Delete(); }
};
using MathObjectPtr = std::unique_ptr<IMathObject, MathObjectDeleter>;

// The library loaded by absolute path as the custom models load it, and one object with the
// seven point variables bound to the sample slots of the model (freq 1000, ch0 1, ch1 2, ...).
class FormulaObject : public ::testing::Test
{
protected:
    void SetUp() override
    {
        library = platform::loadProgramLibrary(QStringLiteral("libZemiMath.so"));
        ASSERT_TRUE(library) << "libZemiMath.so beside the test program";
        // The lookup works by plain name because the factory is exported as extern "C". The cast
        // must match its real signature, as nothing checks it.
        factory = reinterpret_cast<zemi_math::CreateMathObjectFunction>(library->resolve("CreateMathObject"));
        ASSERT_NE(factory, nullptr);
        object = make();
    }

    MathObjectPtr make()
    {
        MathObjectPtr made(factory());
        const char* names[] = {"freq", "ch0", "ch1", "ch2", "ph0", "ph1", "ph2"};
        // The names and pointValues go by the same index: 0 is freq, 2 is ch1, 6 is ph2.
        for (int i = 0; i < 7; ++i)
            made->BindVariable(QString::fromLatin1(names[i]), &pointValues[i]);
        return made;
    }

    // The value of the formula, or NaN when the object refuses it or gives no valid number.
    double evaluated(IMathObject& target)
    {
        // The reset clears the last result and error, so a value from an earlier formula cannot be
        // mistaken for this one's.
        target.ResetEvaluation();
        target.SetEvaluationMode(0);
        if (!target.Evaluate() || target.GetErrorFlag())
            return std::nan("");
        return target.GetResult();
    }

    double pointValues[7] = {1000, 1, 2, 3, 4, 5, 6};
    std::unique_ptr<QLibrary> library;
    zemi_math::CreateMathObjectFunction factory = nullptr;
    // Stays the last member: it is destroyed first, while the values it points to and the library
    // whose code it runs still exist.
    MathObjectPtr object;
};

TEST_F(FormulaObject, ParsesAndEvaluatesOverTheBoundSlots)
{
    struct Case
    {
        const char* formula;
        bool parses;
        double value;
    };
    // With the sample values freq/1000 + ph2 is 1 + 6 = 7. Division by zero counts as a number
    // here: infinity, without an error.
    const Case cases[] = {
        {"ch1/ch0", true, 2.0},
        {"20*log10(ch2)", true, 20.0 * std::log10(3.0)},
        {"freq/1000 + ph2", true, 7.0},
        {"min(ch1, ch0)", true, 1.0},
        {"ch1 > ch0 ? 10 : 20", true, 10.0},
        {"1/0", true, INFINITY},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.formula);
        EXPECT_EQ(object->SetFormula(QString::fromLatin1(c.formula)), c.parses);
        // The comparison is exact, and NaN equals nothing, so a refused formula fails here too.
        EXPECT_EQ(evaluated(*object), c.value);
    }
}

TEST_F(FormulaObject, ReadsTheSlotsAtEveryEvaluation)
{
    ASSERT_TRUE(object->SetFormula(QStringLiteral("ch1/ch0")));
    EXPECT_EQ(evaluated(*object), 2.0);
    // Index 2 is ch1. The object copies the doubles anew before each evaluation, so 8/1 shows up
    // without another SetFormula.
    pointValues[2] = 8.0;
    EXPECT_EQ(evaluated(*object), 8.0);
}

TEST_F(FormulaObject, KeepsTheLibrarysMessageForAFormulaThatDoesNotParse)
{
    // The formula has four characters, so the end where an operand is awaited is position 4.
    // SetFormula finds this because it evaluates once.
    EXPECT_FALSE(object->SetFormula(QStringLiteral("ch1/")));
    EXPECT_EQ(object->GetErrorText(), QStringLiteral("Unexpected end of expression found at position 4."));
    EXPECT_TRUE(std::isnan(evaluated(*object)));

    EXPECT_FALSE(object->SetFormula(QStringLiteral("ch1/nothing")));
    EXPECT_FALSE(object->GetErrorText().isEmpty());
    // A refused formula leaves nothing behind: the next SetFormula clears the message and starts
    // over.
    EXPECT_TRUE(object->SetFormula(QStringLiteral("ch1")));
    EXPECT_EQ(evaluated(*object), 2.0);
}

TEST_F(FormulaObject, ConstantsTakeValuesAndGoAllAtOnce)
{
    object->SetConstant(QStringLiteral("k"), 0.5);
    ASSERT_TRUE(object->SetFormula(QStringLiteral("ch1/ch0*k")));
    EXPECT_EQ(evaluated(*object), 1.0);

    // Setting a constant again removes and redefines it and hands the kept formula back to the
    // parser: 2/1*2 = 4.
    object->SetConstant(QStringLiteral("k"), 2.0);
    EXPECT_EQ(evaluated(*object), 4.0) << "a constant set again takes the new value";

    object->RemoveAllConstants();
    EXPECT_TRUE(std::isnan(evaluated(*object))) << "the formula names a constant that is gone";

    // The object kept the formula's text while k was gone, so defining k is enough: 2/1*3 = 6.
    object->SetConstant(QStringLiteral("k"), 3.0);
    EXPECT_EQ(evaluated(*object), 6.0) << "the same formula works again once the constant is back";
}

TEST_F(FormulaObject, TextVariablesChooseBranchesAndChangeWithoutNewFormula)
{
    object->SetConstant(QStringLiteral("k"), 0.5);
    // Defined before the formula, since SetFormula evaluates at once and an unknown name would
    // make it fail. The first value is 2/1*0.5 + 10 = 11.
    object->SetTextVariable(QStringLiteral("Phase"), QStringLiteral("A"));
    ASSERT_TRUE(object->SetFormula(QStringLiteral("ch1/ch0*k + (Phase==\"A\" ? 10 : 0)")));
    EXPECT_EQ(evaluated(*object), 11.0);
    object->SetTextVariable(QStringLiteral("Phase"), QStringLiteral("B"));
    EXPECT_EQ(evaluated(*object), 1.0);
}

TEST_F(FormulaObject, TextVariablesFollowEveryChangeOfOrderAndValue)
{
    // Each row: the (name, value) pairs set before one evaluation, and the value expected. The
    // names and values are fresh texts or texts shared with the row before, as callers pass them.
    const QString phase = QStringLiteral("Phase");
    const QString tap = QStringLiteral("Tap");
    const QString a = QStringLiteral("A");
    struct Row
    {
        QList<std::pair<QString, QString>> pairs;
        double value;
    };
    // Phase "A" adds 10 and Tap "1" adds 1. The second row repeats the first and the third changes
    // one value. The fourth swaps the order, so the variable remembered for each place is the
    // wrong one. The fifth passes equal names in new strings, which must be found by content. The
    // sixth sets Phase only, so Tap keeps "1" and the sum is 11. The last puts a new name in front
    // and matches neither text.
    const Row rows[] = {
        {{{phase, a}, {tap, QStringLiteral("1")}}, 11.0},
        {{{phase, a}, {tap, QStringLiteral("1")}}, 11.0},
        {{{phase, QStringLiteral("B")}, {tap, QStringLiteral("1")}}, 1.0},
        {{{tap, QStringLiteral("2")}, {phase, a}}, 10.0},
        {{{QStringLiteral("Phase"), QStringLiteral("B")}, {QStringLiteral("Tap"), QStringLiteral("1")}}, 1.0},
        {{{phase, a}}, 11.0},
        {{{QStringLiteral("Other"), a}, {phase, QStringLiteral("C")}, {tap, QStringLiteral("9")}}, 0.0},
    };
    // False, because Phase and Tap are unknown so far. The formula is kept, and the first row
    // defines both.
    ASSERT_FALSE(object->SetFormula(QStringLiteral("(Phase==\"A\" ? 10 : 0) + (Tap==\"1\" ? 1 : 0)")));
    for (size_t i = 0; i < std::size(rows); ++i) {
        SCOPED_TRACE(i);
        // The reset comes before the texts: it also takes the object back to the first place in
        // its remembered order of variables.
        object->ResetEvaluation();
        object->SetEvaluationMode(0);
        for (const auto& [name, value] : rows[i].pairs)
            object->SetTextVariable(name, value);
        ASSERT_TRUE(object->Evaluate());
        EXPECT_EQ(object->GetResult(), rows[i].value);
    }
}

TEST_F(FormulaObject, ATextVariableDefinedAfterTheFormulaMakesItWork)
{
    EXPECT_FALSE(object->SetFormula(QStringLiteral("Tap==\"3\" ? ch1 : ch0")));
    // A new text variable makes the object hand its kept formula to the parser again, so the
    // refused formula now gives ch1, which is 2.
    object->SetTextVariable(QStringLiteral("Tap"), QStringLiteral("3"));
    EXPECT_EQ(evaluated(*object), 2.0);
}

TEST_F(FormulaObject, NamesThatAreNotIdentifiersAreNotTextVariables)
{
    // Sweep property names with blanks or signs are skipped, and do not disturb the formula.
    ASSERT_TRUE(object->SetFormula(QStringLiteral("ch1")));
    // In turn a blank, a leading digit, a minus sign, no characters at all and a quote; each fails
    // the identifier check before the parser sees it.
    for (const char* name : {"Test Object", "1st", "a-b", "", "x\"y"})
        object->SetTextVariable(QString::fromLatin1(name), QStringLiteral("A"));
    EXPECT_EQ(evaluated(*object), 2.0);
    // A property named like a point variable or a constant leaves that name alone.
    object->SetConstant(QStringLiteral("k"), 4.0);
    // These two are valid identifiers, so here the parser's refusal of a name already in use
    // protects them: 2*4 = 8.
    object->SetTextVariable(QStringLiteral("ch1"), QStringLiteral("text"));
    object->SetTextVariable(QStringLiteral("k"), QStringLiteral("text"));
    ASSERT_TRUE(object->SetFormula(QStringLiteral("ch1*k")));
    EXPECT_EQ(evaluated(*object), 8.0);
}

TEST_F(FormulaObject, ResultsThatAreNotRealNumbersFail)
{
    for (const char* formula : {"\"abc\"", "sqrt(-1)", "ch1 > ch0", "0/0", "\"a\"+1"}) {
        SCOPED_TRACE(formula);
        object->SetFormula(QString::fromLatin1(formula));
        object->ResetEvaluation();
        const bool evaluatedOk = object->Evaluate();
        // Two outcomes pass: a failed evaluation, as for the truth value of ch1 > ch0, or a
        // success that yields NaN, as floating-point 0/0 does.
        if (evaluatedOk && !object->GetErrorFlag())
            EXPECT_TRUE(std::isnan(object->GetResult())) << "a value taken as valid: " << object->GetResult();
    }
}

TEST_F(FormulaObject, HugeAndDeeplyNestedFormulasGiveErrorsNotCrashes)
{
    QString wide = QStringLiteral("ch1");
    // Each pass adds four characters to the first three, so the loop ends at 100003 characters,
    // which is 25001 terms.
    while (wide.size() < 100000)
        wide += QStringLiteral("+ch1");
    // Neither this formula nor the nested one has a required result; the calls only have to
    // return.
    object->SetFormula(wide);
    object->ResetEvaluation();
    object->Evaluate();

    const QString deep = QString(1000, QLatin1Char('(')) + QStringLiteral("ch1") + QString(1000, QLatin1Char(')'));
    object->SetFormula(deep);
    object->ResetEvaluation();
    object->Evaluate();

    const QString unbalanced = QString(1000, QLatin1Char('(')) + QStringLiteral("ch1");
    EXPECT_FALSE(object->SetFormula(unbalanced));
    EXPECT_FALSE(object->GetErrorText().isEmpty());
}

TEST_F(FormulaObject, AConstantNamedKIsAccepted)
{
    // The unit package's postfix operators would take "k", "m" and the like.
    for (const char* name : {"k", "m", "M", "n", "u", "G"}) {
        SCOPED_TRACE(name);
        object->SetConstant(QString::fromLatin1(name), 2.0);
        // SetConstant reports nothing, so a name that was refused or read as an operator shows
        // only here. The constants pile up in one object, and m and M are different names.
        ASSERT_TRUE(object->SetFormula(QStringLiteral("ch1*") + QString::fromLatin1(name)));
        EXPECT_EQ(evaluated(*object), 4.0);
    }
}

TEST_F(FormulaObject, ListsItsFunctionsWithSyntaxAndDescription)
{
    const QList<zemi_math::MathFunctionInfo> functions = object->GetFunctionList();
    // A missing function gives an empty entry, so the checks below fail on it instead of reading
    // past the list.
    auto find = [&](const QString& name) {
        for (const zemi_math::MathFunctionInfo& info : functions)
            if (info.name == name)
                return info;
        return zemi_math::MathFunctionInfo{};
    };
    const zemi_math::MathFunctionInfo sine = find(QStringLiteral("sin"));
    EXPECT_EQ(sine.syntax, QStringLiteral("sin(x)"));
    EXPECT_FALSE(sine.description.isEmpty());
    EXPECT_EQ(find(QStringLiteral("min")).syntax, QStringLiteral("min(x, y, ...)"));
    for (const zemi_math::MathFunctionInfo& info : functions) {
        SCOPED_TRACE(info.name.toStdString());
        // Holds for functions without an entry in the syntax table as well, since they are listed
        // as their name followed by "(...)".
        EXPECT_TRUE(info.syntax.startsWith(info.name + QLatin1Char('(')));
    }
}

TEST_F(FormulaObject, ObjectsAreIndependent)
{
    // Both objects read the same pointValues but own their parser and constants: 2*2 = 4 against
    // 2*3 = 6.
    MathObjectPtr other = make();
    object->SetConstant(QStringLiteral("k"), 2.0);
    other->SetConstant(QStringLiteral("k"), 3.0);
    ASSERT_TRUE(object->SetFormula(QStringLiteral("ch1*k")));
    ASSERT_TRUE(other->SetFormula(QStringLiteral("ch1*k")));
    EXPECT_EQ(evaluated(*object), 4.0);
    EXPECT_EQ(evaluated(*other), 6.0);
}

} // namespace
