/*
 * Recognises Omicron test documents and zip archives of them by their content and has each
 * document read on a worker thread. Import picks the reader by format number; both readers repeat
 * the content check that Identify makes, then go through LoadOnWorker, which hands the worker a
 * path and gets back one bool. Archive entries are first extracted to temporary files, so the
 * worker sees an ordinary file in both cases. The importer object itself carries no state between
 * calls. A separate reader for a semicolon text form works on the calling thread and hands over a
 * single sweep.
 */
#include "import/OmicronImport.h"

#include "import/ImportHandOver.h"
#include "import/ImportPathCase.h"

#include "common/bus/ZEMIThreadedFunc.h"
#include "common/files/StdioFileEx.h"
#include "common/files/ZEMIPaths.h"
#include "common/files/ZmZip.h"
#include "common/settings/Gettext.h"
#include "common/text/ZEMINumbers.h"
#include "common/ui/WaitCursor.h"
#include "platform/Prompt.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>

namespace {

void ShowOmicronError(const QString& text)
{
    TransMessageBox(text, unsigned{platform::prompt::Ok} | platform::prompt::IconStop);
}

// The first line of the file as 8-bit text; nothing when the file is empty or cannot be opened
// (opened tells which).
QByteArray OmicronFirstLine(const QString& path, bool& opened, bool& empty)
{
    QFile file(path);
    opened = file.open(QIODevice::ReadOnly);
    // Must be asked before readLine: after reading a file of one line the position is at the end
    // as well, and the file would count as empty.
    empty = opened && file.atEnd();
    return opened ? file.readLine() : QByteArray();
}

// Runs the document reader on a worker thread and waits, the calling thread serving its
// messages meanwhile; false when the thread could not run or the document was refused.
bool LoadOnWorker(const QString& path, COmicronImport* importer)
{
    bool result = false;
    // The worker gets bare pointers to the caller's path and to the local result, so both must
    // stay alive until it ends; returning before that would leave it writing into a dead stack
    // frame.
    const bool ran =
        ZEMICreateThreadedFunc(&COmicronImport::LoadFileThreadProc, const_cast<QString*>(&path), importer, &result);
    return ran && result;
}

} // namespace

bool COmicronImport::Import(const QString& path, int format)
{
    if (format != 0 && format != 1)
        return false;
    const bool read = format == 0 ? ImportFra(path) : ImportTfra(path);
    // For an archive this general message can follow a more exact one: with one refused entry
    // among three, "Failed to load" comes first, then this, although the other two entries were
    // loaded.
    if (!read)
        ReportImportReadFailure();
    return read;
}

QString COmicronImport::GetFilter(int format)
{
    if (format == 0)
        return ZmTranslate("Omicron Files") + QStringLiteral(" (*.fra)|*.fra|");
    if (format == 1)
        return ZmTranslate("Omicron Files") + QStringLiteral(" (*.tfra)|*.tfra|");
    return QString();
}

int COmicronImport::GetFormatCount()
{
    return 2;
}

int COmicronImport::Identify(const QString& path)
{
    // The two name tests do not collide on the extension: "a.tfra" does not contain ".fra",
    // because the t stands between the dot and the rest.
    const QString lower = path.toLower();
    // The manager's lower-case path may name no file where letter cases differ.
    if (lower.contains(QLatin1StringView(".fra")) && IsDsTransformersFile(ImportPathOnDisk(path)))
        return 0;
    // This check can show a message box, so merely identifying an archive without a ".fra" entry
    // already tells the user.
    if (lower.contains(QLatin1StringView(".tfra")) && IsTfraArchive(ImportPathOnDisk(path)))
        return 1;
    return -1;
}

IBaseImport* COmicronImport::CreateInstance()
{
    return new COmicronImport();
}

// The object must come from new, as CreateInstance makes it, and no pointer to it may be used
// afterwards.
void COmicronImport::Release()
{
    delete this;
}

bool COmicronImport::IsDsTransformersFile(const QString& path)
{
    bool opened = false;
    bool empty = false;
    const QByteArray line = OmicronFirstLine(path, opened, empty);
    // Only the first line is searched: a document whose root element starts on the second line,
    // after an XML declaration, is refused.
    return opened && (empty || line.contains("<DsTransformersTests"));
}

