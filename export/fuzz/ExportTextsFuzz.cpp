// The export spine's builders over arbitrary texts: the default file name, the terminals a sweep
// name tells and the reading of a test's date and time, each checked for what it promises; and
// the table of "Data shown in SW" over arbitrary curve entries and separators.
#include "export/BasicExport.h"
#include "export/ExportHelper.h"
#include "export/SelectedTest.h"

#include "config/ZemiConfig.h"
#include "fuzz/FuzzSupport.h"

#include <QtCore/QLocale>
#include <QtCore/QString>

#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstdlib>

namespace {

QString TakeFuzzText(FuzzedDataProvider& input)
{
    return QString::fromStdString(input.ConsumeRandomLengthString(512));
}

void DefaultNameOf(FuzzedDataProvider& input)
{
    const QString location = TakeFuzzText(input);
    const QString object = TakeFuzzText(input);
    const QString sweep = TakeFuzzText(input);
    const QString date = TakeFuzzText(input);
    const QString time = TakeFuzzText(input);
    const QString name = BuildExportFileName(location, object, sweep, date, time);
    // The name never names another folder and never loses more than the removed characters.
    for (QChar c : QStringView(u"<>:\"/\\|?*")) {
        if (name.contains(c))
            std::abort();
    }
    if (name.size() > location.size() + object.size() + sweep.size() + date.size() + time.size() + 4)
        std::abort();
}

void TerminalsOf(FuzzedDataProvider& input)
{
    const QString name = TakeFuzzText(input);
    const SweepNameTerminals terminals = TerminalsOfSweepName(name);
    // Reference and response are taken from the name as they stand; the others lose only blanks and brackets.
    if (!name.contains(terminals.reference) || !name.contains(terminals.response))
        std::abort();
    if (terminals.reference.contains(u'-') || terminals.response.contains(u' '))
        std::abort();
    if (terminals.shorted.size() > name.size() || terminals.grounded.size() > name.size())
        std::abort();
}

void DateTimeOf(FuzzedDataProvider& input)
{
    static const QLocale kLocales[] = {QLocale::c(), QLocale(QLocale::German, QLocale::Germany),
                                       QLocale(QLocale::English, QLocale::UnitedStates),
                                       QLocale(QLocale::Japanese, QLocale::Japan)};
    SetUserLocale(kLocales[input.ConsumeIntegralInRange<size_t>(0, std::size(kLocales) - 1)]);
    const QString date = TakeFuzzText(input);
    const QString time = TakeFuzzText(input);
    QDateTime result;
    if (ParseDateTime(date, time, result) && !result.isValid())
        std::abort();
}

std::vector<double> TakeFuzzNumbers(FuzzedDataProvider& input)
{
    std::vector<double> numbers(input.ConsumeIntegralInRange<size_t>(0, 40));
    for (double& number : numbers)
        number = input.ConsumeFloatingPoint<double>();
    return numbers;
}

void TableOf(FuzzedDataProvider& input)
{
    tagCURVEDATA_LIST curves;
    curves.items.resize(input.ConsumeIntegralInRange<size_t>(0, 6));
    curves.count = input.ConsumeIntegralInRange(-2, 8);
    for (tagCURVE_DATA& entry : curves.items) {
        entry.count = input.ConsumeIntegralInRange(-2, 50);
        entry.name = TakeFuzzText(input);
        entry.thirdText = TakeFuzzText(input);
        entry.x = TakeFuzzNumbers(input);
        entry.y = TakeFuzzNumbers(input);
    }
    const QString decimal = TakeFuzzText(input);
    const QString column = TakeFuzzText(input);
    const QStringList lines = CBasicExport::FormatLines(curves, decimal, column);
    // A header and one line per row of the longest entry that can be read, never more.
    const size_t entries = std::min<size_t>(size_t(std::max(curves.count, 0)), curves.items.size());
    size_t rows = 0;
    for (size_t k = 0; k < entries; ++k) {
        const tagCURVE_DATA& entry = curves.items[k];
        rows = std::max(rows, std::min({size_t(std::max(entry.count, 0)), entry.x.size(), entry.y.size()}));
    }
    if (size_t(lines.size()) != rows + 1)
        std::abort();
    if (!CBasicExport::FileBytes(lines).startsWith("\xEF\xBB\xBF"))
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz_support::startApplication();
    FuzzedDataProvider input(data, size);
    switch (input.ConsumeIntegralInRange(0, 3)) {
    case 0: DefaultNameOf(input); break;
    case 1: TerminalsOf(input); break;
    case 2: DateTimeOf(input); break;
    default: TableOf(input); break;
    }
    return 0;
}
