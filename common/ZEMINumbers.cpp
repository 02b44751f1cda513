#include "ZEMINumbers.h"
