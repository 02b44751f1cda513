#pragma once

#include <QtCore/QString>

// New GUID texts: 36 upper-case hexadecimal digits and hyphens, without braces; the empty text
// when the operating system hands out the null GUID.
QString ZEMICreateGUID();
QString ZEMIGenerateGUID();
QString ZmGenerateGUID();
