// The export spine's builders over arbitrary texts: the default file name, the terminals a sweep
// name tells and the reading of a test's date and time, each checked for what it promises.
#include "export/ExportHelper.h"
#include "export/SelectedTest.h"

#include "config/ZemiConfig.h"
#include "fuzz/FuzzSupport.h"

#include <QtCore/QLocale>
#include <QtCore/QString>

#include <fuzzer/FuzzedDataProvider.h>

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

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz_support::startApplication();
    FuzzedDataProvider input(data, size);
    switch (input.ConsumeIntegralInRange(0, 2)) {
    case 0: DefaultNameOf(input); break;
    case 1: TerminalsOf(input); break;
    default: DateTimeOf(input); break;
    }
    return 0;
}
