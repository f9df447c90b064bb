// Whether two output names name one file, judged from the names alone: both
// made absolute and cleaned, then compared as the file system compares
// names. Links are not followed: a name may not exist yet.
#pragma once

#include <QString>

bool SameOutputName(const QString& a, const QString& b);
