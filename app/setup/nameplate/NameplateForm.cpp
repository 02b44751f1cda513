#include "app/setup/nameplate/NameplateForm.h"

#include "common/bus/ZEMIBusGuard.h"
#include "common/bus/ZEMISend.h"
#include "common/messages/SweepEditRecords.h"
#include "common/messages/ZemiMessages.h"
#include "platform/controls/layout/LayoutMgr.h"

#include <QtGui/QFont>
#include <QtWidgets/QPlainTextEdit>

namespace {

constexpr char kNameplateTextName[] = "nameplateText";
constexpr char kFillCountProperty[] = "nameplateFillCount";

QPlainTextEdit* nameplateText(const QWidget* dialog)
{
    return dialog ? dialog->findChild<QPlainTextEdit*>(QLatin1String(kNameplateTextName)) : nullptr;
}

QString nameplateLines(const tagNAMEPLATETEXT_DATA& nameplate)
{
    QStringList lines;
    for (qsizetype index = 0; index < nameplate.names.size(); ++index)
        lines.append(nameplate.names.at(index) + QStringLiteral(": ") + nameplate.values.value(index));
    return lines.join(QLatin1Char('\n'));
}

} // namespace

void BuildNameplateLayout(LYTLayoutMgr& layout, CPane& root)
{
    QWidget* host = layout.LayoutHost();
    if (host == nullptr)
        return;
    auto* text = new QPlainTextEdit(host);
    text->setObjectName(QLatin1String(kNameplateTextName));
    text->setProperty(kFillCountProperty, 0);
    root << layout.item(text, lyt::GREEDY);
}

void LoadNameplateControls(QWidget* dialog, const std::shared_ptr<ZEMIBusGuard>& bus, const QString& fileText,
                           const QFont& font)
{
    QPlainTextEdit* text = nameplateText(dialog);
    if (text == nullptr)
        return;
    tagNAMEPLATETEXT_DATA nameplate;
    nameplate.path = fileText;
    {
        ZEMIBusUse dm(bus ? bus : ZEMIGetBusGuard());
        if (dm)
            dm->SendMessageW(QString::fromLatin1(message::kZemiGetNameplate), 0, &nameplate, nullptr, ZEMI_KIND_MESSAGE);
    }
    text->setFont(font);
    text->setPlainText(nameplateLines(nameplate));
    text->setProperty(kFillCountProperty, text->property(kFillCountProperty).toInt() + 1);
}

void ClearNameplateControls(QWidget* dialog)
{
    if (QPlainTextEdit* text = nameplateText(dialog))
        text->clear();
}

void SetNameplateEditable(QWidget* dialog, bool editable)
{
    if (QPlainTextEdit* text = nameplateText(dialog))
        text->setReadOnly(!editable);
}

void UpdateNameplatePowerUnit(QWidget*)
{
}

QString NameplateFormText(const QWidget* dialog)
{
    const QPlainTextEdit* text = nameplateText(dialog);
    return text ? text->toPlainText() : QString();
}

int NameplateFillCount(const QWidget* dialog)
{
    const QPlainTextEdit* text = nameplateText(dialog);
    return text ? text->property(kFillCountProperty).toInt() : 0;
}