bool COmicronImport::IsTfraArchive(const QString& path)
{
    CZmZip zip;
    // An archive that does not open is refused silently here; the messages below are for archives
    // that open but hold nothing usable.
    if (!zip.LoadFile(path, QString()))
        return false;
    const unsigned count = zip.GetFileCount();
    if (count == 0) {
        ShowOmicronError(QStringLiteral("No files"));
        return false;
    }
    for (unsigned index = 0; index < count; ++index) {
        if (zip.GetItem(int(index)).name.toLower().contains(QLatin1StringView(".fra")))
            return true;
    }
    ShowOmicronError(QStringLiteral("No .FRA file found"));
    return false;
}

bool COmicronImport::ImportFra(const QString& path)
{
    const CWaitCursor waitCursor;
    if (!IsDsTransformersFile(path))
        return false;
    return LoadOnWorker(path, this);
}

bool COmicronImport::ImportTfra(const QString& path)
{
    CZmZip zip;
    const CWaitCursor waitCursor;
    // IsTfraArchive opens the archive in an object of its own, so zip still has to be loaded here
    // before its entries can be listed and extracted.
    if (!IsTfraArchive(path) || !zip.LoadFile(path, QString()))
        return false;
    const unsigned count = zip.GetFileCount();
    if (count == 0)
        return false;
    bool result = true;
    for (unsigned index = 0; index < count; ++index) {
        const QString name = zip.GetItem(int(index)).name;
        if (!name.toLower().contains(QLatin1StringView(".fra")))
            continue;
        // The entry's name never becomes a path: each entry is extracted by its index into a
        // private folder (mode 0700) of its own under a fixed name, and the folder goes with
        // everything in it when this entry is done, whatever happened.
        QTemporaryDir folder(QDir(ZmGetTempPath()).filePath(QStringLiteral("zemi-omicron-XXXXXX")));
        const QString extracted = folder.filePath(QStringLiteral("entry.fra"));
        // A failed extraction ends the whole import, while a refused document only clears the
        // result. With entries a, b and c, a refused b still lets c be read; a b that cannot be
        // extracted leaves c unread.
        if (!folder.isValid() || !zip.UnzipToFile(int(index), extracted)) {
            ShowOmicronError(QStringLiteral("Failed to unzip"));
            return false;
        }
        // The read must finish while folder is in scope, since its destructor deletes the file.
        const bool loaded = LoadOnWorker(extracted, this);
        QFile::remove(extracted);
        if (!loaded) {
            // Shows the name from the archive, as the extracted file has the same fixed name for
            // every entry.
            ShowOmicronError(QStringLiteral("Failed to load %1").arg(name));
            result = false;
        }
    }
    return result;
}

bool COmicronImport::IsFraTextFile(const QString& path)
{
    CStdioFileEx file;
    if (!file.Open(path, CStdioFileEx::modeRead | CStdioFileEx::typeText))
        return false;
    QString line;
    if (!file.ReadString(line))
        return true;
    // Blanks are dropped so that "Frequency (Hz); Gain (real);" matches too; tabs are kept and
    // would break the match.
    line.remove(u' ');
    return line.contains(QLatin1StringView("Frequency(Hz);Gain(real);"));
}

bool COmicronImport::ImportFraText(const QString& path)
{
    const CWaitCursor waitCursor;
    CStdioFileEx file;
    if (!file.Open(path, CStdioFileEx::modeRead | CStdioFileEx::typeText))
        return false;
    QString line;
    // An empty file skips the header check and the loop, and reaches the hand-over with empty
    // lists.
    if (file.ReadString(line)) {
        QString header = line;
        header.remove(u' ');
        if (!header.contains(QLatin1StringView("Frequency(Hz);Gain(real);")))
            return false;
    }
    ImportSweepLists sweep;
    while (file.ReadString(line)) {
        if (line.isEmpty() || line.contains(QLatin1StringView("NaN")))
            continue;
        QStringList fields;
        // Of the five fields, 0 is the frequency, 3 the level in decibels and 4 the phase in
        // degrees; 1 and 2 are not used. A phase of 90 becomes about 1.5708 radians.
        if (SplitToArray(fields, line, QStringLiteral(";")) != 5)
            continue;
        // Single precision throughout, the phase by the single-precision 180/π.
        const float frequency = float(strToFloat(fields[0]));
        const float magnitude = DecibelToRatio(float(strToFloat(fields[3])));
        const float phase = float(strToFloat(fields[4])) / 57.29578f;
        // Lines are skipped only before this point, so the three lists stay equally long and one
        // index means one point in all of them.
        sweep.frequencies.append(double(frequency));
        sweep.magnitudes.append(double(magnitude));
        sweep.phases.append(double(phase));
    }
    return HandOverWithoutNameplate(path, QStringLiteral("Sweep 1"), sweep);
}
