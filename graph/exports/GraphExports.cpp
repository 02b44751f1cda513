// The graph part of the library's entry points, bound by name after the library is loaded.
#include "common/ui/KGraphCtrl.h"
#include "graph/control/KGraphControl.h"

#include <new>

// A graph control and its window under the parent. The interface comes back even when the
// window could not be made (no parent): GetHwnd is then null and the caller checks it.
extern "C" Q_DECL_EXPORT IKGraphCtrl* CreateKGraphObject(const QRect* rectangle, QWidget* parent, unsigned controlId,
                                                         unsigned style)
{
    auto* control = new (std::nothrow) CKGraphCtrl();
    if (!control)
        return nullptr;
    control->Create(rectangle, parent, controlId, style);
    return control;
}
