#include "ZmConfig.h"
