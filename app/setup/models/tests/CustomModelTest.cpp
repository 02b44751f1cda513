/*
 * Checks CCustomModel from the reading of a model file to the computed value. Most tests write XML
 * text into a temporary folder, let ReadModelFile fill the committed set, and ask CalculateValue
 * for points whose results can be worked out by hand. Edits take a second path: LoadOptions copies
 * the committed set into the edit set, SetFormula changes the maps it is given, and SaveOptions
 * makes the edit set the one that computes. The formula library is shared by the whole process and
 * stays loaded as long as a custom model lives, so a model left over from one test would disturb
 * the tests that look at loading.
 */
#include "app/setup/models/CustomModel.h"
#include "app/setup/models/FormulaLibrary.h"
#include "platform/Library.h"
#include "testing/ScriptedPrompt.h"
#include "testing/TestFiles.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtWidgets/QWidget>

#include <gtest/gtest.h>

#include <cmath>
#include <dlfcn.h>
#include <latch>
#include <memory>
#include <thread>
#include <vector>

namespace {

// Models are ended only through Delete.
struct CustomModelDeleter
{
    // unique_ptr calls this only for a non-null pointer, so an empty CustomModelPtr is fine.
    void operator()(IBaseModel* model) const { model->Delete(); }
};
using CustomModelPtr = std::unique_ptr<CCustomModel, CustomModelDeleter>;

// The defaults give short exact results: ch1/ch0 is 2/1 = 2 and ph2*2 is 0.5*2 = 1. Such values
// have exact binary forms, which is why the tests can compare doubles with EXPECT_EQ.
struct CustomPoint
{
    double ch0 = 1;
    double ch1 = 2;
    double ch2 = 3;
    double ph0 = 4;
    double ph1 = 5;
    double ph2 = 0.5;
    double frequency = 1000;
};

// The value and its flag are kept apart because a value can come back together with a false flag,
// such as infinity after a division by zero.
struct CustomValue
{
    double value = 0;
    bool valid = false;
};

// The value as the models window asks for it: the flag starts true, the further doubles are -12
// and -23.
CustomValue customValueAt(IBaseModel& model, std::uint16_t type, const CustomPoint& point = {},
                          const QStringList& names = {}, const QStringList& values = {})
{
    // The flag is preset to true, so a false one afterwards can only come from the model, which
    // has to clear it itself when there is no point.
    CustomValue result;
    result.valid = true;
    // The frequency goes before the channels here, although it is the last member of CustomPoint;
    // a point written as {0, 2, 3, 4, 5, 0.5} therefore sets ch0 to ph2 and leaves the frequency
    // at 1000.
    result.value = model.CalculateValue(0, type, point.frequency, point.ch0, point.ch1, point.ch2, point.ph0, point.ph1,
                                        point.ph2, -12.0, -23.0, &names, &values, &result.valid);
    return result;
}

// RTLD_NOLOAD makes dlopen return a handle only if the library is already in the process, so
// asking does not load it. A successful call still adds a reference, which dlclose gives back;
// without that the question itself would keep the library loaded and the unloading checks would
// fail.
bool formulaLibraryLoaded()
{
    const QByteArray path = QFile::encodeName(formula_library::path());
    void* handle = ::dlopen(path.constData(), RTLD_NOW | RTLD_NOLOAD);
    if (handle == nullptr)
        return false;
    ::dlclose(handle);
    return true;
}

// A model file with the given elements inside the root.
QByteArray modelFileText(const QByteArray& inside, const QByteArray& root = "ZemicoreModel")
{
    // The inside is pasted in as it is, so it must already be valid XML with special characters
    // escaped. The version is fixed at 1; a test that needs another version writes out its whole
    // document.
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<" + root + " version=\"1\">" + inside + "</" + root + ">";
}

// With the default point, type 4 gives 2/1*0.5 = 1.0 and type 5 gives ph2 = 0.5. The constant is
// written with a decimal comma on purpose, so every test that expects 1.0 also depends on "0,5"
// being read as a half.
const QByteArray kFullModelFile = modelFileText(
    "<Ident>11111111-2222-3333-4444-555555555555</Ident><Name>My Model</Name><Description>Mine</Description>"
    "<Constants><Const name=\"k\" value=\"0,5\"/></Constants>"
    "<Calculations><Formula type=\"4\">ch1/ch0*k</Formula><Formula type=\"5\">ph2</Formula></Calculations>"
    "<Units><Unit type=\"4\">Ohm</Unit><Unit type=\"5\">Degrees</Unit></Units>");

// gtest builds a new fixture for each test, so each has its own empty folder, which QTemporaryDir
// removes at the end. Models held in a test body are gone before that.
class CustomModelFiles : public ::testing::Test
{
protected:
    QString writeModel(const QString& name, const QByteArray& text)
    {
        const QString path = folder.filePath(name);
        testing_kit::writeFile(path, text);
        return path;
    }

