#include "ZEMIDateTime.h"
