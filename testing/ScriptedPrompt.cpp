/*
 * Answers the questions of the code under test from a queue and keeps a journal of them. install()
 * puts a new prompt in service, and its guard puts the former one back. One mutex covers queue and
 * journal, so questions may come from other threads.
 */
#include "testing/ScriptedPrompt.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QThread>

namespace testing_kit {

// m_prompt is declared before m_previous, so it is already set when the second initializer
// installs it.
ScriptedPrompt::Installation::Installation(std::shared_ptr<ScriptedPrompt> prompt)
    : m_prompt(std::move(prompt))
    , m_previous(platform::installPromptService(m_prompt))
{
}

ScriptedPrompt::Installation::~Installation()
{
    platform::installPromptService(m_previous);
}

ScriptedPrompt::Installation ScriptedPrompt::install()
{
    return Installation(std::make_shared<ScriptedPrompt>());
}

void ScriptedPrompt::answer(int answer)
{
    std::lock_guard lock(m_mutex);
    m_answers.push_back(answer);
}

QList<ScriptedPrompt::Asked> ScriptedPrompt::asked() const
{
    std::lock_guard lock(m_mutex);
    return m_asked;
}

int ScriptedPrompt::ask(const platform::Prompt& prompt)
{
    // Held during translateButton too, so that callback must not call back into this object: the
    // mutex is not recursive.
    std::lock_guard lock(m_mutex);
    const QCoreApplication* app = QCoreApplication::instance();
    QStringList buttons;
    for (int answer : platform::prompt::answersOf(prompt.type)) {
        const char* caption = platform::prompt::captionOf(answer);
        buttons.append(prompt.translateButton ? prompt.translateButton(caption) : QString::fromLatin1(caption));
    }
    m_asked.append({prompt.text, prompt.caption, prompt.type, prompt.mainInstruction, buttons,
                    app != nullptr && app->thread() == QThread::currentThread()});
    if (m_answers.empty())
        return platform::prompt::defaultAnswerOf(prompt.type);
    const int answer = m_answers.front();
    m_answers.pop_front();
    return answer;
}

} // namespace testing_kit
