#include "OutputName.h"

#include <QDir>
#include <QFileInfo>

namespace {

// As the platform's file systems compare names as a rule: Windows without
// regard to case, Linux with it.
#ifdef Q_OS_WIN
constexpr Qt::CaseSensitivity kNameCase = Qt::CaseInsensitive;
#else
constexpr Qt::CaseSensitivity kNameCase = Qt::CaseSensitive;
#endif

QString CleanAbsolute(const QString& path) {
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

} // namespace

bool SameOutputName(const QString& a, const QString& b) {
    return CleanAbsolute(a).compare(CleanAbsolute(b), kNameCase) == 0;
}
