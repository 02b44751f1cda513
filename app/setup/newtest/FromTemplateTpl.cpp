/*
 * Lets the user take an existing measurement file as the pattern for a new one. Load File or
 * Search supplies a path, and LoadSourceFile reads declarations, nameplate and sweeps into members
 * and closes the file again, so the later steps work from memory. The test list and the grid run
 * in parallel: test i stands in row i + 1 below the header row, and a shared list of names lets
 * the name cells check for duplicates. Grid edits come back through event and update the test
 * list. EditNameplate and then CreateTest write the result into the new file.
 */
#include "app/setup/newtest/FromTemplateTpl.h"

#include "app/setup/newtest/NewTestIds.h"
#include "app/setup/newtest/NewTestTransaction.h"
#include "app/setup/newtest/TemplateTestGrid.h"
#include "common/messages/DataFileRecords.h"
#include "common/messages/DataMessages.h"
#include "common/messages/IndexerMessages.h"
#include "common/messages/ZemiMessages.h"
#include "common/settings/Gettext.h"
#include "common/settings/MeasDefaults.h"
#include "common/settings/PropertyDeclarations.h"
#include "common/text/ZEMIDateTime.h"
#include "common/ui/FileChooser.h"
#include "platform/ControlIds.h"
#include "platform/Prompt.h"
#include "platform/Timing.h"
#include "platform/controls/edits/FileEditCtrl.h"

#include <QtCore/QDate>
#include <QtWidgets/QAbstractScrollArea>
#include <QtWidgets/QFrame>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>

using namespace newtest_id;

namespace {

// While the file store is busy the indexer button is tried again after this pause.
constexpr int kIndexRetryMs = 100;

const char* const kSourceFilter = "ZEMI Files (*.vey, *.zemi)|*.vey;*.zemi||";

// The entries ("description|patterns") of a filter in the system's form "d|p|d|p||".
QStringList fromTemplateFilterEntries(const QString& filter)
{
    // The closing "||" yields two empty parts at the end, which the test for an empty description
    // drops. For kSourceFilter the split gives four parts: the pair at 0 becomes the one entry,
    // and the pair at 2 is skipped.
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList entries;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        if (!parts[i].isEmpty())
            entries.append(parts[i] + QLatin1Char('|') + parts[i + 1]);
    }
    return entries;
}

} // namespace

// The list of taken names is allocated once and shared by pointer with the name cells, so it stays
// valid as long as the page or one of those cells holds it.
CFromTemplateTpl::CFromTemplateTpl(QWidget* parent)
    : LYTLayoutPropertyPage(kFromMeasurementTemplate, parent)
    , m_takenNames(std::make_shared<QStringList>())
{
    setWindowTitle(QStringLiteral("Use Measurement as Template"));
    createControls();
    // The grid holds its rows without a window: a file may be loaded before the page shows.
    m_grid.SetRowCount(1);
    m_grid.SetColumnCount(3);
    m_grid.SetFixedRowCount(1);
    m_grid.SetListMode(true);
    m_grid.SetItemText(0, kTestNameColumn, ZmTranslate("Test names"));
    // Single-shot, because OnBrowseIndex asks again on each run whether the store is busy and
    // starts the timer anew only if it is.
    m_indexRetry.setSingleShot(true);
    connect(&m_indexRetry, &QTimer::timeout, this, [this] { OnBrowseIndex(); });
}

CFromTemplateTpl::~CFromTemplateTpl() = default;

