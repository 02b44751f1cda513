// Key = value text files: loaded, every key the program reads taken as text, integer and float,
// saved and loaded again.
#include "fuzz/FuzzSupport.h"

#include "common/files/TxtParser.h"

#include <QtCore/QStringList>

namespace {

// The keys of an older test, whose values are numbers or texts.
const QStringList kKeys = {
    "TestDate", "Company",   "Location", "Object", "Manufacturer", "SerialNr", "YearOfMan",      "Phase",
    "WindingConfig", "KV1",  "KV2",      "KV3",    "MVA_KVA",      "MVA_KVA1", "MVA_KVA2",       "MVA_KVA3",
    "NLTC",     "LTC",       "ExtremeRisePos", "Reason", "TestedBy", "Notes"};

void readAll(const CTxtParser& parser)
{
    for (const QString& key : kKeys) {
        parser.GetStringValue(key, QString());
        parser.GetIntegerValue(key, -1);
        parser.GetFloatValue(key, -1);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const QString source = fuzz_support::scratchPath(QStringLiteral("input.txt"));
    static const QString copy = fuzz_support::scratchPath(QStringLiteral("copy.txt"));
    if (!fuzz_support::writeFile(source, data, size))
        return 0;
    CTxtParser parser;
    if (!parser.LoadFile(source))
        return 0;
    readAll(parser);
    if (!parser.SaveFile(copy))
        return 0;
    CTxtParser again;
    if (again.LoadFile(copy))
        readAll(again);
    return 0;
}
