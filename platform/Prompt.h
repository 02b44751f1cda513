#pragma once

#include <QtCore/QPointer>
#include <QtCore/QString>
#include <QtWidgets/QWidget>

#include <functional>
#include <memory>
#include <vector>

namespace platform {

// Message-box type flags and answers keep the operating system's numbering, which callers pass
// through unchanged (a caller asks with 0x34 = warning icon + Yes/No and compares the answer with 6).
namespace prompt {
enum Buttons : unsigned {
    Ok = 0x0, OkCancel = 0x1, AbortRetryIgnore = 0x2, YesNoCancel = 0x3, YesNo = 0x4,
    RetryCancel = 0x5, CancelTryContinue = 0x6, ButtonsMask = 0xF
};
enum Icon : unsigned {
    IconStop = 0x10, IconQuestion = 0x20, IconWarning = 0x30, IconInformation = 0x40, IconMask = 0xF0
};
enum DefaultButton : unsigned {
    DefaultFirst = 0x000, DefaultSecond = 0x100, DefaultThird = 0x200, DefaultFourth = 0x300,
    DefaultMask = 0xF00
};
enum Answer : int {
    Failed = 0, AnswerOk = 1, AnswerCancel = 2, AnswerAbort = 3, AnswerRetry = 4, AnswerIgnore = 5,
    AnswerYes = 6, AnswerNo = 7, AnswerTryAgain = 10, AnswerContinue = 11
};

// The answers offered by a type, in the order the buttons appear.
std::vector<int> answersOf(unsigned type);
// The answer of the default button of a type.
int defaultAnswerOf(unsigned type);
// The English caption of the button that gives an answer ("OK", "Yes", ...).
const char* captionOf(int answer);
} // namespace prompt

struct Prompt
{
    QString text;
    QString caption;
    unsigned type = prompt::Ok;
    // Translates the English button captions; untranslated when empty.
    std::function<QString(const char* englishCaption)> translateButton;
    // A task dialog's main instruction, shown above the text; none when empty.
    QString mainInstruction;
    // The window that owns the box; none when null.
    QPointer<QWidget> owner;
};

// Every message box and question goes through one service: the real one shows a QMessageBox,
// tests install a scripted one. The service is always called on the main thread.
class PromptService
{
public:
    virtual ~PromptService() = default;
    virtual int ask(const Prompt& prompt) = 0;
};

class MessageBoxPromptService : public PromptService
{
public:
    int ask(const Prompt& prompt) override;
};

// Asks the installed service from any thread: from another thread the question is handed to
// the main thread and the caller waits for the answer while the main thread keeps running.
int showPrompt(const Prompt& prompt);

// Installs a service and returns the one it replaces; null restores the real service.
std::shared_ptr<PromptService> installPromptService(std::shared_ptr<PromptService> service);

} // namespace platform
