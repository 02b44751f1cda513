#include "ProcessUtils.h"
