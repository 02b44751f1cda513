// The import spine's builders over arbitrary texts, and the hand-over of what they give to the
// real legend and the file store. The input's layout is in import/fuzz/SpineFuzzInput.h.
#include "fuzz/FuzzSupport.h"

#include "import/IBaseImport.h"
#include "import/fuzz/ImportFuzzBus.h"
#include "import/fuzz/SpineFuzzInput.h"
#include "import/ImportFilters.h"
#include "import/ImportHandOver.h"
#include "import/ImportXml.h"

#include "common/bus/ZEMISend.h"
#include "common/messages/DataFileRecords.h"
#include "common/messages/DataMessages.h"
#include "common/text/ZEMINumbers.h"
#include "datamanager/router/ZEMIComDataManager.h"
#include "datamanager/store/ZEMIDataHlpManager.h"
#include "testing/DataMessageRecorder.h"
#include "testing/RealLegend.h"

#include <QtCore/QByteArrayView>

#include <array>
#include <cmath>

namespace {

// Cuts an input into sections and sends them through the splitter, the nameplate builder, the
// filter builders, the hand-over to the legend and store, and the XML loader. The nameplate made
// from the second section is used again in the hand-over. A broken rule ends the process through
// qFatal. The sections are views into the fuzzer's buffer, valid only during one call, while the
// legend is shared by all inputs and therefore cleared after each hand-over.
constexpr QByteArrayView kSectionSeparator(kSpineSectionSeparator);

testing_kit::RealLegend* g_legend = nullptr;

// An importer that offers the entries it is given and reads nothing.
class EntriesImport : public IBaseImport
{
public:
    explicit EntriesImport(QStringList entries)
        : m_entries(std::move(entries))
    {
    }
    bool Import(const QString&, int) override { return false; }
    // value gives an empty string for an index outside the list.
    QString GetFilter(int format) override { return m_entries.value(format); }
    int GetFormatCount() override { return int(m_entries.size()); }
    int Identify(const QString&) override { return -1; }
    IBaseImport* CreateInstance() override { return new EntriesImport(m_entries); }
    // Only for objects from CreateInstance, which are on the heap. The importer in
    // LLVMFuzzerTestOneInput is a local variable and must not be released.
    void Release() override { delete this; }

private:
    QStringList m_entries;
};

QList<QByteArrayView> Sections(QByteArrayView input)
{
    QList<QByteArrayView> sections;
    qsizetype start = 0;
    // The search resumes behind the separator found, so separators cannot share a newline:
    // "\n@@\n@@\n" gives an empty section and then "@@\n".
    for (qsizetype end = input.indexOf(kSectionSeparator); end >= 0; end = input.indexOf(kSectionSeparator, start)) {
        sections.append(input.sliced(start, end - start));
        start = end + kSectionSeparator.size();
    }
    sections.append(input.sliced(start));
    // The caller indexes sections 0 to 4 unchecked, so short inputs are padded with empty ones;
    // sections after the fifth are ignored.
    while (sections.size() < 5)
        sections.append(QByteArrayView());
    return sections;
}

QStringList LinesOf(QByteArrayView section)
{
    QStringList lines;
    SplitToList(lines, QString::fromUtf8(section), QStringLiteral("\n"));
    return lines;
}

tagIMPORTNAMEPLATE_DATA NameplateOf(const QStringList& fields)
{
    tagIMPORTNAMEPLATE_DATA nameplate;
    // Entry i fills member i of the shared table, for example entry 14 the mva. Missing entries
    // leave their members as they were, and surplus ones are dropped.
    for (qsizetype i = 0; i < fields.size() && i < qsizetype(kSpineNameplateFields.size()); ++i)
        nameplate.*kSpineNameplateFields[std::size_t(i)] = fields[i];
    return nameplate;
}

// The lists can differ in length: "20,-3.5,45" followed by "100" gives two frequencies but one
// magnitude and one phase.
ImportSweepLists PointsOf(const QStringList& lines)
{
    ImportSweepLists sweep;
    for (const QString& line : lines) {
        QStringList numbers;
        SplitToArray(numbers, line, QStringLiteral(",;"));
        if (!numbers.isEmpty())
            sweep.frequencies.append(strToFloat(numbers.value(0)));
        if (numbers.size() > 1)
            sweep.magnitudes.append(DecibelToRatio(float(strToFloat(numbers[1]))));
        if (numbers.size() > 2)
            sweep.phases.append(DegreesToRadians(strToFloat(numbers[2])));
    }
    return sweep;
}

void WalkXml(const tinyxml2::XMLElement* element)
{
    for (; element != nullptr; element = element->NextSiblingElement()) {
        // GetText is null for an element such as <b/>, so the decoder meets null as well as text.
        DecodeImportXmlText(element->GetText());
        for (const tinyxml2::XMLAttribute* attribute = element->FirstAttribute(); attribute; attribute = attribute->Next())
            DecodeImportXmlText(attribute->Value());
        WalkXml(element->FirstChildElement());
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz_support::startApplication();
    fuzz_support::answerPromptsWithDefaults();
    g_legend = StartImportFuzzBus();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QList<QByteArrayView> sections = Sections(QByteArrayView(data, qsizetype(size)));

    const QString splitSection = QString::fromUtf8(sections[0]);
    // The entry put in beforehand shows whether the split appends to the list or overwrites it;
    // the count it returns must leave this entry out.
    QStringList fields{QStringLiteral("kept")};
    const qsizetype lineEnd = splitSection.indexOf(QLatin1Char('\n'));
    // Without a newline the whole section is taken as separators and the text is empty.
    const int appended = SplitToArray(fields, lineEnd < 0 ? QString() : splitSection.mid(lineEnd + 1),
                                      splitSection.left(lineEnd < 0 ? splitSection.size() : lineEnd));
    if (fields.size() != appended + 1 || fields.first() != QLatin1String("kept"))
        qFatal("the split lost or miscounted fields");

    const tagIMPORTNAMEPLATE_DATA nameplate = NameplateOf(LinesOf(sections[1]));
    tagNAMEPLATELIST_DATA payload;
    BuildImportNameplate(payload, nameplate);
    if (payload.list.GetCount() != 25)
        qFatal("the nameplate does not hold 25 items");

    EntriesImport importer(LinesOf(sections[2]));
    const ImportFilterList filters = BuildImportFilterList({&importer, nullptr}, QStringLiteral("All Supported Files|"));
    if (ImportQtNameFilters(filters.entries).size() != filters.entries.size())
        qFatal("a Qt filter per entry is missing");

    HandOverWithNameplate(nameplate.identifier, nameplate, PointsOf(LinesOf(sections[3])));
    // Must come before the reset, which clears the points it looks at.
    CheckImportFuzzPointsFinite(*g_legend);
    ForgetImportFuzzInput(*g_legend);

    const QString xmlPath = fuzz_support::scratchPath(QStringLiteral("spine/document.xml"));
    fuzz_support::writeFile(xmlPath, reinterpret_cast<const uint8_t*>(sections[4].data()), size_t(sections[4].size()));
    tinyxml2::XMLDocument document;
    // A document without a root element gives null, which ends the walk at once.
    if (LoadImportXmlDocument(document, xmlPath))
        WalkXml(document.RootElement());
    return 0;
}
