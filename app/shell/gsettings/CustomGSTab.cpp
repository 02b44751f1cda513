/*
 * Builds a scrolling page of range rows for the axis presets of one view tab and carries values
 * between the rows, the presets in memory and the configuration. The record must be set before
 * Create, and the rows must exist before values are loaded or copied. User changes run through
 * onRowChanged, which keeps the home range and hands frequency rows to the sink; SetFrequencyAxis
 * takes such rows in with those reactions off. Saving checks the rows, then fills the presets,
 * then stores them. Scrolling moves the layout rectangle up by the scroll position, which the bar
 * mirrors.
 */
#include "app/shell/gsettings/CustomGSTab.h"

#include "common/settings/Gettext.h"
#include "common/text/ZEMINumbers.h"
#include "config/ZemiConfig.h"
#include "platform/ControlIds.h"
#include "platform/Prompt.h"
#include "platform/controls/edits/VLDEdit.h"

#include <QtGui/QFontMetrics>
#include <QtGui/QWheelEvent>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QStyle>

#include <algorithm>

namespace {

constexpr int kPageBorder = 5;
constexpr int kRowGap = 4;
constexpr int kLabelWidth = 170;
constexpr int kRowHeight = 22;
constexpr int kEditMinimumWidth = 60;
// Room for the group box's title above its first row.
constexpr int kGroupTitleRoom = 14;

// The value text of a preset number: "%g" without "+" or leading zeros in the exponent, "." as
// the decimal point ("20", "2e6", "0.5").
QString gsValueText(double value)
{
    return ZEMIFormatValue(value, -1, -1, false, true, QLatin1Char('.'));
}

// Puts the text into the edit. A text the edit's rules refuse ("2e6") goes in as the plain number
// it stands for; a value too large for the edit goes in as it is, so that the checks of the save
// see it rather than a silently changed value.
void gsPutText(CVLDNumericEdit& edit, const QString& text)
{
    // Leaving an equal text alone keeps the cursor where it is and signals no change.
    if (edit.text() == text)
        return;
    // The second attempt runs only when the first is refused: "2e6" is turned into the number
    // 2000000 and set as such.
    if (edit.SetText(text) || edit.SetDouble(strToFloat(text)))
        return;
    // This is Qt's setText, spelled with a small s, which does not ask a validator.
    edit.setText(text);
}

QString gsFlagText(const QCheckBox& box)
{
    return box.isChecked() ? QStringLiteral("1") : QStringLiteral("0");
}

// Builds keys such as "P_x_3_min" from the prefix "P", axis x, type 3 and "min". Stored settings
// are found by this form, so changing it loses them. One arg call takes all four texts, so a "%2"
// inside the prefix is not replaced.
QString gsKey(const QString& prefix, char axis, int type, const char* what)
{
    return QStringLiteral("%1_%2_%3_%4").arg(prefix, QChar::fromLatin1(axis), QString::number(type), QLatin1String(what));
}

void gsShowRefusal(const char* text)
{
    TransMessageBox(ZmTranslate(text), platform::prompt::Ok);
}

void gsEnableEdits(tagSETTING_LINE& row)
{
    // Only typing is blocked while the box is ticked; the code can still put texts into the
    // disabled edits.
    const bool manual = !row.autoScale->isChecked();
    row.minimum->setEnabled(manual);
    row.maximum->setEnabled(manual);
}

// A stored range text goes into its edit unchanged; a stored flag ticks its box when exactly "1".
void gsLoadRange(const QString& section, const QString& prefix, char axis, int type, tagSETTING_LINE& row)
{
    // The empty fallback stands for "not stored", and such a value leaves the edit or box as it
    // is. The texts go in before the boxes, so the Autoscale state from before the load decides
    // whether the home range follows them. Ticking a box here does not update the edits' enabled
    // state; the caller does that.
    const QString minimum = GetConfigStringNumSep(QStringLiteral("."), section, gsKey(prefix, axis, type, "min"), QString());
    const QString maximum = GetConfigStringNumSep(QStringLiteral("."), section, gsKey(prefix, axis, type, "max"), QString());
    const QString log = GetConfigString(section, gsKey(prefix, axis, type, "log"), QString());
    const QString autoScale = GetConfigString(section, gsKey(prefix, axis, type, "auto"), QString());
    if (!minimum.isEmpty())
        gsPutText(*row.minimum, minimum);
    if (!maximum.isEmpty())
        gsPutText(*row.maximum, maximum);
    if (!log.isEmpty())
        row.log->setChecked(log == QLatin1String("1"));
    if (!autoScale.isEmpty())
        row.autoScale->setChecked(autoScale == QLatin1String("1"));
}

void gsStoreRange(const QString& section, const QString& prefix, char axis, int type, const tagSETTING_LINE& row)
{
    const QString dot = QStringLiteral(".");
    // The home range is stored, not the edits' texts. With Autoscale ticked, a home range of 20 to
    // 200 and edits showing 35 to 120, the keys receive "20" and "200".
    SetConfigStringNumSep(dot, section, gsKey(prefix, axis, type, "min"), gsValueText(row.homeMinimum));
    SetConfigStringNumSep(dot, section, gsKey(prefix, axis, type, "max"), gsValueText(row.homeMaximum));
    SetConfigString(section, gsKey(prefix, axis, type, "log"), gsFlagText(*row.log));
    SetConfigString(section, gsKey(prefix, axis, type, "auto"), gsFlagText(*row.autoScale));
}

QString gsSection(int preset)
{
    // Sections count from 0 while the group titles count from 1: the box "Graph Setting 1" is kept
    // in "GraphSetting0".
    return QStringLiteral("GraphSetting%1").arg(preset);
}

} // namespace

