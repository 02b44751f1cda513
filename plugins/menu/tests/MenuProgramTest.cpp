// The plug-in "Menu Manager" in the whole program (the program folder's plug-in file, started by
// the main dialog as the settings ask): it takes the window's menu bar over, hides the items the
// service-mode settings name, and hands an item a component inserted back to that component when
// the user chooses it. Once the program ends, the plug-in's file is gone from the process.
#include "app/shell/main/MainDlg.h"
#include "app/shell/program/SplitterDlg.h"
#include "common/bus/ZEMIDataClient.h"
#include "common/bus/ZEMISend.h"
#include "common/messages/MenuMessages.h"
#include "platform/Library.h"
#include "plugins/menu/tests/MenuHostWindow.h"
#include "testing/ProgramRig.h"
#include "testing/Screenshots.h"
#include "testing/StdoutCapture.h"
#include "testing/Workers.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtGui/QAction>
#include <QtWidgets/QMenu>
#include <QtWidgets/QMenuBar>

#include <gtest/gtest.h>

#include <dlfcn.h>

namespace {

constexpr int kEffectLimitMs = 10000;


QString pluginFile()
{
    return QDir(platform::programFolder()).filePath(QStringLiteral("ZmPlugins/ZmMenuManager.zmplugin"));
}

bool isLoaded(const QString& path)
{
    void* handle = dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_NOLOAD);
    if (handle == nullptr)
        return false;
    dlclose(handle);
    return true;
}

// The popup of the bar whose title reads so (without its "&").
QMenu* popupOf(QMenuBar* bar, const QString& title)
{
    for (QAction* entry : bar->actions()) {
        if (entry->text().remove(QLatin1Char('&')) == title)
            return entry->menu();
    }
    return nullptr;
}

QAction* entryOf(QMenu* menu, int command)
{
    for (QAction* entry : menu != nullptr ? menu->actions() : QList<QAction*>()) {
        if (!entry->isSeparator() && entry->data().toInt() == command)
            return entry;
    }
    return nullptr;
}

// The service mode's items as the data folder's AppData.xml names them.
bool nameServiceModeItems(const QString& appDataDir, const QString& ids)
{
    QFile file(QDir(appDataDir).filePath(QStringLiteral("AppData.xml")));
    if (!file.open(QIODevice::ReadOnly))
        return false;
    QByteArray document = file.readAll();
    file.close();
    if (!document.contains("<ServiceMode/>"))
        return false;
    document.replace("<ServiceMode/>", "<ServiceMode>" + ids.toUtf8() + "</ServiceMode>");
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(document) == document.size();
}

} // namespace

TEST(MenuManagerInTheProgram, TakesTheBarHidesServiceItemsAndHandsChosenItemsToTheirOwner)
{
    {
        testing_kit::ProgramRig rig(testing_kit::ProgramRig::Prompts::Scripted, {QStringLiteral("Menu Manager")});
        ASSERT_TRUE(nameServiceModeItems(rig.appDataDir(), QStringLiteral("<Id>40111</Id>")));
        testing_kit::StdoutCapture log;
        ASSERT_TRUE(rig.start());
        EXPECT_NE(log.text().find("\tPlugin loaded: 'Menu Manager'\n"), std::string::npos) << log.text();
        ASSERT_TRUE(isLoaded(pluginFile()));

        // The window holds the manager's bar; the bar it made itself is kept, hidden.
        CSplitterDlg& window = *rig.window();
        QMenuBar* bar = window.GetMenuBar();
        ASSERT_NE(bar, nullptr);
        const QList<QMenuBar*> bars = window.findChildren<QMenuBar*>(Qt::FindDirectChildrenOnly);
        ASSERT_EQ(bars.size(), 2);
        for (QMenuBar* each : bars)
            EXPECT_EQ(each->isHidden(), each != bar);
        EXPECT_EQ(window.ClientRect().top(), bar->sizeHint().height());

        // Service mode's item is hidden until the service-mode command shows it.
        QMenu* settings = popupOf(bar, QStringLiteral("Settings"));
        ASSERT_NE(settings, nullptr);
        EXPECT_EQ(entryOf(settings, CSplitterDlg::kServiceModeCommand), nullptr);

        // A component inserts "T" after Close File; the user's choice of it reaches that component.
        MenuItemOwner client;
        ASSERT_TRUE(client.AttachDataManager(&client));
        tagMENU_REQUEST_DATA request{QString::fromLatin1(kMainMenuName), QStringLiteral("40052"), QStringLiteral("T"),
                                     QStringLiteral("T"), &client};
        ZEMISendMessage(message::kMenuInsertAfterMenuItem, &request);
        EXPECT_NE(log.text().find("Menu item 'T' (T) after 40052\n"), std::string::npos) << log.text();
        QMenu* file = popupOf(bar, QStringLiteral("File"));
        ASSERT_NE(file, nullptr);
        const QList<QAction*> entries = file->actions();
        const qsizetype close = entries.indexOf(entryOf(file, 40052));
        ASSERT_GE(close, 0);
        QAction* inserted = entries.value(close + 1);
        ASSERT_NE(inserted, nullptr);
        EXPECT_EQ(inserted->text(), QStringLiteral("T"));
        testing_kit::saveScreenshot(*file, QStringLiteral("menu-file"));
        inserted->trigger();
        EXPECT_TRUE(testing_kit::pumpUntil([&] { return !client.told.isEmpty(); }, kEffectLimitMs));
        EXPECT_EQ(client.told, QStringList{"T"});

        window.OnCommand(CSplitterDlg::kServiceModeCommand);
        QAction* service = entryOf(settings, CSplitterDlg::kServiceModeCommand);
        ASSERT_NE(service, nullptr);
        EXPECT_EQ(service->text(), QStringLiteral("(SM) &Service Mode"));
        EXPECT_EQ(settings->actions().indexOf(service), settings->actions().size() - 1);
        testing_kit::saveScreenshot(*settings, QStringLiteral("menu-settings-service"));
        client.OnDestroyDataClient();
    }
    // The program has ended and freed the plug-in: nothing of it stays mapped.
    EXPECT_FALSE(isLoaded(pluginFile()));
}
