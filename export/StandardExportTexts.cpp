/*
 * Holds what the standard writers share: small text and number conversions and the frame of an
 * export. ExportStandardTest gathers the test, runs the writer's own step and reports the result,
 * so that step only returns its error text.
 */
#include "export/StandardExportTexts.h"

#include "export/ExportFailures.h"
#include "export/ExportHelper.h"

#include "common/settings/Gettext.h"
#include "common/text/ZEMINumbers.h"
#include "platform/Prompt.h"

#include <QtCore/QDateTime>

#include <cmath>

QString StandardTestTime(const QString& date, const QString& time)
{
    QDateTime moment;
    if (!ParseDateTime(date, time, moment))
        return time;
    // The seconds are dropped and both numbers padded, so 9:05:30 gives "09h05".
    const QTime clock = moment.time();
    return QStringLiteral("%1h%2")
        .arg(clock.hour(), 2, 10, QLatin1Char('0'))
        .arg(clock.minute(), 2, 10, QLatin1Char('0'));
}

QString JoinRatedValues(const QString& first, const QString& second, const QString& third)
{
    return first + QLatin1Char('/') + second + QLatin1Char('/') + third;
}

StandardPointValues StandardPointOf(const tagSWEEPDATA_DATA& point)
{
    StandardPointValues values;
    values.frequency = point.frequency;
    // The factor 20 is that of an amplitude ratio: 0.01 gives -40 dB, 1 gives 0 dB.
    values.amplitudeDb = 20.0 * std::log10(point.values[2]);
    values.phaseDegrees = RadToDeg(point.values[5]);
    return values;
}

void ReportTestExported(const QString& sweepName, const QString& path)
{
    QString text = ZmTranslate("The test \"%s\" has been exported to %s");
    // The two "%s" are filled in order; a "%s" inside the sweep name stays as it is.
    const qsizetype first = text.indexOf(QLatin1String("%s"));
    if (first >= 0) {
        text.replace(first, 2, sweepName);
        // Searching starts behind the inserted name. A translation with fewer placeholders just
        // leaves out the texts it has no room for.
        const qsizetype second = text.indexOf(QLatin1String("%s"), first + sweepName.size());
        if (second >= 0)
            text.replace(second, 2, path);
    }
    TransMessageBox(text, platform::prompt::Ok);
}

bool ExportStandardTest(CExportHelper& helper, const QString& path, const StandardTestWrite& write)
{
    if (!helper.GatherTest(path))
        return false;
    QString error;
    if (!write(path, &error)) {
        ReportExportFailure(path, export_failure::kTargetNotWritten, {error});
        return false;
    }
    ReportTestExported(helper.m_strSweepName, path);
    return true;
}
