#include "testing/BusStandIns.h"

#include "common/messages/LegendRecords.h"
#include "common/text/ZEMIGuid.h"
#include "common/bus/ZEMISend.h"
#include "common/messages/GraphMessages.h"
#include "common/messages/GraphRecords.h"
#include "common/messages/GraphWindowMessages.h"
#include "common/messages/HelperRecords.h"
#include "common/messages/ZemiMessages.h"

#include <QtCore/QDir>
#include <QtCore/QThread>

#include <algorithm>

namespace testing_kit {

ZEMI_BEGIN_SUBMAP(LegendStandIn)
    ZEMI_ON_MESSAGE(message::kZemiOpeningFile, 0, OnOpeningFile)
    ZEMI_ON_MESSAGE(message::kZemiOpenedFile, 0, OnOpenedFile)
    ZEMI_ON_TEXTREPLY(message::kZemiAllocateFile, 0, OnAllocateFile)
    ZEMI_ON_TEXTREPLY(message::kZemiAllocateSweep, 0, OnAllocateSweep)
    ZEMI_ON_MESSAGE(message::kZemiCloseFile, 0, OnCloseFile)
    ZEMI_ON_MESSAGE(message::kZemiRenameSweep, 0, OnRenameSweep)
    ZEMI_ON_MESSAGE(message::kZemiFullCurveData, 0, OnFullCurveData)
    ZEMI_ON_MESSAGE(message::kGraphRepaint, 0, OnRepaint)
    ZEMI_ON_MESSAGE(message::kGraphSetReadOnly, 0, OnSetReadOnly)
    ZEMI_ON_MESSAGE(message::kGraphSetSweepColor, 0, OnSetSweepColor)
    ZEMI_ON_MESSAGE(message::kGraphSetSweepWidth, 0, OnSetSweepWidth)
    ZEMI_ON_MESSAGE(message::kGraphSetSweepProperty, 0, OnSetSweepProperty)
    ZEMI_ON_MESSAGE(message::kGraphSetSelectedFile, 0, OnSetSelectedFile)
    ZEMI_ON_MESSAGE(message::kGraphTranslateSweepId, 0, OnTranslateSweepId)
    ZEMI_ON_MESSAGE(message::kGraphGetSweepColor, 0, OnGetSweepColor)
    ZEMI_ON_MESSAGE(message::kGraphGetNextColor, 0, OnGetNextColor)
    ZEMI_ON_MESSAGE(message::kGraphFileExists, 0, OnFileExists)
    ZEMI_ON_MESSAGE(message::kZemiGetFileIdFromSweepId, 0, OnGetFileIdFromSweepId)
    ZEMI_ON_MESSAGE(message::kGraphGetMeasureSweep, 0, OnGetMeasureSweep)
    ZEMI_ON_MESSAGE(message::kZemiNewCurveData, 0, OnNewCurveData)
    ZEMI_ON_MESSAGE(message::kZemiEndCurveData, 0, OnEndCurveData)
    ZEMI_ON_MESSAGE(message::kZemiMeasMeasured, 0, OnMeasMeasured)
ZEMI_END_SUBMAP()

namespace {

QString textOf(IZEMIDataItem* item)
{
    const auto* text = static_cast<const QString*>(item->GetData());
    return text ? *text : QString();
}

// Keys that a caller can tell apart from the file store's own ids.
QString newKey()
{
    return QLatin1Char('{') + ZEMICreateGUID() + QLatin1Char('}');
}

} // namespace

const QList<quint32>& LegendStandIn::palette()
{
    static const QList<quint32> colors{0x0000ffu, 0x008000u, 0xff0000u, 0x00a5ffu,
                                       0x800080u, 0x808000u, 0x000080u, 0x404040u};
    return colors;
}

QStringList LegendStandIn::names() const
{
    QStringList result;
    for (const Heard& heard : journal)
        result.append(heard.name);
    return result;
}

QList<LegendStandIn::Heard> LegendStandIn::heardOf(const QString& name) const
{
    QList<Heard> result;
    for (const Heard& heard : journal) {
        if (heard.name == name)
            result.append(heard);
    }
    return result;
}

const LegendStandIn::File* LegendStandIn::file(const QString& key) const
{
    return const_cast<LegendStandIn*>(this)->findFile(key);
}

const LegendStandIn::Sweep* LegendStandIn::sweep(const QString& key) const
{
    return const_cast<LegendStandIn*>(this)->findSweep(key);
}

void LegendStandIn::startMeasure(const QString& fileName, const QString& sweep)
{
    measuredSweep = sweep;
    tagSTARTMEASURE_DATA start{fileName, sweep};
    ZEMISendMessage(message::kZemiStartMeasure, &start);
}

void LegendStandIn::hear(const char* name, const QString& key, int points)
{
    journal.append(Heard{QString::fromLatin1(name), key, points, QThread::currentThread()});
}

LegendStandIn::File* LegendStandIn::findFile(const QString& key)
{
    auto found = std::find_if(files.begin(), files.end(), [&](const File& file) { return file.key == key; });
    return key.isEmpty() || found == files.end() ? nullptr : &*found;
}

LegendStandIn::Sweep* LegendStandIn::findSweep(const QString& key)
{
    auto found = std::find_if(sweeps.begin(), sweeps.end(), [&](const Sweep& sweep) { return sweep.key == key; });
    return key.isEmpty() || found == sweeps.end() ? nullptr : &*found;
}

quint32 LegendStandIn::nextColor()
{
    const quint32 color = palette().at(m_nextColor);
    m_nextColor = (m_nextColor + 1) % palette().size();
    return color;
}

void LegendStandIn::OnOpeningFile(IZEMIDataItem* item)
{
    hear(message::kZemiOpeningFile, textOf(item));
}

void LegendStandIn::OnOpenedFile(IZEMIDataItem* item)
{
    hear(message::kZemiOpenedFile, textOf(item));
}

QString LegendStandIn::OnAllocateFile(IZEMIDataItem* item)
{
    const auto* path = static_cast<const QString*>(item->GetData());
    const QString key = path ? newKey() : QString();
    if (path)
        files.append(File{key, *path, false});
    hear(message::kZemiAllocateFile, key);
    return key;
}

QString LegendStandIn::OnAllocateSweep(IZEMIDataItem* item)
{
    const auto* request = static_cast<const tagALLOCATESWEEP_DATA*>(item->GetData());
    QString fileKey = request ? request->fileKey : QString();
    if (request && fileKey.isEmpty())
        fileKey = findFile(selectedFile) ? selectedFile : (files.isEmpty() ? QString() : files.last().key);
    QString key;
    if (findFile(fileKey)) {
        key = newKey();
        Sweep sweep;
        sweep.key = key;
        sweep.fileKey = fileKey;
        sweep.name = request->sweepName;
        sweep.color = nextColor();
        sweeps.append(std::move(sweep));
        fileIdOfSweep.insert(key, fileKey);
    }
    hear(message::kZemiAllocateSweep, key);
    return key;
}

void LegendStandIn::OnCloseFile(IZEMIDataItem* item)
{
    const QString key = textOf(item);
    hear(message::kZemiCloseFile, key);
    if (!findFile(key))
        return;
    files.removeIf([&](const File& file) { return file.key == key; });
    sweeps.removeIf([&](const Sweep& sweep) { return sweep.fileKey == key; });
    fileIdOfSweep.removeIf([&](const auto& entry) { return entry.value() == key; });
    if (selectedFile == key)
        selectedFile.clear();
}

void LegendStandIn::OnRenameSweep(IZEMIDataItem* item)
{
    const auto* rename = static_cast<const tagSWEEPNAME_DATA*>(item->GetData());
    if (!rename)
        return;
    hear(message::kZemiRenameSweep, rename->sweepKey);
    if (Sweep* sweep = findSweep(rename->sweepKey))
        sweep->name = rename->name;
}

void LegendStandIn::OnFullCurveData(IZEMIDataItem* item)
{
    auto* curve = static_cast<tagFULLCURVE_DATA*>(item->GetData());
    if (!curve)
        return;
    hear(message::kZemiFullCurveData, curve->sweepId, curve->pointCount());
    Sweep* sweep = findSweep(curve->sweepId);
    if (curve->consumed || !sweep)
        return;
    if (curve->handOver) {
        sweep->curve.insert(sweep->curve.end(), std::make_move_iterator(curve->points.begin()),
                            std::make_move_iterator(curve->points.end()));
        curve->points.clear();
        curve->points.shrink_to_fit();
        curve->consumed = true;
    } else {
        sweep->curve.insert(sweep->curve.end(), curve->points.begin(), curve->points.end());
    }
}

void LegendStandIn::OnRepaint(IZEMIDataItem*)
{
    hear(message::kGraphRepaint, QString());
}

void LegendStandIn::OnSetReadOnly(IZEMIDataItem* item)
{
    auto* state = static_cast<tagSETREADONLY_DATA*>(item->GetData());
    if (!state)
        return;
    hear(message::kGraphSetReadOnly, state->key);
    if (state->key.isEmpty()) {
        const File* current = file(selectedFile);
        state->readOnly = current && current->readOnly;
    } else if (Sweep* sweep = findSweep(state->key)) {
        sweep->readOnly = state->readOnly;
    } else if (File* file = findFile(state->key)) {
        file->readOnly = state->readOnly;
    }
}

void LegendStandIn::OnSetSweepColor(IZEMIDataItem* item)
{
    const auto* color = static_cast<const tagSWEEPCOLOR_DATA*>(item->GetData());
    if (!color)
        return;
    hear(message::kGraphSetSweepColor, color->sweepId);
    if (Sweep* sweep = findSweep(color->sweepId))
        sweep->color = color->color;
}

void LegendStandIn::OnSetSweepWidth(IZEMIDataItem* item)
{
    const auto* width = static_cast<const tagSWEEPWIDTH_DATA*>(item->GetData());
    if (!width)
        return;
    hear(message::kGraphSetSweepWidth, width->sweepId);
    if (Sweep* sweep = findSweep(width->sweepId))
        sweep->width = width->width;
}

void LegendStandIn::OnSetSweepProperty(IZEMIDataItem* item)
{
    const auto* property = static_cast<const tagSWEEPPROPERTY_DATA*>(item->GetData());
    if (!property)
        return;
    hear(message::kGraphSetSweepProperty, property->sweepKey);
    Sweep* sweep = findSweep(property->sweepKey);
    if (!sweep)
        return;
    for (auto& [name, value] : sweep->properties) {
        if (name.compare(property->name, Qt::CaseInsensitive) == 0) {
            value = property->value;
            return;
        }
    }
    sweep->properties.append({property->name, property->value});
}

void LegendStandIn::OnSetSelectedFile(IZEMIDataItem* item)
{
    selectedFile = textOf(item);
    hear(message::kGraphSetSelectedFile, selectedFile);
}

void LegendStandIn::OnTranslateSweepId(IZEMIDataItem* item)
{
    auto* translate = static_cast<tagTRANSLATESWEEPID_DATA*>(item->GetData());
    if (!translate)
        return;
    hear(message::kGraphTranslateSweepId, translate->sweepKey);
    if (const Sweep* found = sweep(translate->sweepKey))
        translate->name = found->name;
}

void LegendStandIn::OnGetSweepColor(IZEMIDataItem* item)
{
    auto* color = static_cast<tagSWEEPCOLOR_DATA*>(item->GetData());
    if (!color)
        return;
    hear(message::kGraphGetSweepColor, color->sweepId);
    if (const Sweep* found = sweep(color->sweepId))
        color->color = found->color;
}

void LegendStandIn::OnGetNextColor(IZEMIDataItem* item)
{
    auto* color = static_cast<tagNEXTCOLOR_DATA*>(item->GetData());
    if (!color)
        return;
    hear(message::kGraphGetNextColor, color->text);
    color->color = paletteOn ? nextColor() : 255u;
}

void LegendStandIn::OnFileExists(IZEMIDataItem* item)
{
    auto* path = static_cast<QString*>(item->GetData());
    if (!path)
        return;
    hear(message::kGraphFileExists, *path);
    const QString wanted = QDir::cleanPath(*path);
    const bool open = std::any_of(files.begin(), files.end(),
                                  [&](const File& file) { return QDir::cleanPath(file.path) == wanted; });
    if (open)
        path->clear();
}

void LegendStandIn::OnGetFileIdFromSweepId(IZEMIDataItem* item)
{
    auto* text = static_cast<QString*>(item->GetData());
    hear(message::kZemiGetFileIdFromSweepId, *text);
    *text = fileIdOfSweep.value(*text);
}

void LegendStandIn::OnGetMeasureSweep(IZEMIDataItem* item)
{
    *static_cast<QString*>(item->GetData()) = measuredSweep;
}

void LegendStandIn::OnNewCurveData(IZEMIDataItem* item)
{
    const auto* point = static_cast<const tagMEASVALUES_DATA*>(item->GetData());
    points.append(*point);
    hear(message::kZemiNewCurveData, point->sweepId, 1);
    const QString key = point->sweepId == QStringView(kMeasuringSweepId) ? measuredSweep : point->sweepId;
    if (Sweep* sweep = findSweep(key))
        sweep->curve.push_back(tagCURVEPOINT_DATA{point->frequency, point->values});
}

void LegendStandIn::OnEndCurveData(IZEMIDataItem* item)
{
    endsOfData.append(item->GetParam());
    hear(message::kZemiEndCurveData, QString());
}

void LegendStandIn::OnMeasMeasured(IZEMIDataItem* item)
{
    measured.append(textOf(item));
    hear(message::kZemiMeasMeasured, measured.last());
}

ZEMI_BEGIN_SUBMAP(MeasureControlRecorder)
    ZEMI_ON_MESSAGE(message::kZemiStopMeasure, 0, OnStopMeasure)
    ZEMI_ON_MESSAGE(message::kZemiDisconnect, 0, OnDisconnect)
    ZEMI_ON_MESSAGE(message::kZemiRescueTempFile, 0, OnRescueTempFile)
ZEMI_END_SUBMAP()

void MeasureControlRecorder::OnStopMeasure(IZEMIDataItem*)
{
    heard.append(QString::fromLatin1(message::kZemiStopMeasure));
}

void MeasureControlRecorder::OnDisconnect(IZEMIDataItem*)
{
    heard.append(QString::fromLatin1(message::kZemiDisconnect));
}

void MeasureControlRecorder::OnRescueTempFile(IZEMIDataItem* item)
{
    heard.append(QString::fromLatin1(message::kZemiRescueTempFile) + u' '
                 + *static_cast<const QString*>(item->GetData()));
}

// --- MainWindowStandIn ---------------------------------------------------------------------

ZEMI_BEGIN_SUBMAP(MainWindowStandIn)
    ZEMI_ON_MESSAGE(message::kZemiGetMainDialog, 0, OnGetMainDialog)
    ZEMI_ON_MESSAGE(message::kGraphAxisLogLin, 0, OnAxisLogLin)
    ZEMI_ON_MESSAGE(message::kGraphModifyLabels, 0, OnModifyLabels)
    ZEMI_ON_MESSAGE(message::kGraphRepaint, 0, OnGraphRepaint)
ZEMI_END_SUBMAP()

void MainWindowStandIn::OnGetMainDialog(IZEMIDataItem* item)
{
    *static_cast<QObject**>(item->GetData()) = this;
}

void MainWindowStandIn::OnAxisLogLin(IZEMIDataItem* item)
{
    const auto* record = static_cast<const tagAXISLOGLIN_DATA*>(item->GetData());
    if (record)
        axisLogLin.append({record->graphType, record->horizontal, record->vertical, record->horizontalLogarithmic,
                           record->verticalLogarithmic});
}

void MainWindowStandIn::OnModifyLabels(IZEMIDataItem*)
{
    heard.append(QString::fromLatin1(message::kGraphModifyLabels));
}

void MainWindowStandIn::OnGraphRepaint(IZEMIDataItem*)
{
    heard.append(QString::fromLatin1(message::kGraphRepaint));
}

} // namespace testing_kit
