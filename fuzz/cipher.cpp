// Fuzzes the byte-shift cipher in every form (strings, lists, streams, files, the component's
// properties) and the stored passwords: each form shifts every byte by the key's shift, and
// deciphering gives the original back.
#include "fuzz/fuzz_input.h"

#include "util/password_cipher.h"
#include "util/ut_cipher.h"

#include <QBuffer>
#include <QFile>
#include <QStringList>

#include <memory>

namespace {

std::unique_ptr<QTemporaryDir> Folder;

// Mostly keys that are numbers, the bounds around them included.
QByteArray Key(TFuzzInput& input)
{
    switch (input.Byte() % 4) {
    case 0:
        return QByteArray::number(input.Int() % 300);
    case 1:
        return QByteArray();
    default:
        return input.Bytes(8);
    }
}

bool Shifted(const QByteArray& plain, const QByteArray& coded, std::uint8_t shift)
{
    if (plain.size() != coded.size())
        return false;
    for (qsizetype i = 0; i < plain.size(); ++i)
        if (std::uint8_t(coded[i]) != std::uint8_t(std::uint8_t(plain[i]) + shift))
            return false;
    return true;
}

void CheckStrings(TUtCaesarCipher& cipher, const QByteArray& key, const QByteArray& plain)
{
    const std::uint8_t shift = TUtCaesarCipher::ShiftOfKey(key);
    FuzzCheck(shift >= 1, "a key shifts by 1 to 255");
    const QByteArray coded = cipher.EncodeString(key, plain);
    FuzzCheck(Shifted(plain, coded, shift), "a string is shifted byte by byte");
    FuzzCheck(cipher.DecodeString(key, coded) == plain, "a string deciphers to itself");

    cipher.SetKey(key);
    cipher.SetDecoded(plain);
    FuzzCheck(cipher.Encoded() == coded, "the Decoded property enciphers like the string form");
    FuzzCheck(cipher.Decoded() == plain, "the Decoded property reads back");
}

void CheckList(TUtCaesarCipher& cipher, const QByteArray& key, const QStringList& list)
{
    QStringList coded = list;
    cipher.EncodeList(key, coded);
    FuzzCheck(coded.size() == list.size(), "a list keeps its entries");
    for (qsizetype i = 0; i < list.size(); ++i)
        FuzzCheck(coded[i].size() == list[i].size(), "a list entry keeps its length");
    cipher.DecodeList(key, coded);
    FuzzCheck(coded == list, "a list deciphers to itself");
}

void CheckStream(TUtCaesarCipher& cipher, const QByteArray& key, const QByteArray& plain, qint64 start)
{
    QByteArray bytes = plain;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadWrite);
    start = plain.isEmpty() ? 0 : start % (plain.size() + 1);
    buffer.seek(start);
    cipher.EncodeStream(key, buffer);
    FuzzCheck(buffer.pos() == plain.size(), "a stream ends at its end");
    FuzzCheck(bytes.left(start) == plain.left(start), "the bytes before the position stay");
    FuzzCheck(Shifted(plain.mid(start), bytes.mid(start), TUtCaesarCipher::ShiftOfKey(key)), "the rest is shifted");
    buffer.seek(start);
    cipher.DecodeStream(key, buffer);
    FuzzCheck(bytes == plain, "a stream deciphers to itself");
}

void CheckFile(TUtCaesarCipher& cipher, const QByteArray& key, const QByteArray& plain)
{
    const QString path = Folder->filePath(QStringLiteral("ciphered"));
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(plain) != plain.size())
            return;
    }
    cipher.EncodeFile(key, path);
    cipher.DecodeFile(key, path);
    QFile file(path);
    FuzzCheck(file.open(QIODevice::ReadOnly) && file.readAll() == plain, "a file deciphers to itself");
}

void CheckPassword(const QString& password)
{
    QString stored = QStringLiteral("untouched");
    if (!EncipherPassword(password, stored)) {
        FuzzCheck(!IsPasswordStorable(password), "only a password that cannot be stored is refused");
        FuzzCheck(stored == QStringLiteral("untouched"), "a refused password changes nothing");
        return;
    }
    FuzzCheck(IsPasswordStorable(password), "a stored password is storable");
    FuzzCheck(stored.size() == password.size(), "one stored character per byte");
    FuzzCheck(DecipherPassword(stored) == password, "a password deciphers to itself");
    FuzzCheck(RenewedStoredPassword(stored) == stored, "a current stored form is kept as it is");
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    Folder = MakeFuzzFolder();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    TFuzzInput input(data, size);
    TUtCaesarCipher cipher;
    const QByteArray key = Key(input);
    const std::uint8_t forms = input.Byte();
    const qint64 start = input.Byte();
    const QByteArray plain = input.Bytes();
    CheckStrings(cipher, key, plain);
    CheckStream(cipher, key, plain, start);
    if (forms & 1)
        CheckFile(cipher, key, plain);
    QStringList list;
    for (int i = forms >> 5; i > 0; --i)
        list << input.Text(16);
    CheckList(cipher, key, list);
    CheckPassword(input.Text(24));
    // Stored forms written by earlier versions may hold any character.
    const QString anyStored = input.Text(24);
    DecipherPassword(anyStored);
    RenewedStoredPassword(anyStored);
    return 0;
}
