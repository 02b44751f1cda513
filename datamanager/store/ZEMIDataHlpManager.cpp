/*
 * Keeps measurement documents in memory under file ids and moves them between disk and store. The
 * handlers take a typed record out of the message item and write any answer back into it, where
 * the sender reads it. Opening or creating a file registers a document; beginning a transaction on
 * its file id hands out a transaction id, which is the key of the record and sweep cursors.
 * Closing a file, or registering its id again, ends its transactions before the document goes,
 * since the cursors point into that document. A commit saves through a temporary file and a
 * rename.
 */
#include "datamanager/store/ZEMIDataHlpManager.h"

#include "datamanager/store/DataHlpNodes.h"

#include "common/settings/Gettext.h"
#include "common/text/ZEMIGuid.h"
#include "common/messages/DataMessages.h"
#include "common/messages/ZemiMessages.h"
#include "platform/Prompt.h"

#include <QtCore/QFile>
#include <QtCore/QRandomGenerator>

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace ZemiXML;
using datahlp::payload;

ZEMI_BEGIN_SUBMAP(CZEMIDataHlpManager)
    ZEMI_ON_MESSAGE(message::kDataCreateFile, 0, OnCreateFile)
    ZEMI_ON_MESSAGE(message::kDataOpenFile, 0, OnOpenFile)
    ZEMI_ON_MESSAGE(message::kDataCloseFile, 0, OnCloseFile)
    ZEMI_ON_MESSAGE(message::kDataCommitFile, 0, OnCommitFile)
    ZEMI_ON_MESSAGE(message::kDataQueryFile, 0, OnQueryFile)
    ZEMI_ON_MESSAGE(message::kDataBeginTransaction, 0, OnBeginTransaction)
    ZEMI_ON_MESSAGE(message::kDataEndTransaction, 0, OnEndTransaction)
    ZEMI_ON_MESSAGE(message::kDataGetAllNameplateData, 0, OnGetAllNameplateData)
    ZEMI_ON_MESSAGE(message::kDataSetAllNameplateData, 0, OnSetAllNameplateData)
    ZEMI_ON_MESSAGE(message::kDataGetDeclareData, 0, OnGetDeclareData)
    ZEMI_ON_MESSAGE(message::kDataSetDeclareData, 0, OnSetDeclareData)
    ZEMI_ON_MESSAGE(message::kDataZemiGetFirstRecord, 0, OnGetFirstRecord)
    ZEMI_ON_MESSAGE(message::kDataZemiGetNextRecord, 0, OnGetNextRecord)
    ZEMI_ON_MESSAGE(message::kDataZemiAddRecord, 0, OnAddRecord)
    ZEMI_ON_MESSAGE(message::kDataZemiGetFirstSweep, 0, OnGetFirstSweep)
    ZEMI_ON_MESSAGE(message::kDataZemiGetNextSweep, 0, OnGetNextSweep)
    ZEMI_ON_MESSAGE(message::kDataZemiFindSweep, 0, OnFindSweep)
    ZEMI_ON_MESSAGE(message::kDataZemiFindSweepName, 0, OnFindSweepName)
    ZEMI_ON_MESSAGE(message::kDataZemiAddSweep, 0, OnAddSweep)
    ZEMI_ON_MESSAGE(message::kDataZemiRemoveSweep, 0, OnRemoveSweep)
    ZEMI_ON_MESSAGE(message::kDataZemiGetSweepInfo, 0, OnGetSweepInfo)
    ZEMI_ON_MESSAGE(message::kDataZemiSetSweepInfo, 0, OnSetSweepInfo)
    ZEMI_ON_MESSAGE(message::kDataZemiMoveBeforeSweep, 0, OnMoveBeforeSweep)
    ZEMI_ON_MESSAGE(message::kDataZemiMoveAfterSweep, 0, OnMoveAfterSweep)
    ZEMI_ON_MESSAGE(message::kDataZemiMoveHeadSweep, 0, OnMoveHeadSweep)
    ZEMI_ON_MESSAGE(message::kDataZemiMoveTailSweep, 0, OnMoveTailSweep)
    ZEMI_ON_MESSAGE(message::kDataZemiGetSweepProperties, 0, OnGetSweepProperties)
    ZEMI_ON_MESSAGE(message::kDataZemiSetSweepProperties, 0, OnSetSweepProperties)
    ZEMI_ON_MESSAGE(message::kDataZemiGetSweepBands, 0, OnGetSweepBands)
    ZEMI_ON_MESSAGE(message::kDataZemiSetSweepBands, 0, OnSetSweepBands)
    ZEMI_ON_MESSAGE(message::kDataZemiGetSweepData, 0, OnGetSweepData)
    ZEMI_ON_MESSAGE(message::kDataZemiSetSweepData, 0, OnSetSweepData)
    ZEMI_ON_MESSAGE(message::kDataZemiAddSweepData, 0, OnAddSweepData)
    ZEMI_ON_MESSAGE(message::kDataZemiGetCustomData, 0, OnGetCustomData)
    ZEMI_ON_MESSAGE(message::kDataZemiSetCustomData, 0, OnSetCustomData)
    ZEMI_ON_MESSAGE(message::kZemiCloseApplication, 0, OnCloseApplication)
    ZEMI_ON_MESSAGE(message::kZemiWorking, 0, OnWorking)
