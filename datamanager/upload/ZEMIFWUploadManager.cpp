/*
 * Carries out a firmware upload from the user's confirmation to the request for a new connection.
 * The message handler asks the question, checks the link, stores the path in the helper and starts
 * a worker, which reads the file and then talks to the boot loader. That talk is a fixed sequence:
 * wait for the loader's announcement, send an escape, wait for its ready text, then send the
 * lines. Failures are shown in a message box and end the upload without a reconnection.
 */
#include "datamanager/upload/ZEMIFWUploadManager.h"

#include "common/settings/Gettext.h"
#include "common/bus/ZEMISend.h"
#include "common/bus/ZEMIThreadedFunc.h"
#include "common/ui/ZEMIWaitDialog.h"
#include "common/text/ZmFormat.h"
#include "common/messages/ZemiMessages.h"
#include "links/IZEMICom.h"
#include "platform/Event.h"
#include "platform/Prompt.h"
#include "platform/Timing.h"

#include <QtCore/QFile>
#include <QtCore/QStringDecoder>

#include <chrono>
#include <optional>
#include <thread>

namespace {

constexpr int kConnected = 2;
// Milliseconds before scaling, given in full to each of the three waits in Upload.
constexpr int kInstrumentWait = 20000;
constexpr unsigned kQuestionBox = unsigned(platform::prompt::IconQuestion) | platform::prompt::YesNo;
constexpr unsigned kErrorBox = unsigned(platform::prompt::IconStop) | platform::prompt::Ok;

QString Translated(const char* key)
{
    return CGettext::Get()->Translate(key);
}

void ShowError(const char* key)
{
    TransMessageBox(Translated(key), kErrorBox);
}

// Scaled in the same way as the time-outs in TextWait, so pauses and waits keep their proportion
// when the time scale changes.
void Pause(int milliseconds)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(platform::scaledMilliseconds(milliseconds)));
}

// The file's lines without their line ends (LF or CR LF), read in the ANSI code page that the
// link writes them in again; none when the file cannot be read.
std::optional<QStringList> ReadFirmwareLines(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray bytes = file.readAll();
    // readAll also returns the bytes it got before an error, so without this check a truncated
    // firmware would be sent.
    if (file.error() != QFileDevice::NoError)
        return std::nullopt;
    QStringDecoder decoder("windows-1252");
    // The decoder is invalid where Qt does not offer this code page. Latin-1 differs from it only
    // in the bytes 0x80 to 0x9F, so plain ASCII records read the same either way.
    const QString text = decoder.isValid() ? decoder.decode(bytes) : QString::fromLatin1(bytes);
    // The split gives at least one element, so constLast has something to read. "A\r\nB\r\n" gives
    // "A\r", "B\r" and "", which end up as "A" and "B". An empty file ends up as a valid list
    // without lines, not as a read failure.
    QStringList lines = text.split(QLatin1Char('\n'));
    // The end of the last line starts no empty line of its own.
    if (lines.constLast().isEmpty())
        lines.removeLast();
    for (QString& line : lines) {
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
    }
    return lines;
}

// A wait for a text from the instrument, registered with the link until its wait ends or, on an
// earlier way out, until it goes.
class TextWait
{
public:
    // The text is watched for from construction on, not from the call of Wait, so whatever happens
    // in between is not missed.
    TextWait(IZEMICom* link, const char* text)
        : m_link(link)
        , m_event(link->CreateWaitEvent(QString::fromLatin1(text)))
    {
    }
    ~TextWait() { Remove(); }
    // A copy would hold the same event and delete it a second time.
    TextWait(const TextWait&) = delete;
    TextWait& operator=(const TextWait&) = delete;

    // Good for one wait: the event is removed afterwards, so a second call returns false at once,
    // as it does when the link gave no event.
    bool Wait(int milliseconds)
    {
        const bool seen = m_event != nullptr && m_event->wait(platform::scaledMilliseconds(milliseconds));
        Remove();
        return seen;
    }

private:
    void Remove()
    {
        if (m_event != nullptr)
            m_link->DeleteWaitEvent(m_event);
        m_event = nullptr;
    }

    IZEMICom* m_link;
    platform::Event* m_event;
};

} // namespace

ZEMI_BEGIN_SUBMAP(CZEMIFWUploadManager)
    ZEMI_ON_MESSAGE(message::kZemiUploadFW, 0, OnUploadFW)
ZEMI_END_SUBMAP()

CZEMIFWUploadManager::CZEMIFWUploadManager() = default;