CCustomGSTab::CCustomGSTab(QWidget* parent)
    : CTabPageSSL(kTemplateId, parent)
    , LYTLayoutMgr(this)
    , m_scrollBar(new QScrollBar(Qt::Vertical, this))
{
    connect(m_scrollBar, &QScrollBar::valueChanged, this, [this](int value) { setScrollPos(value); });
    // The arrows and the trough move by the page's own steps; dragging moves to the thumb.
    connect(m_scrollBar, &QScrollBar::actionTriggered, this, [this](int action) { onScrollAction(action); });
}

// Qt emits actionTriggered after it has moved the slider position but before the value changes, so
// a position set here replaces Qt's own step. With 600 pixels of content in a 400 pixel page the
// distance is 200, so an arrow moves by 10 and the trough by 20. Other actions, such as dragging,
// keep Qt's position.
void CCustomGSTab::onScrollAction(int action)
{
    const int line = ScrollLineStep(m_contentHeight, height());
    const int page = ScrollPageStep(m_contentHeight, height());
    int step = 0;
    switch (action) {
    case QAbstractSlider::SliderSingleStepAdd: step = line; break;
    case QAbstractSlider::SliderSingleStepSub: step = -line; break;
    case QAbstractSlider::SliderPageStepAdd: step = page; break;
    case QAbstractSlider::SliderPageStepSub: step = -page; break;
    default: return;
    }
    // m_scrollPos still holds the position from before the action, so the step is counted from
    // there and not from Qt's moved slider.
    m_scrollBar->setSliderPosition(std::clamp(m_scrollPos + step, 0, m_scrollBar->maximum()));
}

CCustomGSTab::~CCustomGSTab() = default;

