/*
 * Puts a question, described by packed type bits, to the installed service and returns the number
 * of the button chosen. The type's lowest four bits pick the buttons, the next four the icon and
 * the next four the default button. showPrompt takes the current service, creating the message-box
 * one when none is set, and runs it on the application's thread. A mutex guards the service
 * pointer but is not held while a question is open.
 */
#include "platform/Prompt.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QMetaObject>
#include <QtCore/QThread>
#include <QtWidgets/QApplication>
#include <QtWidgets/QMessageBox>
#include <QtWidgets/QPushButton>

#include <mutex>

namespace platform {

namespace prompt {

std::vector<int> answersOf(unsigned type)
{
    switch (type & ButtonsMask) {
    case OkCancel: return {AnswerOk, AnswerCancel};
    case AbortRetryIgnore: return {AnswerAbort, AnswerRetry, AnswerIgnore};
    case YesNoCancel: return {AnswerYes, AnswerNo, AnswerCancel};
    case YesNo: return {AnswerYes, AnswerNo};
    case RetryCancel: return {AnswerRetry, AnswerCancel};
    case CancelTryContinue: return {AnswerCancel, AnswerTryAgain, AnswerContinue};
    default: return {AnswerOk};
    }
}

int defaultAnswerOf(unsigned type)
{
    const std::vector<int> answers = answersOf(type);
    // The bits hold a zero-based index: 0x104 gives 1, the second of Yes and No, so No. An index
    // past the last button, as in 0x304, falls back to the first.
    const size_t index = (type & DefaultMask) >> 8;
    return index < answers.size() ? answers[index] : answers.front();
}

const char* captionOf(int answer)
{
    switch (answer) {
    case AnswerOk: return "OK";
    case AnswerCancel: return "Cancel";
    case AnswerAbort: return "Abort";
    case AnswerRetry: return "Retry";
    case AnswerIgnore: return "Ignore";
    case AnswerYes: return "Yes";
    case AnswerNo: return "No";
    case AnswerTryAgain: return "Try again";
    case AnswerContinue: return "Continue";
    default: return "";
    }
}

} // namespace prompt

namespace {

QMessageBox::Icon iconOf(unsigned type)
{
    switch (type & prompt::IconMask) {
    case prompt::IconStop: return QMessageBox::Critical;
    case prompt::IconQuestion: return QMessageBox::Question;
    case prompt::IconWarning: return QMessageBox::Warning;
    case prompt::IconInformation: return QMessageBox::Information;
    default: return QMessageBox::NoIcon;
    }
}

QMessageBox::ButtonRole roleOf(int answer)
{
    switch (answer) {
    case prompt::AnswerOk:
    case prompt::AnswerYes:
    case prompt::AnswerContinue: return QMessageBox::AcceptRole;
    case prompt::AnswerNo: return QMessageBox::NoRole;
    case prompt::AnswerCancel:
    case prompt::AnswerAbort: return QMessageBox::RejectRole;
    default: return QMessageBox::ActionRole;
    }
}

std::mutex g_serviceMutex;
std::shared_ptr<PromptService> g_service;

std::shared_ptr<PromptService> currentService()
{
    std::lock_guard lock(g_serviceMutex);
    if (!g_service)
        g_service = std::make_shared<MessageBoxPromptService>();
    return g_service;
}

} // namespace

int MessageBoxPromptService::ask(const Prompt& request)
{
    // Widgets need a QApplication; without one the caller gets 0, which is no button's number.
    if (qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr)
        return prompt::Failed;

    QMessageBox box(iconOf(request.type), request.caption, request.text, QMessageBox::NoButton, request.owner);
    if (!request.mainInstruction.isEmpty()) {
        box.setText(request.mainInstruction);
        box.setInformativeText(request.text);
    }
    const int defaultAnswer = prompt::defaultAnswerOf(request.type);
    std::vector<std::pair<QAbstractButton*, int>> buttons;
    for (int answer : prompt::answersOf(request.type)) {
        const char* caption = prompt::captionOf(answer);
        const QString text = request.translateButton ? request.translateButton(caption)
                                                     : QString::fromLatin1(caption);
        QPushButton* button = box.addButton(text, roleOf(answer));
        buttons.emplace_back(button, answer);
        if (answer == defaultAnswer)
            box.setDefaultButton(button);
        // The first button stands in for Escape until a Cancel comes along: Retry/Cancel ends with
        // Cancel, Abort/Retry/Ignore keeps Abort.
        if (answer == prompt::AnswerCancel || buttons.size() == 1)
            box.setEscapeButton(button);
    }
    box.exec();
    for (const auto& [button, answer] : buttons) {
        if (box.clickedButton() == button)
            return answer;
    }
    return prompt::AnswerCancel;
}

int showPrompt(const Prompt& request)
{
    // This shared hold keeps the service alive while it is asked, even if another is installed
    // meanwhile.
    std::shared_ptr<PromptService> service = currentService();
    QCoreApplication* app = QCoreApplication::instance();
    // A blocking call queued to the caller's own thread would wait for itself forever, so that
    // case asks directly.
    if (app == nullptr || app->thread() == QThread::currentThread())
        return service->ask(request);

    // Stays Failed if the queued call never runs. The lambda can refer to these locals because the
    // blocking connection holds this frame until the call is over.
    int answer = prompt::Failed;
    QMetaObject::invokeMethod(
        app, [&] { answer = service->ask(request); }, Qt::BlockingQueuedConnection);
    return answer;
}

std::shared_ptr<PromptService> installPromptService(std::shared_ptr<PromptService> service)
{
    std::lock_guard lock(g_serviceMutex);
    // Null when no service was set yet; the next currentService call then creates the real one if
    // null was installed.
    std::shared_ptr<PromptService> previous = std::move(g_service);
    g_service = std::move(service);
    return previous;
}

} // namespace platform
