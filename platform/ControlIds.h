#pragma once

#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtCore/QStringView>

namespace platform {

// A control keeps the id its dialog template gives it as its objectName, "ctl<id>": tests and
// handlers find controls by it, and a control tells its parent which one it is by it.
inline QString controlName(long long controlId)
{
    return QStringLiteral("ctl%1").arg(controlId);
}

// The widget, named for the control id; for making a control in one expression.
template <class Widget>
Widget* withControlId(Widget* widget, long long controlId)
{
    widget->setObjectName(controlName(controlId));
    return widget;
}

// The id of a "ctl<id>" object name, 0 for any other name.
inline int controlIdOf(const QObject& object)
{
    const QString name = object.objectName();
    if (!name.startsWith(QLatin1String("ctl")))
        return 0;
    bool ok = false;
    const int id = QStringView(name).mid(3).toInt(&ok);
    return ok ? id : 0;
}

} // namespace platform
