// Byte-shift cipher: key rule, every form, and the failure behaviour.
#include "util/ut_cipher.h"

#include "util/stream_errors.h"

#include "tests/support/temp_dir.h"

#include <QBuffer>
#include <QByteArray>
#include <QChar>
#include <QFile>
#include <QIODevice>
#include <QList>
#include <QString>
#include <QStringList>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstdint>
#include <utility>

namespace {

QByteArray AllBytes()
{
    QByteArray bytes;
    // Byte values run in order, so the index of a byte equals its value.
    for (int b = 0; b < 256; ++b)
        bytes.append(static_cast<char>(b));
    return bytes;
}

// A stream that announces more bytes than it can deliver.
class TShortStream : public QIODevice
{
public:
    explicit TShortStream(QByteArray data) : FData(std::move(data)) { open(QIODevice::ReadWrite); }
    // The device counts as random access because readData works from pos(), which stays 0 on a
    // sequential QIODevice.
    bool isSequential() const override { return false; }
    // With "abc" this reports 13 bytes while readData can deliver 3, which a caller finds out on
    // reading.
    qint64 size() const override { return FData.size() + 10; }
    QByteArray FData;
    bool FWritten = false;

protected:
    qint64 readData(char* data, qint64 maxSize) override
    {
        const qint64 n = qMin<qint64>(maxSize, FData.size() - pos());
        // Once the data is used up, -1 tells QIODevice that nothing more will come.
        if (n <= 0)
            return -1;
        memcpy(data, FData.constData() + pos(), n);
        return n;
    }
    qint64 writeData(const char*, qint64 len) override
    {
        // The bytes are dropped but reported as written. The flag alone shows that a write was
        // tried.
        FWritten = true;
        return len;
    }
};

} // namespace

using UtCaesarCipherFileTest = TTempDirTest;

TEST(UtCaesarCipherTest, KeyGivesItsShiftFromOneTo255AndThirteenOtherwise)
{
    struct TCase { const char* key; int shift; };
    // A key counts as a decimal number from 1 to 255, with a plus sign allowed. Zero, negative,
    // too large, overflowing and partly numeric keys all fall back to 13.
    const TCase cases[] = {
        {"1", 1}, {"7", 7}, {"200", 200}, {"255", 255}, {"+5", 5},
        {"", 13}, {"0", 13}, {"-1", 13}, {"-200", 13}, {"256", 13}, {"99999999999", 13},
        {"abc", 13}, {"12a", 13}, {"1.5", 13}, {"\xE0", 13},
    };
    TUtCaesarCipher cipher;
    for (const TCase& c : cases) {
        EXPECT_EQ(TUtCaesarCipher::ShiftOfKey(c.key), c.shift) << c.key;
        // Byte 0 encodes to the shift itself, and 0xFF shows the wrap: under key "7", 255 + 7 =
        // 262 becomes 6. The explicit length 2 is needed because the literal starts with a zero
        // byte.
        const QByteArray encoded = cipher.EncodeString(c.key, QByteArray("\x00\xFF", 2));
        ASSERT_EQ(encoded.size(), 2) << c.key;
        EXPECT_EQ(static_cast<std::uint8_t>(encoded[0]), c.shift) << c.key;
        EXPECT_EQ(static_cast<std::uint8_t>(encoded[1]), (255 + c.shift) % 256) << c.key;
    }
}

TEST(UtCaesarCipherTest, EveryByteValueSurvivesARoundTripUnderEveryKey)
{
    TUtCaesarCipher cipher;
    const QByteArray all = AllBytes();
    // These four keys use the fallback shift, as do 0 and 256, the two ends of the loop below.
    QList<QByteArray> keys = {"", "x", "-3", "300"};
    for (int k = 0; k <= 256; ++k)
        keys.append(QByteArray::number(k));
    for (const QByteArray& key : keys) {
        const QByteArray encoded = cipher.EncodeString(key, all);
        ASSERT_EQ(encoded.size(), 256);
        EXPECT_EQ(cipher.DecodeString(key, encoded), all) << key.constData();
    }
}

TEST(UtCaesarCipherTest, ZeroBytesInsideValuesKeepTheirPlaceAndLength)
{
    TUtCaesarCipher cipher;
    EXPECT_EQ(cipher.EncodeString("", "A"), QByteArray("N"));
    const QByteArray value("a\xF3z", 3);
    const QByteArray encoded = cipher.EncodeString("", value);
    // With shift 13, 0x61 becomes 0x6E, 0xF3 + 0x0D = 0x100 wraps to 0, and 0x7A becomes 0x87. The
    // zero in the middle must not end the value.
    EXPECT_EQ(encoded, QByteArray("n\x00\x87", 3));
    EXPECT_EQ(cipher.DecodeString("", encoded), value);
    // Decoding wraps downwards: 0 - 13 gives 243, which is 0xF3.
    EXPECT_EQ(cipher.DecodeString("", QByteArray("\x00\x00", 2)), QByteArray("\xF3\xF3", 2));
}

