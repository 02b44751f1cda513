#pragma once

#include "platform/Prompt.h"

#include <QtCore/QList>
#include <QtCore/QString>

#include <deque>
#include <memory>
#include <mutex>

namespace testing_kit {

// A prompt service for tests: records every question and gives the answers the test chose, in
// order; when none is left it gives the default button's answer. Installed for the life of the
// guard returned by install().
class ScriptedPrompt : public platform::PromptService
{
public:
    struct Asked
    {
        QString text;
        QString caption;
        unsigned type = 0;
        QString mainInstruction;
        // The button captions as the box would show them, in order.
        QStringList buttons;
        bool onMainThread = false;
    };

    class Installation
    {
    public:
        explicit Installation(std::shared_ptr<ScriptedPrompt> prompt);
        ~Installation();
        Installation(const Installation&) = delete;
        Installation& operator=(const Installation&) = delete;
        ScriptedPrompt& operator*() const { return *m_prompt; }
        ScriptedPrompt* operator->() const { return m_prompt.get(); }

    private:
        std::shared_ptr<ScriptedPrompt> m_prompt;
        std::shared_ptr<platform::PromptService> m_previous;
    };

    static Installation install();

    void answer(int answer);
    QList<Asked> asked() const;

    int ask(const platform::Prompt& prompt) override;

private:
    mutable std::mutex m_mutex;
    std::deque<int> m_answers;
    QList<Asked> m_asked;
};

} // namespace testing_kit
