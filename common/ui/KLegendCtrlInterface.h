#pragma once

class QRect;
class QWidget;

// The legend control as the program holds it: made by the graph library's factory
// "CreateKLegendObject" and ended only through Destroy.
class IKLegendCtrl
{
public:
    // Destroys the window and deletes the object.
    virtual void Destroy() = 0;
    // The control's window; null when it could not be created.
    virtual QWidget* GetHwnd() = 0;

protected:
    ~IKLegendCtrl() = default;
};

// The factory, bound by the name "CreateKLegendObject": a legend control whose window is a child
// of the parent at the rectangle, carrying the control id and style (the graph factory's styles).
// Without a window when it could not be created.
using CreateKLegendObjectFunc = IKLegendCtrl* (*)(const QRect* rectangle, QWidget* parent, unsigned controlId,
                                                 unsigned style);