TEST(UtCaesarCipherTest, EmptyValuesAndTheDecodedProperty)
{
    TUtCaesarCipher cipher;
    EXPECT_TRUE(cipher.Key().isEmpty());
    EXPECT_TRUE(cipher.Encoded().isEmpty());
    EXPECT_TRUE(cipher.Decoded().isEmpty());
    EXPECT_TRUE(cipher.ReadIsStored());
    EXPECT_TRUE(cipher.EncodeString("", "").isEmpty());
    EXPECT_TRUE(cipher.DecodeString("7", "").isEmpty());

    // The key is set first, since the values below are compared with the string form under "7".
    cipher.SetKey("7");
    cipher.SetDecoded("secret");
    EXPECT_EQ(cipher.Encoded(), cipher.EncodeString("7", "secret"));
    cipher.SetEncoded("\x01zz");
    EXPECT_EQ(cipher.Decoded(), cipher.DecodeString("7", "\x01zz"));
    // 0x01 - 7 wraps to 0xFA, and 'z' (0x7A) becomes 's' (0x73).
    EXPECT_EQ(cipher.Decoded(), QByteArray("\xFAss"));
}

TEST(UtCaesarCipherTest, ListFormShiftsBothBytesOfEveryCharacterAndSkipsEmptyEntries)
{
    TUtCaesarCipher cipher;
    QStringList list = {QString("A"), QString(), QString(QChar(0xFFF5)) + QChar(0x0443)};
    cipher.EncodeList("", list);
    ASSERT_EQ(list.size(), 3);
    // 'A' is 0x0041: the low byte 0x41 becomes 0x4E and the high byte 0x00 becomes 0x0D.
    EXPECT_EQ(list[0], QString(QChar(0x0D4E)));
    EXPECT_TRUE(list[1].isEmpty());
    // There is no carry between the two bytes of a character: in 0xFFF5, F5 wraps to 02 and FF
    // wraps to 0C, each on its own.
    EXPECT_EQ(list[2], QString(QChar(0x0C02)) + QChar(0x1150));
    cipher.DecodeList("", list);
    EXPECT_EQ(list, (QStringList{QString("A"), QString(), QString(QChar(0xFFF5)) + QChar(0x0443)}));
}

TEST(UtCaesarCipherTest, StreamFormTransformsFromThePositionToTheEnd)
{
    TUtCaesarCipher cipher;
    QByteArray data("ABCDEF");
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadWrite);

    buffer.seek(6);
    cipher.DecodeStream("", buffer);
    EXPECT_EQ(data, QByteArray("ABCDEF")) << "at the end nothing changes";

    // "CDEF" becomes "DEFG" while "AB" before the position stays. The stream is left at its end
    // with its size unchanged.
    buffer.seek(2);
    cipher.EncodeStream("1", buffer);
    EXPECT_EQ(data, QByteArray("ABDEFG"));
    EXPECT_EQ(buffer.pos(), 6);
    EXPECT_EQ(buffer.size(), 6);

    buffer.seek(0);
    cipher.DecodeStream("1", buffer);
    EXPECT_EQ(data, QByteArray("@ACDEF"));
}

TEST(UtCaesarCipherTest, StreamFailuresAreReportedAndWriteNothing)
{
    TUtCaesarCipher cipher;
    TShortStream shortStream("abc");
    // The stream announces 13 bytes and delivers 3. The error has to come before the first write,
    // or a stream would be left half transformed.
    EXPECT_THROW(cipher.EncodeStream("", shortStream), EReadError);
    EXPECT_FALSE(shortStream.FWritten);
    // A fresh stream is used, and the catch by base class shows that handlers of EStreamError see
    // read errors too.
    try {
        TShortStream again("abc");
        cipher.DecodeStream("", again);
        FAIL() << "no error";
    } catch (const EStreamError& e) {
        EXPECT_STREQ(e.what(), "Stream read error");
    }

    QByteArray data("abc");
    QBuffer readOnly(&data);
    // Reading works here, so the failure comes from the write and has its own error type.
    readOnly.open(QIODevice::ReadOnly);
    EXPECT_THROW(cipher.EncodeStream("", readOnly), EWriteError);
    EXPECT_EQ(data, QByteArray("abc"));
}

TEST_F(UtCaesarCipherFileTest, TransformsTheWholeFileInPlace)
{
    TUtCaesarCipher cipher;
    const QString path = tmp.WriteFile("data.bin", AllBytes());
    cipher.EncodeFile("", path);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray encoded = file.readAll();
    // QFile refuses to open while it is already open, so it is closed before the second open
    // below.
    file.close();
    // The file form must give the same bytes as the string form.
    EXPECT_EQ(encoded, cipher.EncodeString("", AllBytes()));
    cipher.DecodeFile("", path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), AllBytes());
}

TEST_F(UtCaesarCipherFileTest, RefusesMissingAndLockedFiles)
{
    TUtCaesarCipher cipher;
    const QString missing = tmp.FilePath("missing.bin");
    try {
        cipher.EncodeFile("", missing);
        FAIL() << "no error";
    } catch (const EFOpenError& e) {
        EXPECT_TRUE(QString(e.what()).startsWith(QString("Cannot open file \"%1\". ").arg(missing))) << e.what();
    }
    EXPECT_FALSE(QFile::exists(missing)) << "a missing file is not created";

    const QString locked = tmp.WriteFile("locked.bin", "abc");
    // A flock belongs to the open file description, so this separate descriptor conflicts with the
    // cipher's own opening even within one process.
    const int other = ::open(QFile::encodeName(locked).constData(), O_RDWR);
    ASSERT_GE(other, 0);
    // Without the lock in place the refusal below would prove nothing, hence the assertions.
    ASSERT_EQ(::flock(other, LOCK_EX), 0);
    EXPECT_THROW(cipher.DecodeFile("", locked), EFOpenError);
    ::close(other);
    // The lock ended with the descriptor. The content shows that the refused call changed nothing.
    QFile file(locked);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("abc"));
}
