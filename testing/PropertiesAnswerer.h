#pragma once

// Stands in for the properties plug-in's dialog: answers "GRAPH_ChangeProperties" by editing the
// record's lists in place as the test scripted.

#include "common/bus/ZEMIDataClient.h"

#include <QtCore/QObject>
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

private:
    void OnChangeProperties(IZEMIDataItem* item);
};

} // namespace testing_kit
