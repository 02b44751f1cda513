#pragma once

#include <QtCore/QString>

#include <tinyxml2.h>

// The readers that walk documents element by element use tinyxml2 through these two.

// Reads the whole file through QFile (any path the file system holds, whatever its letters) and
// parses it; false when the file cannot be read or the parser sets its error flag.
bool LoadImportXmlDocument(tinyxml2::XMLDocument& document, const QString& path);

// A text or attribute value of such a document: UTF-8 when its bytes are valid UTF-8, else
// Windows-1252, the code page older instruments write without saying so. Null reads as empty.
QString DecodeImportXmlText(const char* text);