// The parent owns the widgets; the returned row holds plain pointers, so copies of it refer to the
// same controls. All edits share one object name, as do all boxes, so reach a control through its
// row and not by name.
tagSETTING_LINE CCustomGSTab::makeRow(QWidget* parent, const QString& label)
{
    tagSETTING_LINE row;
    row.label = new QLabel(parent);
    row.label->setObjectName(platform::controlName(0xFFFF));
    row.label->setToolTip(label);
    // A label wider than its column is cut with an ellipsis; the tooltip keeps the full text.
    row.label->setText(row.label->fontMetrics().elidedText(label, Qt::ElideRight, kLabelWidth));
    row.label->setFixedSize(kLabelWidth, kRowHeight);
    const auto makeEdit = [parent] {
        auto* edit = new CVLDNumericEdit(kWholeDigits, kDecimalPlaces, parent);
        edit->setObjectName(platform::controlName(kEditId));
        edit->setMinimumWidth(kEditMinimumWidth);
        edit->setFixedHeight(kRowHeight);
        return edit;
    };
    row.minimum = makeEdit();
    row.dash = new QLabel(QStringLiteral("-"), parent);
    row.dash->setObjectName(platform::controlName(0xFFFF));
    row.dash->setFixedHeight(kRowHeight);
    row.maximum = makeEdit();
    const auto makeBox = [parent](const char* text) {
        auto* box = new QCheckBox(QString::fromLatin1(text), parent);
        box->setObjectName(platform::controlName(kCheckId));
        box->setFixedHeight(kRowHeight);
        return box;
    };
    row.log = makeBox("Log");
    row.autoScale = makeBox("Autoscale");
    return row;
}

// Only the two edits can change their width, so they share what the label, the dash and the boxes
// leave over.
CPane CCustomGSTab::rowPane(const tagSETTING_LINE& row)
{
    return pane(lyt::HORIZONTAL, lyt::FIXED_HEIGHT, 0, kRowGap)
           << item(row.label, lyt::NORESIZE) << item(row.minimum, lyt::FIXED_HEIGHT) << item(row.dash, lyt::NORESIZE)
           << item(row.maximum, lyt::FIXED_HEIGHT) << item(row.log, lyt::NORESIZE)
           << item(row.autoScale, lyt::NORESIZE);
}

void CCustomGSTab::fillRow(tagSETTING_LINE& row, double minimum, double maximum, double homeMinimum,
                           double homeMaximum, bool log, bool autoScale)
{
    // Texts go in before the home range is set, so the given home values stand even if a text
    // change were to touch them. During Create the row is not connected yet and nothing reacts.
    gsPutText(*row.minimum, gsValueText(minimum));
    gsPutText(*row.maximum, gsValueText(maximum));
    row.homeMinimum = homeMinimum;
    row.homeMaximum = homeMaximum;
    row.autoScale->setChecked(autoScale);
    row.log->setChecked(log);
    gsEnableEdits(row);
}

void CCustomGSTab::Create()
{
    // A second call would add the groups and connections again, and without a record there is
    // nothing to build from.
    if (m_initialised || m_tab == nullptr)
        return;
    CPane root = CreateRoot(lyt::VERTICAL, kPageBorder, kRowGap);
    for (size_t index = 0; index < m_tab->presets.size(); ++index) {
        const tagGRAPHSETTING_LIST& list = m_tab->presets[index];
        const int preset = static_cast<int>(index);
        tagSETTING_BLOCK block;
        block.group = new QGroupBox(QStringLiteral("Graph Setting %1").arg(preset + 1), this);
        block.group->setObjectName(platform::controlName(kFirstGroupId + preset));
        block.frequency = makeRow(this, QStringLiteral("X: %1").arg(list.frequencyLabel));
        if (list.preset != nullptr) {
            const tagTABSETTINGS& axis = *list.preset;
            fillRow(block.frequency, axis.minimum, axis.maximum, axis.homeMinimum, axis.homeMaximum, axis.logarithmic,
                    axis.autoScale);
        }
        for (const tagGRAPHSETTING_ITEM& graph : list.graphs) {
            // A row is made even for a graph without a line, so that row number and graph number
            // stay equal; loading, copying and saving pair them by index.
            tagSETTING_LINE row = makeRow(this, QStringLiteral("Y: %1").arg(graph.valueLabel));
            if (graph.line != nullptr) {
                const tagGRAPHSETTINGS& line = *graph.line;
                fillRow(row, line.minimum, line.maximum, line.homeMinimum, line.homeMaximum, line.logarithmic,
                        line.autoScale);
            }
            block.lines.push_back(row);
        }
        CPane stack = paneCtrl(block.group, lyt::VERTICAL, lyt::FIXED_HEIGHT, kPageBorder, kRowGap, kGroupTitleRoom);
        stack << rowPane(block.frequency);
        for (const tagSETTING_LINE& row : block.lines)
            stack << rowPane(row);
        root << stack;
        m_blocks.push_back(std::move(block));
    }
    // Connected only after the blocks are complete, so filling the rows above triggers no
    // reactions.
    for (size_t preset = 0; preset < m_blocks.size(); ++preset) {
        connectRow(static_cast<int>(preset), -1);
        for (size_t line = 0; line < m_blocks[preset].lines.size(); ++line)
            connectRow(static_cast<int>(preset), static_cast<int>(line));
    }
    // The bar was created in the constructor, before the groups, and would otherwise be stacked
    // beneath them.
    m_scrollBar->raise();
    UpdateLayout();
    m_initialised = true;
}

