#include "common/ui/MenuResource.h"

#include "common/settings/Gettext.h"

#include <QtGui/QAction>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QMenu>
#include <QtWidgets/QMenuBar>
#include <QtWidgets/QWidget>

namespace {

// A row of a menu: a command with its text, or a separator (no text). A separator may carry a
// command id all the same: it then only marks a place that items added later are put after, and
// gives no command itself.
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
//
// Items added later by the plug-ins find their places by command id: after 40028 (open) and 40072
// (file names) the indexer's, after 40052 (close file) the report plug-in's, and after 40012 the
// recent files. 40012 is a stop command of the instrument, but the recent files belong in the File
// menu, above Exit: the separator there carries the id, so that they land where a user looks for
// them while the instrument menu stops with 40021. Each anchor id occurs once in the menu.
const QList<MenuColumn>& mainMenuColumns()
{
    static const QList<MenuColumn> columns = {
        {"&File",
         {
             {40046, "&New Test..."},
             {40028, "&Open..."},
             {40052, "&Close File"},
             {kSeparatorCommand, nullptr},
             {40076, "&Import..."},
             {40061, "&Export..."},
             {kSeparatorCommand, nullptr},
             {57607, "&Print Report..."},
             {40012, nullptr},
             {40150, "E&xit"},
         }},
        {"&Edit",
         {
             {57634, "Copy &Window"},
             {40074, "Copy &Legend"},
             {40073, "Copy &Graph"},
             {40070, "Copy &Right Pane"},
         }},
        {"&View",
         {
             {40058, "&Nameplate"},
             {40059, "View &1"},
             {40060, "View &2"},
             {40127, "View &3"},
             {kSeparatorCommand, nullptr},
             {40064, "Next &Test"},
             {40065, "&Previous Test"},
             {40066, "Next &File"},
             {40067, "Previous F&ile"},
             {kSeparatorCommand, nullptr},
             {40019, "&Log Window"},
         }},
        {"&Instrument",
         {
             {40016, "&Connect"},
             {40017, "&Disconnect"},
             {kSeparatorCommand, nullptr},
             {40020, "&Measure"},
             {40021, "&Stop"},
             {kSeparatorCommand, nullptr},
             {40008, "Serial &Port..."},
             {40192, "&Output Voltage..."},
             {40144, "Upload &Firmware..."},
         }},
        {"&Tests",
         {
             {40043, "&Add Test..."},
             {40044, "&Delete Test"},
             {kSeparatorCommand, nullptr},
             {40045, "Edit &Nameplate..."},
             {40039, "Default &Bands..."},
             {40153, "Test &Colour..."},
         }},
        {"&Graph",
         {
             {40015, "Graph &Settings..."},
             {40034, "Preset &1"},
             {40035, "Preset &2"},
             {40036, "Preset &3"},
             {40037, "Preset &4"},
             {40174, "Preset &5"},
             {kSeparatorCommand, nullptr},
             {40130, "Change &Model"},
             {40109, "Modify &Labels"},
             {40147, "Change &Analyzer"},
             {40057, "Show &Error Curves"},
             {40132, "Manage &Views..."},
         }},
        {"&Settings",
         {
             {40014, "&Language..."},
             {40191, "S&tandard..."},
             {40072, "&File Names..."},
             {40159, "&Plug-ins..."},
             {kSeparatorCommand, nullptr},
             {40111, "&Service Mode"},
         }},
        {"&Help",
         {
             {57670, "&User Manual"},
             {40136, "&About ZEMI..."},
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

QMenuBar* loadMainMenu()
{
    CGettext* translator = CGettext::Get();
    auto* menuBar = new QMenuBar;
    for (const MenuColumn& column : mainMenuColumns()) {
        // The popups are the bar's children: a triggered item reaches the bar's triggered().
        auto* menu = new QMenu(translator->Translate(column.title), menuBar);
        menu->menuAction()->setData(kPopupCommand);
        menuBar->addMenu(menu);
        for (const MenuRow& row : column.rows) {
            if (row.text == nullptr) {
                menu->addSeparator()->setData(row.command);
                continue;
            }
            QString text = translator->Translate(row.text);
            const QString key = keyTextOf(row.command);
            // The key is shown only: the accelerator table, not the action, gives the command.
            if (!key.isEmpty())
                text += QLatin1Char('\t') + key;
            menu->addAction(text)->setData(row.command);
        }
    }
    return menuBar;
}

} // namespace

QMenuBar* LoadMenuResource(unsigned id)
{
    return id == kMainMenuResource ? loadMainMenu() : nullptr;
}

IMenuWindow::~IMenuWindow() = default;

bool SetWindowMenu(QWidget* window, QMenuBar* menuBar)
{
    auto* menuWindow = dynamic_cast<IMenuWindow*>(window);
    if (menuWindow == nullptr)
        return false;
    menuWindow->SetWindowMenuBar(menuBar);
    return true;
}

QMenuBar* GetWindowMenu(QWidget* window)
{
    const auto* menuWindow = dynamic_cast<const IMenuWindow*>(window);
    return menuWindow != nullptr ? menuWindow->GetWindowMenuBar() : nullptr;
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
        {QKeyCombination(Qt::ControlModifier, Qt::Key_O), 40028},
        {QKeyCombination(Qt::ControlModifier, Qt::Key_P), 57607},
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
