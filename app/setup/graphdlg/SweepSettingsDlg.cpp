/*
 * Edits the colour and curve width of one sweep, together with the default width that sweeps
 * without their own width use. OnInitDialog asks for the current values by message, and a width of
 * -1 selects default mode. One edit field serves both modes: OnOwnWidth and OnDefaultWidth swap
 * its content between m_ownWidthText and m_defaultWidthText. Changes stay inside the dialog until
 * OnOK stores the default in the configuration and sends colour and widths to the graph.
 */
#include "app/setup/graphdlg/SweepSettingsDlg.h"

#include "common/bus/ZEMISend.h"
#include "common/messages/GraphMessages.h"
#include "common/messages/LegendCtrlMessages.h"
#include "common/messages/LegendCtrlRecords.h"
#include "common/messages/ModelRecords.h"
#include "common/messages/SweepEditRecords.h"
#include "common/messages/ZemiMessages.h"
#include "common/settings/Gettext.h"
#include "config/ZemiConfig.h"
#include "platform/ControlIds.h"
#include "platform/NumberText.h"
#include "platform/controls/buttons/ColorButton.h"
#include "platform/controls/edits/VLDEdit.h"

#include <QtCore/QEvent>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>

namespace {

const QString kGraphSettingsSection = QStringLiteral("GraphSettings");
const QString kDefaultCurveWidthKey = QStringLiteral("DefaultCurveWidth");
// The widths as the edit's behaviour takes them: no negatives, brought into range on leaving.
constexpr unsigned kWidthEditFlags = 0x54;
constexpr int kWidthEditDigits = 9;

int widthOfText(const QString& text)
{
    return static_cast<int>(platform::readLeadingNumber(text));
}

} // namespace

