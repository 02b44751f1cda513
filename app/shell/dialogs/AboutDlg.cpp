/*
 * Builds a small information box in two stages. The constructor creates the controls as children
 * of the dialog, which deletes them, and names those that are looked up later. Once the base class
 * has initialised, the texts are filled in, translated and laid out, in that order.
 */
#include "app/shell/dialogs/AboutDlg.h"

#include "common/settings/Gettext.h"
#include "common/settings/ZEMIAppValues.h"
#include "common/text/ZmFormat.h"
#include "platform/ControlIds.h"

#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>

namespace {

// The notice; "%s" takes the year.
constexpr char kNoticePattern[] = "ZEMI sweep frequency response analysis\nCopyright (C) %s. All rights reserved.";
constexpr int kAboutIconSide = 32;

} // namespace

CAboutDlg::CAboutDlg(QWidget* parent)
    : LYTLayoutDialog(kTemplateId, parent)
    , m_icon(new QLabel(this))
    , m_notice(new QLabel(this))
    , m_version(new QLabel(this))
    , m_buildWord(new QLabel(this))
    , m_buildNumber(new QLabel(this))
    , m_ok(new QPushButton(QStringLiteral("OK"), this))
{
    setWindowTitle(QStringLiteral("About ZEMI"));
    m_notice->setObjectName(platform::controlName(kNotice));
    m_version->setObjectName(platform::controlName(kVersion));
    m_buildWord->setObjectName(platform::controlName(kBuildWord));
    m_buildNumber->setObjectName(platform::controlName(kBuildNumber));
    m_ok->setObjectName(platform::controlName(IDOK));
    m_ok->setDefault(true);
    connect(m_ok, &QPushButton::clicked, this, &QDialog::accept);
    resize(360, 160);
}

QLabel* CAboutDlg::GetLabel(int controlId) const
{
    // Finds only labels that were given a control name, so the icon label cannot be reached this
    // way. An unknown id gives null, and so does IDOK, whose control is a button.
    return findChild<QLabel*>(platform::controlName(controlId));
}

bool CAboutDlg::OnInitDialog()
{
    if (!LYTLayoutDialog::OnInitDialog())
        return false;
    m_icon->setPixmap(GetZmIcon().pixmap(kAboutIconSide, kAboutIconSide));
    m_notice->setText(ZmFormatTexts(CGettext::Get()->TranslateToUTF16(kNoticePattern),
                                    {QString::fromLatin1(kNoticeYear)}));
    m_version->setText(GetZmVersion());
    m_buildWord->setText(QStringLiteral("build"));
    m_buildNumber->setText(QString::number(kBuild));
    // Runs after the labels have their texts and before the layout, so the layout is built with
    // the final texts.
    CGettext::Get()->TranslateWnd(this, true);
    LayOutControls();
    return true;
}

void CAboutDlg::LayOutControls()
{
    // The vertical growing item takes the spare height and keeps the button row at the bottom; the
    // horizontal one before OK pushes the button to the right edge.
    CreateRoot(lyt::VERTICAL, 7, 6) << (pane(lyt::HORIZONTAL, lyt::FIXED_HEIGHT, 0, 8)
                                        << item(m_icon, lyt::NORESIZE) << item(m_notice, lyt::FIXED_HEIGHT))
                                    << (pane(lyt::HORIZONTAL, lyt::FIXED_HEIGHT, 0, 4)
                                        << item(m_version, lyt::NORESIZE) << item(m_buildWord, lyt::NORESIZE)
                                        << item(m_buildNumber, lyt::NORESIZE) << itemGrowing(lyt::HORIZONTAL))
                                    << itemGrowing(lyt::VERTICAL)
                                    << (pane(lyt::HORIZONTAL, lyt::FIXED_HEIGHT, 0, 6)
                                        << itemGrowing(lyt::HORIZONTAL) << item(m_ok, lyt::NORESIZE));
    UpdateLayout();
}
