#include "MeasDefaults.h"
