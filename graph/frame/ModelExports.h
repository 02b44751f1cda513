#pragma once

#include <QtCore/QRect>
#include <QtWidgets/QWidget>

class IKModelsCtrl;
class IKFilterCtrl;
class IOptionFactory;

// The graph library's exports for the models window, the filter bar and the option-item kit, as
// callers bind them by name. A window comes with the rectangle, the parent, the id (its object
// name "ctl<id>") and the style (0x10000000 shows it); the result is null only when memory runs
// out, and a window that could not be created still gives its interface. Windows are off the bus
// until the caller subscribes them.
using CreateKModelsObjectFunc = IKModelsCtrl* (*)(const QRect* rect, QWidget* parent, unsigned id, unsigned style);
using CreateKFilterObjectFunc = IKFilterCtrl* (*)(const QRect* rect, QWidget* parent, unsigned id, unsigned style);
using CreateOptionFactoryFunc = IOptionFactory* (*)();

extern "C" {
Q_DECL_EXPORT IKModelsCtrl* CreateKModelsObject(const QRect* rect, QWidget* parent, unsigned id, unsigned style);
Q_DECL_EXPORT IKFilterCtrl* CreateKFilterObject(const QRect* rect, QWidget* parent, unsigned id, unsigned style);
Q_DECL_EXPORT IOptionFactory* CreateOptionFactory();
}
