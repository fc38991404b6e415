/*
 * Checks a growable in-memory stream through its own Read, Write and Seek and through Qt's device
 * interface. Size, capacity and position are followed separately, because the position may lie
 * past the end or even before the start. Reads and writes at such positions, gaps, overflow and
 * failed loads are the main cases. The file tests use a temporary directory.
 */
#include "richtext/model/support/memory_stream.h"

#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QFile>
#include <QString>

#include <limits>
#include <stdexcept>

namespace {

QByteArray Contents(const TDVMemoryStream& s)
{
    return s.ToByteArray();
}

} // namespace

TEST(MemoryStream, CapacityGrowsInSteps)
{
    TDVMemoryStream s;
    EXPECT_EQ(s.Capacity(), 0);
    const char one = 'x';
    s.Write(&one, 1);
    EXPECT_EQ(s.Capacity(), 262144);
    EXPECT_EQ(s.Size(), 1);
    // One byte is already stored, so this block ends one byte beyond the first step of 262144 and
    // forces a second one: 2 × 262144 = 524288.
    const QByteArray rest(262144, 'y');
    s.Write(rest.constData(), rest.size());
    EXPECT_EQ(s.Size(), 262145);
    EXPECT_EQ(s.Capacity(), 524288);
    // Setting exactly the current size takes the capacity down to it.
    s.SetSize(s.Size());
    EXPECT_EQ(s.Capacity(), 262145);
    s.Clear();
    EXPECT_EQ(s.Capacity(), 0);
    EXPECT_EQ(s.Size(), 0);
    EXPECT_EQ(s.Position(), 0);
}

TEST(MemoryStream, SizeChangesMovePositionBackToTheEnd)
{
    TDVMemoryStream s;
    s.SetSize(200);
    EXPECT_EQ(s.Seek(100, soFromBeginning), 100);
    s.SetSize(10);
    EXPECT_EQ(s.Position(), 10);
    EXPECT_EQ(s.Size(), 10);
    // Growing again gives zero bytes, not leftovers.
    s.SetSize(20);
    EXPECT_EQ(Contents(s), QByteArray(20, '\0'));
}

TEST(MemoryStream, ReadAtOrPastTheEndAnswersZero)
{
    TDVMemoryStream s;
    s.Write("abc", 3);
    char buf[8] = {};
    // Seeking past the end is allowed, and a read there neither fails nor moves the position.
    EXPECT_EQ(s.Seek(10, soFromBeginning), 10);
    EXPECT_EQ(s.Read(buf, 4), 0);
    EXPECT_EQ(s.Position(), 10);
    s.Seek(1, soFromBeginning);
    // Only b and c remain after position 1, so fewer bytes than asked for are delivered.
    EXPECT_EQ(s.Read(buf, 8), 2);
    EXPECT_EQ(QByteArray(buf, 2), "bc");
    EXPECT_EQ(s.Read(buf, -1), 0);
}

TEST(MemoryStream, SeekOrigins)
{
    TDVMemoryStream s;
    s.Write("0123456789", 10);
    EXPECT_EQ(s.Seek(-3, soFromEnd), 7);
    EXPECT_EQ(s.Seek(2, soFromCurrent), 9);
    EXPECT_EQ(s.Seek(5, soFromEnd), 15); // beyond the end is allowed
}

TEST(MemoryStream, APositionBeforeTheStartReadsAndWritesNothing)
{
    TDVMemoryStream s;
    s.Write("0123456789", 10);
    s.Seek(4, soFromBeginning);
    // 4 - 100 = -96: the position is kept as it is, not clamped to 0.
    EXPECT_EQ(s.Seek(-100, soFromCurrent), -96);
    EXPECT_EQ(s.Position(), -96);
    char buf[4] = {};
    EXPECT_EQ(s.Read(buf, 4), 0);
    EXPECT_EQ(s.Write("ab", 2), 0);
    // The lower-case write belongs to the device interface and reports refusal as -1, where Write
    // answers 0.
    EXPECT_EQ(s.write("ab", 2), -1);
    EXPECT_EQ(s.ToByteArray(), "0123456789"); // nothing overwritten at the old position
    s.SetSize(3);
    // Shrinking pulls back only positions beyond the new end, so a negative one survives.
    EXPECT_EQ(s.Position(), -96);
    // -96 + 98 = 2, the last of the three bytes left, so the next read gets one byte.
    EXPECT_EQ(s.Seek(98, soFromCurrent), 2);
    EXPECT_EQ(s.Read(buf, 4), 1);
    EXPECT_EQ(buf[0], '2');
}

