#pragma once

#include "common/bus/ZEMIDataClient.h"
#include "common/ui/MenuResource.h"

#include <QtCore/QPointer>
#include <QtCore/QStringList>
#include <QtWidgets/QWidget>

class QMenuBar;

// The main window as the menu manager meets it, for the manager's tests and benchmark: a window
// that holds a menu bar (one of its own at first, with a menu "Own") and answers the host's
// questions with itself, the menu resource, the menu handle when one is given, and the command
// range. It notes each question's name in the order they came.
class MenuHostWindow : public DataClientWindow<QWidget>, public IMenuWindow
{
    ZEMI_DECLARE_SUBMAP(MenuHostWindow)

public:
    MenuHostWindow();

    QMenuBar* GetWindowMenuBar() const override { return m_bar; }
    // Hides the bar held, shows the new one along the top.
    void SetWindowMenuBar(QMenuBar* menuBar) override;
    QMenuBar* ownBar() const { return m_ownBar; }

    // The answers; a null handle is not answered.
    unsigned menuResource = kMainMenuResource;
    QWidget* menuHandle = nullptr;
    unsigned firstCommand = 40959;
    unsigned lastCommand = 45055;
    QStringList asked;

private:
    void OnGetMainDialog(IZEMIDataItem* item);
    void OnGetMenuResource(IZEMIDataItem* item);
    void OnGetMenuHandle(IZEMIDataItem* item);
    void OnGetDynamicMenuStart(IZEMIDataItem* item);
    void OnGetDynamicMenuEnd(IZEMIDataItem* item);

    QPointer<QMenuBar> m_ownBar;
    QPointer<QMenuBar> m_bar;
};

// A component with menu items of its own: it hears "MENU_HandleMenuItem" and keeps the names it
// was told, in order ("(null)" for a message without a name).
class MenuItemOwner : public DataClientWindow<QObject>
{
    ZEMI_DECLARE_SUBMAP(MenuItemOwner)

public:
    QStringList told;

private:
    void OnHandleMenuItem(IZEMIDataItem* item);
};
