// Band definition and free properties of the transaction's current sweep.
#include "datamanager/store/ZEMIDataHlpManager.h"

#include "datamanager/store/DataHlpNodes.h"

#include "common/text/NumberToken.h"
#include "common/text/ZEMINumbers.h"

#include <cmath>
#include <cstring>
#include <iterator>
#include <limits>
#include <string>
#include <string_view>

using namespace ZemiXML;
using datahlp::payload;

namespace {

const QString kPropertyName = QStringLiteral("Property");

// Band values are kept at single precision, as the instrument takes them.
double bandValue(std::string_view text)
{
    // Narrowing to float and widening back changes the value slightly: 0.1 comes out as about
    // 0.1000000015.
    return static_cast<float>(ReadNumberToken(text));
}

int pointsPerDecade(std::string_view text)
{
    const float value = static_cast<float>(ReadNumberToken(text));
    // The negated test also catches NaN, for which the comparison is false. As a float the limit
    // rounds up to 2147483648, so a value that passes fits an int; converting a larger one would
    // be undefined behaviour. The fraction is cut off: 12.7 gives 12.
    if (!(std::fabs(value) < static_cast<float>(std::numeric_limits<int>::max())))
        return 0;
    return static_cast<int>(value);
}

// The number fields of a band and their elements, in writing order; "PointsDecade" has no double
// field.
struct BandField
{
    const char* element;
    // Null sends the number to pointsPerDecade, an int that a pointer to a double member cannot
    // reach.
    double tagSWEEPBAND_DATA::*field;
};

// Reading and writing both go through this table, so a new double field needs just an entry here,
// and the flags in readBand grow with it.
constexpr BandField kBandFields[] = {
    {"StartFreq", &tagSWEEPBAND_DATA::startFrequency},
    {"StopFreq", &tagSWEEPBAND_DATA::stopFrequency},
    {"PointsDecade", nullptr},
    {"MinTime", &tagSWEEPBAND_DATA::minTime},
    {"MinCycles", &tagSWEEPBAND_DATA::minCycles},
    {"MinSkipTime", &tagSWEEPBAND_DATA::minSkipTime},
    {"MinSkipCycles", &tagSWEEPBAND_DATA::minSkipCycles},
};

constexpr const char* kModeElement = "Mode";

// One walk over the band's elements, the first of each name counting. A field whose element is
// missing reads 0, a missing "Mode" linear.
std::unique_ptr<tagSWEEPBAND_DATA> readBand(pugi::xml_node band, std::string& joined)
{
    auto data = std::make_unique<tagSWEEPBAND_DATA>();
    data->bandMode = false;
    // One flag for each number field and a last one for the mode: seven fields make eight flags,
    // and modeSeen names the one at index 7.
    bool seen[std::size(kBandFields) + 1] = {};
    bool& modeSeen = seen[std::size(kBandFields)];
    for (pugi::xml_node child = band.first_child(); child; child = child.next_sibling()) {
        if (child.type() != pugi::node_element)
            continue;
        const std::string_view name = child.name();
        if (name == kModeElement) {
            // Case is ignored, so "LOG" counts as logarithmic too; other text means linear.
            if (!modeSeen)
                data->bandMode = QString::compare(datahlp::textOf(datahlp::elementText(child, joined)),
                                                  QLatin1String("Log"), Qt::CaseInsensitive) == 0;
            modeSeen = true;
            continue;
        }
        for (std::size_t i = 0; i < std::size(kBandFields); ++i) {
            // A repeated element matches no entry once its flag is set, so a StartFreq of 10
            // followed by one of 20 reads 10. Unknown names pass through the loop in the same way.
            if (seen[i] || name != kBandFields[i].element)
                continue;
            seen[i] = true;
            // The view is used up before the next elementText call, which is given the same
            // buffer.
            const std::string_view text = datahlp::elementText(child, joined);
            if (kBandFields[i].field != nullptr)
                (*data).*kBandFields[i].field = bandValue(text);
            else
                data->pointsPerDecade = pointsPerDecade(text);
            break;
        }
    }
    return data;
}

void appendNumber(pugi::xml_node band, const char* name, double value)
{
    datahlp::setElementNumber(band.append_child(name), value);
}

void writeBand(const XmlNode& settings, const tagSWEEPBAND_DATA& data)
{
    pugi::xml_node band = settings.node().append_child("Band");
    // Fields that are 0 are written too. The conditional needs one type for both branches, so
    // pointsPerDecade is converted to double.
    for (const BandField& field : kBandFields)
        appendNumber(band, field.element, field.field != nullptr ? data.*field.field : data.pointsPerDecade);
    datahlp::setElementText(band.append_child(kModeElement), data.bandMode ? "Log" : "Lin");
}

} // namespace

