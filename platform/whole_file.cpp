#include "platform/whole_file.h"

#include <QFile>
#include <QSaveFile>

#include <cerrno>

#include <fcntl.h>
#include <unistd.h>

namespace {

// Writes Size bytes from Data to the descriptor; 0, or the system's error code.
int WriteAll(int file, const char* Data, qint64 Size)
{
    while (Size > 0) {
        const ssize_t written = ::write(file, Data, static_cast<size_t>(Size));
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        Data += written;
        Size -= written;
    }
    return 0;
}

// Whether the file holds exactly Expected; 0, EIO when it differs, or the system's error code.
int ReadBack(const QByteArray& Path, const QByteArray& Expected)
{
    const int file = ::open(Path.constData(), O_RDONLY | O_CLOEXEC);
    if (file < 0)
        return errno;
    QByteArray read;
    char block[4096];
    int error = 0;
    // One block more than expected shows a file that is longer.
    while (read.size() <= Expected.size()) {
        const ssize_t got = ::read(file, block, sizeof block);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            error = errno;
            break;
        }
        if (got == 0)
            break;
        read.append(block, got);
    }
    ::close(file);
    if (error)
        return error;
    return read == Expected ? 0 : EIO;
}

} // namespace

int WriteWholeNewFile(const QString& FileName, const QByteArray& Bytes)
{
    const QByteArray path = QFile::encodeName(FileName);
    // Only the user reads what the file keeps.
    const int file = ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (file < 0)
        return errno;
    int error = WriteAll(file, Bytes.constData(), Bytes.size());
    // A file system that cannot force its files to the disk (EINVAL) has them where it keeps them.
    if (!error && ::fsync(file) != 0 && errno != EINVAL)
        error = errno;
    if (::close(file) != 0 && !error && errno != EINTR)
        error = errno;
    if (!error)
        error = ReadBack(path, Bytes);
    if (error)
        ::unlink(path.constData());
    return error;
}

bool CommitWhole(QSaveFile& File)
{
    if (File.isOpen() && !File.flush()) {
        File.cancelWriting();
        File.commit();
        return false;
    }
    return File.commit();
}
