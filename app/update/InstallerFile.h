// The file a downloaded installer is saved in. It lives in the program's
// own cache folder, which only this user may write, and is always created
// afresh: a name that is taken, as a file or as a link, moves on to the
// next counter, so nothing planted there is ever written through. Run as
// root under pkexec, it is saved for the user who started the program, in
// that user's cache folder and owned by that user, who opens it.
// It is written under a hidden partial name and takes its installer name
// only once complete, so an installer name never holds a partial download;
// partial files an ended program left behind go when the folder is next
// used.
#pragma once

#include <QFile>
#include <QString>

#include <memory>

namespace host {
class UserFolder;
struct InvokingUser;
} // namespace host

class TInstallerFile {
  public:
    TInstallerFile();
    ~TInstallerFile();
    TInstallerFile(const TInstallerFile&) = delete;
    TInstallerFile& operator=(const TInstallerFile&) = delete;

    // Creates a partial file for an installer that is to be named
    // "<folder>File<n><ext>"; false when the folder is refused, every name
    // is taken, or the user the program runs for is unknown.
    bool Create(const QString& ext);
    // The same in a folder of the caller's choice, ending with its delimiter.
    bool Create(const QString& ext, const QString& folder);

    // The partial file's name, and once complete the installer's.
    QString FileName() const { return FName; }
    QIODevice& Device() { return FFile; }
    qint64 Size() const { return FFile.size(); }
    // The SHA-256 of what the file holds, read back from it.
    QByteArray Sha256();
    // Closes the file and gives it the first free name "File<n><ext>"
    // (n = 0, 1, ...); false when the data did not reach it or no name is
    // free.
    bool Complete();
    // Closes and removes the file, so that no partial installer is left.
    void Discard();

    // The user's cache folder for the program, with its delimiter.
    static QString Folder();

  private:
    bool CreateFor(const host::InvokingUser& user, const QString& ext);
    bool Close();
    bool RenameTo(const QString& name, bool& taken);

    QFile FFile;
    QString FName;
    QString FFolder;
    QString FExt;
    // Set when the file is saved for the invoking user.
    std::unique_ptr<host::UserFolder> FUserFolder;
};
