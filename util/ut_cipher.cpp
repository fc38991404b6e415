/*
 * Runs strings, lists, streams and files through one in-place byte transformation that a subclass
 * supplies. Each public encode or decode call hands its direction to a shared helper, which
 * gathers the data into a byte buffer, calls Transform and puts the result back; files go through
 * the stream helper. The stored key and encoded value serve only the Decoded property, while the
 * other calls take their key as an argument. The byte-shift cipher at the end derives its shift
 * from the key on each call.
 */
#include "util/ut_cipher.h"

#include "platform/code_page.h"
#include "util/stream_errors.h"

#include <QFile>
#include <QIODevice>
#include <QObject>

#include <cerrno>
#include <cstring>
#include <sys/file.h>

TUtCustomCipher::TUtCustomCipher(QObject* owner)
    : TUtComponent(owner)
{
}

void TUtCustomCipher::Transform(TDirection direction, const QByteArray& key, std::uint8_t* buf,
                                std::size_t size)
{
    if (direction == TDirection::Encode)
        Encode(key, buf, size);
    else
        Decode(key, buf, size);
}

QByteArray TUtCustomCipher::TransformString(TDirection direction, const QByteArray& key,
                                            const QByteArray& value)
{
    if (value.isEmpty())
        return QByteArray();
    // Copied by pointer and length, so zero bytes survive and the caller's value stays untouched.
    QByteArray buffer(value.constData(), value.size());
    Transform(direction, key, reinterpret_cast<std::uint8_t*>(buffer.data()),
              static_cast<std::size_t>(buffer.size()));
    return buffer;
}

QByteArray TUtCustomCipher::EncodeString(const QByteArray& Key, const QByteArray& Value)
{
    return TransformString(TDirection::Encode, Key, Value);
}

QByteArray TUtCustomCipher::DecodeString(const QByteArray& Key, const QByteArray& Value)
{
    return TransformString(TDirection::Decode, Key, Value);
}

void TUtCustomCipher::TransformList(TDirection direction, const QByteArray& key, QStringList& list)
{
    for (QString& entry : list) {
        if (entry.isEmpty())
            continue;
        // Splits each character by arithmetic, so the byte order is the same on every machine.
        // Bytes are transformed separately with no carry between them: under a shift of 13, U+00FF
        // is FF 00, becomes 0C 0D and is joined again as U+0D0C.
        QByteArray bytes(entry.size() * 2, '\0');
        for (qsizetype i = 0; i < entry.size(); ++i) {
            const char16_t code = entry.at(i).unicode();
            bytes[2 * i] = static_cast<char>(code & 0xFF);
            bytes[2 * i + 1] = static_cast<char>(code >> 8);
        }
        Transform(direction, key, reinterpret_cast<std::uint8_t*>(bytes.data()),
                  static_cast<std::size_t>(bytes.size()));
        // An encoded entry can hold any 16-bit units, even half a surrogate pair, so it must be
        // kept as it is and not converted to another text encoding.
        QString transformed(entry.size(), Qt::Uninitialized);
        for (qsizetype i = 0; i < transformed.size(); ++i) {
            const auto low = static_cast<std::uint8_t>(bytes[2 * i]);
            const auto high = static_cast<std::uint8_t>(bytes[2 * i + 1]);
            transformed[i] = QChar(static_cast<char16_t>(low | (high << 8)));
        }
        entry = transformed;
    }
}

void TUtCustomCipher::EncodeList(const QByteArray& Key, QStringList& List)
{
    TransformList(TDirection::Encode, Key, List);
}

void TUtCustomCipher::DecodeList(const QByteArray& Key, QStringList& List)
{
    TransformList(TDirection::Decode, Key, List);
}

