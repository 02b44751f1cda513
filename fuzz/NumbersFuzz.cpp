// Numbers, dates and Base64 as they come from files: the input is cut into the texts and the
// formatting choices the readers and writers take.
#include "common/text/Base64.h"
#include "common/text/ZEMIDateTime.h"
#include "common/text/ZEMINumbers.h"

#include <QtCore/QByteArray>
#include <QtCore/QString>

#include <fuzzer/FuzzedDataProvider.h>

#include <cstdlib>

namespace {

QString takeText(FuzzedDataProvider& input)
{
    return QString::fromStdString(input.ConsumeRandomLengthString(256));
}

void numbers(FuzzedDataProvider& input)
{
    const QString text = takeText(input);
    ZEMIIsNumber(text);
    const double value = ZEMIParseFloatValue(text);
    // The formats the program writes with: exponents of up to three digits or all of them, at
    // most 17 decimals or none fixed.
    const int exponentDigits = input.ConsumeIntegralInRange(-1, 3);
    const int decimals = input.ConsumeIntegralInRange(-1, 17);
    const bool exponentForm = input.ConsumeBool();
    const bool stripZeros = input.ConsumeBool();
    const bool showPlusSign = input.ConsumeBool();
    const QChar separator = input.ConsumeBool() ? u',' : u'.';
    const QString formatted =
        ZEMIFormatValue2(value, exponentDigits, decimals, exponentForm, stripZeros, showPlusSign, separator);
    strToFloat(formatted);
}

void dates(FuzzedDataProvider& input)
{
    const QString pattern = takeText(input);
    const QString text = takeText(input);
    int parts[6] = {};
    ZEMIExtractDateTime(text, pattern, &parts[0], &parts[1], &parts[2], &parts[3], &parts[4], &parts[5]);
    ZEMIFormatDateTime(pattern, parts[0], parts[1], parts[2], parts[3], parts[4], parts[5]);
}

void base64(FuzzedDataProvider& input)
{
    const std::string rest = input.ConsumeRemainingBytesAsString();
    const QByteArray encoded(rest.data(), qsizetype(rest.size()));
    const CBase64 codec;
    codec.CalcSize(encoded);
    const QByteArray decoded = codec.DecodeBuffer(encoded);
    // Whatever was decoded encodes and decodes to itself.
    if (codec.DecodeBuffer(codec.EncodeBuffer(decoded)) != decoded)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzedDataProvider input(data, size);
    numbers(input);
    dates(input);
    base64(input);
    return 0;
}
