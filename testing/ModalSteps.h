#pragma once

#include "platform/controls/dialogs/LayoutDialog.h"

#include <QtCore/QEvent>
#include <QtCore/QPointer>
#include <QtCore/QStringList>
#include <QtCore/QTimer>
#include <QtWidgets/QApplication>
#include <QtWidgets/QDialog>
#include <QtWidgets/QFileDialog>
#include <QtWidgets/QMessageBox>

#include <deque>
#include <functional>

// Ends each modal layout dialog, file dialog and message box as it shows with the next scripted
// step, and records the class of every one shown (and the text of every message box). A dialog with no step left, or of another class than its
// typed step names, is cancelled and counted as unexpected, so that a fault never leaves a test
// waiting on a dialog. Progress windows (the wait dialog) end themselves and are left alone.
class ModalSteps : public QObject
{
public:
    using Step = std::function<void(QDialog& dialog)>;

    ModalSteps() { qApp->installEventFilter(this); }
    ~ModalSteps() override { qApp->removeEventFilter(this); }

    void add(Step step) { m_steps.push_back(std::move(step)); }
    // A step for a dialog of the class only; the step ends it.
    template <class Dialog>
    void addFor(std::function<void(Dialog&)> step)
    {
        add([this, step = std::move(step)](QDialog& dialog) {
            if (auto* typed = dynamic_cast<Dialog*>(&dialog)) {
                step(*typed);
                return;
            }
            ++unexpected;
            endDialog(dialog, LYTLayoutDialog::IDCANCEL);
        });
    }
    // A step that ends the dialog with the result (a layout dialog's IDOK or IDCANCEL).
    void end(int result)
    {
        add([result](QDialog& dialog) { endDialog(dialog, result); });
    }

    QStringList shown;
    QStringList boxTexts;
    int unexpected = 0;
    bool exhausted() const { return m_steps.empty(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::Show)
            return false;
        auto* dialog = qobject_cast<QDialog*>(watched);
        auto* box = qobject_cast<QMessageBox*>(watched);
        const bool scripted = qobject_cast<LYTLayoutDialog*>(watched) != nullptr || qobject_cast<QFileDialog*>(watched) != nullptr
            || box != nullptr;
        if (!scripted || !dialog->isWindow() || !dialog->isModal())
            return false;
        shown.append(QString::fromLatin1(dialog->metaObject()->className()));
        if (box != nullptr)
            boxTexts.append(box->text());
        Step step;
        if (m_steps.empty()) {
            ++unexpected;
            step = [](QDialog& shownDialog) { endDialog(shownDialog, LYTLayoutDialog::IDCANCEL); };
        } else {
            step = std::move(m_steps.front());
            m_steps.pop_front();
        }
        QPointer<QDialog> target(dialog);
        QTimer::singleShot(0, dialog, [target, step] {
            if (target)
                step(*target);
        });
        return false;
    }

private:
    static void endDialog(QDialog& dialog, int result)
    {
        if (auto* layoutDialog = qobject_cast<LYTLayoutDialog*>(&dialog))
            layoutDialog->EndDialog(result);
        else if (result == LYTLayoutDialog::IDOK)
            dialog.accept();
        else
            dialog.reject();
    }

    std::deque<Step> m_steps;
};
