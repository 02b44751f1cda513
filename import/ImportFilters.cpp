/*
 * Builds the open dialog's filter text together with the two maps that lead a chosen filter index
 * back to its importer and format number.
 */
#include "import/ImportFilters.h"

#include "import/IBaseImport.h"

#include <limits>

namespace {

// The highest index a 16-bit filter index can name.
constexpr int kLastFilterIndex = std::numeric_limits<quint16>::max();

} // namespace

ImportFilterList BuildImportFilterList(const QList<IBaseImport*>& importers, const QString& summaryName)
{
    ImportFilterList list;
    QString summary = summaryName;
    int index = 1;
    for (IBaseImport* importer : importers) {
        if (importer == nullptr)
            continue;
        for (int format = 0; format < importer->GetFormatCount() && index < kLastFilterIndex; ++format) {
            const QString entry = importer->GetFilter(format);
            if (index > 1)
                summary += QLatin1Char(';');
            summary += ImportFilterPattern(entry);
            list.entries.append(entry);
            // Raised before the maps are filled, since index 1 belongs to the summary: the first
            // format gets 2.
            ++index;
            list.importers.insert(index, importer);
            list.formats.insert(index, format);
        }
    }
    summary += QLatin1Char('|');
    // Put in front only now, because its pattern is complete only after the loop.
    list.entries.prepend(summary);
    list.text = list.entries.join(QString());
    return list;
}
