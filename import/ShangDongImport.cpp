#include "import/ShangDongImport.h"

#include "import/ImportHandOver.h"
#include "import/ImportNumbers.h"
#include "import/ImportPathCase.h"

#include "common/settings/Gettext.h"
#include "common/ui/WaitCursor.h"

#include <QtCore/QFile>

#include <cmath>

namespace {

double TwdLineValue(const QString& line)
{
    return ImportLeadingNumber(line).value_or(0.0);
}

// Skips the head: true with the first line of a value other than 0, false when an empty line
// (or the end of the file) comes first.
bool SkipTwdHead(QIODevice& file, double& firstValue)
{
    for (;;) {
        const QString line = CShangDongImport::ReadLine(file);
        if (line.isEmpty())
            return false;
        firstValue = TwdLineValue(line);
        if (firstValue != 0.0)
            return true;
    }
}

tagCURVEPOINT_DATA TwdPoint(double frequency, double amplitude)
{
    const float magnitude = static_cast<float>(std::pow(10.0, static_cast<float>(amplitude) / 20.0f));
    return tagCURVEPOINT_DATA{static_cast<float>(frequency), {1.0f, magnitude, magnitude, 0.0f, 0.0f, 0.0f}};
}

} // namespace

bool CShangDongImport::Import(const QString& path, int format)
{
    if (format != 0)
        return false;
    if (!ImportTwd(path)) {
        ReportImportReadFailure();
        return false;
    }
    return true;
}

QString CShangDongImport::GetFilter(int format)
{
    return format == 0 ? ZmTranslate("ShangDong EPRI") + QStringLiteral(" (*.twd)|*.twd|") : QString();
}

int CShangDongImport::Identify(const QString& path)
{
    if (!path.toLower().contains(QLatin1String(".twd")))
        return -1;
    return IsTwdFile(ImportPathOnDisk(path)) ? 0 : -1;
}

QString CShangDongImport::ReadLine(QIODevice& file)
{
    QByteArray line;
    char c = 0;
    while (file.getChar(&c)) {
        if (c == '\r' || c == '\n' || c == '\f')
            break;
        line.append(c);
    }
    return QString::fromLatin1(line);
}

bool CShangDongImport::IsTwdFile(const QString& path)
{
    QFile file(path);
    double firstValue = 0;
    return file.open(QIODevice::ReadOnly) && SkipTwdHead(file, firstValue);
}

QString CShangDongImport::SweepNameOf(const QString& path)
{
    const qsizetype nameStart = std::max(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\'))) + 1;
    const qsizetype dot = path.lastIndexOf(QLatin1Char('.'));
    // A dot in a folder's name is no extension of the file.
    if (dot < nameStart)
        return QString();
    return path.mid(nameStart, dot - nameStart);
}

bool CShangDongImport::ImportTwd(const QString& path)
{
    const CWaitCursor wait;
    QFile file(path);
    double frequency = 0;
    if (!file.open(QIODevice::ReadOnly) || !SkipTwdHead(file, frequency))
        return false;
    CImportHandOver handOver;
    const QString fileKey = handOver.AllocateFile(path);
    const QString sweepKey = handOver.AllocateSweep(fileKey, SweepNameOf(path));
    handOver.SelectFile(fileKey);
    handOver.SetReadOnly(fileKey);
    handOver.SetReadOnly(sweepKey);
    std::vector<tagCURVEPOINT_DATA> points;
    bool amplitudeNext = true;
    for (QString line = ReadLine(file); !line.isEmpty(); line = ReadLine(file)) {
        const double value = TwdLineValue(line);
        if (amplitudeNext)
            points.push_back(TwdPoint(frequency, value));
        else
            frequency = value;
        amplitudeNext = !amplitudeNext;
    }
    handOver.SendCurve(sweepKey, std::move(points), true);
    handOver.MarkMeasured(sweepKey);
    handOver.Repaint();
    return true;
}
