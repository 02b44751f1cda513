/*
 * Keeps values shared by the whole program, such as folders, names and the version, in a single
 * object behind plain getters and setters, and adds helpers for dialog items, message boxes,
 * drawing and memory checks. A getter returns an empty or null value until its setter has run, so
 * start-up code sets the values before others read them. Both message box functions end in one
 * platform prompt, which takes its caption from the application name kept here.
 */
#include "common/settings/ZEMIAppValues.h"
#include "platform/ControlIds.h"

#include "common/bus/ZEMISend.h"
#include "common/settings/ZmConfig.h"

#include "platform/Prompt.h"

#include <QtCore/QFile>
#include <QtGui/QFontMetrics>
#include <QtGui/QPainter>
#include <QtWidgets/QApplication>
#include <QtWidgets/QWidget>

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <fstream>
#include <string>

namespace {

struct AppValues
{
    QString appDataDir;
    QString appName;
    QString baseDir;
    QString bootFile;
    QString language;
    QString myDocumentsDir;
    QString sessionFile;
    QString version;
    void* pluginManager = nullptr;
};

AppValues& values()
{
    // Created on first use, so it also works when called from the static initialisers of other
    // files.
    static AppValues instance;
    return instance;
}

QWidget* dialogItem(QWidget* dialog, int controlId)
{
    if (!dialog)
        return nullptr;
    // Searches all levels below the dialog, so the item's parent may be a container inside it.
    // That is why the rectangle functions convert coordinates.
    return dialog->findChild<QWidget*>(platform::controlName(controlId));
}

unsigned buttonsOf(unsigned style)
{
    using namespace platform::prompt;
    // Any button set not listed here falls back to a single OK button.
    switch (style & ButtonsMask) {
    case OkCancel:
    case YesNoCancel:
    case YesNo: return style & ButtonsMask;
    default: return Ok;
    }
}

// The task dialog has no question icon and shows the information icon in its place.
unsigned iconOf(unsigned style)
{
    using namespace platform::prompt;
    switch (style & IconMask) {
    case IconStop:
    case IconWarning:
    case IconInformation: return style & IconMask;
    case IconQuestion: return IconInformation;
    default: return 0;
    }
}

QWidget* ownerOf(QWidget* parent)
{
    // Can still be null, when there is no main window or it is not a widget.
    return parent ? parent : qobject_cast<QWidget*>(ZEMIGetMainWnd());
}

// One line of /proc/self/maps: "start-end perms ...", addresses in hex.
struct Mapping
{
    std::uintptr_t start = 0;
    std::uintptr_t end = 0;
    bool readWrite = false;
};

// "7f10-7f20 rw-p" gives 0x7f10, 0x7f20 and readWrite set. On failure the mapping may be partly
// overwritten, so it must not be used.
bool parseMapping(const std::string& line, Mapping& mapping)
{
    const char* const last = line.data() + line.size();
    auto [afterStart, startError] = std::from_chars(line.data(), last, mapping.start, 16);
    if (startError != std::errc() || afterStart == last || *afterStart != '-')
        return false;
    auto [afterEnd, endError] = std::from_chars(afterStart + 1, last, mapping.end, 16);
    // Three characters, the blank and two permission letters, must remain before afterEnd[2] may
    // be read.
    if (endError != std::errc() || last - afterEnd < 3 || *afterEnd != ' ')
        return false;
    mapping.readWrite = afterEnd[1] == 'r' && afterEnd[2] == 'w';
    return true;
}

} // namespace

QString GetZmAppDataDir() { return values().appDataDir; }
void SetZmAppDataDir(const QString& folder) { values().appDataDir = folder; }
QString GetZmAppName() { return values().appName; }
void SetZmAppName(const QString& name) { values().appName = name; }
QString GetZmBaseDir() { return values().baseDir; }
void SetZmBaseDir(const QString& folder) { values().baseDir = folder; }
QString GetZmBootFile() { return values().bootFile; }
void SetZmBootFile(const QString& path) { values().bootFile = path; }
QString GetZmLanguage() { return values().language; }
void SetZmLanguage(const QString& language) { values().language = language; }
QString GetZmMyDocumentsDir() { return values().myDocumentsDir; }
void SetZmMyDocumentsDir(const QString& folder) { values().myDocumentsDir = folder; }
QString GetZmSessionFile() { return values().sessionFile; }
QString GetZmVersion() { return values().version; }
void SetZmVersion(const QString& version) { values().version = version; }
void* GetZmPluginMgr() { return values().pluginManager; }
void SetZmPluginMgr(void* pluginManager) { values().pluginManager = pluginManager; }

void SetZmSessionFile(const QString& session)
{
    CZmConfig::SetSession(session);
    values().sessionFile = session;
}

QIcon GetZmIcon()
{
    const QString path = QStringLiteral(":/icon/214");
    // An icon made from a missing file is not null in Qt, so the test lets callers rely on isNull.
    return QFile::exists(path) ? QIcon(path) : QIcon();
}