CSweepSettingsDlg::CSweepSettingsDlg(QWidget* parent)
    : CZmDialog(kTemplateId, parent, QStringLiteral("SweepSettingsDlg"))
    , m_colorButton(new CColorButton(this))
    , m_defaultWidthOption(new QRadioButton(QStringLiteral("Default width (%d)"), this))
    , m_ownWidthOption(new QRadioButton(QStringLiteral("Own width:"), this))
    , m_setAsDefault(new QPushButton(QStringLiteral("Set as default"), this))
    , m_widthEdit(new CVLDIntegerEdit(kWidthEditDigits, this))
    , m_ok(new QPushButton(QStringLiteral("OK"), this))
    , m_cancel(new QPushButton(QStringLiteral("Cancel"), this))
{
    setWindowTitle(QStringLiteral("Sweep settings"));
    m_colorButton->setObjectName(platform::controlName(kColorButton));
    m_defaultWidthOption->setObjectName(platform::controlName(kDefaultWidthOption));
    m_ownWidthOption->setObjectName(platform::controlName(kOwnWidthOption));
    m_setAsDefault->setObjectName(platform::controlName(kSetAsDefault));
    m_widthEdit->setObjectName(platform::controlName(kWidthEdit));
    m_ok->setObjectName(platform::controlName(IDOK));
    m_cancel->setObjectName(platform::controlName(IDCANCEL));
    m_ok->setDefault(true);
    // The dialog decides which option is checked; the two never uncheck each other on their own.
    m_defaultWidthOption->setAutoExclusive(false);
    m_ownWidthOption->setAutoExclusive(false);
    // The mode is read from the enabled state of "Set as default": both start in default mode.
    m_setAsDefault->setEnabled(false);
    m_widthEdit->setEnabled(false);
    m_widthEdit->installEventFilter(this);

    // The clicked signal is not emitted by setChecked, so the handlers can set both check marks
    // without triggering each other.
    connect(m_defaultWidthOption, &QRadioButton::clicked, this, [this] { OnDefaultWidth(); });
    connect(m_ownWidthOption, &QRadioButton::clicked, this, [this] { OnOwnWidth(); });
    connect(m_setAsDefault, &QPushButton::clicked, this, [this] { OnSetAsDefault(); });
    connect(m_ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    resize(360, 250);
}

CSweepSettingsDlg::~CSweepSettingsDlg() = default;

void CSweepSettingsDlg::SetSweepId(const QString& sweepId)
{
    // Read when the dialog opens and again in OnOK, so it must be set before opening and not
    // changed meanwhile; otherwise one sweep's values would be written to another.
    m_sweepId = sweepId;
}

bool CSweepSettingsDlg::OnInitDialog()
{
    if (!CZmDialog::OnInitDialog())
        return false;
    SetDialogIcon(kDialogIcon);
    SetBannerIcon(kBannerIcon);
    SetBannerTitle(ZmTranslate("Change display options"));
    SetBannerCaption(ZmTranslate("Change the curve(s) color/width"));

    auto* colorLabel = new QLabel(QStringLiteral("Color:"), this);
    CreateRoot(lyt::VERTICAL, 7, 6)
        << itemFixed(lyt::VERTICAL, kBannerHeight)
        << (pane(lyt::HORIZONTAL, lyt::FIXED_HEIGHT, 0, 6)
            << item(colorLabel, lyt::NORESIZE) << item(m_colorButton, lyt::FIXED_HEIGHT, 120, 24))
        << item(m_defaultWidthOption, lyt::FIXED_HEIGHT)
        << (pane(lyt::HORIZONTAL, lyt::FIXED_HEIGHT, 0, 6)
            << item(m_ownWidthOption, lyt::NORESIZE) << item(m_widthEdit, lyt::NORESIZE, 50)
            << item(m_setAsDefault, lyt::NORESIZE) << itemGrowing(lyt::HORIZONTAL))
        << itemGrowing(lyt::VERTICAL)
        << (pane(lyt::HORIZONTAL, lyt::FIXED_HEIGHT, 0, 6)
            << itemGrowing(lyt::HORIZONTAL) << item(m_ok, lyt::NORESIZE) << item(m_cancel, lyt::NORESIZE));
    UpdateLayout();

    // An unknown sweep leaves the colour black and the width -1 (the default).
    tagSWEEPCOLOR_DATA colour{m_sweepId, 0};
    ZEMISendMessage(message::kGraphGetSweepColor, &colour);
    tagSWEEPWIDTH_DATA width{m_sweepId, -1};
    ZEMISendMessage(message::kGraphGetSweepWidth, &width);

    m_colorButton->SetColor(colour.color);
    // The colour the sweep has on opening serves as the button's default, labelled "Active" below.
    m_colorButton->SetDefaultColor(colour.color);
    m_colorButton->SetTrackSelection(true);
    m_colorButton->SetCustomText(ZmTranslate("More colors..."));
    m_colorButton->SetDefaultText(ZmTranslate("Active"));

    m_defaultWidthText = GetConfigString(kGraphSettingsSection, kDefaultCurveWidthKey, QStringLiteral("1"));
    // A stored width of 3 gives "3". With -1 there is no own width yet, so own mode will start
    // from the default's text.
    m_ownWidthText = width.width != -1 ? QString::number(width.width) : m_defaultWidthText;

    // Translated here: once the width is filled in, the text is no longer the catalogue's key.
    m_captionTemplate = CGettext::Get()->Translate(m_defaultWidthOption->text());
    ShowDefaultWidthCaption();

    CVLDEdit::NumericBehavior* numeric = m_widthEdit->GetNumericBehavior();
    numeric->AllowNegative(false);
    numeric->AddBehaviorFlags(kWidthEditFlags);
    numeric->SetRange(kMinWidth, kMaxWidth);
    m_widthEdit->SetText(m_ownWidthText);

    // The constructor left the dialog in default mode, so OnOwnWidth makes a real switch here
    // while OnDefaultWidth returns early. In that second case the edit already shows the right
    // text, because both texts are equal when the width is -1.
    m_defaultWidthOption->setChecked(true);
    if (width.width != -1)
        OnOwnWidth();
    else
        OnDefaultWidth();

    CGettext::Get()->TranslateWnd(this, true);
    return true;
}

bool CSweepSettingsDlg::IsOwnWidthMode() const
{
    return m_setAsDefault->isEnabled();
}

void CSweepSettingsDlg::ShowDefaultWidthCaption()
{
    // The replacement works on a copy so that the template keeps its "%d" for the next default.
    // With "2" the untranslated caption reads "Default width (2)".
    QString caption = m_captionTemplate;
    m_defaultWidthOption->setText(caption.replace(QStringLiteral("%d"), m_defaultWidthText));
}

void CSweepSettingsDlg::SettleWidthEdit()
{
    // A blank field falls back to the remembered own width: if that is "3", the edit shows "3"
    // again. Only then does OnLeave bring the number into range, so callers can take the text as
    // it stands afterwards.
    if (m_widthEdit->GetText().trimmed().isEmpty())
        m_widthEdit->SetText(m_ownWidthText);
    m_widthEdit->GetNumericBehavior()->OnLeave();
}

bool CSweepSettingsDlg::eventFilter(QObject* watched, QEvent* event)
{
    // Runs before the edit's own leave handling, which would turn an empty field into the
    // lowest width instead of the width it showed.
    if (watched == m_widthEdit && event->type() == QEvent::FocusOut && IsOwnWidthMode())
        SettleWidthEdit();
    return CZmDialog::eventFilter(watched, event);
}

void CSweepSettingsDlg::OnOwnWidth()
{
    if (IsOwnWidthMode()) {
        // A click on the checked own option leaves it checked.
        m_ownWidthOption->setChecked(true);
        return;
    }
    m_defaultWidthOption->setChecked(false);
    m_ownWidthOption->setChecked(true);
    m_widthEdit->setEnabled(true);
    // This is the actual mode change, since IsOwnWidthMode reads this button's state.
    m_setAsDefault->setEnabled(true);
    m_widthEdit->SetText(m_ownWidthText);
    // Works only after the edit has been enabled above, as a disabled widget does not take the
    // focus. With the text selected, typing replaces the old width.
    m_widthEdit->setFocus();
    m_widthEdit->selectAll();
}

void CSweepSettingsDlg::OnDefaultWidth()
{
    if (!IsOwnWidthMode()) {
        // A click on the checked default option leaves it checked.
        m_defaultWidthOption->setChecked(true);
        return;
    }
    // Settled before the text is remembered, so that m_ownWidthText does not take over a blank or
    // out-of-range entry.
    SettleWidthEdit();
    m_defaultWidthOption->setChecked(true);
    m_ownWidthOption->setChecked(false);
    m_widthEdit->setEnabled(false);
    m_setAsDefault->setEnabled(false);
    // Must come before the edit is overwritten. With own width 5 and default 1, the edit now shows
    // "1", and returning to own mode brings back "5".
    m_ownWidthText = m_widthEdit->GetText();
    m_widthEdit->SetText(m_defaultWidthText);
}

void CSweepSettingsDlg::OnSetAsDefault()
{
    SettleWidthEdit();
    // With "4" in the edit, the default, the caption and the own width all become 4 and the dialog
    // returns to default mode. The configuration is not written until OnOK, so Cancel drops the
    // new default.
    m_defaultWidthText = m_widthEdit->GetText();
    ShowDefaultWidthCaption();
    m_ownWidthText = m_defaultWidthText;
    OnDefaultWidth();
}

void CSweepSettingsDlg::OnOK()
{
    const bool ownWidth = m_ownWidthOption->isChecked();
    // Pressing Enter in the edit triggers the OK button without moving the focus, so the focus-out
    // handling may not have run yet.
    if (ownWidth)
        SettleWidthEdit();

    tagSWEEPCOLOR_DATA colour{m_sweepId, m_colorButton->GetColor()};
    ZEMISendMessage(message::kGraphSetSweepColor, &colour);

    // The default is stored and sent even when this sweep has its own width, because "Set as
    // default" may have changed it earlier in the same run.
    SetConfigString(kGraphSettingsSection, kDefaultCurveWidthKey, m_defaultWidthText);
    int defaultWidth = widthOfText(m_defaultWidthText);
    ZEMISendMessage(message::kGraphSetDefaultWidth, &defaultWidth);

    // Default mode sends -1 rather than the default's number. Otherwise the next opening would
    // find an own width that merely equals the default.
    tagSWEEPWIDTH_DATA width{m_sweepId, ownWidth ? m_widthEdit->GetInt() : -1};
    ZEMISendMessage(message::kGraphSetSweepWidth, &width);

    // The flag starts as false, so a request that leaves it unchanged counts as writable. For a
    // read-only sweep the graph still receives the new colour and width, but the two save messages
    // are skipped.
    tagIDFLAG_DATA readOnly{m_sweepId, false};
    ZEMISendMessage(message::kGraphGetReadOnly, &readOnly);
    if (!readOnly.flag) {
        ZEMISendMessage(message::kZemiSaveSweepColor, &colour);
        ZEMISendMessage(message::kZemiSaveSweepWidth, &width);
    }

    EndDialog(IDOK);
    // Sent last, when colour, default width and sweep width have all been passed on, so that the
    // redraw can use the new values.
    ZEMISendMessage(message::kGraphRepaint, nullptr);
}
