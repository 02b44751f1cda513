/*
 * Qt fills the background itself, so no paint handler is needed.
 */
#include "app/shell/ZEMIWorkspace.h"

CZEMIWorkspace::CZEMIWorkspace(QWidget* parent)
    : QWidget(parent)
{
    setBackgroundRole(QPalette::Button);
    setAutoFillBackground(true);
}

CZEMIWorkspace::~CZEMIWorkspace() = default;