// Fills the sender's list from the current sweep of the transaction named in it. Bands are added
// behind those already in the list, and without band settings the list is left as it was.
void CZEMIDataHlpManager::OnGetSweepBands(IZEMIDataItem* item)
{
    auto* list = payload<CSweepBandList>(item);
    if (list == nullptr)
        return;
    const XmlNode settings = GetFirstChild(SweepCursor(list->name), QStringLiteral("BandSettings"));
    if (!settings)
        return;
    // The match is exact, so "True" or "1" reads as not inverted.
    list->inverted = GetAttributeText(settings, QStringLiteral("inverted")) == QLatin1String("true");
    std::string joined;
    for (pugi::xml_node band = settings.node().child("Band"); band; band = band.next_sibling("Band"))
        list->AddTail(readBand(band, joined));
}

void CZEMIDataHlpManager::OnSetSweepBands(IZEMIDataItem* item)
{
    const auto [list, sweep] = PayloadAndCurrentSweep(item, &CSweepBandList::name);
    // The list is used without a check from here on, so a valid sweep must imply a payload.
    if (!sweep)
        return;
    const XmlNode settings = datahlp::getOrAppendChild(sweep, QStringLiteral("BandSettings"));
    // The reset has to come before the attribute and the bands are written, or it would act on the
    // new content.
    ResetNode(settings);
    SetChildTextB(AppendAttribute(settings, QStringLiteral("inverted")), list->inverted);
    for (const auto& band : *list) {
        if (band)
            writeBand(settings, *band);
    }
}

void CZEMIDataHlpManager::OnGetSweepProperties(IZEMIDataItem* item)
{
    auto* properties = payload<tagSWEEPPROPERTIES_DATA>(item);
    if (properties == nullptr)
        return;
    // Clearing comes before the look-up, so a sweep without properties gives two empty lists and
    // not the sender's earlier entries.
    properties->names.clear();
    properties->values.clear();
    // A missing element needs no check: pugixml returns a null node, which has no children, and
    // the loop does not run.
    const pugi::xml_node list = SweepCursor(properties->transaction).node().child("Properties");
    std::string joined;
    for (pugi::xml_node child = list.first_child(); child; child = child.next_sibling()) {
        // Processing instructions have names in pugixml as well, so the node type is tested along
        // with the name.
        if (child.type() != pugi::node_element || std::strcmp(child.name(), "Property") != 0)
            continue;
        // This skips a property without the attribute; one whose name is present but empty is
        // kept. Both lists grow together, so an index means the same property in each.
        const pugi::xml_attribute name = child.attribute("name");
        if (!name)
            continue;
        properties->names.append(QString::fromUtf8(name.value()));
        properties->values.append(datahlp::textOf(datahlp::elementText(child, joined)));
    }
}

void CZEMIDataHlpManager::OnSetSweepProperties(IZEMIDataItem* item)
{
    const auto [properties, sweep] = PayloadAndCurrentSweep(item, &tagSWEEPPROPERTIES_DATA::transaction);
    if (!sweep)
        return;
    XmlNode list = GetFirstChild(sweep, QStringLiteral("Properties"));
    if (list) {
        // An existing element is reused, which keeps its place among the sweep's children.
        ResetNode(list);
        list.node().remove_attributes();
    } else {
        list = AppendChild(sweep, QStringLiteral("Properties"));
    }
    // Lists of unequal length are cut to the shorter one: three names with two values write two
    // properties.
    const qsizetype count = std::min(properties->names.size(), properties->values.size());
    for (qsizetype i = 0; i < count; ++i) {
        const QString& name = properties->names[i];
        // The search covers the properties written so far, so a repeated name finds its earlier
        // element: a=1, b=2, a=3 leaves a with the text "13" and b with "2".
        XmlNode property = GetFirstChild(list, kPropertyName);
        while (property && GetAttributeText(property, QStringLiteral("name")) != name)
            property = GetNextSibling(property, kPropertyName);
        // The element is made even when the value is empty, so the name is not lost and reads back
        // with an empty value.
        if (!property) {
            property = AppendChild(list, kPropertyName);
            AppendAttribute(property, QStringLiteral("name"), name);
        }
        // A name given twice runs its values together.
        if (!properties->values[i].isEmpty())
            property.node().append_child(pugi::node_pcdata).set_value(properties->values[i].toUtf8().constData());
    }
}