// textChanged fires for texts set by code as well as for typing, but clicked does not fire on
// setChecked. Code that ticks a box must therefore call onRowChanged or gsEnableEdits itself.
void CCustomGSTab::connectRow(int preset, int line)
{
    tagSETTING_LINE& row = rowAt(preset, line);
    // The handlers keep indices rather than a reference to the row and look it up at each change,
    // so they do not depend on where the vector holds it.
    const auto onEdit = [this, preset, line] { onRowChanged(preset, line, true); };
    const auto onBox = [this, preset, line] { onRowChanged(preset, line, false); };
    connect(row.minimum, &QLineEdit::textChanged, this, onEdit);
    connect(row.maximum, &QLineEdit::textChanged, this, onEdit);
    connect(row.log, &QCheckBox::clicked, this, onBox);
    connect(row.autoScale, &QCheckBox::clicked, this, onBox);
}

tagSETTING_LINE& CCustomGSTab::rowAt(int preset, int line)
{
    tagSETTING_BLOCK& block = m_blocks.at(static_cast<size_t>(preset));
    // Any negative line means the frequency row. at() throws for an index outside the blocks or
    // lines.
    return line < 0 ? block.frequency : block.lines.at(static_cast<size_t>(line));
}

void CCustomGSTab::onRowChanged(int preset, int line, bool fromEdit)
{
    if (!m_initialised || m_ignoreChanges)
        return;
    tagSETTING_LINE& row = rowAt(preset, line);
    // Typed values become the home range only while Autoscale is clear. Both ends are read again,
    // whichever edit changed.
    if (fromEdit && !row.autoScale->isChecked()) {
        row.homeMinimum = row.minimum->GetDouble();
        row.homeMaximum = row.maximum->GetDouble();
    }
    const bool frequencyRow = line < 0;
    if (!fromEdit || frequencyRow)
        gsEnableEdits(row);
    // Only the changed row goes to the other pages: the others are the same there already.
    if (frequencyRow && m_frequencySync)
        reportFrequencyRow(preset);
}

void CCustomGSTab::reportFrequencyRow(int preset)
{
    // The sink is optional, and calling an empty std::function would throw.
    if (!m_frequencySink)
        return;
    const tagSETTING_LINE& row = rowAt(preset, -1);
    // Texts are passed rather than numbers, because SetFrequencyAxis compares them with its own
    // texts to find out what changed.
    m_frequencySink(preset, row.minimum->text(), row.maximum->text(), row.autoScale->isChecked(),
                    row.log->isChecked());
}

void CCustomGSTab::OnFrequencyAxisChanged()
{
    for (size_t preset = 0; preset < m_blocks.size(); ++preset)
        reportFrequencyRow(static_cast<int>(preset));
}

void CCustomGSTab::LoadSettings()
{
    if (m_tab == nullptr)
        return;
    StartConfigRead();
    // The smaller count keeps the indices valid when the record and the built rows differ, for
    // example when nothing has been built yet.
    const size_t presets = std::min(m_tab->presets.size(), m_blocks.size());
    for (size_t index = 0; index < presets; ++index) {
        const QString section = gsSection(static_cast<int>(index));
        const tagGRAPHSETTING_LIST& list = m_tab->presets[index];
        tagSETTING_BLOCK& block = m_blocks[index];
        for (size_t graph = 0; graph < list.graphs.size() && graph < block.lines.size(); ++graph) {
            const int type = list.graphs[graph].type;
            // The frequency range is looked up under the type of each graph in turn, so a later
            // type with stored keys replaces what an earlier one gave. storePresets writes these
            // keys under the first graph's type only.
            gsLoadRange(section, m_tab->keyPrefix, 'x', type, block.frequency);
            gsLoadRange(section, m_tab->keyPrefix, 'y', type, block.lines[graph]);
            // Loading a flag emits no clicked, so the edits have to be enabled or disabled to
            // match it here.
            gsEnableEdits(block.frequency);
            gsEnableEdits(block.lines[graph]);
        }
    }
    EndConfigRead();
}

