#include "TxtParser.h"
