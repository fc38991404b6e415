/*
 * Backs a QIODevice with one growing heap block. Write and writeData both meet in Store, which
 * enlarges the block, zeroes a gap and copies; Read passes through QIODevice to readData. The
 * position lives in QIODevice, but a seek to before the start is kept in FBeforeStart, and reads
 * and writes then transfer nothing until a valid seek clears it.
 */
#include "richtext/model/support/memory_stream.h"

#include <QDir>
#include <QFile>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <stdexcept>

TDVMemoryStream::TDVMemoryStream()
{
    // Unbuffered makes reads fetch from the block itself, so changes made directly to it are not
    // hidden by a stale read buffer.
    open(QIODevice::ReadWrite | QIODevice::Unbuffered);
}

TDVMemoryStream::~TDVMemoryStream()
{
    std::free(FMemory);
}

// Rounds up to a multiple of CapacityStep, except that asking for exactly FSize trims the block to
// fit. FSize is not adjusted here; callers that shrink the block set it themselves.
void TDVMemoryStream::SetCapacity(qint64 NewCapacity)
{
    if (NewCapacity > 0 && NewCapacity != FSize) {
        if (NewCapacity > MaxCapacity)
            throw std::overflow_error("Arithmetic overflow");
        NewCapacity = (NewCapacity + CapacityStep - 1) / CapacityStep * CapacityStep;
    }
    if (NewCapacity == FCapacity)
        return;
    if (NewCapacity == 0) {
        std::free(FMemory);
        FMemory = nullptr;
    } else {
        // On failure realloc leaves the old block valid, so FMemory is replaced only after the
        // test.
        char* block = static_cast<char*>(std::realloc(FMemory, size_t(NewCapacity)));
        if (block == nullptr)
            throw EStreamError("Out of memory while expanding memory stream");
        FMemory = block;
    }
    FCapacity = NewCapacity;
}

// With 4 bytes stored, writing 2 at position 10 zeroes bytes 4 to 9 and makes the size 12. The
// position is left to the callers.
void TDVMemoryStream::Store(qint64 Position, const char* Data, qint64 Count)
{
    // Subtracting on the right keeps the test itself from overflowing.
    if (Position > MaxCapacity - Count)
        throw std::overflow_error("Arithmetic overflow");
    const qint64 end = Position + Count;
    if (end > FSize) {
        if (end > FCapacity)
            SetCapacity(end);
        // Bytes between the old end and a position sought beyond it.
        if (Position > FSize)
            std::memset(FMemory + FSize, 0, size_t(Position - FSize));
        FSize = end;
    }
    if (Count > 0)
        std::memcpy(FMemory + Position, Data, size_t(Count));
}

qint64 TDVMemoryStream::Read(void* Buffer, qint64 Count)
{
    if (Count <= 0 || FBeforeStart < 0 || pos() >= FSize)
        return 0;
    return read(static_cast<char*>(Buffer), Count);
}

qint64 TDVMemoryStream::Write(const void* Buffer, qint64 Count)
{
    if (Count < 0 || FBeforeStart < 0)
        return 0;
    const qint64 at = pos();
    if (at + Count <= 0)
        return 0;
    // Even an empty write past the end makes the stream reach the position.
    Store(at, static_cast<const char*>(Buffer), Count);
    QIODevice::seek(at + Count);
    return Count;
}

// An Origin other than soFromCurrent or soFromEnd counts from the start. With 10 bytes stored, -3
// from the end gives 7. A negative target is returned and remembered, while the QIODevice position
// stays put.
qint64 TDVMemoryStream::Seek(qint64 Offset, int Origin)
{
    qint64 base = 0;
    if (Origin == soFromCurrent)
        base = Position();
    else if (Origin == soFromEnd)
        base = FSize;
    qint64 target = 0;
    if (__builtin_add_overflow(base, Offset, &target))
        throw std::overflow_error("Arithmetic overflow");
    if (target < 0)
        FBeforeStart = target;
    else
        seek(target);
    return target;
}

bool TDVMemoryStream::seek(qint64 Pos)
{
    FBeforeStart = 0;
    return QIODevice::seek(Pos);
}

// New bytes are zeroed, and a position past the new end is pulled back to it. FSize changes only
// after SetCapacity succeeds.
void TDVMemoryStream::SetSize(qint64 NewSize)
{
    if (NewSize < 0)
        NewSize = 0;
    const qint64 oldSize = FSize;
    SetCapacity(NewSize);
    if (NewSize > oldSize)
        std::memset(FMemory + oldSize, 0, size_t(NewSize - oldSize));
    FSize = NewSize;
    if (FBeforeStart == 0 && pos() > NewSize)
        seek(NewSize);
}

void TDVMemoryStream::Clear()
{
    FSize = 0;
    SetCapacity(0);
    // Also clears a remembered position before the start.
    seek(0);
}

// Rewinds the source, so its whole content is loaded wherever it stood, up to the largest 32-bit
// signed size.
void TDVMemoryStream::LoadFromStream(QIODevice& Stream)
{
    Stream.seek(0);
    const qint64 count = Stream.size();
    if (count > std::numeric_limits<qint32>::max())
        throw std::out_of_range("Range check error");
    SetSize(count);
    if (count > 0 && Stream.read(FMemory, count) != count)
        throw EStreamError("Stream read error");
}

void DVOpenToRead(QFile& File)
{
    if (!File.open(QIODevice::ReadOnly))
        throw EStreamError(QStringLiteral("Cannot open file \"%1\". %2")
                .arg(QDir::toNativeSeparators(File.fileName()), File.errorString())
                .toStdString());
}

void TDVMemoryStream::LoadFromFile(const QString& FileName)
{
    QFile file(FileName);
    DVOpenToRead(file);
    LoadFromStream(file);
}

// Writes from the first byte whatever the current position, and leaves that position alone.
void TDVMemoryStream::SaveToStream(QIODevice& Stream) const
{
    if (FSize > 0 && Stream.write(FMemory, FSize) != FSize)
        throw EStreamError("Stream write error");
}

void TDVMemoryStream::SaveToFile(const QString& FileName) const
{
    QFile file(FileName);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw EStreamError(
            QStringLiteral("Cannot create file \"%1\". %2").arg(FileName, file.errorString()).toStdString());
    SaveToStream(file);
}

qint64 TDVMemoryStream::readData(char* Data, qint64 MaxSize)
{
    const qint64 at = pos();
    if (MaxSize <= 0 || FBeforeStart < 0 || at >= FSize)
        return 0;
    // Cuts the request at the end: with 10 bytes stored, asking for 8 at position 6 gives 4.
    const qint64 n = std::min(MaxSize, FSize - at);
    std::memcpy(Data, FMemory + at, size_t(n));
    return n;
}

qint64 TDVMemoryStream::writeData(const char* Data, qint64 Size)
{
    if (FBeforeStart < 0)
        return -1;
    // QIODevice expects -1 for failure, so exceptions from Store stop here, whereas Write lets
    // them through. QIODevice::write advances the position itself.
    try {
        Store(pos(), Data, Size);
        return Size;
    } catch (...) {
        return -1;
    }
}
