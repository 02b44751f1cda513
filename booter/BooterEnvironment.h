#pragma once

#include <QtCore/QString>

// The folder of the running program file (/proc/self/exe), followed by "/". Throws a text that
// says why when the system does not tell it.
QString BooterFolder();

// Makes the booter's widget application, once, when it must show a dialog or a prompt; does
// nothing when one exists. It is given no command-line arguments: the booter's own pass to the
// main program as they came, none taken out as Qt options.
void EnsureBooterApplication();

// The key translated from the catalogues of the booter's folder ("Language/<name>/LC_MESSAGES/
// Zemi.mo") into the language of the user's environment (LANGUAGE, else LC_ALL, LC_MESSAGES,
// LANG; "de_AT" takes "de-DE" when there is no "de-AT"), or the key itself when there is no
// translation. The booter reads no configuration, so the program's own language setting is not
// known to it. The environment handed on to the main
// program stays as it came.
QString BooterTranslate(const char* key);
