#pragma once

#include <QtCore/QRect>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtGui/QColor>
#include <QtGui/QIcon>

#include <cstddef>

class QPainter;
class QWidget;

// Process-wide values that the main program sets once at start-up and every library reads. Each
// is empty (or null) until set; they carry no lock, as they are set before other threads start.

QString GetZmAppDataDir();
void SetZmAppDataDir(const QString& folder);
QString GetZmAppName();
void SetZmAppName(const QString& name);
QString GetZmBaseDir();
void SetZmBaseDir(const QString& folder);
QString GetZmBootFile();
void SetZmBootFile(const QString& path);
QString GetZmLanguage();
void SetZmLanguage(const QString& language);
QString GetZmMyDocumentsDir();
void SetZmMyDocumentsDir(const QString& folder);
QString GetZmSessionFile();
// Also names the configuration session's documents (CZmConfig::SetSession), so the
// application-data folder must be set first.
void SetZmSessionFile(const QString& session);
QString GetZmVersion();
void SetZmVersion(const QString& version);
void* GetZmPluginMgr();
void SetZmPluginMgr(void* pluginManager);

// The application icon from the resource bundle; a null icon when the bundle has none.
QIcon GetZmIcon();

// 1 when the environment variable "BrName" is "ZEMI150" (any case), else 0.
int ZmGetZemiModel();

// Controls are found by their object name "ctl<id>" among all descendants of the dialog;
// rectangles are in the dialog's coordinates. A missing control is passed over.
void ZEMIGetDlgItemRect(QWidget* dialog, int controlId, QRect& rect);
void ZEMIMoveDlgItem(QWidget* dialog, int controlId, const QRect& rect);
void ZEMIShowDlgItem(QWidget* dialog, int controlId, bool show);

// The widget's "text" property where it has one, else its window title; empty for null.
QString ZmGetWndText(const QWidget* window);

// A task-style message box with the operating system's message-box style bits; answers the id of
// the button pressed (OK 1, Cancel 2, Yes 6, No 7). The owner is the given window, else the main
// window.
int ZmMessageBox(const QString& text, unsigned style, QWidget* parent);
int ZmMessageBox2(const QString& mainInstruction, const QString& text, unsigned style, QWidget* parent);

// A check box drawn by hand: the rectangle filled, a black outline and, when checked, a white cross.
void ZmDrawToggle(QPainter& painter, const QRect& rect, const QColor& background, bool checked);

// Sorts by 16-bit code values: case matters and every upper-case Latin letter comes first.
void ZmSortStringList(QStringList& list);

// The width in pixels of the text in the message-box font on the window; 0 for no window.
int GetSystemTextWidth(const QWidget* window, const QString& text);

// True when the pointer is not null and the whole block lies in readable and writable memory.
bool ZmIsValidMemory(const void* pointer, std::size_t size);
