#include "StdioFileEx.h"