TEST(MemoryStream, WritingPastTheEndZeroFillsTheGap)
{
    TDVMemoryStream s;
    s.Write("ab", 2);
    s.Seek(6, soFromBeginning);
    // Positions 2 to 5 were never written and must read as four zero bytes, which makes 2 + 4 + 1
    // = 7 in total.
    EXPECT_EQ(s.Write("z", 1), 1);
    EXPECT_EQ(Contents(s), QByteArray("ab\0\0\0\0z", 7));
    EXPECT_EQ(s.Position(), 7);
    // An empty write past the end still makes the stream reach the position.
    s.Seek(10, soFromBeginning);
    EXPECT_EQ(s.Write("", 0), 0);
    EXPECT_EQ(Contents(s), QByteArray("ab\0\0\0\0z\0\0\0", 10));
    EXPECT_EQ(s.Position(), 10);
    // Inside the stream, or at its start, it changes nothing.
    s.Seek(0, soFromBeginning);
    EXPECT_EQ(s.Write("", 0), 0);
    EXPECT_EQ(s.Size(), 10);
}

TEST(MemoryStream, OverflowingTheLargestCapacityRaises)
{
    TDVMemoryStream s;
    s.Seek(TDVMemoryStream::MaxCapacity, soFromBeginning);
    // The write would end one byte above the limit. It must raise before changing the size.
    EXPECT_THROW(s.Write("x", 1), std::overflow_error);
    EXPECT_EQ(s.Size(), 0);
    EXPECT_THROW(s.SetSize(TDVMemoryStream::MaxCapacity + 1), std::overflow_error);
    // Through the device interface the failure is a refused write.
    s.Seek(TDVMemoryStream::MaxCapacity, soFromBeginning);
    EXPECT_EQ(s.write("x", 1), -1);
    // A position beyond 64 bits is refused and the old one kept.
    s.Seek(5, soFromBeginning);
    // 5 plus the largest 64-bit value cannot be represented; the mirrored case below goes under
    // the smallest one from -5.
    EXPECT_THROW(s.Seek(std::numeric_limits<qint64>::max(), soFromCurrent), std::overflow_error);
    EXPECT_EQ(s.Position(), 5);
    s.Seek(-5, soFromBeginning);
    EXPECT_THROW(s.Seek(std::numeric_limits<qint64>::min(), soFromCurrent), std::overflow_error);
    EXPECT_EQ(s.Position(), -5);
}

TEST(MemoryStream, WorksAsADevice)
{
    TDVMemoryStream s;
    s.write("hello", 5);
    EXPECT_EQ(s.size(), 5);
    s.seek(0);
    EXPECT_EQ(s.readAll(), "hello");
}

class MemoryStreamFiles : public TTempDirTest
{ };

TEST_F(MemoryStreamFiles, SaveAndLoadRoundTrip)
{
    TDVMemoryStream s;
    // The length is given because the data holds a zero byte: 4 + 1 + 4 = 9.
    s.Write("data\0more", 9);
    const QString name = tmp.FilePath("block.bin");
    s.SaveToFile(name);
    TDVMemoryStream t;
    t.Write("old", 3);
    t.LoadFromFile(name);
    EXPECT_EQ(Contents(t), QByteArray("data\0more", 9));
    // A file that cannot be opened must leave the earlier contents alone.
    EXPECT_THROW(t.LoadFromFile(tmp.FilePath("missing.bin")), EStreamError);
    EXPECT_EQ(Contents(t), QByteArray("data\0more", 9));
}

TEST(MemoryStream, LoadFromStreamRewindsTheSource)
{
    TDVMemoryStream source;
    // Writing leaves the source at its end, so loading from the current position would give
    // nothing.
    source.Write("payload", 7);
    TDVMemoryStream target;
    target.LoadFromStream(source);
    EXPECT_EQ(Contents(target), "payload");
}
