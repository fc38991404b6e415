// Stored passwords: lossless round trips, refusal outside the code page, older values.
#include "util/password_cipher.h"

#include "util/code_page_1251.h"

#include <QByteArray>
#include <QChar>
#include <QString>

#include <gtest/gtest.h>

#include <iconv.h>

TEST(CodePage1251Test, EveryByteHasOneCharacterThatTheSystemConverterAgreesWith)
{
    iconv_t converter = iconv_open("UTF-16LE", "CP1251");
    ASSERT_NE(converter, reinterpret_cast<iconv_t>(-1));
    for (int b = 0; b < 256; ++b) {
        const QChar ch = Cp1251Char(static_cast<unsigned char>(b));
        unsigned char back = 0;
        ASSERT_TRUE(Cp1251Byte(ch, back)) << b;
        EXPECT_EQ(back, b);
        if (b == 0x98)
            continue; // undefined in the code page; kept as U+0098
        char in = static_cast<char>(b);
        char16_t out = 0;
        char* inPtr = &in;
        char* outPtr = reinterpret_cast<char*>(&out);
        size_t inLeft = 1, outLeft = 2;
        ASSERT_NE(iconv(converter, &inPtr, &inLeft, &outPtr, &outLeft), static_cast<size_t>(-1)) << b;
        EXPECT_EQ(ch.unicode(), out) << "byte " << b;
    }
    iconv_close(converter);
    EXPECT_EQ(Cp1251ToText("\xF3\xC0 a"), QString("уА a"));
    QByteArray bytes("keep");
    EXPECT_FALSE(TextToCp1251(QString("aü"), bytes));
    EXPECT_EQ(bytes, QByteArray("keep"));
}

TEST(PasswordCipherTest, LetterThatShiftsToAZeroByteRoundTrips)
{
    QString stored;
    ASSERT_TRUE(EncipherPassword(QString("у"), stored));
    EXPECT_EQ(stored, QString(QChar(0))) << "the shifted byte 00 kept as the character U+0000";
    EXPECT_EQ(DecipherPassword(stored), QString("у"));

    ASSERT_TRUE(EncipherPassword(QString("пароль у608"), stored));
    EXPECT_EQ(stored.size(), 11);
    EXPECT_EQ(DecipherPassword(stored), QString("пароль у608"));
}

TEST(PasswordCipherTest, EveryByteValueRoundTripsAndIsStoredAsTheCharacterOfItsNumber)
{
    QString plain;
    for (int b = 0; b < 256; ++b)
        plain.append(Cp1251Char(static_cast<unsigned char>(b)));
    QString stored;
    ASSERT_TRUE(EncipherPassword(plain, stored));
    ASSERT_EQ(stored.size(), 256);
    for (int b = 0; b < 256; ++b)
        EXPECT_EQ(stored[b].unicode(), (b + 13) % 256) << b;
    EXPECT_EQ(DecipherPassword(stored), plain);
}

TEST(PasswordCipherTest, PasswordOutsideTheCodePageIsRefusedUnchanged)
{
    for (const QString& password : {QString("Straße ü"), QString("密码"), QString("ok") + QChar(0xD83D) + QChar(0xDE00)}) {
        EXPECT_FALSE(IsPasswordStorable(password));
        QString stored = "untouched";
        EXPECT_FALSE(EncipherPassword(password, stored));
        EXPECT_EQ(stored, QString("untouched"));
    }
    EXPECT_TRUE(IsPasswordStorable(QString("Ёж №5 € «»")));
    EXPECT_FALSE(PasswordCharsetMessage().isEmpty());
}

TEST(PasswordCipherTest, EmptyPasswordStaysEmpty)
{
    QString stored = "x";
    ASSERT_TRUE(EncipherPassword(QString(), stored));
    EXPECT_TRUE(stored.isEmpty());
    EXPECT_TRUE(DecipherPassword(QString()).isEmpty());
}

TEST(PasswordCipherTest, ValuesStoredThroughTheCodePageStillDecipher)
{
    // Earlier versions stored the shifted bytes as code-page text: "608" and a
    // Cyrillic password whose shifted bytes all have characters there.
    const QByteArray shiftedDigits("C=E");
    EXPECT_EQ(DecipherPassword(Cp1251ToText(shiftedDigits)), QString("608"));
    QByteArray plain;
    ASSERT_TRUE(TextToCp1251(QString("Пароль"), plain));
    QByteArray shifted = plain;
    for (char& c : shifted)
        c = static_cast<char>(static_cast<unsigned char>(c) + 13);
    EXPECT_EQ(DecipherPassword(Cp1251ToText(shifted)), QString("Пароль"));
}
