#pragma once

// Stand-ins for the plug-ins the analyzers talk to: the graph broker that hands out shared curves
// and the report plug-in that takes report parameters.

#include "common/bus/ZEMIDataClient.h"

#include <QtCore/QHash>
#include <QtCore/QLibrary>
#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QString>

class IGraphCurve;

namespace testing_kit {

// Answers "CURVE_Create", "CURVE_AddRef" and "CURVE_Release" with curves of the graph library
// ("CreateGraphCurve", loaded by path), each destroyed when its count falls to 0.
class CurveBrokerStandIn : public DataClientWindow<QObject>
{
    ZEMI_DECLARE_SUBMAP(CurveBrokerStandIn)

public:
    CurveBrokerStandIn();
    // Destroys the curves still held.
    ~CurveBrokerStandIn() override;

    // Curves made so far and those alive now.
    int created() const { return m_created; }
    QList<IGraphCurve*> liveCurves() const { return m_counts.keys(); }

private:
    void OnCreate(IZEMIDataItem* item);
    void OnAddRef(IZEMIDataItem* item);
    void OnRelease(IZEMIDataItem* item);

    QLibrary m_library;
    QHash<IGraphCurve*, int> m_counts;
    int m_created = 0;
};

// Records what the report plug-in is handed while a report is generated.
class ReportRecorder : public DataClientWindow<QObject>
{
    ZEMI_DECLARE_SUBMAP(ReportRecorder)

public:
    struct Parameter
    {
        QString name;
        QString value;
        // -1 for a parameter without colour.
        qint64 colour = -1;
    };
    QList<Parameter> parameters;

private:
    void OnAddParameter(IZEMIDataItem* item);
    void OnAddParameterColor(IZEMIDataItem* item);
};

} // namespace testing_kit
