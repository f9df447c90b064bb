#include "host/HostQueries.h"

#include "vorlik/Vorlik.h"

#include <QFile>
#include <QFileInfo>

#include <dlfcn.h>

namespace host {

QString ProgramFilePath() {
    return QFile::symLinkTarget(QStringLiteral("/proc/self/exe"));
}

// Any of the engine's exports names the library it was loaded from.
QString EngineFilePath() {
    Dl_info library{};
    if (::dladdr(reinterpret_cast<const void*>(&EngineGetDiskSize), &library) == 0 ||
        !library.dli_fname)
        return {};
    // Found through a run path such as $ORIGIN/../lib/tolvane: without the
    // "..", as a user would name the file.
    return QFileInfo(QFile::decodeName(library.dli_fname)).canonicalFilePath();
}

QString FileNamePart(const QString& path) {
    return path.mid(path.lastIndexOf(u'/') + 1);
}

} // namespace host