// Runs in the constructor, so the controls exist before OnInitDialog and a source can be loaded
// without the page having been shown. The page is their Qt parent and deletes them.
void CFromTemplateTpl::createControls()
{
    m_sourceGroup = new QGroupBox(QStringLiteral("Measurement file"), this);
    m_sourceGroup->setObjectName(platform::controlName(kSourceGroup));
    m_fileEdit = new CFileEditCtrl(this);
    m_fileEdit->setObjectName(platform::controlName(kSourceFile));
    m_loadButton = platform::withControlId(new QPushButton(QStringLiteral("Load File"), this), kLoadFile);
    m_indexButton = platform::withControlId(new QPushButton(QStringLiteral("Search"), this), kSearchIndex);
    m_descriptionEdit = new QLineEdit(this);
    m_descriptionEdit->setObjectName(platform::controlName(kDescription));
    m_descriptionEdit->setReadOnly(true);
    m_testsGroup = new QGroupBox(QStringLiteral("Tests"), this);
    m_testsGroup->setObjectName(platform::controlName(kTestsGroup));
    m_placeholder = new QFrame(this);
    m_placeholder->setObjectName(platform::controlName(kTestsPlaceholder));
    m_placeholder->setMinimumSize(120, 80);
    m_addButton = platform::withControlId(new QPushButton(QStringLiteral("Add Test"), this), kAddTest);
    m_deleteButton = platform::withControlId(new QPushButton(QStringLiteral("Delete Test"), this), kDeleteTest);

    connect(m_loadButton, &QPushButton::clicked, this, [this] { OnBrowse(); });
    connect(m_indexButton, &QPushButton::clicked, this, [this] { OnBrowseIndex(); });
    connect(m_addButton, &QPushButton::clicked, this, [this] { OnAddTest(); });
    connect(m_deleteButton, &QPushButton::clicked, this, [this] { OnDeleteTest(); });
}

bool CFromTemplateTpl::OnInitDialog()
{
    LYTLayoutPropertyPage::OnInitDialog();
    // The grid is not an item of the layout built below. The placeholder takes up the space there
    // and UpdateLayout copies its rectangle to the grid, so the placeholder has to stay in the
    // tests pane.
    m_grid.Create(m_placeholder->geometry(), this, kTestsGrid);

    CreateRoot(lyt::VERTICAL, 7, 6)
        << (paneCtrl(m_sourceGroup, lyt::VERTICAL, lyt::FIXED_HEIGHT, 8, 6, 10)
            << (pane(lyt::HORIZONTAL, lyt::FIXED_HEIGHT, 0, 6)
                << item(m_fileEdit, lyt::FIXED_HEIGHT) << item(m_loadButton, lyt::NORESIZE)
                << item(m_indexButton, lyt::NORESIZE))
            << item(m_descriptionEdit, lyt::FIXED_HEIGHT))
        << (paneCtrl(m_testsGroup, lyt::VERTICAL, lyt::GREEDY, 8, 6, 10)
            << item(m_placeholder, lyt::GREEDY)
            << (pane(lyt::HORIZONTAL, lyt::FIXED_HEIGHT, 0, 6)
                << itemGrowing(lyt::HORIZONTAL) << item(m_addButton, lyt::NORESIZE)
                << item(m_deleteButton, lyt::NORESIZE)));

    // The page's own Load File button opens the dialog.
    m_fileEdit->SetButtonWidth(0);
    // OnBrowse reads this title back from the edit for its own dialog, but takes the filter from
    // kSourceFilter again.
    m_fileEdit->SetDialogTitle(ZmTranslate("Load File"));
    m_fileEdit->SetFilter(ZmTranslate(kSourceFilter));
    InitGrid();
    UpdateLayout();
    UpdateButtons();
    CGettext::Get()->TranslateWnd(this, true);
    SetTabCaption(ZmTranslate("Use Measurement as Template"));
    return true;
}

void CFromTemplateTpl::InitGrid()
{
    if (auto* view = qobject_cast<QAbstractScrollArea*>(m_grid.GetWnd()))
        view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_grid.SetColumnWidth(kTestCheckColumn, m_grid.GetRowHeight(0));
}

void CFromTemplateTpl::UpdateLayout()
{
    LYTLayoutPropertyPage::UpdateLayout();
    // The grid stands where the placeholder was laid out.
    if (QWidget* grid = m_grid.GetWnd(); grid != nullptr && m_placeholder) {
        grid->setGeometry(m_placeholder->geometry());
        grid->raise();
    }
    ResizeColumns();
}