    // A model read from the text; the reading's result in *read.
    CustomModelPtr readModel(const QByteArray& text, bool* read = nullptr)
    {
        // The model is handed back even if the reading failed, so a test that depends on success
        // has to check *read or a computed value.
        CustomModelPtr model(new CCustomModel());
        // The file name is the same for each call. A second call in one test replaces the text on
        // disk that an earlier model's GetFileName still points to; the earlier model keeps what
        // it has read.
        const bool result = model->ReadModelFile(writeModel(QStringLiteral("read.model"), text));
        if (read != nullptr)
            *read = result;
        return model;
    }

    QTemporaryDir folder;
};

TEST(CustomModel, TheTemplateIsTheBuiltInCustomModel)
{
    CustomModelPtr model(new CCustomModel());
    EXPECT_FALSE(model->IsUserDefined());
    EXPECT_TRUE(model->HasOptions());
    EXPECT_EQ(model->GetUniqueIdent(), QStringLiteral("333AB9C4-CA3C-4631-987D-E5EA314AEFC4"));
    EXPECT_EQ(model->GetModelName(), QStringLiteral("Custom Model"));
    EXPECT_EQ(model->GetModelDesc(), QStringLiteral("Create a custom calculation model"));
    EXPECT_EQ(model->GetRawName(), QStringLiteral("Custom Model"));
    EXPECT_TRUE(model->GetFileName().isEmpty());
    // ASSERT rather than EXPECT, because first() below needs an element in the list.
    ASSERT_EQ(model->GetModelCount(), 1);
    const tagCALCULATION_MODEL& calculation = *model->GetCalcModels()->first();
    EXPECT_EQ(calculation.name, QStringLiteral("Visible"));
    EXPECT_TRUE(calculation.types.isEmpty());
    EXPECT_EQ(calculation.reserved, 0);
    EXPECT_EQ(calculation.curves, 2);
    EXPECT_TRUE(calculation.visible);
    EXPECT_FALSE(customValueAt(*model, 0).valid) << "no formula, no point";
}

// The clone shares the identifiers, the name and the formulas with its source but has no file
// name, and both must give the same values for the same points.
TEST_F(CustomModelFiles, AModelFromAFileComputesItsCurvesAndSoDoesItsClone)
{
    bool read = false;
    CustomModelPtr model = readModel(modelFileText("<Name>Z</Name><Constants/>"
                                                   "<Calculations><Formula type=\"4\">ch1/ch0</Formula>"
                                                   "<Formula type=\"5\">ph2*2</Formula></Calculations><Units/>"),
                                     &read);
    ASSERT_TRUE(read);
    CustomModelPtr clone(static_cast<CCustomModel*>(model->Clone()));
    EXPECT_TRUE(model->IsUserDefined());
    EXPECT_TRUE(clone->IsUserDefined());
    EXPECT_FALSE(model->GetFileName().isEmpty());
    EXPECT_TRUE(clone->GetFileName().isEmpty());
    EXPECT_EQ(clone->GetModelId(), model->GetModelId());
    EXPECT_EQ(clone->GetUniqueIdent(), model->GetUniqueIdent());
    EXPECT_EQ(clone->GetModelName(), QStringLiteral("Z"));

    struct Case
    {
        const char* what;
        CustomPoint point;
        std::uint16_t type;
        double value;
        bool valid;
    };
    // A result that is not finite still comes back as the value, but with the flag cleared: 2/0
    // gives infinity and 0/0 gives NaN. A type without a formula gives 0 and a cleared flag.
    const Case cases[] = {
        {"ch1/ch0", {}, 4, 2.0, true},
        {"ph2*2", {}, 5, 1.0, true},
        {"a type without formula", {}, 6, 0.0, false},
        {"divided by ch0 0", {0, 2, 3, 4, 5, 0.5}, 4, INFINITY, false},
        {"0/0", {0, 0, 3, 4, 5, 0.5}, 4, NAN, false},
    };
    // The casts give both list elements the one type that the braced list needs.
    for (IBaseModel* target : {static_cast<IBaseModel*>(model.get()), static_cast<IBaseModel*>(clone.get())}) {
        // Filling the clone's edit set must not change what either object computes.
        clone->LoadOptions();
        for (const Case& c : cases) {
            SCOPED_TRACE(c.what);
            const CustomValue got = customValueAt(*target, c.type, c.point);
            EXPECT_EQ(got.valid, c.valid);
            // NaN is unequal to itself, so EXPECT_EQ could never pass for it; infinity compares
            // normally.
            if (std::isnan(c.value))
                EXPECT_TRUE(std::isnan(got.value));
            else
                EXPECT_EQ(got.value, c.value);
        }
    }
}

// Names and values are paired by position, and a formula can compare the text of such a name. With
// Phase "A" the condition holds and the result is ch1 = 2; with "B" it is ch0 = 1.
TEST_F(CustomModelFiles, SweepPropertiesAreTextVariablesOfTheFormulas)
{
    bool read = false;
    CustomModelPtr model = readModel(
        modelFileText("<Name>P</Name><Constants/><Calculations>"
                      "<Formula type=\"0\">Phase==\"A\" ? ch1 : ch0</Formula></Calculations><Units/>"),
        &read);
    ASSERT_TRUE(read);
    const QStringList names{QStringLiteral("Test Object"), QStringLiteral("Phase"), QStringLiteral("Extra")};
    // Three names meet two values here: "Phase" still gets "A", and "Extra" has no partner and is
    // passed over.
    EXPECT_EQ(customValueAt(*model, 0, {}, names, {QStringLiteral("T1"), QStringLiteral("A")}).value, 2.0)
        << "the lists are walked together until either ends";
    EXPECT_EQ(customValueAt(*model, 0, {}, names, {QStringLiteral("T1"), QStringLiteral("B"), QString()}).value, 1.0);
    EXPECT_TRUE(customValueAt(*model, 0, {}, names, {QStringLiteral("T1"), QStringLiteral("A"), QString()}).valid);
}

TEST_F(CustomModelFiles, TheFormulaLibraryStaysLoadedWhileAnyCustomModelLives)
{
    // The test starts from an unloaded library, so it relies on each earlier test in the same
    // process having released its models.
    ASSERT_FALSE(formulaLibraryLoaded()) << "no custom model alive before";
    CustomModelPtr first(new CCustomModel());
    CustomModelPtr second = readModel(kFullModelFile);
    EXPECT_TRUE(formulaLibraryLoaded());
    // Releasing the older model must not unload the library under the younger one, whose formulas
    // are then evaluated to show that they still work.
    first.reset();
    EXPECT_TRUE(formulaLibraryLoaded());
    EXPECT_EQ(customValueAt(*second, 4).value, 1.0);
    second.reset();
    EXPECT_FALSE(formulaLibraryLoaded());

    // After a full unload, a new model has to load the library again and compute with it.
    CustomModelPtr third = readModel(kFullModelFile);
    EXPECT_TRUE(formulaLibraryLoaded());
    EXPECT_EQ(customValueAt(*third, 4).value, 1.0);
}

// Follows one model through two edits: the first is dropped by a second LoadOptions, the second is
// committed by SaveOptions.
TEST_F(CustomModelFiles, EditsCountOnlyOnceSaved)
{
    CustomModelPtr model = readModel(kFullModelFile);
    ASSERT_TRUE(model->LoadOptions());
    EXPECT_EQ(model->EditSet().constantNames, QStringList{QStringLiteral("k")});
    EXPECT_EQ(model->EditCalculation().types, model->GetCalcModels()->first()->types);
    EXPECT_EQ(model->EditRawName(), QStringLiteral("My Model"));

    // The object map and the text map passed to SetFormula must belong to the same set, otherwise
    // the formula that computes and the text that is shown would part ways.
    model->SetFormula(4, QStringLiteral("ch1*10"), model->EditSet().objects, model->EditSet().texts);
    model->EditSet().constantValues = QStringList{QStringLiteral("2")};
    model->EditRawName() = QStringLiteral("Renamed");
    model->EditName() = QStringLiteral("Renamed");
    // Still 2/1*0.5 = 1.0, though the edit set by now holds ch1*10 and k = 2.
    EXPECT_EQ(customValueAt(*model, 4).value, 1.0) << "the committed set computes until SaveOptions";
    EXPECT_EQ(model->GetFormula(4, model->CommittedSet().texts), QStringLiteral("ch1/ch0*k"));

    // A page closed without saving: the next edit starts from the committed set again.
    ASSERT_TRUE(model->LoadOptions());
    EXPECT_EQ(model->GetFormula(4, model->EditSet().texts), QStringLiteral("ch1/ch0*k"));
    model->SetFormula(4, QStringLiteral("ch1*10"), model->EditSet().objects, model->EditSet().texts);
    ASSERT_TRUE(model->SaveOptions());
    // The saved formula gives 2*10 = 20, while type 5, which was not edited, keeps giving ph2 =
    // 0.5.
    EXPECT_EQ(customValueAt(*model, 4).value, 20.0);
    EXPECT_EQ(customValueAt(*model, 5).value, 0.5);
    EXPECT_EQ(model->GetRawName(), QStringLiteral("My Model")) << "the name was edited before the second LoadOptions";
}

// A custom model whose check result the test sets, as the option page's formula checks do.
class CheckedCustomModel : public CCustomModel
{
public:
    // Writes the two members that IsValid goes by, so each kind of error can be tried without
    // opening a page or entering a faulty formula.
    void setCheckResult(const QString& text, int kind)
    {
        m_strErrorString = text;
        m_nErrorType = kind;
    }
};

TEST(CustomModel, IsValidAsksAboutFormulaErrors)
{
    // An answer of 0 means that none is scripted, and a null asked means that no question may
    // appear.
    struct Case
    {
        const char* what;
        int kind;
        const char* error;
        int answer;
        bool valid;
        const char* asked;
    };
    // Kinds 1 and 3 share the question about leaving formulas out, while kind 2 warns that
    // formulas will be deleted. Kind 0 is valid and the unknown kind 7 is invalid, both without
    // asking.
    const Case cases[] = {
        {"no error", 0, "", 0, true, nullptr},
        {"syntax error, No", 1, "Syntax Error: x", platform::prompt::AnswerNo, false,
         "Syntax Error: x\nFormulas containing errors will be left out when calculating models.\nContinue?"},
        {"syntax error, Yes", 1, "Syntax Error: x", platform::prompt::AnswerYes, true,
         "Syntax Error: x\nFormulas containing errors will be left out when calculating models.\nContinue?"},
        {"a row without object, Yes", 3, "Row", platform::prompt::AnswerYes, true,
         "Row\nFormulas containing errors will be left out when calculating models.\nContinue?"},
        {"two formulas for one type, No", 2, "Twice", platform::prompt::AnswerNo, false,
         "Twice\nAll these formulas except one will be deleted.\nReally continue?"},
        {"two formulas for one type, Yes", 2, "Twice", platform::prompt::AnswerYes, true,
         "Twice\nAll these formulas except one will be deleted.\nReally continue?"},
        {"an unknown kind", 7, "Odd", 0, false, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Installed anew for each case and before IsValid runs, so that the count of questions
        // below belongs to this case alone.
        auto prompt = testing_kit::ScriptedPrompt::install();
        if (c.answer != 0)
            prompt->answer(c.answer);
        std::unique_ptr<CheckedCustomModel, CustomModelDeleter> model(new CheckedCustomModel());
        model->setCheckResult(QString::fromLatin1(c.error), c.kind);
        EXPECT_EQ(model->IsValid(), c.valid);
        const QList<testing_kit::ScriptedPrompt::Asked> asked = prompt->asked();
        if (c.asked == nullptr) {
            EXPECT_TRUE(asked.isEmpty());
            // Nothing was asked, so there is no asked[0] to look at.
            continue;
        }
        ASSERT_EQ(asked.size(), 1);
        EXPECT_EQ(asked[0].text, QString::fromLatin1(c.asked));
        // The type packs icon, buttons and default button into one number; each mask takes out one
        // part, so a failure shows which of them is wrong.
        EXPECT_EQ(asked[0].type & platform::prompt::IconMask, static_cast<unsigned>(platform::prompt::IconWarning));
        EXPECT_EQ(asked[0].type & platform::prompt::ButtonsMask, static_cast<unsigned>(platform::prompt::YesNo));
        EXPECT_EQ(asked[0].type & platform::prompt::DefaultMask, static_cast<unsigned>(platform::prompt::DefaultSecond));
    }
}

// SetFormula returns false for a faulty formula with or without the page, but it fills the error
// text and kind only between CreateOptionItems and DestroyOptionItems.
TEST(CustomModel, TheOpenPageReportsTheSyntaxCheck)
{
    CustomModelPtr model(new CCustomModel());
    FormulaTextMap texts;
    // The objects go into the model's own edit set while the texts go into a local map, which
    // shows that SetFormula writes to the maps it is given.
    FormulaObjectMap& objects = model->EditSet().objects;
    // Without the page nothing is reported.
    EXPECT_FALSE(model->SetFormula(4, QStringLiteral("ch1/"), objects, texts));
    EXPECT_TRUE(model->GetErrorString().isEmpty());

    QWidget page;
    ASSERT_TRUE(model->CreateOptionItems(&page));
    EXPECT_FALSE(model->SetFormula(4, QStringLiteral("ch1/"), objects, texts));
    // Position 4 equals the length of "ch1/": the parser reached the end while it still expected
    // an operand.
    EXPECT_EQ(model->GetErrorString(), QStringLiteral("Syntax Error: Unexpected end of expression found at position 4."));
    EXPECT_EQ(model->GetErrorType(), 1);
    EXPECT_EQ(texts.value(4), QStringLiteral("ch1/")) << "the text stays as the user wrote it";
    // A correct formula must also clear the text and kind left by the failed check before it.
    EXPECT_TRUE(model->SetFormula(4, QStringLiteral("ch1/ch0"), objects, texts));
    EXPECT_TRUE(model->GetErrorString().isEmpty());
    EXPECT_EQ(model->GetErrorType(), 0);
    // Has to come while the page still lives; page is declared after model and is therefore
    // destroyed first.
    model->DestroyOptionItems();
}

TEST_F(CustomModelFiles, TheReaderFillsTheCommittedSet)
{
    CustomModelPtr model = readModel(kFullModelFile);
    EXPECT_EQ(model->GetModelName(), QStringLiteral("My Model"));
    EXPECT_EQ(model->GetRawName(), QStringLiteral("My Model"));
    EXPECT_EQ(model->GetModelDesc(), QStringLiteral("Mine"));
    EXPECT_EQ(model->GetUniqueIdent(), QStringLiteral("11111111-2222-3333-4444-555555555555"));
    EXPECT_EQ(model->CommittedSet().constantNames, QStringList{QStringLiteral("k")});
    // Constants are kept as the text from the file, comma included, and not as a normalised
    // number.
    EXPECT_EQ(model->CommittedSet().constantValues, QStringList{QStringLiteral("0,5")});
    EXPECT_EQ(model->GetFormula(4, model->CommittedSet().texts), QStringLiteral("ch1/ch0*k"));
    EXPECT_EQ(model->GetFormula(5, model->CommittedSet().texts), QStringLiteral("ph2"));
    ASSERT_EQ(model->GetTypeCount(0), 2);
    EXPECT_EQ(model->GetType(0, 0), 4);
    EXPECT_EQ(model->GetType(0, 1), 5);
    EXPECT_EQ(model->GetTypeUnit(0, 0), QStringLiteral("Ohm"));
    EXPECT_EQ(model->GetTypeUnit(0, 1), QStringLiteral("Degrees"));
    // The file gives these types a unit but no description, so the placeholder text comes back.
    EXPECT_EQ(model->GetTypeDesc(0, 0), QStringLiteral("Unknown description"));
    EXPECT_EQ(model->GetTypeDesc(0, 1), QStringLiteral("Unknown description"));
    const CustomValue value = customValueAt(*model, 4);
    EXPECT_TRUE(value.valid);
    EXPECT_EQ(value.value, 1.0) << "\"0,5\" reads as 0.5";
}

// An empty Calculations element is accepted as well, so a model without any formula still counts
// as read.
TEST_F(CustomModelFiles, AFileWithoutIdentGetsANewIdentifierAtEveryReading)
{
    const QByteArray text = modelFileText("<Name>N</Name><Constants/><Calculations/><Units/>");
    bool read = false;
    CustomModelPtr model = readModel(text, &read);
    ASSERT_TRUE(read);
    const QString first = model->GetUniqueIdent();
    // The same object reads the same file again, so a different identifier can only come from the
    // reading itself.
    ASSERT_TRUE(model->ReadModelFile(model->GetFileName()));
    EXPECT_FALSE(first.isEmpty());
    EXPECT_NE(model->GetUniqueIdent(), first);
}

TEST_F(CustomModelFiles, TypesUnitsAndConstantsAreReadLeniently)
{
    // The inside starts within an already opened Calculations element, so each case has to close
    // it and add its own Units.
    struct Case
    {
        const char* what;
        QByteArray inside;
        QList<std::uint16_t> types;
        QStringList units;
        std::uint16_t evaluatedType;
        double value;
    };
    // A type is taken from the leading number of its text: "4.0" gives 4, " 7x" gives 7 and "abc"
    // gives 0. A type given twice stays twice in the list; its unit goes to the first entry only,
    // while the last formula computes, here ch0 = 1. An unparsable formula keeps its type but
    // gives no point.
    const Case cases[] = {
        {"type 4.0", "<Formula type=\"4.0\">ch1</Formula></Calculations><Units/>", {4}, {"Unknown unit"}, 4, 2.0},
        {"type abc", "<Formula type=\"abc\">ch1</Formula></Calculations><Units/>", {0}, {"Unknown unit"}, 0, 2.0},
        {"type with blanks", "<Formula type=\" 7x\">ch0</Formula></Calculations><Units/>", {7}, {"Unknown unit"}, 7,
         1.0},
        {"a unit only for 5", "<Formula type=\"4\">ch1</Formula><Formula type=\"5\">ch0</Formula></Calculations>"
         "<Units><Unit type=\"5\">V</Unit></Units>", {4, 5}, {"Unknown unit", "V"}, 5, 1.0},
        {"a type twice keeps the last formula", "<Formula type=\"4\">ch1</Formula><Formula type=\"4\">ch0</Formula>"
         "</Calculations><Units><Unit type=\"4\">V</Unit></Units>", {4, 4}, {"V", "Unknown unit"}, 4, 1.0},
        {"a formula that does not parse stays as text", "<Formula type=\"4\">ch1/</Formula></Calculations><Units/>",
         {4}, {"Unknown unit"}, 4, NAN},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        bool read = false;
        CustomModelPtr model = readModel(modelFileText("<Name>N</Name><Constants/><Calculations>" + c.inside), &read);
        ASSERT_TRUE(read);
        EXPECT_EQ(model->GetCalcModels()->first()->types, c.types);
        EXPECT_EQ(model->GetCalcModels()->first()->units, c.units);
        const CustomValue got = customValueAt(*model, c.evaluatedType);
        // NAN in the table marks a case without a valid point; the returned number is not compared
        // then.
        EXPECT_EQ(got.valid, !std::isnan(c.value));
        if (!std::isnan(c.value))
            EXPECT_EQ(got.value, c.value);
    }

    const QStringList values{QStringLiteral("0,5"), QStringLiteral("abc"), QStringLiteral("2.5e1")};
    // With ch1 = 2 the products are 2*0.5 = 1, 2*0 = 0 for the unreadable "abc", and 2*25 = 50.
    const double expected[] = {1.0, 0.0, 50.0};
    for (qsizetype i = 0; i < values.size(); ++i) {
        SCOPED_TRACE(values[i].toStdString());
        CustomModelPtr model = readModel(modelFileText(
            "<Name>N</Name><Constants><Const name=\"k\" value=\"" + values[i].toUtf8()
            + "\"/></Constants><Calculations><Formula type=\"1\">ch1*k</Formula></Calculations><Units/>"));
        EXPECT_EQ(customValueAt(*model, 1).value, expected[i]);
    }
}

TEST_F(CustomModelFiles, AUnitWithoutFormulaIsLoggedAndIgnored)
{
    ::testing::internal::CaptureStdout();
    bool read = false;
    CustomModelPtr model = readModel(
        modelFileText("<Name>N</Name><Constants/><Calculations><Formula type=\"4\">ch1</Formula></Calculations>"
                      "<Units><Unit type=\"7\">Hz</Unit></Units>"),
        &read);
    // Fetching the text also ends the capture. It comes before the checks because their failure
    // messages go to stdout too and would otherwise be swallowed.
    const std::string log = ::testing::internal::GetCapturedStdout();
    EXPECT_TRUE(read);
    EXPECT_NE(log.find("   The unit for type 7. Was ignored... No calculation for that unit\n"), std::string::npos) << log;
    // The unit for type 7 must not slip over to type 4, the only type the file has a formula for.
    EXPECT_EQ(model->GetCalcModels()->first()->units, QStringList{QStringLiteral("Unknown unit")});
}

TEST_F(CustomModelFiles, FilesThatAreNoModelsAreRefused)
{
    // A document that does not load changes nothing; one that loads but is no model empties the
    // committed set.
    struct Case
    {
        // emptied tells what the refused file does to a model that was good before; it defaults to
        // true because only the documents that fail to load leave the model alone.
        const char* what;
        QByteArray text;
        bool emptied = true;
    };
    const Case cases[] = {
        {"empty", "", false},
        {"not XML", "this is not XML <", false},
        {"another root", modelFileText("<Name>N</Name><Constants/><Calculations/><Units/>", "Other")},
        {"a newer version only", "<ZemicoreModel version=\"2\"><Name>N</Name><Constants/><Calculations/><Units/>"
                                 "</ZemicoreModel>"},
        {"no Name", modelFileText("<Constants/><Calculations/><Units/>")},
        {"no Constants", modelFileText("<Name>N</Name><Calculations/><Units/>")},
        {"no Calculations", modelFileText("<Name>N</Name><Constants/><Units/>")},
        {"no Units", modelFileText("<Name>N</Name><Constants/><Calculations><Formula type=\"4\">ch1</Formula>"
                                   "</Calculations>")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from a freshly read model that is shown to compute, so a missing point
        // afterwards is the effect of the refused file.
        CustomModelPtr model = readModel(kFullModelFile);
        ASSERT_EQ(customValueAt(*model, 4).value, 1.0);
        EXPECT_FALSE(model->ReadModelFile(writeModel(QStringLiteral("bad.model"), c.text)));
        EXPECT_EQ(customValueAt(*model, 4).valid, !c.emptied);
    }
    CustomModelPtr model = readModel(kFullModelFile);
    EXPECT_FALSE(model->ReadModelFile(folder.filePath(QStringLiteral("missing.model"))));
    // A missing file counts as a document that does not load, so the old formulas go on computing.
    EXPECT_EQ(customValueAt(*model, 4).value, 1.0);
}

TEST_F(CustomModelFiles, HugeFormulasInAFileGiveNoPointAndNoCrash)
{
    QByteArray wide = "ch1";
    // Starts with 3 bytes and adds 4 per round, ending at 100003 bytes after 25000 rounds, a flat
    // sum of 25001 terms.
    while (wide.size() < 100000)
        wide += "+ch1";
    // Nesting 1000 levels deep strains a parser in another way than length does: deep closes its
    // parentheses, open never does.
    const QByteArray deep = QByteArray(1000, '(') + "ch1" + QByteArray(1000, ')');
    const QByteArray open = QByteArray(1000, '(') + "ch1";
    bool read = false;
    CustomModelPtr model = readModel(modelFileText("<Name>N</Name><Constants/><Calculations><Formula type=\"1\">" + wide
                                                   + "</Formula><Formula type=\"2\">" + deep
                                                   + "</Formula><Formula type=\"3\">" + open
                                                   + "</Formula></Calculations><Units/>"),
                                     &read);
    ASSERT_TRUE(read);
    // The results are ignored, as types 1 and 2 may or may not give a point; what counts is that
    // the calls return. Only the unclosed formula is required to have none.
    for (std::uint16_t type : {1, 2, 3})
        customValueAt(*model, type);
    EXPECT_FALSE(customValueAt(*model, 3).valid);
}

TEST_F(CustomModelFiles, WrittenModelsReadBackTheSame)
{
    CustomModelPtr source = readModel(kFullModelFile);
    // From here the edit set equals the committed set, so the written file can be compared with
    // the committed set below.
    ASSERT_TRUE(source->LoadOptions());
    const QString path = folder.filePath(QStringLiteral("written.model"));
    // The target already exists with another name and an extra element, so a writer that merged
    // into the old document would be noticed.
    testing_kit::writeFile(path, modelFileText("<Name>Old</Name><Extra>keep?</Extra>"));
    ASSERT_TRUE(source->WriteModelFile(path));
    EXPECT_FALSE(testing_kit::readFile(path).contains("Extra")) << "the file is replaced entirely";

    // A new model reads the file, so whatever matches below must have come through the file and
    // not from the source object.
    CustomModelPtr copy(new CCustomModel());
    ASSERT_TRUE(copy->ReadModelFile(path));
    EXPECT_EQ(copy->GetRawName(), QStringLiteral("My Model"));
    EXPECT_EQ(copy->GetUniqueIdent(), source->GetUniqueIdent());
    EXPECT_EQ(copy->GetModelDesc(), QStringLiteral("Mine"));
    EXPECT_EQ(copy->CommittedSet().constantNames, source->CommittedSet().constantNames);
    EXPECT_EQ(copy->CommittedSet().constantValues, source->CommittedSet().constantValues);
    EXPECT_EQ(copy->CommittedSet().texts, source->CommittedSet().texts);
    EXPECT_EQ(copy->GetCalcModels()->first()->types, source->GetCalcModels()->first()->types);
    EXPECT_EQ(copy->GetCalcModels()->first()->units, source->GetCalcModels()->first()->units);
    // The constant must survive as readable text too: 2/1*0.5 is 1.0 again.
    EXPECT_EQ(customValueAt(*copy, 4).value, 1.0);
}

TEST_F(CustomModelFiles, AFailedWriteSaysWhyAndKeepsTheOldFile)
{
    CustomModelPtr model = readModel(kFullModelFile);
    ASSERT_TRUE(model->LoadOptions());
    const QString readOnly = writeModel(QStringLiteral("locked.model"), "old bytes");
    // Permission bits bind ordinary users; a process running as root can write to the file
    // regardless.
    ASSERT_TRUE(QFile::setPermissions(readOnly, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
    const QString noFolder = folder.filePath(QStringLiteral("missing/new.model"));

    struct Case
    {
        QString path;
        const char* message;
    };
    // The two failures have their own messages: an existing file that cannot be written, and a
    // path whose folder does not exist, so that no file can be opened.
    const Case cases[] = {
        {readOnly, "Could not write to file %1."},
        {noFolder, "Could not open file %1."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        auto prompt = testing_kit::ScriptedPrompt::install();
        EXPECT_FALSE(model->WriteModelFile(c.path));
        const QList<testing_kit::ScriptedPrompt::Asked> asked = prompt->asked();
        ASSERT_EQ(asked.size(), 1);
        EXPECT_EQ(asked[0].text, QString::fromLatin1(c.message).arg(c.path));
        EXPECT_EQ(asked[0].type & platform::prompt::IconMask, static_cast<unsigned>(platform::prompt::IconStop));
    }
    // The old content must survive whole, so the file may not be emptied before the writer knows
    // that it can write.
    EXPECT_EQ(testing_kit::readFile(readOnly), QByteArray("old bytes"));
    EXPECT_FALSE(QFile::exists(noFolder));
}

TEST_F(CustomModelFiles, WithoutTheFormulaLibraryModelsLiveButComputeNothing)
{
    // A program folder without the library, for every model this test makes.
    QTemporaryDir programFolder;
    // Has to be set before the first model is made, because it is the models that load the
    // library.
    formula_library::setFolderForTests(programFolder.path());
    // Resets the folder however the test ends, also when an ASSERT returns early. The models are
    // declared later and die first, then this runs, and the temporary folder goes last.
    struct FolderRestorer
    {
        ~FolderRestorer() { formula_library::setFolderForTests(QString()); }
    } restorer;
    const QString missing = QDir(programFolder.path()).absoluteFilePath(QStringLiteral("libZemiMath.so"));

    ::testing::internal::CaptureStdout();
    CustomModelPtr first(new CCustomModel());
    bool read = false;
    CustomModelPtr second = readModel(kFullModelFile, &read);
    CustomModelPtr clone(static_cast<CCustomModel*>(second->Clone()));
    const std::string log = ::testing::internal::GetCapturedStdout();

    EXPECT_TRUE(read);
    EXPECT_EQ(second->GetModelName(), QStringLiteral("My Model"));
    EXPECT_EQ(second->GetFormula(4, second->CommittedSet().texts), QStringLiteral("ch1/ch0*k")) << "texts kept";
    EXPECT_FALSE(customValueAt(*second, 4).valid);
    EXPECT_FALSE(customValueAt(*first, 4).valid);
    EXPECT_FALSE(customValueAt(*clone, 4).valid);

    const std::string line = QStringLiteral("The formula library %1 could not be loaded.\n").arg(missing).toStdString();
    const size_t at = log.find(line);
    EXPECT_NE(at, std::string::npos) << log;
    // The search goes on one character after the first hit, so it finds any second copy of the
    // line, although three models were made.
    EXPECT_EQ(log.find(line, at + 1), std::string::npos) << "one line for all the models: " << log;

    QWidget page;
    ASSERT_TRUE(second->CreateOptionItems(&page));
    // With the page open, the missing library is reported the same way as a syntax error, even
    // though the formula "ch1" itself is correct.
    EXPECT_FALSE(second->SetFormula(4, QStringLiteral("ch1"), second->EditSet().objects, second->EditSet().texts));
    EXPECT_EQ(second->GetErrorString(), QStringLiteral("Syntax Error: The formula library %1 could not be loaded.").arg(missing));
    second->DestroyOptionItems();
}

// One model is evaluated from two threads with different points; a variable shared between the
// calls would let one thread see the other's channels.
TEST_F(CustomModelFiles, CallsFromTwoThreadsOnOneModelDoNotMix)
{
    CustomModelPtr model = readModel(kFullModelFile);
    const CustomPoint pointA{1, 2, 3, 4, 5, 0.5};
    // Type 4 gives 2/1*0.5 = 1.0 for point A and 2/4*0.5 = 0.25 for this one.
    const CustomPoint pointB{4, 2, 3, 4, 5, 0.25};
    const double expectedA = customValueAt(*model, 4, pointA).value;
    const double expectedB = customValueAt(*model, 4, pointB).value;
    // If both results were equal, a mix-up between the threads could not be seen.
    ASSERT_NE(expectedA, expectedB);

    // Both threads start together, so that their calls overlap.
    std::latch start(2);
    // Each thread counts in its own variable and only the totals are checked at the end, so the
    // counters need no lock and the loop prints nothing.
    const auto run = [&](const CustomPoint& point, double expected, int* mismatches) {
        start.arrive_and_wait();
        for (int i = 0; i < 10000; ++i) {
            const CustomValue got = customValueAt(*model, 4, point);
            if (!got.valid || got.value != expected)
                ++*mismatches;
        }
    };
    int mismatchesA = 0;
    int mismatchesB = 0;
    std::thread worker(run, pointB, expectedB, &mismatchesB);
    run(pointA, expectedA, &mismatchesA);
    // The worker's counter may be read only after the join, and the captured model and latch must
    // outlive the thread.
    worker.join();
    EXPECT_EQ(mismatchesA, 0);
    EXPECT_EQ(mismatchesB, 0);
}

} // namespace
