// Band definition and free properties of the transaction's current sweep.
#include "datamanager/store/ZEMIDataHlpManager.h"

#include "datamanager/store/DataHlpNodes.h"

#include "common/text/ZEMINumbers.h"

#include <cmath>
#include <limits>

using namespace ZemiXML;
using datahlp::payload;

namespace {

const QString kPropertyName = QStringLiteral("Property");

// Band values are kept at single precision, as the instrument takes them.
double bandValue(const XmlNode& element)
{
    return static_cast<float>(strToFloat(GetChildText(element)));
}

int pointsPerDecade(const XmlNode& element)
{
    const float value = static_cast<float>(strToFloat(GetChildText(element)));
    if (!(std::fabs(value) < static_cast<float>(std::numeric_limits<int>::max())))
        return 0;
    return static_cast<int>(value);
}

// The double fields of a band and their elements, in writing order around "PointsDecade".
struct BandField
{
    const char* element;
    double tagSWEEPBAND_DATA::*field;
};

constexpr BandField kFrequencyFields[] = {
    {"StartFreq", &tagSWEEPBAND_DATA::startFrequency},
    {"StopFreq", &tagSWEEPBAND_DATA::stopFrequency},
};

constexpr BandField kTimingFields[] = {
    {"MinTime", &tagSWEEPBAND_DATA::minTime},
    {"MinCycles", &tagSWEEPBAND_DATA::minCycles},
    {"MinSkipTime", &tagSWEEPBAND_DATA::minSkipTime},
    {"MinSkipCycles", &tagSWEEPBAND_DATA::minSkipCycles},
};

// A field whose element is missing reads 0, a missing "Mode" linear.
std::unique_ptr<tagSWEEPBAND_DATA> readBand(const XmlNode& band)
{
    auto data = std::make_unique<tagSWEEPBAND_DATA>();
    data->bandMode = false;
    for (const BandField& field : kFrequencyFields) {
        if (const XmlNode element = GetFirstChild(band, QLatin1String(field.element)))
            (*data).*field.field = bandValue(element);
    }
    if (const XmlNode element = GetFirstChild(band, QStringLiteral("PointsDecade")))
        data->pointsPerDecade = pointsPerDecade(element);
    for (const BandField& field : kTimingFields) {
        if (const XmlNode element = GetFirstChild(band, QLatin1String(field.element)))
            (*data).*field.field = bandValue(element);
    }
    if (const XmlNode element = GetFirstChild(band, QStringLiteral("Mode")))
        data->bandMode = GetChildText(element).compare(QLatin1String("Log"), Qt::CaseInsensitive) == 0;
    return data;
}

void appendField(const XmlNode& band, const char* name, double value)
{
    SetChildText(AppendChild(band, QLatin1String(name)), datahlp::numberText(value));
}

void writeBand(const XmlNode& settings, const tagSWEEPBAND_DATA& data)
{
    const XmlNode band = AppendChild(settings, QStringLiteral("Band"));
    for (const BandField& field : kFrequencyFields)
        appendField(band, field.element, data.*field.field);
    appendField(band, "PointsDecade", data.pointsPerDecade);
    for (const BandField& field : kTimingFields)
        appendField(band, field.element, data.*field.field);
    SetChildText(AppendChild(band, QStringLiteral("Mode")),
                 data.bandMode ? QStringLiteral("Log") : QStringLiteral("Lin"));
}

} // namespace

void CZEMIDataHlpManager::OnGetSweepBands(IZEMIDataItem* item)
{
    auto* list = payload<CSweepBandList>(item);
    if (list == nullptr)
        return;
    const XmlNode settings = GetFirstChild(SweepCursor(list->name), QStringLiteral("BandSettings"));
    if (!settings)
        return;
    list->inverted = GetAttributeText(settings, QStringLiteral("inverted")) == QLatin1String("true");
    for (XmlNode band = GetFirstChild(settings, QStringLiteral("Band")); band;
         band = GetNextSibling(band, QStringLiteral("Band")))
        list->AddTail(readBand(band));
}

void CZEMIDataHlpManager::OnSetSweepBands(IZEMIDataItem* item)
{
    const auto* list = payload<CSweepBandList>(item);
    if (list == nullptr)
        return;
    const XmlNode sweep = SweepCursor(list->name);
    if (!sweep)
        return;
    const XmlNode settings = datahlp::getOrAppendChild(sweep, QStringLiteral("BandSettings"));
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
    properties->names.clear();
    properties->values.clear();
    const XmlNode list = GetFirstChild(SweepCursor(properties->transaction), QStringLiteral("Properties"));
    for (XmlNode child = GetFirstChild(list); child; child = GetNextSibling(child)) {
        if (!child.isElement() || GetNodeName(child) != kPropertyName)
            continue;
        const XmlNode name = GetAttribute(child, QStringLiteral("name"));
        if (!name)
            continue;
        properties->names.append(GetChildText(name));
        properties->values.append(GetChildText(child));
    }
}

void CZEMIDataHlpManager::OnSetSweepProperties(IZEMIDataItem* item)
{
    const auto* properties = payload<tagSWEEPPROPERTIES_DATA>(item);
    if (properties == nullptr)
        return;
    const XmlNode sweep = SweepCursor(properties->transaction);
    if (!sweep)
        return;
    XmlNode list = GetFirstChild(sweep, QStringLiteral("Properties"));
    if (list) {
        ResetNode(list);
        list.node().remove_attributes();
    } else {
        list = AppendChild(sweep, QStringLiteral("Properties"));
    }
    const qsizetype count = std::min(properties->names.size(), properties->values.size());
    for (qsizetype i = 0; i < count; ++i) {
        const QString& name = properties->names[i];
        XmlNode property = GetFirstChild(list, kPropertyName);
        while (property && GetAttributeText(property, QStringLiteral("name")) != name)
            property = GetNextSibling(property, kPropertyName);
        if (!property) {
            property = AppendChild(list, kPropertyName);
            AppendAttribute(property, QStringLiteral("name"), name);
        }
        // A name given twice runs its values together.
        if (!properties->values[i].isEmpty())
            property.node().append_child(pugi::node_pcdata).set_value(properties->values[i].toUtf8().constData());
    }
}