void CFromTemplateTpl::ResizeColumns()
{
    if (m_grid.GetColumnCount() <= 0)
        return;
    // The header row's height serves as the width of the button and check columns, which keeps
    // their cells about square. The name column starts small and is expanded last, after the other
    // two have their widths.
    const int rowHeight = m_grid.GetRowHeight(0);
    m_grid.SetColumnWidth(kTestPropertiesColumn, rowHeight);
    m_grid.SetColumnWidth(kTestCheckColumn, rowHeight);
    m_grid.SetColumnWidth(kTestNameColumn, 10);
    m_grid.ExpandColumn(kTestNameColumn);
}

// Grid notifications end here even when they carry another grid's id or a code with no case. Cell
// messages are tried next, and only an event that neither test recognises goes on to the base
// page.
bool CFromTemplateTpl::event(QEvent* event)
{
    if (const GridNotification* note = GridNotification::match(event)) {
        if (note->id == kTestsGrid) {
            switch (note->code) {
            case GRID_BEGINEDIT:
                OnBeginEditName(note->row, note->column);
                break;
            case GRID_ENDEDIT:
                OnEndEditName(note->row, note->column);
                break;
            case GRID_SELCHANGED:
                UpdateButtons();
                break;
            default:
                break;
            }
        }
        return true;
    }
    if (RouteGridCellMessage(
            event, [this](int row, int column) { OnCheckChanged(row, column); },
            [this](int row) { OnEditProperties(row); }))
        return true;
    return LYTLayoutPropertyPage::event(event);
}

// The user may have typed in the edit since the last read, so methods that depend on the path call
// this first. The description is read-only and flows one way, from the member to its control.
void CFromTemplateTpl::readControls()
{
    if (m_fileEdit)
        m_sourcePath = m_fileEdit->GetText();
}

void CFromTemplateTpl::showControls()
{
    if (m_fileEdit)
        m_fileEdit->SetText(m_sourcePath);
    if (m_descriptionEdit)
        m_descriptionEdit->setText(m_description);
}

void CFromTemplateTpl::OnBrowse()
{
    FileChoiceRequest request;
    request.mode = FileChoiceRequest::Mode::OpenOne;
    request.title = m_fileEdit->GetDialogTitle();
    request.nameFilters = QtNameFiltersOfEntries(fromTemplateFilterEntries(ZmTranslate(kSourceFilter)));
    request.proposedPath = m_fileEdit->GetText();
    const FileChoice choice = ChooseFiles(request, this);
    // A cancelled dialog leaves the loaded source and its tests alone, because LoadSourceFile,
    // which discards them, is not reached.
    if (choice.cancelled())
        return;
    m_fileEdit->SetText(choice.paths.first());
    readControls();
    LoadSourceFile(m_sourcePath);
}

void CFromTemplateTpl::OnBrowseIndex()
{
    // The store cannot open the chosen file while it is busy: try again shortly, leaving the
    // queue free for the store's own work meanwhile.
    bool working = false;
    SendToDataManager(message::kZemiWorking, &working);
    if (working) {
        m_indexRetry.start(platform::scaledMilliseconds(kIndexRetryMs));
        return;
    }
    QStringList files;
    tagSHOWVIEWER_DATA viewer;
    // The viewer fills this local list through the pointer, which works because the message is
    // delivered before the call returns. Of several chosen files only the first is used, and an
    // empty list keeps the present source.
    viewer.files = &files;
    SendToDataManager(message::kIndexerShowViewer, &viewer);
    if (files.isEmpty())
        return;
    m_sourcePath = files.first();
    showControls();
    LoadSourceFile(m_sourcePath);
}

void CFromTemplateTpl::ClearTests()
{
    // Row 0 is the fixed header and has to survive, so an empty test list means a grid of one row,
    // not zero.
    if (m_grid.GetRowCount() > 1)
        m_grid.SetRowCount(1);
    m_tests.clear();
    publishTakenNames();
}

