#include "ZEMIPaths.h"
