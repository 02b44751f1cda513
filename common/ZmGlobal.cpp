#include "ZmGlobal.h"
