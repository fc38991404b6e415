/*
 * Provides a disk that is really full, and environment variables that are put back after a test.
 * The constructor mounts a small tmpfs, makes the wanted folders and then writes one filling file
 * until space runs out; Free and KeepFile shorten that file to give room back. Trouble is not
 * thrown but kept in FProblem, which a test should look at before relying on the disk.
 */
#include "tests/support/full_filesystem.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/mount.h>
#include <unistd.h>

namespace {

const QString FillingName = QStringLiteral(".filling");
constexpr qint64 PageBytes = 4096;

} // namespace

TFullFilesystem::TFullFilesystem(const QStringList& Folders, int SizeKb)
{
    const QByteArray point = QFile::encodeName(Path());
    const QByteArray options = "size=" + QByteArray::number(SizeKb) + "k,mode=0755";
    if (::mount("pelmar-full", point.constData(), "tmpfs", MS_NOSUID | MS_NODEV, options.constData()) != 0) {
        FProblem = QStringLiteral("a file system cannot be mounted here (%1): a full disk needs the right to mount, "
                                  "which the test has when it runs as root")
                       .arg(QString::fromLocal8Bit(std::strerror(errno)));
        return;
    }
    // Set at once, so that the destructor unmounts even when a later step fails. The folders are
    // made before the filling takes the space.
    FMounted = true;
    for (const QString& folder : Folders)
        if (!QDir().mkpath(FilePath(folder)))
            FProblem = "cannot make the folder " + folder;
    const int file = ::open(QFile::encodeName(FilePath(FillingName)).constData(), O_WRONLY | O_CREAT, 0600);
    if (file < 0) {
        FProblem = QStringLiteral("cannot fill the file system: ") + QString::fromLocal8Bit(std::strerror(errno));
        return;
    }
    const QByteArray page(PageBytes, 'F');
    for (;;) {
        const ssize_t written = ::write(file, page.constData(), page.size());
        if (written < 0) {
            // ENOSPC is the wanted end of the loop; any other error is a problem.
            if (errno != ENOSPC)
                FProblem = QStringLiteral("cannot fill the file system: ") + QString::fromLocal8Bit(std::strerror(errno));
            break;
        }
        if (written < page.size())
            continue; // the next write is refused
    }
    ::close(file);
}

TFullFilesystem::~TFullFilesystem()
{
    // MNT_DETACH lets the unmount succeed while files are still open. It runs before the member
    // FMountPoint is destroyed.
    if (FMounted)
        ::umount2(QFile::encodeName(Path()).constData(), MNT_DETACH);
}

void TFullFilesystem::Free(qint64 Bytes)
{
    QFile filling(FilePath(FillingName));
    // Rounds up to whole pages: 1 byte frees 4096, 4097 bytes free 8192.
    const qint64 pages = (Bytes + PageBytes - 1) / PageBytes;
    filling.resize(std::max<qint64>(0, filling.size() - pages * PageBytes));
}

QString TFullFilesystem::KeepFile(const QString& Name, const QByteArray& Bytes)
{
    Free(Bytes.size());
    const QString path = FilePath(Name);
    QFile file(path);
    // The flush pushes out QFile's buffer, so a refused write shows here.
    if (!file.open(QIODevice::WriteOnly) || file.write(Bytes) != Bytes.size() || !file.flush())
        FProblem = "cannot write the file " + Name;
    return path;
}

QStringList TFullFilesystem::Files() const
{
    QStringList files;
    const QDir root(Path());
    // Hidden files are listed too, which is why the filling is left out by name.
    for (QDirIterator it(Path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories); it.hasNext();) {
        const QString file = root.relativeFilePath(it.next());
        if (file != FillingName)
            files << file;
    }
    files.sort();
    return files;
}

TScopedEnvironment::~TScopedEnvironment()
{
    for (auto it = FFormer.rbegin(); it != FFormer.rend(); ++it) {
        if (it->second.isNull())
            qunsetenv(it->first.constData());
        else
            qputenv(it->first.constData(), it->second);
    }
}

void TScopedEnvironment::Save(const char* Name)
{
    // Only the value before the first change is kept: after Set to A and then to B, the destructor
    // restores what was there before A.
    for (const auto& former : FFormer)
        if (former.first == Name)
            return;
    FFormer.emplace_back(QByteArray(Name), qEnvironmentVariableIsSet(Name) ? qgetenv(Name) : QByteArray());
}

void TScopedEnvironment::Set(const char* Name, const QString& Value)
{
    Save(Name);
    qputenv(Name, QFile::encodeName(Value));
}

void TScopedEnvironment::Unset(const char* Name)
{
    Save(Name);
    qunsetenv(Name);
}
