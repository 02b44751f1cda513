#include "ZmUnicode.h"
