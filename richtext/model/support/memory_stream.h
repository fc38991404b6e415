// A read-write memory stream whose capacity grows in steps of 256 KB.
#pragma once

#include <QByteArray>
#include <QIODevice>
#include <QString>

#include <stdexcept>
#include <string>

// Stream failure (allocation, file open, short read).
class EStreamError : public std::runtime_error
{
public:
    explicit EStreamError(const std::string& Message) : std::runtime_error(Message) { }
};

class QFile;
// Opens File for reading; one that cannot be opened raises EStreamError
// "Cannot open file "<name>". <reason>".
void DVOpenToRead(QFile& File);

// Origins of TDVMemoryStream::Seek.
inline constexpr int soFromBeginning = 0;
inline constexpr int soFromCurrent = 1;
inline constexpr int soFromEnd = 2;

// Always open for reading and writing; usable wherever a QIODevice is
// wanted. Positions beyond the end are allowed: a later write zero-fills
// the gap. A position before the start is kept too, and reads and writes
// there do nothing until the stream is positioned again.
class TDVMemoryStream : public QIODevice
{
public:
    static constexpr qint64 CapacityStep = 0x40000;   // 256 KB
    static constexpr qint64 MaxCapacity = 0x7FFC0000; // largest step below 2 GB

    TDVMemoryStream();
    ~TDVMemoryStream() override;
    TDVMemoryStream(const TDVMemoryStream&) = delete;
    TDVMemoryStream& operator=(const TDVMemoryStream&) = delete;

    // Copies up to Count bytes from the position; answers the number copied.
    qint64 Read(void* Buffer, qint64 Count);
    // Writes Count bytes at the position, growing the stream to its end (an
    // empty write past the end too); answers Count, or 0 for a negative count
    // or a position before the start. Raises EStreamError when memory runs
    // out and std::overflow_error beyond the largest capacity.
    qint64 Write(const void* Buffer, qint64 Count);
    // Sets the position (origin soFromBeginning, soFromCurrent, soFromEnd)
    // without a bound check and answers it. Raises std::overflow_error, the
    // position unchanged, when the new position is beyond 64 bits.
    qint64 Seek(qint64 Offset, int Origin);
    void SetSize(qint64 NewSize);
    void Clear();
    void LoadFromStream(QIODevice& Stream);
    void LoadFromFile(const QString& FileName);
    void SaveToStream(QIODevice& Stream) const;
    void SaveToFile(const QString& FileName) const;

    char* Memory() { return FMemory; }
    const char* Memory() const { return FMemory; }
    qint64 Size() const { return FSize; }
    qint64 Position() const { return FBeforeStart < 0 ? FBeforeStart : pos(); }
    qint64 Capacity() const { return FCapacity; }
    QByteArray ToByteArray() const { return QByteArray(FMemory, FSize); }

    qint64 size() const override { return FSize; }
    bool seek(qint64 Pos) override;

protected:
    qint64 readData(char* Data, qint64 MaxSize) override;
    qint64 writeData(const char* Data, qint64 Size) override;

private:
    void SetCapacity(qint64 NewCapacity);
    // Makes room for and stores Count bytes at Position; no position change.
    void Store(qint64 Position, const char* Data, qint64 Count);

    char* FMemory = nullptr;
    qint64 FSize = 0;
    qint64 FCapacity = 0;
    // A position sought before the start (negative), else 0.
    qint64 FBeforeStart = 0;
};
