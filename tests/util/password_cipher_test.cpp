// Stored passwords: the code-page text form, the two kept bytes, refusals, earlier forms.
#include "util/password_cipher.h"

#include <QByteArray>
#include <QChar>
#include <QString>

#include <gtest/gtest.h>

#include <iconv.h>

#include <ios>
#include <vector>

namespace {

// Every character of code page 1251, in byte order, read with the system's converter on
// its own (not through the code under test). Byte 98 hexadecimal has none.
QString AllCp1251Characters()
{
    iconv_t converter = iconv_open("UTF-16LE", "CP1251");
    EXPECT_NE(converter, reinterpret_cast<iconv_t>(-1));
    QString all;
    for (int b = 0; b < 256; ++b) {
        char in = static_cast<char>(b);
        char16_t out = 0;
        char* inPtr = &in;
        char* outPtr = reinterpret_cast<char*>(&out);
        size_t inLeft = 1, outLeft = 2;
        if (iconv(converter, &inPtr, &inLeft, &outPtr, &outLeft) != static_cast<size_t>(-1)) {
            all.append(QChar(out));
        } else {
            EXPECT_EQ(b, 0x98);
        }
    }
    iconv_close(converter);
    EXPECT_EQ(all.size(), 255);
    return all;
}

// The value the earlier versions stored: each shifted byte as the character of its number.
QString Latin1Form(const QByteArray& cp1251Bytes)
{
    QByteArray shifted = cp1251Bytes;
    for (char& c : shifted)
        c = static_cast<char>(static_cast<unsigned char>(c) + 13);
    return QString::fromLatin1(shifted);
}

bool IsKeptByte(QChar ch)
{
    return ch.unicode() == 0xF000 || ch.unicode() == 0xF098;
}

} // namespace

TEST(PasswordCipherTest, StoredTextIsTheShiftedBytesThroughTheCodePageWithTwoKeptBytes)
{
    struct TCase
    {
        QString password;
        QString stored;
    };
    const TCase cases[] = {
        {"abc", "nop"},
        {"608", "C=E"},
        {"0123456789", "=>?@ABCDEF"},
        {".,;:!?-()\"'", ";9HG.L:56/4"},
        {"Пароль", "Ьнэыш\t"},
        {"Ёж №5", "µу-ЖB"},
        // "у" shifts to the zero byte, "ф" to "я" to the control characters 01 to 0C.
        {"у", QString(QChar(0xF000))},
        {"уфхцчшщъыьэюя", QChar(0xF000) + QString("\x01\x02\x03\x04\x05\x06\x07\x08\t\n\x0b\x0c")},
        // "‹" shifts to 98 hexadecimal, which code page 1251 leaves undefined.
        {"‹", QString(QChar(0xF098))},
        {"Secret Пароль у‹1", "`rp\x7frЃ-Ьнэыш\t-" + QString(QChar(0xF000)) + QChar(0xF098) + ">"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.password.toStdString());
        QString stored;
        ASSERT_TRUE(EncipherPassword(c.password, stored));
        EXPECT_EQ(stored, c.stored);
        EXPECT_EQ(DecipherPassword(stored), c.password);
        EXPECT_EQ(RenewedStoredPassword(stored), stored);
    }
}

TEST(PasswordCipherTest, EveryStorableCharacterRoundTripsOneStoredCharacterEach)
{
    const QString all = AllCp1251Characters();
    for (const int length : {20, 30}) {
        for (qsizetype start = 0; start < all.size(); start += length) {
            // The last password wraps round to the first characters, so every one is full length.
            QString password;
            for (qsizetype i = 0; i < length; ++i)
                password.append(all[(start + i) % all.size()]);
            QString stored;
            ASSERT_TRUE(EncipherPassword(password, stored)) << start;
            ASSERT_EQ(stored.size(), length) << start;
            for (QChar ch : stored)
                EXPECT_TRUE(IsKeptByte(ch) || (ch.unicode() != 0 && all.contains(ch))) << std::hex << int(ch.unicode());
            EXPECT_EQ(DecipherPassword(stored), password) << start;
        }
    }
}

TEST(PasswordCipherTest, PasswordOutsideTheCodePageIsRefusedUnchanged)
{
    const QString refused[] = {
        "Straße ü", "密码", QString("ok") + QChar(0xD83D) + QChar(0xDE00),
        // The character of the undefined byte, a kept-byte character, a letter with a mark.
        QString("a") + QChar(0x0098), QString(QChar(0xF000)), QString("е") + QChar(0x0308),
    };
    for (const QString& password : refused) {
        EXPECT_FALSE(IsPasswordStorable(password));
        QString stored = "untouched";
        EXPECT_FALSE(EncipherPassword(password, stored));
        EXPECT_EQ(stored, QString("untouched"));
    }
    EXPECT_TRUE(IsPasswordStorable("Ёж №5 € «» ‹у›"));
    EXPECT_FALSE(PasswordCharsetMessage().isEmpty());
}

TEST(PasswordCipherTest, EmptyPasswordStaysEmpty)
{
    QString stored = "x";
    ASSERT_TRUE(EncipherPassword(QString(), stored));
    EXPECT_TRUE(stored.isEmpty());
    EXPECT_TRUE(DecipherPassword(QString()).isEmpty());
    EXPECT_TRUE(RenewedStoredPassword(QString()).isEmpty());
}

TEST(PasswordCipherTest, ValuesOfTheEarlierLatin1FormDecipherAndAreRenewed)
{
    // The 1251 bytes of each password, and its current stored form.
    struct TCase
    {
        QString password;
        QByteArray bytes;
    };
    const std::vector<TCase> cases = {
        {"608", "608"},
        {"Пароль", "\xCF\xE0\xF0\xEE\xEB\xFC"},
        {"у‹я", "\xF3\x8B\xFF"},
        {"«ёж» 1", "\xAB\xB8\xE6\xBB 1"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.password.toStdString());
        const QString old = Latin1Form(c.bytes);
        EXPECT_EQ(DecipherPassword(old), c.password);
        QString current;
        ASSERT_TRUE(EncipherPassword(c.password, current));
        EXPECT_EQ(RenewedStoredPassword(old), current);
    }
}
