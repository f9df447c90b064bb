#include "StartArguments.h"

#include "DiskImageFile.h"
#include "MainFrm.h"

namespace {

// The file argument as the command line takes it: the first argument that
// is no switch.
QString FileArgument(const QStringList& arguments) {
    for (const QString& argument : arguments) {
        if (!argument.startsWith(u'-'))
            return argument;
    }
    return {};
}

} // namespace

bool StartWithArguments(TMainForm& form, const QStringList& arguments) {
    if (arguments.isEmpty())
        return false;
    const QString file = FileArgument(arguments);
    if (!file.isEmpty() && IsDiskImageFile(file)) {
        form.OpenImageToRestore(file);
        return false;
    }
    return form.RunCommandLine(arguments);
}
