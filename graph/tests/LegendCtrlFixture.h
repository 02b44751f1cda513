#pragma once

// The legend control on a real bus: a data manager that records broadcasts, text requests, ident
// sends and error replies; the models stand-in; a window that asks for measurements and hears
// what the legend answers; and an AppData.xml with the test's palette.

#include "common/bus/ZEMISend.h"
#include "common/messages/GraphMessages.h"
#include "common/messages/HelperRecords.h"
#include "common/messages/LegendCtrlMessages.h"
#include "common/messages/LegendCtrlRecords.h"
#include "common/messages/LegendListMessages.h"
#include "common/messages/LegendRecords.h"
#include "common/messages/SweepEditRecords.h"
#include "common/messages/ZemiMessages.h"
#include "common/settings/ZEMIAppValues.h"
#include "common/ui/KGraphCtrl.h"
#include "graph/legend/LegendItems.h"
#include "graph/legendctrl/KLegendCtrl.h"
#include "graph/tests/LegendTestFixture.h"
#include "testing/ModelsStandIn.h"

#include <QtCore/QFile>

// The recording data manager that also keeps ident sends, text requests and error replies.
class LegendCtrlDataManager : public LegendRecordingDataManager
{
public:
    struct Error
    {
        QString name;
        int code = 0;
        QObject* window = nullptr;
    };

    bool SendIdentMessage(const QString& name) override
    {
        idents.append(name);
        return LegendRecordingDataManager::SendIdentMessage(name);
    }
    QString SendMsg(const QString& name, void* data, QObject* sender) override
    {
        // Only the curve request carries a bare text.
        const bool text = data != nullptr && name == QLatin1String(message::kGraphCreateCurve);
        textRequests.append(name + QLatin1Char('|') + (text ? *static_cast<const QString*>(data) : QString()));
        return LegendRecordingDataManager::SendMsg(name, data, sender);
    }
    void SendError(const QString& name, int code, QObject* window) override
    {
        errors.append(Error{name, code, window});
        LegendRecordingDataManager::SendError(name, code, window);
    }

    QStringList idents;
    QStringList textRequests;
    QList<Error> errors;
};

// The window that asks for a measurement: it hears "ZEMI_StartMeasure" with its parameter and
// sender, the error replies it is sent and the sweeps whose values were updated.
class MeasureAsker : public DataClientWindow<QObject>
{
    ZEMI_DECLARE_SUBMAP(MeasureAsker)

public:
    struct Start
    {
        QString fileName;
        QString sweepId;
        int param = 0;
        QObject* sender = nullptr;
    };
    QList<Start> starts;
    QList<QPair<QString, int>> errors;
    QStringList updated;

private:
    void OnStartMeasure(IZEMIDataItem* item)
    {
        const auto* start = static_cast<const tagSTARTMEASURE_DATA*>(item->GetData());
        starts.append(Start{start->fileName, start->sweepId, item->GetParam(), item->GetSender()});
    }
    void OnError(const QString& name, int code) { errors.append({name, code}); }
    void OnUpdated(IZEMIDataItem* item) { updated.append(*static_cast<const QString*>(item->GetData())); }
};

// A graph window of one type: takes a new curve as the graph control does, by handing it back to
// the legend for the sweep.
class CurveTakingGraph : public DataClientWindow<QObject>
{
    ZEMI_DECLARE_SUBMAP(CurveTakingGraph)

public:
    int taken = 0;

private:
    void OnNewCurve(IZEMIDataItem* item)
    {
        ++taken;
        auto* curve = static_cast<tagADDCURVE_DATA*>(item->GetData());
        ZEMISendMessage(message::kGraphAddCurvePtr, curve);
    }
};

class LegendCtrlTest : public ::testing::Test
{
protected:
    LegendCtrlTest()
        : m_dm(new LegendCtrlDataManager())
        , m_rig(m_dm)
    {
    }

    ~LegendCtrlTest() override
    {
        if (m_control)
            m_control->Destroy();
        m_rig.tearDown();
        SetZmAppDataDir(m_previousAppData);
    }

