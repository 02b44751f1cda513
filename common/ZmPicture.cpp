#include "ZmPicture.h"
