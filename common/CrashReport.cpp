#include "CrashReport.h"
