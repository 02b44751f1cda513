#include "MeasurementRecords.h"
