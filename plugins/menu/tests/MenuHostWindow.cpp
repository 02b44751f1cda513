/*
 * Plays the main window for the menu manager: bus messages asking for the main dialog, the menu
 * resource, the menu handle and the command range land in handlers that log the message's name in
 * asked and write the answer through the pointer the message carries. The answers are fields read
 * when the question arrives, so a test sets them before the manager starts. SetWindowMenuBar hides
 * the earlier bar without deleting it, which lets it be put back later. A second class records the
 * names sent to an item's owner.
 */
#include "plugins/menu/tests/MenuHostWindow.h"

#include "common/messages/MenuMessages.h"

#include <QtWidgets/QMenu>
#include <QtWidgets/QMenuBar>

ZEMI_BEGIN_SUBMAP(MenuHostWindow)
    ZEMI_ON_MESSAGE(message::kZemiGetMainDialog, 0, OnGetMainDialog)
    ZEMI_ON_MESSAGE(message::kZemiGetMenuResource, 0, OnGetMenuResource)
    ZEMI_ON_MESSAGE(message::kZemiGetMenuHandle, 0, OnGetMenuHandle)
    ZEMI_ON_MESSAGE(message::kZemiGetDynamicMenuStart, 0, OnGetDynamicMenuStart)
    ZEMI_ON_MESSAGE(message::kZemiGetDynamicMenuEnd, 0, OnGetDynamicMenuEnd)
ZEMI_END_SUBMAP()

MenuHostWindow::MenuHostWindow()
{
    resize(640, 480);
    auto* own = new QMenuBar(this);
    own->addMenu(QStringLiteral("Own"))->addAction(QStringLiteral("Own item"))->setData(100);
    m_ownBar = own;
    SetWindowMenuBar(own);
}

void MenuHostWindow::SetWindowMenuBar(QMenuBar* menuBar)
{
    if (m_bar)
        m_bar->hide();
    m_bar = menuBar;
    if (m_bar) {
        // setParent hides the widget it moves, so show() has to come after it; the window now owns
        // the bar.
        m_bar->setParent(this);
        m_bar->setGeometry(0, 0, width(), m_bar->sizeHint().height());
        m_bar->show();
    }
}

void MenuHostWindow::OnGetMainDialog(IZEMIDataItem* item)
{
    asked.append(item->GetName());
    if (auto* window = static_cast<QObject**>(item->GetData()))
        *window = this;
}

void MenuHostWindow::OnGetMenuResource(IZEMIDataItem* item)
{
    asked.append(item->GetName());
    if (auto* id = static_cast<unsigned*>(item->GetData()))
        *id = menuResource;
}

void MenuHostWindow::OnGetMenuHandle(IZEMIDataItem* item)
{
    asked.append(item->GetName());
    // With no handle to give, the asker's variable keeps the value it came with.
    if (auto* handle = static_cast<QWidget**>(item->GetData()); handle != nullptr && menuHandle != nullptr)
        *handle = menuHandle;
}

void MenuHostWindow::OnGetDynamicMenuStart(IZEMIDataItem* item)
{
    asked.append(item->GetName());
    if (auto* id = static_cast<unsigned*>(item->GetData()))
        *id = firstCommand;
}

void MenuHostWindow::OnGetDynamicMenuEnd(IZEMIDataItem* item)
{
    asked.append(item->GetName());
    if (auto* id = static_cast<unsigned*>(item->GetData()))
        *id = lastCommand;
}

ZEMI_BEGIN_SUBMAP(MenuItemOwner)
    ZEMI_ON_MESSAGE(message::kMenuHandleMenuItem, 0, OnHandleMenuItem)
ZEMI_END_SUBMAP()

void MenuItemOwner::OnHandleMenuItem(IZEMIDataItem* item)
{
    const auto* name = static_cast<const QString*>(item->GetData());
    told.append(name != nullptr ? *name : QStringLiteral("(null)"));
}