ZEMI_END_SUBMAP()

namespace {

// The measurement format nests seven levels; a file nested far deeper is not one, and its saved
// form would grow with the square of its depth.
constexpr int kMaxElementDepth = 256;

// Buttons and icon are flags of one prompt type, so each constant joins one button set with one
// icon.
constexpr unsigned kWarningYesNo = unsigned{platform::prompt::YesNo} | platform::prompt::IconWarning;
constexpr unsigned kWarningOk = unsigned{platform::prompt::Ok} | platform::prompt::IconWarning;
constexpr unsigned kErrorOk = unsigned{platform::prompt::Ok} | platform::prompt::IconStop;

// Walks the tree without recursion, so that a very deep file cannot exhaust the call stack in the
// very check that is to refuse it. An empty document has no first child and is not too deep.
bool isTooDeep(const XmlDocument& document)
{
    const pugi::xml_node top = document.node();
    // Elements above the node.
    int depth = 0;
    pugi::xml_node node = top.first_child();
    while (node) {
        if (node.type() == pugi::node_element) {
            // The outermost element has depth 0, so the 256th nested element gives 255 + 1 = 256
            // and passes, while one inside it gives 257 and is refused.
            if (depth + 1 > kMaxElementDepth)
                return true;
            // Any child, text included, takes the walk one level down; the depth counts the levels
            // entered, and the climb below takes back one for each level left.
            if (node.first_child()) {
                ++depth;
                node = node.first_child();
                continue;
            }
        }
        // Climbs until a node has a next sibling. Reaching the document node means that all is
        // visited; that last step is not counted, as the depth is already 0 there.
        while (!node.next_sibling()) {
            node = node.parent();
            if (node == top)
                return false;
            --depth;
        }
        node = node.next_sibling();
    }
    return false;
}

// Reads the measurement file at the path, or says why it is none: a file the system refuses, an
// empty one, XML broken somewhere (a cut-short file breaks off at its end), no XML at all, or XML
// of another root, which holds nothing the store could read as a measurement.
bool readMeasurementDocument(XmlDocument& document, const QString& path, tagFILEREAD_FAILURE& failure)
{
    // Clears what an earlier read left in the caller's record, so that a line, column or system
    // error does not outlive its cause.
    failure = tagFILEREAD_FAILURE();
    XmlLoadFailure loadFailure;
    if (!LoadDocument(document, path, loadFailure)) {
        switch (loadFailure.kind) {
        case XmlLoadFailure::Kind::Unreadable:
            failure.kind = tagFILEREAD_FAILURE::SystemError;
            failure.systemError = loadFailure.systemError;
            break;
        case XmlLoadFailure::Kind::Empty:
            failure.kind = tagFILEREAD_FAILURE::Empty;
            break;
        case XmlLoadFailure::Kind::Malformed:
            failure.kind = tagFILEREAD_FAILURE::Damaged;
            failure.line = loadFailure.line;
            failure.column = loadFailure.column;
            failure.brokenOff = loadFailure.brokenOff;
            break;
        // A failed load that names no kind is reported like text that is not XML, so a false
        // answer from here carries a failure kind for each kind listed.
        case XmlLoadFailure::Kind::NotXml:
        case XmlLoadFailure::Kind::None:
            failure.kind = tagFILEREAD_FAILURE::NotMeasurementFile;
            break;
        }
        return false;
    }
    // Well-formed XML can still be refused here. The caller registers the document only after this
    // check, so later handlers can count on the root element of a file that was read.
    if (isTooDeep(document) || !GetFirstChild(document, datahlp::kRootName)) {
        failure.kind = tagFILEREAD_FAILURE::NotMeasurementFile;
        return false;
    }
    return true;
}

// Gives the document its XML declaration and nothing more; no root element is added at this point.
XmlDocument newFileDocument()
{
    XmlDocument document = CreateDocument();
    pugi::xml_node declaration = document.node().append_child(pugi::node_declaration);
    declaration.append_attribute("version").set_value("1.0");
    declaration.append_attribute("encoding").set_value("utf-8");
    return document;
}

// Replaces the first "%s" only, and does not look at the inserted text again, so a path that
// itself contains "%s" stays as it is. A text without the mark comes back unchanged. Callers
// translate first and insert afterwards, because the text with its mark is what the translation is
// looked up by.
QString withPath(const QString& text, const QString& path)
{
    QString result = text;
    const qsizetype at = result.indexOf(QLatin1String("%s"));
    if (at >= 0)
        result.replace(at, 2, path);
    return result;
}

// Hands the text to a file descriptor; the first failure ends the writing and is kept.
class DescriptorWriter : public pugi::xml_writer
{
public:
    explicit DescriptorWriter(int fd)
        : m_fd(fd)
    {
    }
    int error = 0;