// Compares by name only, so a declaration the file already has wins over the application's one.
// With A and B in the file and B and C in the application list, the result is A, B, C. The test
// runs over the growing list, so a name that occurs twice in the application list is still added
// once.
void CFromTemplateTpl::appendMissingDeclarations(QList<tagDECLARATION_DATA>& declarations,
                                                 const QList<tagDECLARATION_DATA>& application)
{
    for (const tagDECLARATION_DATA& declaration : application) {
        const bool declared = std::any_of(declarations.cbegin(), declarations.cend(),
                                          [&](const tagDECLARATION_DATA& own) { return own.name == declaration.name; });
        if (!declared)
            declarations.append(declaration);
    }
}

// Everything after opening depends on order: the transaction needs the file id, each read needs
// the transaction id, and the transaction is ended before the file is closed. Only the sweeps of
// the first record become tests. When the file cannot be opened, the path stays in the edit while
// tests, declarations, nameplate and description are left empty.
void CFromTemplateTpl::LoadSourceFile(const QString& path)
{
    ClearTests();
    // Nothing of an earlier source may reach the new file when this one cannot be read.
    m_nameplate.list.RemoveAll();
    m_declarations.clear();
    m_description.clear();
    m_sourcePath = path;
    showControls();
    QList<tagDECLARATION_DATA> application;
    ZEMIExtractPropertiesDeclarationsMS(application, ZemiXML::XmlNode());

    // The file is only read: it is opened without the offer to make it writable.
    tagFILE_DATA file;
    file.path = path;
    file.askWriteEnable = false;
    SendToDataManager(message::kDataOpenFile, &file);
    if (!file.ok) {
        UpdateButtons();
        return;
    }

    tagTRANSACTION_DATA transaction;
    transaction.fileId = file.fileId;
    SendToDataManager(message::kDataBeginTransaction, &transaction);
    const QString id = transaction.transaction;

    tagDECLARELIST_DATA declare;
    declare.transaction = id;
    SendToDataManager(message::kDataGetDeclareData, &declare);
    appendMissingDeclarations(declare.declarations, application);
    m_declarations = declare.declarations;

    readNameplate(id);
    showControls();

    tagRECORD_DATA record;
    record.transaction = id;
    SendToDataManager(message::kDataZemiGetFirstRecord, &record);
    if (record.found) {
        tagSWEEPIDENT_DATA sweep;
        sweep.transaction = id;
        SendToDataManager(message::kDataZemiGetFirstSweep, &sweep);
        // The property, info, data and band requests carry only the transaction id and so answer
        // for the current sweep. They all have to be sent before the next-sweep message at the end
        // of the loop, which also updates the found flag that ends it.
        while (sweep.found) {
            tagSWEEPPROPERTIES_DATA properties;
            properties.transaction = id;
            SendToDataManager(message::kDataZemiGetSweepProperties, &properties);
            for (const tagDECLARATION_DATA& declaration : application) {
                // Names and values are parallel lists, so a missing property gets an empty value
                // along with its name to keep the indices matching.
                if (!properties.names.contains(declaration.name)) {
                    properties.names.append(declaration.name);
                    properties.values.append(QString());
                }
            }
            tagSWEEPINFO_DATA info;
            info.transaction = id;
            SendToDataManager(message::kDataZemiGetSweepInfo, &info);
            // The measured data is fetched only to choose the initial check mark: a sweep without
            // data is listed but starts unchecked. The data itself is not kept in the test.
            CSweepDataList data;
            data.name = id;
            SendToDataManager(message::kDataZemiGetSweepData, &data);
            auto bands = std::make_unique<CSweepBandList>();
            bands->name = id;
            SendToDataManager(message::kDataZemiGetSweepBands, bands.get());

            // The properties have to be stored before AddTestRow is called, since it works on the
            // last entry of m_tests and builds the displayed name from them.
            TemplateTest& test = m_tests.emplace_back();
            test.propertyNames = properties.names;
            test.propertyValues = properties.values;
            test.bands = std::move(bands);
            AddTestRow(info.name, !data.IsEmpty());
            SendToDataManager(message::kDataZemiGetNextSweep, &sweep);
        }
    }

    SendToDataManager(message::kDataEndTransaction, &transaction);
    SendToDataManager(message::kDataCloseFile, &file);
    if (QWidget* grid = m_grid.GetWnd())
        grid->repaint();
    UpdateButtons();
}

