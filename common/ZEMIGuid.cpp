#include "ZEMIGuid.h"
