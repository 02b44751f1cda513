#pragma once

// Stands in for the properties plug-in's dialogs: answers "GRAPH_ChangeProperties" and
// "PROPERTY_ChangeDefinedProperties" by editing the record's lists in place as the test scripted
// (leaving them as sent stands for the user's Cancel).

#include "common/bus/ZEMIDataClient.h"

#include <QtCore/QObject>
#include <QtCore/QList>
#include <QtCore/QPair>
#include <QtCore/QStringList>

#include <functional>

struct tagCHANGEPROPERTIES_DATA;

namespace testing_kit {

class PropertiesAnswerer : public DataClientWindow<QObject>
{
    ZEMI_DECLARE_SUBMAP(PropertiesAnswerer)

public:
    // Run on each request; the lists are edited in place. None: the lists stay as sent.
    std::function<void(QStringList& names, QStringList& values)> edit;
    // The sweep ids asked about, in order.
    QStringList asked;
    // The names and values as each "PROPERTY_ChangeDefinedProperties" arrived, in order.
    QList<QPair<QStringList, QStringList>> definedAsked;

private:
    void OnChangeProperties(IZEMIDataItem* item);
    void OnChangeDefinedProperties(IZEMIDataItem* item);
};

} // namespace testing_kit
