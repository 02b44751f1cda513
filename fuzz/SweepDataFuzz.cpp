// The points text of a sweep: read where it lies, as the file store reads a "Data" element, and
// as text, as a rescue reads a recording cut while it was written.
#include "common/messages/MeasurementRecords.h"

#include <QtCore/QString>

#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CSweepDataList stored;
    ParseSweepDataText(stored, std::string_view(reinterpret_cast<const char*>(data), size), true);
    CSweepDataList recorded;
    ParseSweepDataText(recorded, QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size)));
    return 0;
}