CZEMIFWUploadManager::~CZEMIFWUploadManager() = default;

void CZEMIFWUploadManager::OnUploadFW(IZEMIDataItem* item)
{
    const auto* path = static_cast<const QString*>(item->GetData());
    if (path == nullptr || m_uploading)
        return;
    // Set before the question, so a request that arrives while the box is open is refused too.
    m_uploading = true;
    if (TransMessageBox(Translated("Firmware updates must be performed via the USB cable.\n"
                                   "Are you connected via the USB cable?"),
                        kQuestionBox)
        == platform::prompt::AnswerYes) {
        if (m_pComObject != nullptr && m_pComObject->GetState() == kConnected) {
            // The worker receives only the helper pointer and picks the path up from this member,
            // so it must be set before the worker starts.
            m_firmwarePath = *path;
            // Returns once the worker has ended, which is why the flag can be cleared below.
            ZEMICreateThreadedFunc(&CZEMIFWUploadManager::UploadThreadProc, nullptr, this, nullptr);
        } else {
            ShowError("You must be connected to the ZEMI instrument to perform the update");
        }
    }
    m_uploading = false;
}

void CZEMIFWUploadManager::UploadThreadProc(void*, void* helper, void*)
{
    auto* self = static_cast<CZEMIFWUploadManager*>(helper);
    const std::optional<QStringList> lines = ReadFirmwareLines(self->m_firmwarePath);
    // Tests for a failed read only; an empty file goes on to the upload. No wait dialog is open
    // yet at this point.
    if (!lines) {
        TransMessageBox(ZmFormatTexts(Translated("Could not read the firmware file\n%s"), {self->m_firmwarePath}),
                        kErrorBox);
        return;
    }
    CZEMIWaitDialog wait;
    wait.StartModal();
    // Upload reports its own failures and simply returns, so the dialog is closed below after a
    // failure as well.
    self->Upload(self->m_pComObject, *lines, wait);
    wait.StopModal();
}

void CZEMIFWUploadManager::Upload(IZEMICom* link, const QStringList& lines, CZEMIWaitDialog& wait)
{
    const auto reportLostLink = [] {
        ShowError("Firmware upload failed.\nThe connection to the ZEMI instrument was lost.");
    };

    wait.SetMessage(Translated("Please restart your ZEMI instrument..."));
    if (!TextWait(link, "readdatabytes").Wait(kInstrumentWait)) {
        ShowError("No reboot detected. Or you are not connected via the USB cable");
        return;
    }
    Pause(300);

    // Registered before the escape goes out, so an answer that comes during the pause below still
    // counts. On the early return the destructor removes it.
    TextWait ready(link, "S-record");
    const char escape = '\x1B';
    if (link->SendBinary(&escape, 1) != 1) {
        reportLostLink();
        return;
    }
    wait.SetMessage(Translated("Reboot detected..."));
    Pause(500);
    if (!ready.Wait(kInstrumentWait)) {
        ShowError("The ZEMI instrument did not report ready for data upload.");
        return;
    }

    // A translation must keep the one %d and the doubled percent sign, since the text serves as a
    // printf format.
    const QByteArray progress = Translated("Uploading new firmware... %d%%").toUtf8();
    const qint64 count = lines.size();
    // No percentage equals -1, so the first line always sets the text, even at 0%.
    qint64 shown = -1;
    for (qint64 i = 1; i <= count; ++i) {
        // Rounded down: three lines give 33, 66 and 100, while with 250 lines the first two both
        // give 0 and set the text once. With no lines the loop is skipped, so count is never zero
        // here.
        const qint64 percent = i * 100 / count;
        if (percent != shown) {
            wait.SetMessage(QString::asprintf(progress.constData(), static_cast<int>(percent)));
            shown = percent;
        }
        // ReadFirmwareLines took the line ends off, so each line is passed on with exactly one
        // carriage return, whatever the file used.
        if (!link->SendRawLine(lines[i - 1] + QLatin1Char('\r'))) {
            reportLostLink();
            return;
        }
        Pause(1);
    }
    wait.SetMessage(Translated("Upload completed... Loading new firmware"));

    // A firmware that does not announce itself is connected to all the same.
    TextWait(link, "ZEMI software").Wait(kInstrumentWait);
    Pause(500);
    // The old connection must be closed before the new one is asked for. The link is not used
    // after this.
    ZEMISendMessage(message::kZemiDisconnect, nullptr);
    ZEMISendMessage(message::kZemiConnect, nullptr);
}