    // The XML writer may call this many times for one document. Once an error is set, the loop no
    // longer runs, so later pieces are dropped and the caller finds the first cause in the error
    // field.
    void write(const void* data, size_t size) override
    {
        const char* at = static_cast<const char*>(data);
        while (error == 0 && size > 0) {
            // A write may take only part of the data: if 4096 bytes are offered and 1000 taken,
            // the next round offers the remaining 3096. An interrupted call (EINTR) is simply
            // tried again.
            const ssize_t count = ::write(m_fd, at, size);
            if (count > 0) {
                at += count;
                size -= static_cast<size_t>(count);
            } else if (count == 0) {
                // A write that takes nothing sets no errno; without an error of its own the loop
                // would go round forever.
                error = EIO;
            } else if (errno != EINTR) {
                error = errno;
            }
        }
    }

private:
    int m_fd;
};

// Writes the document's saved form to a new file beside the target and renames it over the
// target once it is complete and on disk, so a crash or a full disk leaves the old file as it
// was. The owner-write bit of an existing target is the read-only attribute: such a target is
// refused whoever runs the program. Answers 0 or the errno of the failing step.
int saveReplacing(const XmlDocument& document, const QString& target)
{
    QByteArray path = QFile::encodeName(target);
    // stat follows links, so the mode bits tested and later copied are those of the file a link
    // names.
    struct stat status{};
    const bool exists = ::stat(path.constData(), &status) == 0;
    if (exists) {
        if (S_ISDIR(status.st_mode))
            return EISDIR;
        if ((status.st_mode & S_IWUSR) == 0)
            return EACCES;
        // A link stays a link: the file it names is replaced.
        if (char* resolved = ::realpath(path.constData(), nullptr)) {
            // The assignment copies the text into the byte array, so the buffer that realpath
            // allocated can be freed at once. If realpath fails, the path stays as given.
            path = resolved;
            std::free(resolved);
        }
    }

    QByteArray temporary;
    int fd = -1;
    do {
        // The temporary file stands in the target's own directory because rename cannot cross file
        // systems. The random number is written in hex: 255 for "a.zemi" gives "a.zemi.ff.tmp".
        temporary = path + '.' + QByteArray::number(QRandomGenerator::global()->generate(), 16) + ".tmp";
        // O_EXCL makes the open fail if the name is taken, and the loop then draws another number,
        // so no existing file is overwritten. A replacement starts as 0600, closed to others until
        // it gets the old file's mode; a new file asks for 0666, which the umask cuts down.
        fd = ::open(temporary.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, exists ? 0600 : 0666);
    } while (fd < 0 && errno == EEXIST);
    if (fd < 0)
        return errno;

    int error = 0;
    // The mask keeps the permission bits and drops the file type, so 0100644 becomes 0644. fchmod
    // is not subject to the umask, so the replacement gets exactly the old mode.
    if (exists && ::fchmod(fd, status.st_mode & 07777) != 0)
        error = errno;
    if (error == 0) {
        DescriptorWriter writer(fd);
        WriteDocumentIndented(document, writer);
        error = writer.error;
    }
    // The data must be on disk before the rename; otherwise a crash could leave the target's name
    // on an incomplete file.
    if (error == 0 && ::fsync(fd) != 0)
        error = errno;
    // The descriptor is closed on the failure path too, but a close error counts only if nothing
    // failed before it.
    if (::close(fd) != 0 && error == 0)
        error = errno;
    if (error == 0 && ::rename(temporary.constData(), path.constData()) != 0)
        error = errno;
    // Until the rename succeeds the target is untouched, so removing the temporary file undoes the
    // whole attempt. The error was stored earlier, so unlink cannot change the answer.
    if (error != 0)
        ::unlink(temporary.constData());
    return error;
}

// Sorts an errno into one of four texts, each with a "%s" left for the path. The refusals made
// before writing come through here as well: a read-only target (EACCES) reads as not permitted, a
// directory (EISDIR) as not a valid file name. A full disk (ENOSPC) falls to the last text.
const char* saveFailureText(int error)
{
    switch (error) {
    case EACCES:
    case EPERM:
    case EROFS:
        return "Failed to save XML file: \"%s\"\nSave operation is not permitted.";
    case ENOMEM:
        return "Failed to save XML file: \"%s\"\nSave operation must allocate buffers.";
    case ENOENT:
    case ENOTDIR:
    case EISDIR:
    case ENAMETOOLONG:
    case EINVAL:
        return "Failed to save XML file: \"%s\"\nNot a valid file name.";
    default:
        return "Failed to save XML file: \"%s\"\nUnknown error.";
    }
}

} // namespace

