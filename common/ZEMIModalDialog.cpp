#include "ZEMIModalDialog.h"
