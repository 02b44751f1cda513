#include "ZmFormat.h"
