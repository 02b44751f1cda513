/*
 * Gives callers the graph library's windows and option factory through functions with C linkage,
 * which keeps the exported names unmangled; the window functions pass their arguments on
 * unchanged.
 */
#include "graph/frame/ModelExports.h"

#include "graph/filterbar/KFilterCtrl.h"
#include "graph/modelswnd/KModelsCtrl.h"
#include "graph/options/OptionKit.h"

#include <new>

extern "C" {

IKModelsCtrl* CreateKModelsObject(const QRect* rect, QWidget* parent, unsigned id, unsigned style)
{
    return ZmCreateModelsCtrl(rect, parent, id, style);
}

IKFilterCtrl* CreateKFilterObject(const QRect* rect, QWidget* parent, unsigned id, unsigned style)
{
    return ZmCreateFilterCtrl(rect, parent, id, style);
}

IOptionFactory* CreateOptionFactory()
{
    return new (std::nothrow) COptionFactory();
}

}