// Keeps the complete list in m_nameplate for EditNameplate to write later, and gathers location,
// object and the old test date for the description on the way. The entries are changed in place,
// so the list already carries today's date when this returns.
void CFromTemplateTpl::readNameplate(const QString& transaction)
{
    m_nameplate.list.RemoveAll();
    m_nameplate.transaction = transaction;
    SendToDataManager(message::kDataGetAllNameplateData, &m_nameplate);

    QString location;
    QString object;
    QString previousDate;
    const QDate today = QDate::currentDate();
    for (const auto& entry : m_nameplate.list) {
        if (entry->name == QLatin1String("TestDate")) {
            // The old date must be taken before the entry is overwritten below. A text entry
            // supplies its text as it stands; another type, or an empty text, is formatted from
            // the entry's date and time fields.
            previousDate = entry->type == tagNAMEPLATEITEM_DATA::Text ? entry->value : QString();
            if (previousDate.isEmpty()) {
                previousDate = ZEMIFormatDateTime(QString(), entry->year, entry->month, entry->day, entry->hour,
                                                  entry->minute, entry->second);
            }
            // The new file's test is taken today.
            entry->type = tagNAMEPLATEITEM_DATA::DateTime;
            // For the date type the value holds the display pattern instead of a text. Hour,
            // minute and second are not touched and keep what the source had.
            entry->value = QStringLiteral("yyyy-MM-dd");
            entry->year = today.year();
            entry->month = today.month();
            entry->day = today.day();
        } else if (entry->type == tagNAMEPLATEITEM_DATA::Text && entry->name == QLatin1String("Location")) {
            location = entry->value;
        } else if (entry->type == tagNAMEPLATEITEM_DATA::Text && entry->name == QLatin1String("Object")) {
            object = entry->value;
        }
    }
    // Location "Lab", object "Motor" and date "2020-01-31" give "Lab - Motor - 2020-01-31". An
    // empty part leaves its separators standing.
    m_description = location + QStringLiteral(" - ") + object + QStringLiteral(" - ") + previousDate;
}

// Writes into the existing list instead of replacing the pointer, because the name cells hold that
// same object. The order is that of m_tests, which the cells' ignore positions count on, so this
// has to follow each change to the tests or their names.
void CFromTemplateTpl::publishTakenNames()
{
    QStringList names;
    for (const TemplateTest& test : m_tests)
        names.append(test.name);
    *m_takenNames = names;
}

// The index counts tests from zero, so callers pass the row minus one; one out of range gives an
// empty text. The result is for display only and may differ from the stored name, which is what
// gets written to the new file.
QString CFromTemplateTpl::GetDisplayName(int index) const
{
    if (index < 0 || index >= static_cast<int>(m_tests.size()))
        return QString();
    const TemplateTest& test = m_tests[static_cast<std::size_t>(index)];
    return ZEMITranslateSweep(test.name, test.propertyNames, test.propertyValues);
}

