#include "platform/pdf_file_job.h"

#include <QFile>
#include <QPainter>
#include <QPrinter>

#include <cerrno>

#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

namespace {

// Appended to the name of a file being printed until the job ends.
const QString PartialSuffix = QStringLiteral(".part");

constexpr qsizetype BlockBytes = 256 * 1024;

} // namespace

// ---- the file sink ----

TPdfFileJob::TFileSink::~TFileSink()
{
    if (FHandle >= 0)
        ::close(FHandle);
}

bool TPdfFileJob::TFileSink::Create(const QString& FileName)
{
    FHandle = ::open(QFile::encodeName(FileName).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (FHandle < 0) {
        FError = errno;
        return false;
    }
    return open(QIODevice::WriteOnly | QIODevice::Unbuffered);
}

int TPdfFileJob::TFileSink::Finish()
{
    WriteHeld();
    // A file system that cannot force its files to the disk (EINVAL) has them where it keeps them.
    if (FError == 0 && ::fsync(FHandle) != 0 && errno != EINVAL)
        FError = errno;
    if (::close(FHandle) != 0 && FError == 0 && errno != EINTR)
        FError = errno;
    FHandle = -1;
    close();
    return FError;
}

qint64 TPdfFileJob::TFileSink::writeData(const char* Data, qint64 Size)
{
    FHeld.append(Data, Size);
    if (FHeld.size() >= BlockBytes)
        WriteHeld();
    return FError == 0 ? Size : -1;
}

void TPdfFileJob::TFileSink::WriteHeld()
{
    const char* data = FHeld.constData();
    for (qsizetype left = FHeld.size(); left > 0 && FError == 0;) {
        const ssize_t written = ::write(FHandle, data, static_cast<size_t>(left));
        if (written < 0 && errno != EINTR)
            FError = errno;
        if (written > 0) {
            data += written;
            left -= written;
        }
    }
    FHeld.clear();
}

// ---- the job ----

TPdfFileJob::TPdfFileJob(const QString& FileName) : FFileName(FileName), FWriter(&FSink) { }

TPdfFileJob::~TPdfFileJob()
{
    // Only a file the job made is taken away: one it could not open is not its own.
    if (FCreated && !FPlaced)
        QFile::remove(FFileName + PartialSuffix);
}

int TPdfFileJob::Error() const
{
    return FSink.Error() != 0 ? FSink.Error() : FError;
}

bool TPdfFileJob::Begin(QPainter& Painter, const QPrinter& Printer, const QString& Title)
{
    if (!FSink.Create(FFileName + PartialSuffix))
        return false;
    FCreated = true;
    FWriter.setResolution(Printer.resolution());
    FWriter.setPageLayout(Printer.pageLayout());
    FWriter.setPdfVersion(Printer.pdfVersion());
    FWriter.setTitle(Title);
    FWriter.setCreator(Printer.creator());
    if (Painter.begin(&FWriter) && FSink.Error() == 0)
        return true;
    if (Painter.isActive())
        Painter.end();
    return false;
}

bool TPdfFileJob::NewPage()
{
    if (FWriter.newPage() && FSink.Error() == 0)
        return true;
    FError = EIO;
    return false;
}

bool TPdfFileJob::End(QPainter& Painter)
{
    const bool painted = Painter.end();
    if (FSink.Finish() != 0 || !painted)
        return false;
    // The whole file takes the place of the one it replaces at once.
    if (::rename(QFile::encodeName(FFileName + PartialSuffix).constData(), QFile::encodeName(FFileName).constData()) != 0) {
        FError = errno;
        return false;
    }
    FPlaced = true;
    return true;
}
