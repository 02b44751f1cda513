#include "Complex.h"
