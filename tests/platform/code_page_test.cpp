// Code-page conversions: UTF-16 alignment, exact 8-bit round trips, composition of what
// a code page cannot hold, the exact form and single bytes.
#include "platform/code_page.h"

#include <QByteArray>
#include <QChar>
#include <QString>

#include <gtest/gtest.h>

namespace {

// Checks conversion between code-page bytes and UTF-16 text in both directions, mostly through
// tables of cases that compare whole results. Text and Bytes build inputs that plain literals
// carry badly: strings with unpaired surrogates, and byte arrays with zeros inside. The 8-bit test
// decodes first and hands the decoded text back to the encoder, so its expected bytes are its own
// input. The last two tests rely on the system code page being 1251.
QString Text(std::initializer_list<char16_t> units)
{
    QString text;
    for (char16_t u : units)
        text.append(QChar(u));
    return text;
}

// The size is given by hand because UTF-16 bytes contain zeros: built from the bare pointer, a
// QByteArray would stop at the first one.
QByteArray Bytes(const char* data, qsizetype size)
{
    return QByteArray(data, size);
}

} // namespace

TEST(CodePageTest, Utf16DecodingStaysAlignedPastUnpairedSurrogatesAndOddBytes)
{
    struct TCase
    {
        int codePage;
        QByteArray bytes;
        QString text;
    };
    // 1200 is little-endian and 1201 big-endian. An unpaired surrogate costs exactly one unit: in
    // the first case 00 D8 becomes '?' and 41 00 is still read as 'A'. In D800 D800 DC00 only the
    // first unit is unpaired, since the second forms a pair with DC00. A single byte left at the
    // end also gives '?'.
    const TCase cases[] = {
        {1200, Bytes("\x00\xD8\x41\x00\x42\x00\x43\x00", 8), "?ABC"},
        {1201, Bytes("\xD8\x00\x00\x41\x00\x42", 6), "?AB"},
        {1200, Bytes("\x41\x00\x00\xDC\x42\x00", 6), "A?B"},
        {1200, Bytes("\x41\x00\x00\xD8", 4), "A?"},
        {1200, Bytes("\x00\xD8\x00\xD8\x00\xDC", 6), Text({u'?', 0xD800, 0xDC00})},
        {1200, Bytes("\x3D\xD8\x00\xDE\x41\x00", 6), Text({0xD83D, 0xDE00, u'A'})},
        {1200, Bytes("\x41\x00\x42", 3), "A?"},
        {1201, Bytes("\x04\x1F\xD8\x00", 4), Text({0x041F, u'?'})},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.bytes.toHex().toStdString());
        EXPECT_EQ(CodePageToText(c.codePage, c.bytes), c.text);
    }
}

TEST(CodePageTest, Utf16EncodingWritesTheQuestionMarkAsAWholeUnit)
{
    // D800 is followed by 'B' and DC00 has no high surrogate before it, so both are unpaired.
    // Their '?' takes two bytes in UTF-16, 3F 00 or 00 3F by byte order, and one in UTF-8.
    const QString text = Text({u'A', 0xD800, u'B', 0xDC00});
    EXPECT_EQ(TextToCodePage(1200, text), Bytes("A\0?\0B\0?\0", 8));
    EXPECT_EQ(TextToCodePage(1201, text), Bytes("\0A\0?\0B\0?", 8));
    EXPECT_EQ(TextToCodePage(65001, text), QByteArray("A?B?"));
}

TEST(CodePageTest, EightBitTextComesBackAsTheSameBytes)
{
    // Stacked marks that composition would reorder (Thai, Arabic), and letters with marks
    // that a converter would join into one precomposed character (Vietnamese, Hebrew).
    struct TCase
    {
        int codePage;
        QByteArray bytes;
    };
    // In E8 D8 of code page 874 the tone mark comes before the vowel sign; normalising would swap
    // them and the bytes would return as D8 E8. In 1258, A and EC would join into one letter that
    // has a byte of its own.
    const TCase stacked[] = {
        {874, "\xE8\xD8"}, {874, "\xA1\xE8\xD8\xE9"}, {1256, "\xC8\xF8\xF3"},
        {1258, "A\xEC"},   {1258, "a\xD2\xDE"},       {1255, "\xF9\xC8"},
    };
    for (const TCase& c : stacked) {
        SCOPED_TRACE(c.bytes.toHex().toStdString());
        const QString text = CodePageToText(c.codePage, c.bytes).value();
        EXPECT_EQ(text.size(), c.bytes.size()) << "one character per byte";
        EXPECT_EQ(TextToCodePage(c.codePage, text), c.bytes);
    }
    // Every defined byte of each 8-bit code page, all in one text.
    for (int codePage : {874, 866, 1250, 1251, 1252, 1253, 1254, 1255, 1256, 1257, 1258, 10007, 20866, 21866, 28595}) {
        SCOPED_TRACE(codePage);
        QByteArray all;
        for (int b = 0; b < 256; ++b)
            all.append(char(b));
        const QString text = CodePageToText(codePage, all).value();
        // The loop below indexes the text by byte value, so a shorter text must end the test here.
        ASSERT_EQ(text.size(), 256);
        QByteArray defined;
        QString definedText;
        for (int b = 0; b < 256; ++b) {
            // An undefined byte decodes to '?' and would come back as 3F, so it is left out; byte
            // 3F itself is a real question mark and stays.
            if (text[b] == u'?' && b != '?')
                continue;
            defined.append(char(b));
            definedText.append(text[b]);
        }
        // Encoding everything in one call also puts letters and marks side by side, where unwanted
        // joining would show.
        EXPECT_EQ(TextToCodePage(codePage, definedText), defined);
    }
}

