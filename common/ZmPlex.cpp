#include "ZmPlex.h"
