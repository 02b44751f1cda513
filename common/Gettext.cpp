#include "Gettext.h"
