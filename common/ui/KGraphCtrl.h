#pragma once

#include <QtCore/QRect>
#include <QtCore/QString>

class QWidget;
struct tagAXIS_SETTINGS;

// A graph control of the graph library "libZemiKGraph.so", created by its exported factory
// CreateKGraphObject and ended only through Destroy. The operations keep the library's slot order.
class IKGraphCtrl
{
public:
    virtual void Initialize() = 0;
    // The control's window; null when the window could not be created.
    virtual QWidget* GetHwnd() = 0;
    virtual bool Uninitialize() = 0;
    virtual bool ShowSettingsDialog() = 0;
    virtual bool ShowLabelsDialog() = 0;
    virtual void GetAxisSettings(tagAXIS_SETTINGS* settings) = 0;
    virtual void SetAxisSettings(const tagAXIS_SETTINGS* settings) = 0;
    virtual void SetSecondLabelFormat(const QString& format) = 0;
    virtual void SetCursorLabelFormat(const QString& format) = 0;
    virtual void SetAxisTitles(const QString& xTitle, const QString& yTitle) = 0;
    virtual void GetAxisTitles(QString& xTitle, QString& yTitle) = 0;
    // Destroys the window and the control; the pointer is invalid afterwards.
    virtual void Destroy() = 0;

protected:
    ~IKGraphCtrl() = default;
};

// Window styles the factory understands: a child window, shown at once.
constexpr unsigned KGRAPH_STYLE_CHILD = 0x40000000u;
constexpr unsigned KGRAPH_STYLE_VISIBLE = 0x10000000u;

// The factory, bound by the name "CreateKGraphObject": a graph control whose window is a child of
// the parent at the rectangle, carrying the control id; null when the control cannot be made.
using CreateKGraphObjectFunc = IKGraphCtrl* (*)(const QRect* rectangle, QWidget* parent, unsigned controlId,
                                                unsigned style);

// Where the graph library is loaded from: the program folder's "libZemiKGraph.so" unless a path
// was set (an empty path restores that).
QString GetKGraphLibraryPath();
void SetKGraphLibraryPath(const QString& path);
