#include "app/shell/program/MainMenu.h"

#include "common/settings/Gettext.h"

#include <QtGui/QAction>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QMenu>
#include <QtWidgets/QMenuBar>

namespace {

// A row of the menu: a command with its text, or a separator (command 0).
struct MenuRow
{
    int command;
    const char* text;
};

struct MenuColumn
{
    const char* title;
    QList<MenuRow> rows;
};

// Menu 360. The mnemonics of the titles avoid the letters of the Alt accelerators (N).
const QList<MenuColumn>& mainMenuColumns()
{
    static const QList<MenuColumn> columns = {
        {"&File",
         {
             {40076, "&Import..."},
             {40061, "&Export..."},
             {0, nullptr},
             {40150, "E&xit"},
         }},
        {"&Edit",
         {
             {57634, "Copy &Window"},
             {40074, "Copy &Legend"},
         }},
        {"&View",
         {
             {40058, "&Nameplate"},
             {40059, "View &1"},
             {40060, "View &2"},
             {40127, "View &3"},
             {0, nullptr},
             {40064, "Next &Test"},
             {40065, "&Previous Test"},
             {40066, "Next &File"},
             {40067, "Previous F&ile"},
             {0, nullptr},
             {40019, "&Log Window"},
         }},
        {"&Graph",
         {
             {40130, "Change &Model"},
             {40109, "Modify &Labels"},
             {40147, "Change &Analyzer"},
         }},
        {"&Settings",
         {
             {40014, "&Language..."},
             {40111, "&Service Mode"},
         }},
        {"&Help",
         {
             {57670, "&User Manual"},
         }},
    };
    return columns;
}

// The command a key of the table gives when a menu item shows it: a menu command and its
// accelerator may have different ids for one handler.
int sameHandlerAccelerator(int menuCommand)
{
    return menuCommand == 40019 ? 40025 : menuCommand;
}

QString keyTextOf(int menuCommand)
{
    const int command = sameHandlerAccelerator(menuCommand);
    for (const tagACCELERATOR& accelerator : MainAccelerators()) {
        if (accelerator.command == command)
            return QKeySequence(accelerator.key).toString(QKeySequence::NativeText);
    }
    return QString();
}

} // namespace

void BuildMainMenu(QMenuBar& menuBar, const std::function<void(int)>& onCommand)
{
    CGettext* translator = CGettext::Get();
    for (const MenuColumn& column : mainMenuColumns()) {
        QMenu* menu = menuBar.addMenu(translator->Translate(column.title));
        for (const MenuRow& row : column.rows) {
            if (row.command == 0) {
                menu->addSeparator();
                continue;
            }
            QString text = translator->Translate(row.text);
            const QString key = keyTextOf(row.command);
            // The key is shown only: the accelerator table, not the action, gives the command.
            if (!key.isEmpty())
                text += QLatin1Char('\t') + key;
            QAction* action = menu->addAction(text);
            action->setData(row.command);
            const int command = row.command;
            QObject::connect(action, &QAction::triggered, &menuBar, [onCommand, command] { onCommand(command); });
        }
    }
}

const QList<tagACCELERATOR>& MainAccelerators()
{
    static const QList<tagACCELERATOR> table = {
        {QKeyCombination(Qt::AltModifier, Qt::Key_N), 40058},
        {QKeyCombination(Qt::AltModifier, Qt::Key_1), 40059},
        {QKeyCombination(Qt::AltModifier, Qt::Key_2), 40060},
        {QKeyCombination(Qt::AltModifier, Qt::Key_3), 40127},
        {QKeyCombination(Qt::ControlModifier, Qt::Key_L), 40025},
        {QKeyCombination(Qt::NoModifier, Qt::Key_F7), 40064},
        {QKeyCombination(Qt::ShiftModifier, Qt::Key_F7), 40065},
        {QKeyCombination(Qt::NoModifier, Qt::Key_F8), 40066},
        {QKeyCombination(Qt::ShiftModifier, Qt::Key_F8), 40067},
        {QKeyCombination(Qt::NoModifier, Qt::Key_F1), 57670},
        {QKeyCombination(Qt::ControlModifier, Qt::Key_Q), 40150},
    };
    return table;
}

int AcceleratorCommandOf(const QKeyEvent& event)
{
    // The keypad flag is not part of the key: Alt+1 on the keypad is Alt+1.
    const Qt::KeyboardModifiers modifiers =
        event.modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    const QKeyCombination pressed(modifiers, static_cast<Qt::Key>(event.key()));
    for (const tagACCELERATOR& accelerator : MainAccelerators()) {
        if (accelerator.key == pressed)
            return accelerator.command;
    }
    return 0;
}