    // Writes the palette (none: no AppData.xml at all), makes the control and joins everyone.
    void start(const std::optional<QStringList>& palette = QStringList{QStringLiteral("#ff0000")})
    {
        m_previousAppData = GetZmAppDataDir();
        SetZmAppDataDir(m_appData.path());
        if (palette) {
            QString xml = QStringLiteral("<ZemicoreAppData><SweepColor>");
            for (const QString& colour : *palette)
                xml += QStringLiteral("<Color>%1</Color>").arg(colour);
            xml += QStringLiteral("</SweepColor></ZemicoreAppData>");
            QFile file(m_appData.filePath(QStringLiteral("AppData.xml")));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(xml.toUtf8());
        }
        const QRect rect(0, 0, 230, 300);
        IKLegendCtrl* created = CreateKLegendObject(&rect, nullptr, 4711, KGRAPH_STYLE_CHILD);
        m_control = dynamic_cast<CKLegendCtrl*>(created);
        ASSERT_NE(m_control, nullptr);
        ASSERT_TRUE(m_rig.attach(*m_control));
        ASSERT_TRUE(m_rig.attach(models));
        ASSERT_TRUE(m_rig.attach(asker));
    }

    CKLegendCtrl& control() { return *m_control; }
    // Destroys the control as its parent does: at once, wherever the main thread is.
    void destroyControl()
    {
        m_control->Destroy();
        m_control = nullptr;
    }
    CKLegend& legend() { return *m_control->GetLegend(); }
    LegendCtrlDataManager& dm() { return *m_dm; }
    testing_kit::BusRig& rig() { return m_rig; }

    bool send(const char* name, void* data, int param = 0, QObject* sender = nullptr)
    {
        return m_dm->SendMessageW(QString::fromLatin1(name), param, data, sender, -1);
    }
    QString ask(const char* name, void* data) { return m_dm->SendMsg(QString::fromLatin1(name), data, nullptr); }

    QString allocateFile(const QString& path)
    {
        QString text = path;
        return ask(message::kZemiAllocateFile, &text);
    }
    QString allocateSweep(const QString& fileId, const QString& name)
    {
        tagALLOCATESWEEP_DATA request;
        request.fileKey = fileId;
        request.sweepName = name;
        return ask(message::kZemiAllocateSweep, &request);
    }
    void selectSweep(const QString& sweepId)
    {
        QString id = sweepId;
        send(message::kGraphSelectSweep, &id);
    }
    void markMeasured(const QString& text)
    {
        QString marked = text;
        send(message::kZemiMeasMeasured, &marked);
    }
    quint32 colourOf(const QString& sweepId)
    {
        tagSWEEPCOLOR_DATA colour;
        colour.sweepId = sweepId;
        colour.color = 0xDEAD;
        send(message::kGraphGetSweepColor, &colour);
        return colour.color;
    }
    // Sends a point of six values whose second value is the level.
    void sendPoint(const QString& sweepId, float frequency, float level = 10.0f, int valueCount = 6)
    {
        tagMEASVALUES_DATA point;
        point.sweepId = sweepId;
        point.frequency = frequency;
        point.values.assign(static_cast<size_t>(valueCount), 1.0f);
        if (valueCount > 1)
            point.values[1] = level;
        send(message::kZemiNewCurveData, &point);
    }
    tagRAWVALUES_DATA rawData(const QString& sweepId, bool ascending = false)
    {
        tagRAWVALUES_DATA raw;
        raw.sweepId = sweepId;
        raw.count = -1;
        raw.ascending = ascending;
        send(message::kGraphAcquireRawData, &raw);
        return raw;
    }
    static tagFULLCURVE_DATA wholeCurve(const QString& sweepId, const QList<float>& frequencies, bool handOver)
    {
        tagFULLCURVE_DATA curve;
        curve.sweepId = sweepId;
        curve.handOver = handOver;
        for (float frequency : frequencies)
            curve.points.push_back(tagCURVEPOINT_DATA{frequency, {2.0f, 2.0f, 2.0f, 2.0f, 2.0f, 2.0f}});
        return curve;
    }

    testing_kit::TempAppData appData;
    testing_kit::ScriptedPrompt::Installation prompts = testing_kit::ScriptedPrompt::install();
    testing_kit::ScopedResourceBundle bundle;
    testing_kit::ModelsStandIn models;
    MeasureAsker asker;

private:
    QTemporaryDir m_appData;
    QString m_previousAppData;
    LegendCtrlDataManager* m_dm;
    testing_kit::BusRig m_rig;
    CKLegendCtrl* m_control = nullptr;
};