int ZmGetZemiModel()
{
    // An unset variable reads as empty and gives 0, like any other name.
    return qEnvironmentVariable("BrName").compare(QLatin1String("ZEMI150"), Qt::CaseInsensitive) == 0 ? 1 : 0;
}

void ZEMIGetDlgItemRect(QWidget* dialog, int controlId, QRect& rect)
{
    // The rectangle is in the dialog's coordinates, and stays unchanged when the item is not
    // found.
    if (const QWidget* item = dialogItem(dialog, controlId))
        rect = QRect(item->mapTo(dialog, QPoint(0, 0)), item->size());
}

void ZEMIMoveDlgItem(QWidget* dialog, int controlId, const QRect& rect)
{
    QWidget* item = dialogItem(dialog, controlId);
    if (!item)
        return;
    // setGeometry counts from the item's parent while the rectangle counts from the dialog. For a
    // parent at (10, 20) in the dialog, a target of (15, 30) becomes (5, 10).
    item->setGeometry(QRect(item->parentWidget()->mapFrom(dialog, rect.topLeft()), rect.size()));
}

void ZEMIShowDlgItem(QWidget* dialog, int controlId, bool show)
{
    if (QWidget* item = dialogItem(dialog, controlId))
        item->setVisible(show);
}

QString ZmGetWndText(const QWidget* window)
{
    if (!window)
        return QString();
    // Labels, buttons and line edits declare a "text" property; a widget whose class has none goes
    // by its window title.
    if (window->metaObject()->indexOfProperty("text") >= 0)
        return window->property("text").toString();
    return window->windowTitle();
}

int ZmMessageBox(const QString& text, unsigned style, QWidget* parent)
{
    return ZmMessageBox2(QString(), text, style, parent);
}

int ZmMessageBox2(const QString& mainInstruction, const QString& text, unsigned style, QWidget* parent)
{
    platform::Prompt prompt;
    prompt.text = text;
    prompt.caption = GetZmAppName();
    // Only the button and icon bits get through; other bits of the style are dropped.
    prompt.type = buttonsOf(style) | iconOf(style);
    prompt.mainInstruction = mainInstruction;
    prompt.owner = ownerOf(parent);
    return platform::showPrompt(prompt);
}

void ZmDrawToggle(QPainter& painter, const QRect& rect, const QColor& background, bool checked)
{
    // Paired with restore below, so the caller's pen survives the drawing.
    painter.save();
    painter.fillRect(rect, background);
    painter.setPen(QPen(Qt::black, 1, Qt::SolidLine));
    // The first corner is repeated to close the line. QRect's right and bottom corners lie on the
    // last pixel, so a 16 by 16 rectangle at the origin is outlined from 0 to 15.
    const QPoint outline[] = {rect.topLeft(), rect.topRight(), rect.bottomRight(), rect.bottomLeft(), rect.topLeft()};
    painter.drawPolyline(outline, 5);
    if (checked) {
        // For that rectangle the cross runs from 3 to 12, clear of the outline.
        const QRect inner = rect.adjusted(3, 3, -3, -3);
        painter.setPen(QPen(Qt::white, 2, Qt::SolidLine));
        painter.drawLine(inner.topLeft(), inner.bottomRight());
        painter.drawLine(inner.topRight(), inner.bottomLeft());
    }
    painter.restore();
}

void ZmSortStringList(QStringList& list)
{
    // QString's operator< compares UTF-16 code units, never the locale.
    std::sort(list.begin(), list.end());
}

int GetSystemTextWidth(const QWidget* window, const QString& text)
{
    if (!window)
        return 0;
    // Measures in the font Qt uses for message boxes, not in the window's own; the window supplies
    // the screen resolution.
    return QFontMetrics(QApplication::font("QMessageBox"), window).horizontalAdvance(text);
}

// True when the whole block can be read and written at the moment of the call, judged by the
// process's memory map without touching the block.
bool ZmIsValidMemory(const void* pointer, std::size_t size)
{
    if (!pointer)
        return false;
    std::uintptr_t covered = reinterpret_cast<std::uintptr_t>(pointer);
    const std::uintptr_t end = covered + size;
    // The sum wrapped past the top of the address space, so no such block can exist.
    if (end < covered)
        return false;
    // An empty block passes at any address but null, mapped or not.
    if (size == 0)
        return true;
    // The mappings are listed in ascending order; the block must lie in a gap-free run of them.
    std::ifstream maps("/proc/self/maps");
    std::string line;
    Mapping mapping;
    while (std::getline(maps, line)) {
        // Skips mappings that end at or below the part still to be covered.
        if (!parseMapping(line, mapping) || mapping.end <= covered)
            continue;
        // Take a block from 0x1800 to 0x2800: a mapping 0x1000-0x2000 moves covered to 0x2000, and
        // 0x2000-0x3000 completes it. If the second began at 0x2100, the gap would end the check
        // here.
        if (mapping.start > covered || !mapping.readWrite)
            return false;
        covered = mapping.end;
        if (covered >= end)
            return true;
    }
    // Reached when the list ends before the block does, or when it could not be opened.
    return false;
}