// The test's record is in m_tests already; this adds its row.
void CFromTemplateTpl::AddTestRow(const QString& name, bool checked)
{
    if (QWidget* grid = m_grid.GetWnd())
        grid->setFocus();
    TemplateTest& test = m_tests.back();
    test.name = name;
    test.checked = checked;
    // The display name and the ignore position below take row - 1 as the index of the test just
    // appended, so the new row has to be the last one.
    const int row = m_grid.InsertRow(QString());
    m_grid.SetCellType<CGridCheckCell>(row, kTestCheckColumn);
    m_grid.SetCellType<CGridUniqueCell>(row, kTestNameColumn);
    m_grid.SetCellType<CGridButtonCell>(row, kTestPropertiesColumn);
    m_grid.SetItemText(row, kTestPropertiesColumn, QStringLiteral("..."));

    publishTakenNames();
    m_grid.SetItemText(row, kTestNameColumn, GetDisplayName(row - 1));
    if (auto* cell = dynamic_cast<CGridUniqueCell*>(m_grid.GetCell(row, kTestNameColumn))) {
        // The shared list also contains this cell's own name, and skipping that position keeps the
        // cell from clashing with itself. For row 3 the position is 2.
        cell->SetIgnorePos(row - 1);
        cell->SetTakenStrings(std::shared_ptr<const QStringList>(m_takenNames));
    }
    // The mark is combined with the state the cell already has, so flags set earlier are not lost.
    m_grid.SetItemState(row, kTestNameColumn, m_grid.GetItemState(row, kTestNameColumn) | kTestNameCellMark);
    if (auto* check = dynamic_cast<CGridCheckCell*>(m_grid.GetCell(row, kTestCheckColumn)))
        check->SetChecked(checked);
    if (QWidget* grid = m_grid.GetWnd())
        grid->update();
}

void CFromTemplateTpl::OnAddTest()
{
    QString name;
    // Finds the smallest positive number no test has as its stored name: with 1, 2 and 4 present
    // the new test becomes 3. The comparison is by text, so a test named "01" does not occupy 1.
    for (int number = 1;; ++number) {
        name = QString::number(number);
        const bool taken = std::any_of(m_tests.cbegin(), m_tests.cend(),
                                       [&](const TemplateTest& test) { return test.name == name; });
        if (!taken)
            break;
    }
    // An added test starts with the default bands and without properties, and is checked, so
    // CreateTest includes it unless the user clears the mark.
    TemplateTest& test = m_tests.emplace_back();
    test.bands = ZEMIGetDefaultMeas();
    AddTestRow(name, true);
    UpdateButtons();
}

void CFromTemplateTpl::OnDeleteTest()
{
    const int row = SelectedGridRow(m_grid);
    if (!hasTest(row))
        return;
    // Row 2 shows the second test, which is m_tests[1]. The record, the grid row and the published
    // names have to go together before the positions are assigned again.
    m_tests.erase(m_tests.begin() + (row - 1));
    m_grid.DeleteRow(row);
    publishTakenNames();
    // The rows below moved up: each name cell's own entry moved with them.
    for (int below = row; below < m_grid.GetRowCount(); ++below) {
        if (auto* cell = dynamic_cast<CGridUniqueCell*>(m_grid.GetCell(below, kTestNameColumn)))
            cell->SetIgnorePos(below - 1);
    }
    if (QWidget* grid = m_grid.GetWnd())
        grid->repaint();
    UpdateButtons();
}

// Outside editing the cell shows the display name. It is switched to the stored name here so that
// the user edits that one and not the text made from it.
void CFromTemplateTpl::OnBeginEditName(int row, int column)
{
    if (column == kTestNameColumn && hasTest(row))
        m_grid.SetItemText(row, column, m_tests[static_cast<std::size_t>(row - 1)].name);
}

// During the edit the cell holds the plain name, so it has to be read into the test before the
// display name is put back over it. The buttons and the published names follow from the stored
// value.
void CFromTemplateTpl::OnEndEditName(int row, int column)
{
    if (column != kTestNameColumn || !hasTest(row))
        return;
    // The cell kept the stored name when it refused the typed one.
    m_tests[static_cast<std::size_t>(row - 1)].name = m_grid.GetItemText(row, column);
    publishTakenNames();
    m_grid.SetItemText(row, column, GetDisplayName(row - 1));
    UpdateButtons();
}

// CreateTest looks at the flag in the test and not at the cell, so the mark has to be copied over
// on each change.
void CFromTemplateTpl::OnCheckChanged(int row, int column)
{
    // The cell names its own row: the selected row may be another.
    const auto* check = dynamic_cast<const CGridCheckCell*>(m_grid.GetCell(row, column));
    if (check == nullptr || !hasTest(row))
        return;
    m_tests[static_cast<std::size_t>(row - 1)].checked = check->GetChecked();
}

