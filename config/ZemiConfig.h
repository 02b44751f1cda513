#pragma once

#include <QtCore/QLocale>
#include <QtCore/QString>

#include <optional>

// The configuration store: text entries addressed by a section and a name, read from the boot
// document, then the user document "UserAppData.xml", then the application document
// "AppData.xml"; writes go to the boot document when it has the entry, else to the user
// document. The documents live in the folder of the session name under the user's data folder,
// or in the program folder while no session is set. Every function is thread-safe.
//
// Outside a Start/End bracket each call loads what it needs and a write saves at once. Inside a
// bracket the documents loaded at the outermost start are shared and the outermost end saves
// what was written.

// Opens a bracket; the pairs are interchangeable.
void StartConfigRead();
void StartConfigWrite();
// Closes a bracket; an end without a start does nothing.
void EndConfigRead();
void EndConfigWrite();

// The entry's text (empty when its element is empty), else the default. A section that is not
// an XML element name reads as the default.
QString GetConfigString(const QString& section, const QString& name, const QString& defaultValue);
// Numbers are stored with ":" in place of the decimal separator. An empty entry reads as the
// default; the separator-less forms use the user's locale separator.
QString GetConfigStringNumSep(const QString& separator, const QString& section, const QString& name,
                              const QString& defaultValue);
QString GetConfigStringNumSep(const QString& section, const QString& name, const QString& defaultValue);

// 1 when written; 0 for a section that is not an XML element name, a document that cannot hold
// the entry, or a write outside a bracket whose save failed.
int SetConfigString(const QString& section, const QString& name, const QString& value);
int SetConfigStringNumSep(const QString& separator, const QString& section, const QString& name,
                          const QString& value);
int SetConfigStringNumSep(const QString& section, const QString& name, const QString& value);

// The user's regional settings, whose decimal separator the number entries above and the dialogs
// use: the system's, unless the process chose others (a test of a foreign separator does); an
// empty choice returns to the system's.
QLocale GetUserLocale();
void SetUserLocale(const std::optional<QLocale>& locale);

void InitializeConfig();
// Drops the documents a bracket holds without saving; calls after it load per call again.
void UninitializeConfig();

// The boot document's full path; empty means no boot document.
void SetBootFile(const QString& path);
// Selects the documents' folder; takes effect at the next load.
void SetSession(const QString& session);

// Kept in memory only; 1.0 until set.
double GetOutputVoltageFactor();
void SetOutputVoltageFactor(double factor);
