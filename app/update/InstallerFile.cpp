/*
 * Keeps a downloaded installer in a file. Create first removes old partial files, then opens the
 * first free ".download<n>" name. It works either on paths in the program's cache folder or, for
 * the invoking user, through a host::UserFolder kept in FUserFolder. The caller writes through
 * Device, may check Sha256, and ends with Complete, which closes the file and renames it to the
 * first free "File<n><ext>", or with Discard. Whenever FUserFolder is set, removing and renaming
 * go through it instead of through plain paths.
 */
#include "InstallerFile.h"

#include "host/PrivateFolder.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <limits>
#include <optional>

namespace {

QString NumberedName(int n, const QString& ext) {
    // NumberedName(2, ".deb") gives "File2.deb".
    return QStringLiteral("File") + QString::number(n) + ext;
}

// Hidden, and no installer's name: what a download writes until it is whole.
const QString kPartialPrefix = QStringLiteral(".download");

QString PartialName(int n) {
    return kPartialPrefix + QString::number(n);
}

// Partial downloads a program that ended abnormally left behind.
void RemoveLeftovers(const QString& folder) {
    const QDir dir(folder);
    // Hidden is needed because the prefix begins with a dot.
    for (const QString& name :
         dir.entryList({kPartialPrefix + u'*'}, QDir::Files | QDir::Hidden | QDir::System))
        QFile::remove(dir.filePath(name));
}

} // namespace

TInstallerFile::TInstallerFile() = default;
TInstallerFile::~TInstallerFile() = default;

QString TInstallerFile::Folder() {
    const QString cache = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
    // Empty when no cache location exists; Create then fails.
    return cache.isEmpty() ? QString() : QDir::cleanPath(cache) + u'/';
}

bool TInstallerFile::Create(const QString& ext) {
    std::optional<host::InvokingUser> user;
    if (host::RunsForInvokingUser(user))
        return user && CreateFor(*user, ext);
    return Create(ext, Folder());
}

bool TInstallerFile::Create(const QString& ext, const QString& folder) {
    // Nothing is removed or created unless the folder is accepted.
    if (folder.isEmpty() || !host::MakePrivateFolder(folder))
        return false;
    RemoveLeftovers(folder);
    FFolder = folder;
    FExt = ext;
    // If ".download0" is taken, ".download1" is tried next, and so on.
    for (int n = 0;; ++n) {
        FFile.setFileName(folder + PartialName(n));
        // A new file only: an existing name, even a dangling link, is left alone.
        if (FFile.open(QIODevice::ReadWrite | QIODevice::NewOnly)) {
            FName = FFile.fileName();
            return true;
        }
        // A name that is free but still cannot be opened would fail the same way under any number.
        if (!QFileInfo(FFile.fileName()).isSymLink() && !QFileInfo::exists(FFile.fileName()))
            return false; // not taken, yet not creatable: the folder refuses it
        // Stopping here keeps ++n from overflowing.
        if (n == std::numeric_limits<int>::max())
            return false;
    }
}

// Root works in the user's folder only through the descriptor it opened,
// so a link the user puts anywhere on the way is never followed.
bool TInstallerFile::CreateFor(const host::InvokingUser& user, const QString& ext) {
    auto folder = std::make_unique<host::UserFolder>();
    if (!folder->Open(user, QCoreApplication::applicationName()))
        return false;
    folder->RemoveStartingWith(kPartialPrefix);
    FFolder = folder->Path();
    FExt = ext;
    for (int n = 0;; ++n) {
        bool taken = false;
        if (folder->CreateNewFile(PartialName(n), FFile, taken)) {
            FName = folder->Path() + PartialName(n);
            // The folder is kept only on success, so FUserFolder is set exactly when a file was
            // created through it.
            FUserFolder = std::move(folder);
            return true;
        }
        // Any failure other than a taken name ends the search.
        if (!taken || n == std::numeric_limits<int>::max())
            return false;
    }
}

QByteArray TInstallerFile::Sha256() {
    QCryptographicHash hash(QCryptographicHash::Sha256);
    // The flush puts buffered writes in the file before it is read back from the start; any
    // failure gives an empty array.
    if (!FFile.flush() || !FFile.seek(0) || !hash.addData(&FFile))
        return {};
    return hash.result();
}

bool TInstallerFile::Complete() {
    // Data that did not reach the file never gets an installer name.
    if (!Close())
        return false;
    for (int n = 0;; ++n) {
        bool taken = false;
        const QString name = NumberedName(n, FExt);
        // If "File0.deb" is taken, "File1.deb" is tried next.
        if (RenameTo(name, taken)) {
            FName = FFolder + name;
            return true;
        }
        if (!taken || n == std::numeric_limits<int>::max())
            return false;
    }
}

bool TInstallerFile::RenameTo(const QString& name, bool& taken) {
    if (FUserFolder)
        return FUserFolder->RenameToNewName(QFileInfo(FName).fileName(), name, taken);
    return host::RenameToNewName(FName, FFolder + name, taken);
}

bool TInstallerFile::Close() {
    const bool flushed = FFile.flush();
    FFile.close();
    // A failed flush or an error left by close both count as failure.
    return flushed && FFile.error() == QFileDevice::NoError;
}

void TInstallerFile::Discard() {
    FFile.close();
    // FName is still empty if Create never opened a file, so there is nothing to remove.
    if (FUserFolder)
        FUserFolder->Remove(QFileInfo(FName).fileName());
    else if (!FName.isEmpty())
        QFile::remove(FName);
}