void TUtCustomCipher::TransformStream(TDirection direction, const QByteArray& key, QIODevice& stream)
{
    // Needs a seekable stream. With 100 bytes and position 40, 60 bytes are read into memory,
    // transformed and written back from 40, which leaves the position at 100.
    const qint64 position = stream.pos();
    const qint64 count = stream.size() - position;
    if (count <= 0)
        return;
    QByteArray block = stream.read(count);
    if (block.size() != count)
        throw EReadError();
    Transform(direction, key, reinterpret_cast<std::uint8_t*>(block.data()),
              static_cast<std::size_t>(block.size()));
    // Reading moved the position to the end, so it must go back first; a failed seek skips the
    // write.
    if (!stream.seek(position) || stream.write(block) != count)
        throw EWriteError();
}

void TUtCustomCipher::EncodeStream(const QByteArray& Key, QIODevice& Stream)
{
    TransformStream(TDirection::Encode, Key, Stream);
}

void TUtCustomCipher::DecodeStream(const QByteArray& Key, QIODevice& Stream)
{
    TransformStream(TDirection::Decode, Key, Stream);
}

void TUtCustomCipher::TransformFile(TDirection direction, const QByteArray& key, const QString& fileName)
{
    QFile file(fileName);
    // ExistingOnly keeps ReadWrite from creating a missing file.
    if (!file.open(QIODevice::ReadWrite | QIODevice::ExistingOnly))
        throw EFOpenError(fileName, file.errorString());
    // Exclusive use: refuse a file that another cooperating opener holds locked.
    if (::flock(file.handle(), LOCK_EX | LOCK_NB) != 0)
        throw EFOpenError(fileName, QString::fromLocal8Bit(std::strerror(errno)));
    // If this throws, the file object closes its descriptor on the way out, and that drops the
    // lock.
    TransformStream(direction, key, file);
    // QFile buffers writes, so an error may show only here. Flushing before the unlock also lets
    // the next holder of the lock see the finished data.
    if (!file.flush())
        throw EWriteError();
    ::flock(file.handle(), LOCK_UN);
}

void TUtCustomCipher::EncodeFile(const QByteArray& Key, const QString& FileName)
{
    TransformFile(TDirection::Encode, Key, FileName);
}

void TUtCustomCipher::DecodeFile(const QByteArray& Key, const QString& FileName)
{
    TransformFile(TDirection::Decode, Key, FileName);
}

QByteArray TUtCustomCipher::ReadDecoded()
{
    return DecodeString(FKey, FEncoded);
}

// Uses the key in force now. SetKey does not re-encode, so set the key first; changing it later
// changes what ReadDecoded returns.
void TUtCustomCipher::WriteDecoded(const QByteArray& value)
{
    FEncoded = EncodeString(FKey, value);
}

std::uint8_t TUtCaesarCipher::ShiftOfKey(const QByteArray& Key)
{
    bool ok = false;
    // A key that cannot be converted to text fails toInt just as a non-number does. "5" gives 5,
    // while "0", "256" and "abc" give 13.
    const int number = CodePageToText(SystemCodePage(), Key).value_or(QString()).toInt(&ok);
    if (!ok || number < 1 || number > 255)
        return 13;
    return static_cast<std::uint8_t>(number);
}

void TUtCaesarCipher::Encode(const QByteArray& Key, std::uint8_t* Buf, std::size_t Size)
{
    if (Size == 0)
        return;
    const std::uint8_t shift = ShiftOfKey(Key);
    // The sum is an int and the cast wraps it modulo 256: 200 with shift 100 is 300, stored as 44.
    // Decode computes 44 - 100 = -56, which wraps back to 200.
    for (std::size_t i = 0; i < Size; ++i)
        Buf[i] = static_cast<std::uint8_t>(Buf[i] + shift);
}

void TUtCaesarCipher::Decode(const QByteArray& Key, std::uint8_t* Buf, std::size_t Size)
{
    if (Size == 0)
        return;
    const std::uint8_t shift = ShiftOfKey(Key);
    for (std::size_t i = 0; i < Size; ++i)
        Buf[i] = static_cast<std::uint8_t>(Buf[i] - shift);
}
