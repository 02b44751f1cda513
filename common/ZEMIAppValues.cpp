#include "ZEMIAppValues.h"
