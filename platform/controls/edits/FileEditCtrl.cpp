/*
 * Pairs a line edit with a browse button and sends each request for a file through one chooser
 * function that all fields share. A button click runs FireButtonClick, which gives the current
 * chooser the title, the field's text and the filter, then puts a chosen path into the field
 * before it emits fileChosen. SetFilter converts the filter at once, so the stored one is already
 * in the dialog's form.
 */
#include "platform/controls/edits/FileEditCtrl.h"

#include <QtWidgets/QFileDialog>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QToolButton>

namespace {

std::optional<QString> chooseFileWithDialog(QWidget* parent, const QString& title, const QString& start,
                                        const QString& filter)
{
    const QString path = QFileDialog::getOpenFileName(parent, title, start, filter);
    if (path.isEmpty())
        return std::nullopt;
    return path;
}

CFileEditCtrl::FileChooser& currentFileChooser()
{
    // Built at first use, so the order in which static objects are constructed does not matter.
    // The reference returned lets SetFileChooser replace the function in place.
    static CFileEditCtrl::FileChooser chooser = chooseFileWithDialog;
    return chooser;
}

// "desc|*.a;*.b|desc2|*.c||" -> "desc (*.a *.b);;desc2 (*.c)". A filter without "|" is taken
// as the dialog's own form already.
QString dialogFilterOf(const QString& filter)
{
    if (!filter.contains(QLatin1Char('|')))
        return filter;
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList lines;
    // Parts are read in pairs, and a last part without a partner is ignored. The example above
    // splits into six parts; the pair at 4 and 5 is empty on both sides and ends the loop.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        if (parts[i].isEmpty() && parts[i + 1].isEmpty())
            break;
        QString patterns = parts[i + 1];
        patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
        lines << QStringLiteral("%1 (%2)").arg(parts[i], patterns.simplified());
    }
    return lines.join(QStringLiteral(";;"));
}

} // namespace

CFileEditCtrl::FileChooser CFileEditCtrl::SetFileChooser(FileChooser chooser)
{
    FileChooser previous = std::move(currentFileChooser());
    // The move has left the shared chooser unspecified, so it must be filled again here before a
    // field uses it.
    currentFileChooser() = chooser ? std::move(chooser) : FileChooser(chooseFileWithDialog);
    return previous;
}

CFileEditCtrl::CFileEditCtrl(QWidget* parent)
    : QWidget(parent)
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    m_edit = new QLineEdit(this);
    m_button = new QToolButton(this);
    m_button->setText(QStringLiteral("..."));
    layout->addWidget(m_edit, 1);
    layout->addWidget(m_button);
    setFocusProxy(m_edit);
    connect(m_button, &QToolButton::clicked, this, [this] { FireButtonClick(); });
}

CFileEditCtrl::~CFileEditCtrl() = default;

QString CFileEditCtrl::GetText() const
{
    return m_edit->text();
}

void CFileEditCtrl::SetText(const QString& path)
{
    m_edit->setText(path);
}

void CFileEditCtrl::SetDialogTitle(const QString& title)
{
    m_title = title;
}

QString CFileEditCtrl::GetDialogTitle() const
{
    return m_title;
}

void CFileEditCtrl::SetFilter(const QString& filter)
{
    m_filter = dialogFilterOf(filter);
}

QString CFileEditCtrl::GetFilter() const
{
    return m_filter;
}

void CFileEditCtrl::SetButtonWidth(int width)
{
    m_button->setVisible(width > 0);
    if (width > 0)
        m_button->setFixedWidth(width);
}

bool CFileEditCtrl::FireButtonClick()
{
    // A copy, so that replacing the chooser while the dialog is open does not destroy the function
    // that is running.
    const FileChooser chooser = currentFileChooser();
    const std::optional<QString> chosen = chooser(this, m_title, m_edit->text(), m_filter);
    // An empty path counts as a cancel: the field keeps its text and no signal goes out.
    if (!chosen || chosen->isEmpty())
        return false;
    m_edit->setText(*chosen);
    emit fileChosen(*chosen);
    return true;
}

QLineEdit* CFileEditCtrl::edit() const
{
    return m_edit;
}
