#include "PropertyDeclarations.h"
