/*
 * Edits a working copy of a label list through a list of rows and one set of fields. Row i of the
 * list stands for label i, so adding and deleting change both in step, and m_current is the index
 * they share. Text goes into the label at each edit, whereas the numbers stay in the fields until
 * StoreFields runs. Changes the code itself makes to the list run with its signals blocked, so
 * OnRowChanged handles only the changes made by the user.
 */
#include "graph/dialogs/LabelsDlg.h"
#include "platform/ControlIds.h"

#include "common/settings/Gettext.h"
#include "platform/controls/edits/VLDEdit.h"

#include <QtCore/QSignalBlocker>
#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTreeWidget>

namespace {

constexpr int LABEL_LIST_COLUMN_WIDTH = 500;
constexpr int LABEL_WHOLE_DIGITS = 9;
constexpr int LABEL_DECIMAL_PLACES = 4;

CVLDNumericEdit* makeLabelEdit(QWidget* parent, int controlId)
{
    auto* edit = new CVLDNumericEdit(LABEL_WHOLE_DIGITS, LABEL_DECIMAL_PLACES, parent);
    edit->GetNumericBehavior()->AllowNegative(true);
    edit->setObjectName(platform::controlName(controlId));
    return edit;
}

QPushButton* makeButton(QWidget* parent, const QString& text, int controlId)
{
    auto* button = new QPushButton(text, parent);
    button->setObjectName(platform::controlName(controlId));
    // Qt makes buttons in a dialog auto-default, which could let Enter press Add or Delete.
    button->setAutoDefault(false);
    return button;
}

// The dialog's text field shows lines separated by "\n"; a label keeps them as "\r\n".
QString labelTextFromField(const QString& field)
{
    QString text = field;
    // Existing pairs are reduced first, since replacing "\n" directly would turn "a\r\nb" into
    // "a\r\r\nb".
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    return text;
}

QString fieldTextFromLabel(const QString& text)
{
    QString field = text;
    field.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return field;
}

} // namespace

CLabelsDlg::CLabelsDlg(QWidget* parent)
    : LYTLayoutDialog(kTemplateId, parent, QStringLiteral("LabelsDlg"), true)
{
    setWindowTitle(QStringLiteral("Labels"));
    m_list = new QTreeWidget(this);
    m_list->setObjectName(QStringLiteral("ctl1224"));
    m_list->setColumnCount(1);
    m_list->setHeaderLabels({QString()});
    m_list->setColumnWidth(0, LABEL_LIST_COLUMN_WIDTH);
    m_list->setRootIsDecorated(false);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_textEdit = new QPlainTextEdit(this);
    m_textEdit->setObjectName(QStringLiteral("ctl1231"));
    m_xEdit = makeLabelEdit(this, 1225);
    m_yEdit = makeLabelEdit(this, 1226);
    m_marginEdit = makeLabelEdit(this, 1227);
    QPushButton* add = makeButton(this, QStringLiteral("Add"), 1237);
    QPushButton* remove = makeButton(this, QStringLiteral("Delete"), 1236);

    auto* grid = new QGridLayout(this);
    grid->addWidget(m_list, 0, 0, 1, 4);
    grid->addWidget(new QLabel(QStringLiteral("Text"), this), 1, 0);
    grid->addWidget(m_textEdit, 1, 1, 1, 3);
    grid->addWidget(new QLabel(QStringLiteral("Frequency"), this), 2, 0);
    grid->addWidget(m_xEdit, 2, 1);
    grid->addWidget(new QLabel(QStringLiteral("Value"), this), 2, 2);
    grid->addWidget(m_yEdit, 2, 3);
    grid->addWidget(new QLabel(QStringLiteral("Margin"), this), 3, 0);
    grid->addWidget(m_marginEdit, 3, 1);
    grid->addWidget(add, 4, 0);
    grid->addWidget(remove, 4, 1);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    grid->addWidget(buttons, 5, 0, 1, 4);

    connect(buttons, &QDialogButtonBox::accepted, this, &CLabelsDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CLabelsDlg::reject);
    connect(add, &QPushButton::clicked, this, &CLabelsDlg::OnAdd);
    connect(remove, &QPushButton::clicked, this, &CLabelsDlg::OnDelete);
    connect(m_list, &QTreeWidget::currentItemChanged, this, &CLabelsDlg::OnRowChanged);
    connect(m_textEdit, &QPlainTextEdit::textChanged, this, &CLabelsDlg::OnTextChanged);
}

CLabelsDlg::~CLabelsDlg() = default;

// Call this before the dialog opens: the rows are built in OnInitDialog, not here. The argument
// must not be the dialog's own list, which is emptied before the copying.
void CLabelsDlg::SetLabels(const CKLabelList& labels)
{
    m_labels.RemoveAll();
    m_labels.CopyFrom(labels);
}

QString CLabelsDlg::RowText(const QString& labelText)
{
    QString row = labelText;
    row.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    return row;
}

