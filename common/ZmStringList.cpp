#include "ZmStringList.h"
