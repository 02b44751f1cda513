/*
 * Checks how a numeric type turns into buttons and a default answer, and how a question reaches
 * either a scripted prompt or a real message box. Scripted tests install the script first, call
 * showPrompt and then read back what was asked. The message box tests call the service directly:
 * ask blocks until the box closes, so a zero timer set beforehand inspects and clicks the box from
 * inside its own event loop.
 */
#include "platform/Prompt.h"
#include "testing/ScriptedPrompt.h"
#include "testing/Workers.h"

#include <QtCore/QTimer>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QApplication>
#include <QtWidgets/QMessageBox>

#include <gtest/gtest.h>

using namespace platform;

// In these cases the lowest hex digit picks the set of buttons, the middle one changes neither
// result, and the third says which button is the default, counted from 0. So 0x223 gives Yes, No
// and Cancel for its 3, and the leading 2 makes the third of them, Cancel, the default.
TEST(PromptTypes, ButtonsAndDefaultsFollowTheTypeFlags)
{
    const struct
    {
        unsigned type;
        std::vector<int> answers;
        int defaultAnswer;
    } cases[] = {
        {0x00, {prompt::AnswerOk}, prompt::AnswerOk},
        {0x30, {prompt::AnswerOk}, prompt::AnswerOk},
        {0x01, {prompt::AnswerOk, prompt::AnswerCancel}, prompt::AnswerOk},
        {0x34, {prompt::AnswerYes, prompt::AnswerNo}, prompt::AnswerYes},
        {0x134, {prompt::AnswerYes, prompt::AnswerNo}, prompt::AnswerNo},
        {0x223, {prompt::AnswerYes, prompt::AnswerNo, prompt::AnswerCancel}, prompt::AnswerCancel},
        {0x02, {prompt::AnswerAbort, prompt::AnswerRetry, prompt::AnswerIgnore}, prompt::AnswerAbort},
        {0x05, {prompt::AnswerRetry, prompt::AnswerCancel}, prompt::AnswerRetry},
        {0x06, {prompt::AnswerCancel, prompt::AnswerTryAgain, prompt::AnswerContinue}, prompt::AnswerCancel},
        // A default beyond the buttons falls back to the first.
        {0x304, {prompt::AnswerYes, prompt::AnswerNo}, prompt::AnswerYes},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(prompt::answersOf(c.type), c.answers) << std::hex << c.type;
        EXPECT_EQ(prompt::defaultAnswerOf(c.type), c.defaultAnswer) << std::hex << c.type;
    }
}

TEST(ScriptedPrompt, RecordsQuestionsAndGivesTheChosenAnswers)
{
    auto scripted = testing_kit::ScriptedPrompt::install();
    // One answer is queued for two questions, so the second falls back to its default. The 1 in
    // 0x124 moves that default from Yes to No.
    scripted->answer(prompt::AnswerNo);
    EXPECT_EQ(showPrompt({QStringLiteral("Delete?"), QStringLiteral("ZEMI"), 0x24, {}}), prompt::AnswerNo);
    // Out of answers: the default button.
    EXPECT_EQ(showPrompt({QStringLiteral("Again?"), QStringLiteral("ZEMI"), 0x124, {}}), prompt::AnswerNo);
    ASSERT_EQ(scripted->asked().size(), 2);
    EXPECT_EQ(scripted->asked()[0].text, QStringLiteral("Delete?"));
    EXPECT_EQ(scripted->asked()[0].type, 0x24u);
}

TEST(ScriptedPrompt, QuestionFromAWorkerIsAskedOnTheMainThread)
{
    auto scripted = testing_kit::ScriptedPrompt::install();
    scripted->answer(prompt::AnswerRetry);
    int answer = 0;
    // The answer is written on the worker and read here only after runOnWorker has returned.
    ASSERT_TRUE(testing_kit::runOnWorker(
        [&] { answer = showPrompt({QStringLiteral("Port busy"), QStringLiteral("ZEMI"), 0x05, {}}); }));
    EXPECT_EQ(answer, prompt::AnswerRetry);
    ASSERT_EQ(scripted->asked().size(), 1);
    EXPECT_TRUE(scripted->asked()[0].onMainThread);
}

TEST(MessageBoxPrompt, ShowsTranslatedButtonsAndAnswersWithTheClickedOne)
{
    QStringList captions;
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->text(), QStringLiteral("Save changes?"));
        EXPECT_EQ(box->icon(), QMessageBox::Warning);
        for (QAbstractButton* button : box->buttons())
            captions.append(button->text());
        // The captions are gathered in a loop of their own before this one, since the click ends
        // the box.
        for (QAbstractButton* button : box->buttons()) {
            if (button->text() == QStringLiteral("[No]"))
                button->click();
        }
    });
    MessageBoxPromptService service;
    const int answer = service.ask({QStringLiteral("Save changes?"), QStringLiteral("ZEMI"), 0x33,
                                    [](const char* english) { return QStringLiteral("[%1]").arg(QLatin1String(english)); }});
    EXPECT_EQ(answer, prompt::AnswerNo);
    // Sorted so that the check does not depend on the order in which the box lists its buttons.
    captions.sort();
    EXPECT_EQ(captions, (QStringList{"[Cancel]", "[No]", "[Yes]"}));
}

TEST(MessageBoxPrompt, MainInstructionStandsAboveTheText)
{
    QString shownText;
    QString shownDetail;
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        shownText = box->text();
        shownDetail = box->informativeText();
        // Type 0x40 has a single OK button, so the first one is it.
        box->buttons().front()->click();
    });
    MessageBoxPromptService service;
    platform::Prompt request{QStringLiteral("Details"), QStringLiteral("ZEMI"), 0x40, {}};
    request.mainInstruction = QStringLiteral("Instruction");
    EXPECT_EQ(service.ask(request), prompt::AnswerOk);
    EXPECT_EQ(shownText, QStringLiteral("Instruction"));
    EXPECT_EQ(shownDetail, QStringLiteral("Details"));
}

TEST(ScriptedPrompt, RecordsTheButtonsAsTheyWouldBeShown)
{
    auto scripted = testing_kit::ScriptedPrompt::install();
    showPrompt({QStringLiteral("Q"), QStringLiteral("C"), 0x24,
                [](const char* english) { return QStringLiteral("<%1>").arg(QLatin1String(english)); }});
    ASSERT_EQ(scripted->asked().size(), 1);
    // The function passed with the question wraps each English caption, and the record must hold
    // the wrapped texts.
    EXPECT_EQ(scripted->asked()[0].buttons, (QStringList{"<Yes>", "<No>"}));
}
