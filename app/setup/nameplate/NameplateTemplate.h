#pragma once

class QWidget;

// The controls of the nameplate form's template as children of the host, each named "ctl<id>",
// in the sizes that the layout keeps: labels with their captions, text fields, the choice fields
// with presets, the date field, the notes, the title line, the separators and the radio buttons.
// A control the host holds already is left as it is. The controls that take no place in the
// layout (LTC position, reason, the radio buttons) start hidden.
void CreateNameplateControls(QWidget* host);
