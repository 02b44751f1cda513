#include "ZmOleDragDrop.h"
