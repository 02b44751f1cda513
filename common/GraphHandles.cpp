#include "GraphHandles.h"
