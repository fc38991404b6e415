#include "richtext/model/support/memory_stream.h"
#include "richtext/model/export/rtf_text.h"
#include "richtext/model/text/unicode_text.h"

#include <QByteArray>
#include <QChar>
#include <QString>

#include <gtest/gtest.h>

TEST(RTFText, AnsiEscaping)
{
    EXPECT_EQ(DVMakeRTFStrA("a\\b{c}", false, false), "a\\\\b\\{c\\}");
    EXPECT_EQ(DVMakeRTFStrA("a\\b", true, false), "a\\b");
    EXPECT_EQ(DVMakeRTFStrA("\x01\xE9\x95\xA0", false, false), "\\'01\\'e9\\'95\\'a0");
    EXPECT_EQ(DVMakeRTFStrA("\x95x\xA0", false, true), "\\bullet x\\~");
    // Every byte of a long 8-bit text is escaped in place, in order.
    const QByteArray cyrillic = QByteArray("\xC0\xFF").repeated(5000);
    EXPECT_EQ(DVMakeRTFStrA(cyrillic, false, false), QByteArray("\\'c0\\'ff").repeated(5000));
    QByteArray escape("\\'00");
    QByteArray tail = escape.mid(1);
    DVPutHexByte(tail, 0xAB);
    EXPECT_EQ(tail, "'ab");
}

TEST(RTFText, UnicodeWithItsAnsiFallback)
{
    const QString text = QString::fromUtf8("Жa\u2014");
    // Duplicate: the skip count starts at 1, each character gets its
    // 1251 byte after "\u".
    EXPECT_EQ(DVMakeRTFStrW(text, 1251, true, false, false), "\\u1046 \\'c6a\\emdash ");
    // No fallback: skip count 0 and nothing after "\u".
    EXPECT_EQ(DVMakeRTFStrW(text, 1251, false, false, false), "\\u1046 a\\emdash ");
    // Forced fallback without duplication: "\uc1" announced and reset.
    EXPECT_EQ(DVMakeRTFStrW(text, 1251, false, true, false), "\\uc1 \\u1046 \\'c6a\\emdash \\uc0 ");
    // RTF code: no special words, the dash is a plain "\u".
    EXPECT_EQ(DVMakeRTFStrW(QString::fromUtf8("{\u2014}"), 1251, false, false, true), "{\\u8212 }");
    // Unsigned values; a character missing from the code page falls back to "?".
    EXPECT_EQ(DVMakeRTFStrW(QString(QChar(0xFEFF)), 1251, true, false, false), "\\u65279 ?");
}

TEST(RTFText, DoubleByteFallbackChangesTheSkipCount)
{
    const QString text = QString::fromUtf8("日a");
    EXPECT_EQ(DVMakeRTFStrW(text, 932, true, false, false), "\\uc2 \\u26085 \\'93\\'faa\\uc1 ");
    // Every byte of the replacement is one skipped character: a brace or a backslash as a hex
    // escape, a lead byte 0x95 as itself (not the bullet word).
    EXPECT_EQ(DVMakeRTFStrW(QString::fromUtf8("本表"), 932, true, false, false),
        "\\uc2 \\u26412 \\'96\\'7b\\u34920 \\'95\\'5c\\uc1 ");
}

TEST(RTFText, FieldInstructionsQuadrupleBackslashes)
{
    TDVMemoryStream s;
    DVWriteUnicodeRTFStr(s, DVUWideToRaw("C:\\x"), 1251, true, false, false, false);
    EXPECT_EQ(s.ToByteArray(), "C:\\\\\\\\x");
}

TEST(RTFText, NamesAlwaysGetTheFallback)
{
    EXPECT_EQ(DVMakeRTFNameStr(QString::fromUtf8("Ж"), 1251, false), "\\uc1 \\u1046 \\'c6\\uc0 ");
    EXPECT_EQ(DVMakeRTFNameStr(QString::fromUtf8("Ж"), 1251, true), "\\u1046 \\'c6");
}