TEST(CodePageTest, WhatTheCodePageCannotHoldIsComposedDroppedOrReplaced)
{
    struct TCase
    {
        int codePage;
        QString text;
        QByteArray bytes;
    };
    // A mark joins the character just before it: "ae" with an acute keeps 'a' and turns 'e' into
    // E9. A further mark with no composed form is dropped, as is one after a character already
    // replaced by '?'. A surrogate pair gives one '?', not two. The literal "\xE9" "b" is split
    // because the hex escape would otherwise swallow the 'b'.
    const TCase cases[] = {
        {1252, QString("e") + QChar(0x0301), "\xE9"},
        {1252, QString("ae") + QChar(0x0301) + "b", "a\xE9" "b"},
        {1252, QString("e") + QChar(0x0301) + QChar(0x0302) + "!", "\xE9!"},
        {1252, QString(QChar(0x212B)), "\xC5"}, // the Angstrom sign is the letter
        {1251, QString("x") + QChar(0x0301), "x"},
        {1251, QString::fromUtf8("aΩb😀c"), "a?b?c"},
        {1251, QString::fromUtf8("😀") + QChar(0x0301) + "c", "?c"},
        {1251, QString(QChar(0x0301)) + "a", "?a"}, // a mark that starts the text stays visible
        {1258, QString::fromUtf8("ấ"), "\xE2\xEC"}, // decomposed where no precomposed byte exists
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(TextToCodePage(c.codePage, c.text), c.bytes);
    }
}

TEST(CodePageTest, ExactFormAndSingleBytes)
{
    EXPECT_EQ(TextToCodePageExact(1251, QString::fromUtf8("Привет ‹")), QByteArray("\xCF\xF0\xE8\xE2\xE5\xF2 \x8B"));
    // Empty text is a success with empty bytes, which differs from the missing result of a
    // failure.
    EXPECT_EQ(TextToCodePageExact(1251, QString()), QByteArray());
    // Here nothing may be dropped or replaced, so the result is missing instead. U+0098 fails
    // because byte 0x98 is undefined in 1251.
    for (const QString& text : {QString("e") + QChar(0x0301), QString::fromUtf8("Ω"), QString(QChar(0x0098))})
        EXPECT_FALSE(TextToCodePageExact(1251, text).has_value()) << text.toStdString();
    EXPECT_FALSE(TextToCodePageExact(12345, QString("a")).has_value());

    EXPECT_EQ(SingleByteChar(1251, 0xC0), QChar(0x0410));
    // Byte zero is a defined character, so the answer holds U+0000 and is not missing.
    EXPECT_EQ(SingleByteChar(1251, 0x00), QChar(0));
    EXPECT_FALSE(SingleByteChar(1251, 0x98).has_value());
    EXPECT_FALSE(SingleByteChar(932, 'A').has_value()) << "not an 8-bit code page";
    EXPECT_FALSE(SingleByteChar(12345, 'A').has_value());
    // E9 is U+0439 in 1251 but U+00E9 in 1252, so this shows which page the system number leads
    // to.
    EXPECT_EQ(SingleByteChar(CodePageSystem, 0xE9), QChar(0x0439));
}

TEST(CodePageTest, SystemCodePageAndTheNumbersThatStandForOthers)
{
    EXPECT_EQ(SystemCodePage(), 1251);
    EXPECT_EQ(ResolveCodePage(CodePageSystem), 1251);
    EXPECT_EQ(ResolveCodePage(CodePageThreadSystem), 1251);
    EXPECT_EQ(ResolveCodePage(CodePageOem), 866);
    EXPECT_EQ(ResolveCodePage(CodePageMacintosh), 10007);
    // A number that names a real code page passes through unchanged.
    EXPECT_EQ(ResolveCodePage(1252), 1252);
    EXPECT_TRUE(IsCodePageSupported(CodePageSystem));
    EXPECT_FALSE(IsCodePageSupported(12345));
    EXPECT_FALSE(CodePageToText(12345, "a").has_value());
    EXPECT_FALSE(TextToCodePage(12345, QString("a")).has_value());
}