void CCustomGSTab::UpdateControls()
{
    if (m_tab == nullptr)
        return;
    // While this is off, the copied values are not reported to the sink, and SetFrequencyAxis
    // refuses rows coming in. Nothing may return before it is switched on again at the end.
    m_frequencySync = false;
    const auto copyInto = [this](int preset, int line, double minimum, double maximum, bool log, bool autoScale) {
        tagSETTING_LINE& row = rowAt(preset, line);
        // Numbers are compared, not texts, so an edit that already reads the same value in another
        // spelling, such as "20.0" for 20, keeps its text.
        if (row.minimum->GetDouble() != minimum)
            gsPutText(*row.minimum, gsValueText(minimum));
        if (row.maximum->GetDouble() != maximum)
            gsPutText(*row.maximum, gsValueText(maximum));
        if (row.log->isChecked() != log) {
            row.log->setChecked(log);
            // setChecked does not emit clicked, so the reaction is called by hand.
            onRowChanged(preset, line, false);
        }
        if (row.autoScale->isChecked() != autoScale) {
            row.autoScale->setChecked(autoScale);
            onRowChanged(preset, line, false);
        }
    };
    const size_t presets = std::min(m_tab->presets.size(), m_blocks.size());
    for (size_t index = 0; index < presets; ++index) {
        const tagGRAPHSETTING_LIST& list = m_tab->presets[index];
        const int preset = static_cast<int>(index);
        if (list.preset != nullptr) {
            const tagTABSETTINGS& axis = *list.preset;
            copyInto(preset, -1, axis.minimum, axis.maximum, axis.logarithmic, axis.autoScale);
        }
        for (size_t line = 0; line < list.graphs.size() && line < m_blocks[index].lines.size(); ++line) {
            if (const tagGRAPHSETTINGS* settings = list.graphs[line].line) {
                copyInto(preset, static_cast<int>(line), settings->minimum, settings->maximum, settings->logarithmic,
                         settings->autoScale);
            }
        }
    }
    m_frequencySync = true;
}

void CCustomGSTab::SetFrequencyAxis(int preset, const QString& minimum, const QString& maximum, bool autoScale,
                                    bool log)
{
    // Rows are refused while this page copies its own presets, and a preset index the page has no
    // block for is ignored.
    if (!m_frequencySync || preset < 0 || preset >= GetBlockCount())
        return;
    // Without this, the text changes below would report the row back to the sink and the pages
    // would answer each other.
    m_ignoreChanges = true;
    tagSETTING_LINE& row = rowAt(preset, -1);
    if (minimum != row.minimum->text()) {
        // With the reactions off, the home range has to be set here. It follows the incoming text
        // whether or not Autoscale is ticked, and stays when the text is the same.
        row.homeMinimum = strToFloat(minimum);
        gsPutText(*row.minimum, minimum);
    }
    if (maximum != row.maximum->text()) {
        row.homeMaximum = strToFloat(maximum);
        gsPutText(*row.maximum, maximum);
    }
    if (row.log->isChecked() != log)
        row.log->setChecked(log);
    if (row.autoScale->isChecked() != autoScale) {
        row.autoScale->setChecked(autoScale);
        // onRowChanged does nothing at this point, so the edits' state is updated directly.
        gsEnableEdits(row);
    }
    m_ignoreChanges = false;
}