bool CLabelsDlg::OnInitDialog()
{
    const bool result = LYTLayoutDialog::OnInitDialog();
    CGettext::Get()->TranslateWnd(this, true);
    m_current = -1;
    EnableFields(!m_labels.IsEmpty());
    {
        // Clearing a list that has a current row would otherwise reach OnRowChanged and could
        // store stale fields into a label.
        const QSignalBlocker blocker(m_list);
        m_list->clear();
        for (CKLabel* label = m_labels.GetHead(); label; label = label->GetNext())
            m_list->addTopLevelItem(new QTreeWidgetItem(QStringList{RowText(label->GetText())}));
    }
    if (!m_labels.IsEmpty())
        SelectRow(0);
    return result;
}

void CLabelsDlg::EnableFields(bool enable)
{
    m_textEdit->setEnabled(enable);
    m_xEdit->setEnabled(enable);
    m_yEdit->setEnabled(enable);
    m_marginEdit->setEnabled(enable);
}

void CLabelsDlg::ShowLabel(int index)
{
    const CKLabel* label = m_labels.GetAt(index);
    if (!label)
        return;
    // setPlainText emits textChanged, and the flag keeps OnTextChanged from writing the displayed
    // text straight back into the label.
    m_showing = true;
    m_xEdit->SetDouble(label->GetX());
    m_yEdit->SetDouble(label->GetY());
    m_marginEdit->SetInt(label->GetMargin());
    m_textEdit->setPlainText(fieldTextFromLabel(label->GetText()));
    m_showing = false;
}

// The text is left out because OnTextChanged has already stored it.
void CLabelsDlg::StoreFields(int index)
{
    CKLabel* label = m_labels.GetAt(index);
    if (!label)
        return;
    label->SetXY(m_xEdit->GetDouble(), m_yEdit->GetDouble());
    label->SetMargin(m_marginEdit->GetInt());
}

// Selects the row without storing the fields into the row selected before: the caller has
// dealt with that one.
void CLabelsDlg::SelectRow(int index)
{
    {
        // With signals on, setCurrentItem would run OnRowChanged, which stores the fields into the
        // row left behind.
        const QSignalBlocker blocker(m_list);
        QTreeWidgetItem* item = m_list->topLevelItem(index);
        m_list->setCurrentItem(item);
        if (item)
            item->setSelected(true);
    }
    // The blocked signal leaves m_current untouched, so it is set by hand; later edits of the text
    // go to the label at this index.
    m_current = index;
    ShowLabel(index);
}

void CLabelsDlg::OnRowChanged(QTreeWidgetItem* current, QTreeWidgetItem* previous)
{
    // The fields still hold the previous row's numbers at this point, so they must be stored
    // before ShowLabel replaces them.
    if (previous)
        StoreFields(m_list->indexOfTopLevelItem(previous));
    if (!current)
        return;
    m_current = m_list->indexOfTopLevelItem(current);
    ShowLabel(m_current);
}

void CLabelsDlg::OnTextChanged()
{
    if (m_showing)
        return;
    CKLabel* label = m_labels.GetAt(m_current);
    if (!label)
        return;
    label->SetText(labelTextFromField(m_textEdit->toPlainText()));
    if (QTreeWidgetItem* item = m_list->topLevelItem(m_current))
        item->setText(0, RowText(label->GetText()));
}

void CLabelsDlg::OnAdd()
{
    // The numbers of the label selected so far are saved first, because SelectRow overwrites the
    // fields without storing them.
    StoreFields(m_current);
    m_labels.Add(std::make_unique<CKLabel>());
    {
        const QSignalBlocker blocker(m_list);
        m_list->addTopLevelItem(new QTreeWidgetItem(QStringList{QString()}));
    }
    EnableFields(true);
    SelectRow(m_labels.GetCount() - 1);
}

// The fields are not stored, as their label is going. Afterwards the row above becomes current, or
// the last one if the first was deleted: of four rows, deleting row 2 selects row 1, and deleting
// row 0 selects row 2 of the remaining three.
void CLabelsDlg::OnDelete()
{
    if (m_current < 0 || m_current >= m_labels.GetCount())
        return;
    const int deleted = m_current;
    {
        // Taking out the current row makes Qt choose another, and OnRowChanged would then run
        // while rows and labels are out of step. The taken item belongs to the caller, hence the
        // delete.
        const QSignalBlocker blocker(m_list);
        delete m_list->takeTopLevelItem(deleted);
    }
    m_labels.RemoveAt(deleted);
    if (m_labels.IsEmpty()) {
        m_current = -1;
        m_showing = true;
        m_textEdit->clear();
        m_xEdit->SetDouble(0);
        m_yEdit->SetDouble(0);
        m_showing = false;
        EnableFields(false);
        return;
    }
    // The row that becomes current is selected and its label shown, so that the fields never
    // hold the deleted label's values for another label to take.
    SelectRow(deleted > 0 ? deleted - 1 : m_labels.GetCount() - 1);
}

// The selected label's numbers exist only in the fields until now. Cancel skips this step but does
// not undo earlier edits in m_labels, so the list should be taken over only after OK.
void CLabelsDlg::OnOK()
{
    StoreFields(m_current);
    LYTLayoutDialog::OnOK();
}