// The declarations are common to all tests of the page, so one the dialog adds is also offered for
// the others and is written by CreateTest. The properties go into the display name, which is
// therefore rebuilt; the stored name does not change, so the taken names need no update.
void CFromTemplateTpl::OnEditProperties(int row)
{
    if (!hasTest(row))
        return;
    TemplateTest& test = m_tests[static_cast<std::size_t>(row - 1)];
    EditTestProperties(m_declarations, test.propertyNames, test.propertyValues);
    m_grid.SetItemText(row, kTestNameColumn, GetDisplayName(row - 1));
    if (QWidget* grid = m_grid.GetWnd())
        grid->repaint();
}

// Adding a test and using the grid need a path in the edit. Deleting also needs a selected row
// above 0, which rules out the header.
void CFromTemplateTpl::UpdateButtons()
{
    readControls();
    const bool hasSource = !m_sourcePath.isEmpty();
    if (m_addButton)
        m_addButton->setEnabled(hasSource);
    if (QWidget* grid = m_grid.GetWnd())
        grid->setEnabled(hasSource);
    if (m_deleteButton)
        m_deleteButton->setEnabled(hasSource && SelectedGridRow(m_grid) > 0);
}

bool CFromTemplateTpl::Validate()
{
    readControls();
    if (!m_sourcePath.isEmpty())
        return true;
    TransMessageBox(ZmTranslate("No file has been selected as a template. Please select a file using the Load File "
                                "button."),
                    platform::prompt::Ok);
    return false;
}

// Writes the source's nameplate into the new file first, so that it is already there when the base
// class shows its dialog. The inner block ends the transaction object's life before that dialog
// opens.
bool CFromTemplateTpl::EditNameplate()
{
    {
        CNewTestTransaction transaction(m_dataManager, m_fileId);
        // The list still carries the id of the transaction it was read under, which has ended, so
        // the new file's id must replace it before sending.
        m_nameplate.transaction = transaction.GetTransactionId();
        SendToDataManager(message::kDataSetAllNameplateData, &m_nameplate);
    }
    return CBaseTpl::EditNameplate();
}

// Sets the declarations first, then the record, then adds the checked tests in list order. The
// returned proposal comes from the nameplate dialog, so EditNameplate has to run before this. With
// no test checked, no sweep is added.
QString CFromTemplateTpl::CreateTest()
{
    CNewTestTransaction transaction(m_dataManager, m_fileId);
    transaction.SetDeclarations(m_declarations);
    transaction.FindOrAddRecord();
    for (const TemplateTest& test : m_tests) {
        // The sweep gets a plain pointer to the bands; the test in m_tests goes on owning them.
        if (test.checked)
            transaction.AddSweep({.name = test.name,
                                  .propertyNames = test.propertyNames,
                                  .propertyValues = test.propertyValues,
                                  .bands = test.bands.get()});
    }
    return m_fileNameProposal;
}

// Cuts after the last separator of either kind and keeps it: "data/in\a.vey" gives "data/in\". A
// bare file name, or an empty path, gives an empty string.
QString CFromTemplateTpl::FolderOfPath(const QString& path)
{
    const qsizetype last = std::max(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\')));
    return last < 0 ? QString() : path.left(last + 1);
}

// Points to the source file's folder instead of the general documents folder of the base class; it
// is empty while no path is entered.
QString CFromTemplateTpl::GetDocumentsFolder()
{
    readControls();
    return FolderOfPath(m_sourcePath);
}

// Tells that this kind of page works from a source, not that one has been chosen: GetSourceFile
// may still return an empty path.
bool CFromTemplateTpl::HasSourceFile()
{
    return true;
}

QString CFromTemplateTpl::GetSourceFile()
{
    readControls();
    return m_sourcePath;
}