// Each rule runs over all rows before the next one starts, so an inverted range in the last row is
// reported ahead of a log-scale fault in the first. Only the first fault found is shown, and
// nothing is changed except the focus.
bool CCustomGSTab::checkRows()
{
    // Every row in order, the frequency row of a preset first.
    std::vector<tagSETTING_LINE*> rows;
    for (tagSETTING_BLOCK& block : m_blocks) {
        rows.push_back(&block.frequency);
        for (tagSETTING_LINE& line : block.lines)
            rows.push_back(&line);
    }
    for (tagSETTING_LINE* row : rows) {
        // Equal ends are refused too: 5 to 5 fails. The negated comparison also refuses a value
        // that is not a number, for which ">" is false.
        if (!(row->maximum->GetDouble() > row->minimum->GetDouble())) {
            row->minimum->setFocus();
            gsShowRefusal("The maximum value must be greater than the minimum value.");
            return false;
        }
    }
    for (tagSETTING_LINE* row : rows) {
        if (!row->log->isChecked())
            continue;
        CVLDNumericEdit* offending = nullptr;
        if (row->minimum->GetDouble() <= 0)
            offending = row->minimum;
        else if (row->maximum->GetDouble() <= 0)
            offending = row->maximum;
        if (offending != nullptr) {
            offending->setFocus();
            gsShowRefusal("When using log-scale, values must be greater than 0.");
            return false;
        }
    }
    for (tagSETTING_LINE* row : rows) {
        // The limit itself is allowed: 0 to 1e15 passes, 0 to 2e15 does not.
        if (row->maximum->GetDouble() - row->minimum->GetDouble() > kMaximumSpan) {
            row->maximum->setFocus();
            gsShowRefusal("The range cannot be greater than 1e15.\nChange and try again.");
            return false;
        }
    }
    return true;
}

void CCustomGSTab::writePresets()
{
    // The target is generic because frequency presets and graph lines are different types with the
    // same field names. Renaming a field in one of them breaks this lambda.
    const auto writeRow = [](const tagSETTING_LINE& row, auto& target) {
        target.homeMinimum = row.homeMinimum;
        target.homeMaximum = row.homeMaximum;
        target.minimum = row.minimum->GetDouble();
        target.maximum = row.maximum->GetDouble();
        target.autoScale = row.autoScale->isChecked();
        target.logarithmic = row.log->isChecked();
    };
    const size_t presets = std::min(m_tab->presets.size(), m_blocks.size());
    for (size_t index = 0; index < presets; ++index) {
        const tagGRAPHSETTING_LIST& list = m_tab->presets[index];
        const tagSETTING_BLOCK& block = m_blocks[index];
        // The record is const here, but its pointers lead to the view's own presets, which are
        // changed in place. No value is checked at this point, so checkRows must have passed.
        if (list.preset != nullptr)
            writeRow(block.frequency, *list.preset);
        for (size_t line = 0; line < list.graphs.size() && line < block.lines.size(); ++line) {
            if (list.graphs[line].line != nullptr)
                writeRow(block.lines[line], *list.graphs[line].line);
        }
    }
}

void CCustomGSTab::storePresets() const
{
    StartConfigWrite();
    const size_t presets = std::min(m_tab->presets.size(), m_blocks.size());
    for (size_t index = 0; index < presets; ++index) {
        const QString section = gsSection(static_cast<int>(index));
        const tagGRAPHSETTING_LIST& list = m_tab->presets[index];
        const tagSETTING_BLOCK& block = m_blocks[index];
        for (size_t graph = 0; graph < list.graphs.size() && graph < block.lines.size(); ++graph) {
            const int type = list.graphs[graph].type;
            // The keys carry a graph type, so a preset without graphs stores nothing, not even its
            // frequency row.
            gsStoreRange(section, m_tab->keyPrefix, 'y', type, block.lines[graph]);
            // The frequency axis is shared by the view's graphs: stored once, with the first type.
            if (graph == 0)
                gsStoreRange(section, m_tab->keyPrefix, 'x', type, block.frequency);
        }
    }
    EndConfigWrite();
}

bool CCustomGSTab::SaveSettings()
{
    // Without a record there is nothing to save, which counts as success and does not hold up the
    // caller.
    if (m_tab == nullptr)
        return true;
    if (!checkRows())
        return false;
    // Runs only after all rows have passed, so a refused save leaves both the presets and the
    // configuration as they were.
    writePresets();
    storePresets();
    return true;
}

