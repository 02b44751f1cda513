#include "MD5.h"