CZEMIDataHlpManager::CZEMIDataHlpManager() = default;

CZEMIDataHlpManager::~CZEMIDataHlpManager() = default;

// Looks up in two steps, transaction to file id and file id to document, so a transaction does not
// keep a closed document alive.
XmlDocument CZEMIDataHlpManager::TransactionDocument(const QString& transaction) const
{
    const auto found = m_transactions.constFind(transaction);
    if (found == m_transactions.constEnd())
        return {};
    return m_documents.value(*found);
}

// A null node removes the entry instead of being stored, so the table holds real positions only.
// The sweep cursor below works the same way.
void CZEMIDataHlpManager::SetRecordCursor(const QString& transaction, const XmlNode& record)
{
    if (record)
        m_recordCursors.insert(transaction, record);
    else
        m_recordCursors.remove(transaction);
}

void CZEMIDataHlpManager::SetSweepCursor(const QString& transaction, const XmlNode& sweep)
{
    if (sweep)
        m_sweepCursors.insert(transaction, sweep);
    else
        m_sweepCursors.remove(transaction);
}

void CZEMIDataHlpManager::DropCursors(const QString& transaction)
{
    m_recordCursors.remove(transaction);
    m_sweepCursors.remove(transaction);
}

// Looks through the cursors of all transactions, because several may be open on one file. It has
// to run before the node is removed: the climb uses parent links, and a cursor left on a removed
// node would refer to freed memory.
void CZEMIDataHlpManager::ForgetCursorsWithin(const XmlNode& node)
{
    const auto within = [&node](const XmlNode& cursor) {
        // Starts at the cursor itself, so a cursor on the node counts as within it, and then goes
        // up through its ancestors to the document.
        for (pugi::xml_node at = cursor.node(); at; at = at.parent()) {
            if (at == node.node())
                return true;
        }
        return false;
    };
    m_recordCursors.removeIf([&within](const auto& entry) { return within(entry.value()); });
    m_sweepCursors.removeIf([&within](const auto& entry) { return within(entry.value()); });
}

