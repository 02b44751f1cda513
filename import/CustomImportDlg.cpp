/*
 * Shows the lines of a text file in a column preview and lets two edit fields change how they are
 * cut. The constructor builds the controls and connects them; the initialisation lays them out,
 * loads the file whose path was set beforehand and hands the start values and the lines to the
 * preview. From then on an edit goes straight to the preview's setter, followed by a redraw. The
 * path must therefore be set before the dialog runs.
 */
#include "import/CustomImportDlg.h"

#include "import/ColumnSepCtrl.h"

#include "common/files/StdioFileEx.h"
#include "common/settings/Gettext.h"
#include "platform/ControlIds.h"
#include "platform/controls/dialogs/ZmDialog.h"

#include <QtWidgets/QGroupBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>

#include <algorithm>
#include <limits>

namespace {

// Start text of the edit field and first value of the preview; both come from here, so the two
// agree when the dialog opens.
constexpr int kCustomStartFirstLine = 100;

const QString& CustomStartSeparator()
{
    static const QString separator = QStringLiteral(",");
    return separator;
}

} // namespace

CCustomImportDlg::CCustomImportDlg(QWidget* parent)
    : LYTLayoutDialog(kTemplate, parent, QStringLiteral("CustomImportDlg"), true)
    , m_columns(new CColumnSepCtrl(this))
    , m_separator(new QLineEdit(CustomStartSeparator(), this))
    , m_frame(new QGroupBox(this))
    , m_firstLine(new QLineEdit(QString::number(kCustomStartFirstLine), this))
    , m_firstLineLabel(new QLabel(QStringLiteral("First line:"), this))
    , m_separatorLabel(new QLabel(QStringLiteral("Separator:"), this))
    , m_ok(new QPushButton(QStringLiteral("OK"), this))
    , m_cancel(new QPushButton(QStringLiteral("Cancel"), this))
{
    setObjectName(QStringLiteral("CustomImportDlg"));
    m_firstLineLabel->adjustSize();
    m_separatorLabel->adjustSize();
    setWindowTitle(QStringLiteral("Custom Import"));
    m_columns->setObjectName(platform::controlName(kColumnControl));
    m_separator->setObjectName(platform::controlName(kSeparatorEdit));
    m_frame->setObjectName(platform::controlName(kEditFrame));
    m_firstLine->setObjectName(platform::controlName(kFirstLineEdit));
    m_ok->setObjectName(platform::controlName(IDOK));
    m_cancel->setObjectName(platform::controlName(IDCANCEL));
    m_ok->setDefault(true);
    // The frame sits behind the two edit fields it surrounds.
    m_frame->lower();
    m_separator->setFixedWidth(80);
    m_firstLine->setFixedWidth(80);
    connect(m_ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    // Connected after the edits got their start texts, so no handler runs during construction;
    // OnInitDialog passes those values on itself.
    connect(m_separator, &QLineEdit::textChanged, this, &CCustomImportDlg::OnSeparatorChanged);
    connect(m_firstLine, &QLineEdit::textChanged, this, &CCustomImportDlg::OnFirstLineChanged);
    resize(600, 400);
}

// Reading stops at the first character that is no digit: " -12abc" gives -12, and a sign alone
// gives 0.
int CCustomImportDlg::LeadingInteger(const QString& text)
{
    qsizetype at = 0;
    while (at < text.size() && text[at].isSpace())
        ++at;
    bool negative = false;
    if (at < text.size() && (text[at] == u'-' || text[at] == u'+'))
        negative = text[at++] == u'-';
    long long value = 0;
    for (; at < text.size() && text[at] >= u'0' && text[at] <= u'9'; ++at) {
        // Held at 2147483648, one above the largest int, so that a long run of digits cannot
        // overflow and -2147483648 can still be reached. "99999999999" stays at that limit and the
        // final clamp makes it 2147483647.
        value = std::min<long long>(value * 10 + (text[at].unicode() - u'0'), std::numeric_limits<int>::max() + 1LL);
    }
    value = negative ? -value : value;
    return int(std::clamp<long long>(value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

bool CCustomImportDlg::LoadFile(const QString& path)
{
    CStdioFileEx file;
    if (!file.Open(path, CStdioFileEx::modeRead | CStdioFileEx::typeText))
        return false;
    // Cleared after the file has opened, so a failed open leaves the earlier lines in place.
    m_lines.clear();
    QString line;
    while (file.ReadString(line))
        m_lines.append(line);
    return true;
}

bool CCustomImportDlg::OnInitDialog()
{
    LYTLayoutDialog::OnInitDialog();
    CreateRoot(lyt::VERTICAL, 5, 4)
        << (paneCtrl(m_frame, lyt::HORIZONTAL, lyt::FIXED_HEIGHT, 8, 6, 6)
            << item(m_firstLineLabel, lyt::NORESIZE) << item(m_firstLine, lyt::NORESIZE) << itemFixed(lyt::HORIZONTAL, 12)
            << item(m_separatorLabel, lyt::NORESIZE) << item(m_separator, lyt::NORESIZE) << itemGrowing(lyt::HORIZONTAL))
        << item(m_columns, lyt::GREEDY)
        << (pane(lyt::HORIZONTAL, lyt::FIXED_HEIGHT, 0, 4)
            << itemGrowing(lyt::HORIZONTAL) << item(m_ok, lyt::NORESIZE) << item(m_cancel, lyt::NORESIZE));
    UpdateLayout();
    setWindowIcon(CZmDialog::ResourceIcon(kDialogIcon));
    CGettext::Get()->TranslateWnd(this, true);

    if (!LoadFile(m_path)) {
        EndDialog(IDCANCEL);
        return true;
    }
    // The setters split the lines again, so the lines go in last: the first two calls find an
    // empty list, and the file is split with both settings in place.
    m_columns->SetSeparator(CustomStartSeparator());
    m_columns->SetFirstLine(kCustomStartFirstLine);
    m_columns->SetLines(m_lines);
    RedrawColumns();
    return true;
}

void CCustomImportDlg::OnSeparatorChanged(const QString& text)
{
    m_columns->SetSeparator(text);
    RedrawColumns();
}

void CCustomImportDlg::OnFirstLineChanged(const QString& text)
{
    m_columns->SetFirstLine(LeadingInteger(text));
    RedrawColumns();
}

void CCustomImportDlg::RedrawColumns()
{
    // The setter has split the lines but drawn nothing; Render makes the new image at once, while
    // update merely queues the paint event.
    m_columns->Render();
    m_columns->update();
}
