#include "GuiItems.h"
