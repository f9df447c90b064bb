#include "host/TypedPath.h"

// "~" means nothing to Windows' own shell: a path is taken as typed.
namespace host {

QString TypedPath(const QString& typed) {
    return typed;
}

} // namespace host
