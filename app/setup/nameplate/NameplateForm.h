#pragma once

#include <QtCore/QString>

#include <memory>

class CPane;
class LYTLayoutMgr;
class QFont;
class QWidget;
class ZEMIBusGuard;

// The nameplate form that the nameplate dialog and the main dialog's nameplate tab share. This
// form is a plain one: a single read-only text with one "name: value" line per nameplate entry
// of the file, as the file store answers "ZEMI_GetNameplate".

// Builds the form's fields inside the layout's host and adds them to the pane.
void BuildNameplateLayout(LYTLayoutMgr& layout, CPane& root);
// Fills the form of the dialog with the nameplate of the file (a path), asked over the bus of
// the guard (the published data manager's when null). The font is the fields' font.
void LoadNameplateControls(QWidget* dialog, const std::shared_ptr<ZEMIBusGuard>& bus, const QString& fileText,
                           const QFont& font);
// Empties every field.
void ClearNameplateControls(QWidget* dialog);
void SetNameplateEditable(QWidget* dialog, bool editable);
// Sets the power unit caption from the unit choice; this form has neither, so nothing changes.
void UpdateNameplatePowerUnit(QWidget* dialog);

// The form's text; empty when the dialog holds no form.
QString NameplateFormText(const QWidget* dialog);
// How many times the form of the dialog was filled from a file.
int NameplateFillCount(const QWidget* dialog);
