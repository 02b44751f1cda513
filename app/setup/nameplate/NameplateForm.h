#pragma once

#include <QtCore/QString>

#include <memory>

class CPane;
class LYTLayoutMgr;
class QFont;
class QWidget;
class ZEMIBusGuard;

// The nameplate form that the nameplate dialog and the main dialog's nameplate tab share: the
// controls of app/setup/nameplate/NameplateIds.h on a host window (CreateNameplateControls makes
// them) and these functions over any such host. A control the host lacks is passed over.
//
// A host builds the layout once, then loads (or clears) whenever the file shown changes, locks
// or unlocks after loading and updates the power caption after loading.

// Appends the form's rows to the root pane, top to bottom.
void BuildNameplateLayout(LYTLayoutMgr& layout, CPane& root);
// Fills the form from the nameplate of the file store's file, read in one transaction over the
// bus of the guard (the published data manager's when null). The title line takes the font.
// An unknown file id leaves the form empty.
void LoadNameplateControls(QWidget* host, const std::shared_ptr<ZEMIBusGuard>& bus, const QString& fileId,
                           const QFont& titleFont);
// Empties every field and unchecks the radio buttons.
void ClearNameplateControls(QWidget* host);
// Locks (read-only text fields, disabled choice fields) or unlocks the form.
void SetNameplateEditable(QWidget* host, bool editable);
// The power fields' caption after the unit radio buttons: "kVA:" when kVA is checked, else
// "MVA:" with the MVA button checked.
void UpdateNameplatePowerUnit(QWidget* host);

// The text of a form field (text, choice, notes or label); empty when the host lacks it.
QString NameplateControlText(const QWidget* host, int controlId);
// The title line: location, object and test date joined by " - ", the empty ones left out, so a
// new file's nameplate reads as its date alone rather than as dashes.
QString NameplateTitleLine(const QWidget* host);
// Sends a file-store message with its record over the bus of the guard (the published data
// manager's when null).
void SendToFileStore(const std::shared_ptr<ZEMIBusGuard>& bus, const char* name, void* record);