// ---- scrolling ----

int CCustomGSTab::ScrollLineStep(int contentHeight, int clientHeight)
{
    const int distance = contentHeight - clientHeight;
    // For 900 pixels of content in a 400 pixel page the distance is 500 and the step 25. A
    // distance of 60 would give 3 and is raised to 5.
    return distance > 0 ? std::max(kMinimumScrollStep, distance / 20) : 0;
}

int CCustomGSTab::ScrollPageStep(int contentHeight, int clientHeight)
{
    const int distance = contentHeight - clientHeight;
    return distance > 0 ? std::max(kMinimumScrollStep, distance / 10) : 0;
}

QRect CCustomGSTab::LayoutRect() const
{
    // The bar always shows (disabled when nothing scrolls), so the rows never sit under it.
    const int barWidth = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, m_scrollBar);
    // The rectangle is as tall as the content, not the page, and starts above the page's top edge
    // once scrolled: at position 50 the first 50 pixels lie out of view.
    const int contentHeight = RootPane().isNull() ? 0 : RootPane().GetMinHeight();
    return QRect(0, -m_scrollPos, std::max(0, width() - barWidth), contentHeight);
}

void CCustomGSTab::UpdateLayout()
{
    // The order matters: the bar needs the new content height, and it may correct the scroll
    // position that LayoutRect uses when the rows are placed.
    m_contentHeight = RootPane().isNull() ? 0 : RootPane().GetMinHeight();
    updateScrollBar();
    LYTLayoutMgr::UpdateLayout();
}

void CCustomGSTab::updateScrollBar()
{
    const int extent = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, m_scrollBar);
    m_scrollBar->setGeometry(width() - extent, 0, extent, height());
    const int distance = std::max(0, m_contentHeight - height());
    {
        // A new range can change the bar's value, and the signal would lay out the rows in the
        // middle of this update. UpdateLayout places them once afterwards.
        const QSignalBlocker quiet(m_scrollBar);
        m_scrollBar->setRange(0, distance);
        // This sets the size of the thumb; how far a click in the trough moves is decided in
        // onScrollAction. The minimum of 1 covers a page without height.
        m_scrollBar->setPageStep(std::max(1, height()));
        // A page that grows has less to scroll: at position 150 with the distance down to 100, the
        // position becomes 100.
        m_scrollPos = std::clamp(m_scrollPos, 0, distance);
        m_scrollBar->setValue(m_scrollPos);
    }
    // Shown disabled when there is nothing to scroll.
    m_scrollBar->setEnabled(distance > 0);
    m_scrollBar->show();
}

void CCustomGSTab::setScrollPos(int position)
{
    const int distance = std::max(0, m_contentHeight - height());
    position = std::clamp(position, 0, distance);
    if (position == m_scrollPos)
        return;
    // Stored before the bar is set, because setValue emits valueChanged and comes back into this
    // method, where the equal position ends the call.
    m_scrollPos = position;
    m_scrollBar->setValue(position);
    LYTLayoutMgr::UpdateLayout();
}

void CCustomGSTab::ScrollBy(int pixels)
{
    setScrollPos(m_scrollPos + pixels);
}

void CCustomGSTab::resizeEvent(QResizeEvent* event)
{
    CTabPageSSL::resizeEvent(event);
    // The width of the rows and the distance to scroll both depend on the page size. Before Create
    // there is no root pane, and the content height is then 0.
    UpdateLayout();
}

void CCustomGSTab::wheelEvent(QWheelEvent* event)
{
    // Each event moves by one line step, whatever the size of its delta; a positive delta goes
    // towards the first row.
    const int step = ScrollLineStep(m_contentHeight, height());
    const int delta = event->angleDelta().y();
    if (delta > 0)
        ScrollBy(-step);
    else if (delta < 0)
        ScrollBy(step);
    // Accepted even at the ends or when nothing scrolls, so the wheel does not go on to the parent
    // widget.
    event->accept();
}
