#include "ZEMIWaitDialog.h"