void CZEMIDataHlpManager::EndTransactionsOf(const QString& fileId)
{
    for (auto it = m_transactions.begin(); it != m_transactions.end();) {
        if (*it == fileId) {
            // The cursors go first, while the iterator still gives the key. Erasing returns the
            // next entry, so the loop steps forward itself only when nothing was erased.
            DropCursors(it.key());
            it = m_transactions.erase(it);
        } else {
            ++it;
        }
    }
}

// Transactions of the old document end before the insert replaces it, so no cursor is left
// pointing into a document that may be freed.
void CZEMIDataHlpManager::RegisterFile(const QString& fileId, const QString& path, const XmlDocument& document)
{
    EndTransactionsOf(fileId);
    m_documents.insert(fileId, document);
    m_paths.insert(fileId, path);
}

// Creates the document in memory only: the path is noted as the place for a later commit and is
// not checked here. An empty file id is filled in, and the sender needs that id for its further
// messages.
void CZEMIDataHlpManager::OnCreateFile(IZEMIDataItem* item)
{
    auto* file = payload<tagFILE_DATA>(item);
    if (file == nullptr)
        return;
    file->ok = false;
    if (file->fileId.isEmpty())
        file->fileId = ZEMICreateGUID();
    RegisterFile(file->fileId, file->path, newFileDocument());
    file->ok = true;
}

// Stays silent for a path that cannot be examined and for a file its owner may already write. The
// answer does not decide the opening: after a no, or a failed change of mode, the caller still
// goes on to read the file.
void CZEMIDataHlpManager::OfferWriteEnable(const QString& path) const
{
    const QByteArray name = QFile::encodeName(path);
    struct stat status{};
    if (::stat(name.constData(), &status) != 0 || (status.st_mode & S_IWUSR) != 0)
        return;
    const QString question = withPath(CGettext::Get()->Translate("The file %s is read only.\nIt will not be possible "
                                                                 "to save changes.\nDo you want to write enable the file?"),
                                      path);
    if (TransMessageBox(question, kWarningYesNo) != platform::prompt::AnswerYes)
        return;
    // Only the owner-write bit is the read-only attribute; every other bit stays.
    if (::chmod(name.constData(), (status.st_mode & 07777) | S_IWUSR) != 0)
        TransMessageBox(CGettext::Get()->Translate("Failed to write enable file."), kWarningOk);
}

void CZEMIDataHlpManager::OnOpenFile(IZEMIDataItem* item)
{
    auto* file = payload<tagFILE_DATA>(item);
    if (file == nullptr)
        return;
    // Every early return from here on leaves this false, so the sender can tell a failed open
    // without further signs.
    file->ok = false;
    // An open entered again from the question leaves the outer one busy.
    struct BusyGuard
    {
        bool& busy;
        // Takes the flag's value before it is set below. An outer open stores false; one entered
        // from its question stores true and puts back true, so the flag falls only when the outer
        // one ends.
        const bool before = busy;
        ~BusyGuard() { busy = before; }
    } guard{m_busy};
    m_busy = true;

    // The question runs a message loop: the store may be entered again meanwhile, so nothing of
    // its tables is held across it.
    const QString path = file->path;
    if (file->askWriteEnable)
        OfferWriteEnable(path);

    if (file->fileId.isEmpty())
        file->fileId = ZEMICreateGUID();

    XmlDocument document;
    // A new document skips the disk, and the failure record is then left untouched. A failed read
    // returns before anything is registered, so a document already held under that id stays open
    // with its transactions.
    if (file->create) {
        document = newFileDocument();
    } else if (!readMeasurementDocument(document, path, file->failure)) {
        return;
    }
    RegisterFile(file->fileId, path, document);
    file->ok = true;
}

// Drops the document without saving, so changes not committed are lost. An id that is not
// registered leaves the tables as they are.
void CZEMIDataHlpManager::OnCloseFile(IZEMIDataItem* item)
{
    const auto* file = payload<tagFILE_DATA>(item);
    if (file == nullptr)
        return;
    EndTransactionsOf(file->fileId);
    m_documents.remove(file->fileId);
    m_paths.remove(file->fileId);
}

