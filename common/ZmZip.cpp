#include "ZmZip.h"