// Puts the general warning before the specific text, which the callers pass already translated.
// The caption is translated only for failures of the save itself.
void CZEMIDataHlpManager::ShowCommitError(const QString& specificText, bool translateCaption) const
{
    CGettext* gettext = CGettext::Get();
    platform::Prompt prompt;
    prompt.text = gettext->Translate("Failed to save measurement file. Your measurement data has been lost!\n\n"
                                     "Specific error information:\n")
                + specificText;
    prompt.caption = translateCaption ? gettext->Translate("Failed to save measurement file")
                                      : QStringLiteral("Failed to save measurement file");
    prompt.type = kErrorOk;
    platform::showPrompt(prompt);
}

// Saves the registered document and leaves it open, with its transactions still valid. A path in
// the record wins over the stored one but does not replace it, so a later commit without a path
// goes to the stored path again.
void CZEMIDataHlpManager::OnCommitFile(IZEMIDataItem* item)
{
    auto* file = payload<tagFILE_DATA>(item);
    if (file == nullptr) {
        ShowCommitError(CGettext::Get()->Translate("Illegal file data in HandleCommitFileMS()"), false);
        return;
    }
    file->ok = false;

    const auto document = m_documents.constFind(file->fileId);
    const auto storedPath = m_paths.constFind(file->fileId);
    if (document == m_documents.constEnd() || storedPath == m_paths.constEnd()) {
        ShowCommitError(withPath(CGettext::Get()->Translate("Failed to lookup file.\nThe id was %s"), file->fileId),
                        false);
        return;
    }
    // A document registered under its own path as id is never written back to that path.
    const QString target = file->path.isEmpty() ? *storedPath : file->path;
    // This return shows no message; the sender sees it only by the flag that stays false.
    if (target == file->fileId)
        return;

    const int error = saveReplacing(*document, target);
    if (error != 0) {
        ShowCommitError(withPath(CGettext::Get()->Translate(saveFailureText(error)), target), true);
        return;
    }
    file->ok = true;
}

// Fills in the path only where the sender left it empty and gave an id; an id that is not
// registered leaves it empty.
void CZEMIDataHlpManager::OnQueryFile(IZEMIDataItem* item)
{
    auto* file = payload<tagFILE_DATA>(item);
    if (file == nullptr || !file->path.isEmpty() || file->fileId.isEmpty())
        return;
    file->path = m_paths.value(file->fileId);
}

// Answers by filling in the transaction id; for a file id that is not open the record stays as it
// was sent. The new transaction has no cursor yet, so a record or sweep must be found before the
// handlers that work on the current one can act.
void CZEMIDataHlpManager::OnBeginTransaction(IZEMIDataItem* item)
{
    auto* transaction = payload<tagTRANSACTION_DATA>(item);
    if (transaction == nullptr || !m_documents.contains(transaction->fileId))
        return;
    QString id;
    do {
        // The id is a table key, so an empty one or one already in use is drawn again; a repeated
        // id would take over another transaction's entry.
        id = ZEMICreateGUID();
    } while (id.isEmpty() || m_transactions.contains(id));
    m_transactions.insert(id, transaction->fileId);
    transaction->transaction = id;
}

void CZEMIDataHlpManager::OnEndTransaction(IZEMIDataItem* item)
{
    // The id text alone, or the record that starts with it.
    auto* transaction = payload<QString>(item);
    if (transaction == nullptr)
        return;
    DropCursors(*transaction);
    m_transactions.remove(*transaction);
    // Clearing comes last because this text is the key for both removals above.
    transaction->clear();
}

// Only ever raises the flag, so an answer already set in the record is kept when no open is
// running. The handler below does the same.
void CZEMIDataHlpManager::OnCloseApplication(IZEMIDataItem* item)
{
    auto* close = payload<tagCLOSEAPP_DATA>(item);
    if (close != nullptr && m_busy)
        close->busy = true;
}

void CZEMIDataHlpManager::OnWorking(IZEMIDataItem* item)
{
    auto* working = payload<bool>(item);
    if (working != nullptr && m_busy)
        *working = true;
}
