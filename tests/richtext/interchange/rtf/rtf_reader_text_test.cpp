// The text an RTF document gives: code pages, fallback characters, notes and cut files, against
// small inputs and against LibreOffice's own reading of the same files.
#include "richtext/interchange/rtf/rtf_reader.h"
#include "support/temp_dir.h"

#include <QBuffer>
#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace {

struct TTextRead
{
    TDVRTFErrorCode Code;
    QString Text;
    int Pictures = 0;
};

// Reads the main text as LibreOffice's text export gives it: each paragraph ends with a line feed,
// 8-bit runs are decoded in the code page of their font, note references are numbered 1, 2...,
// pictures are counted, and the text of notes, headers and footers is left out.
TTextRead ReadText(const QByteArray& Rtf, bool Unicode = true)
{
    TTextRead result;
    TDVRTFReader reader;
    reader.PixelsPerInch = 96;
    bool inside = false;
    bool started = false;
    int notes = 0;
    const auto add = [&](const QString& Text, TDVRTFPosition Position) {
        if (inside)
            return;
        if (started && Position != rtf_ts_ContinuePara)
            result.Text += QLatin1Char('\n');
        started = true;
        result.Text += Text;
    };
    reader.OnNewText = [&](TDVRTFReader& r, const QByteArray& t, TDVRTFPosition p) {
        add(r.AnsiToUnicode(t, r.GetCurrentCodePage()), p);
    };
    if (Unicode)
        reader.OnNewUnicodeText = [&](TDVRTFReader&, const QString& t, TDVRTFPosition p) { add(t, p); };
    reader.OnNote = [&](TDVRTFReader&, TDVRTFNoteEventType What, TDVRTFPosition p) {
        if (What == rtf_ne_Character && !inside)
            add(QString::number(++notes), p);
        else if (What == rtf_ne_Start || What == rtf_ne_End)
            inside = What == rtf_ne_Start;
    };
    reader.OnHeaderFooter = [&](TDVRTFReader&, TDVRTFHeaderFooterType, bool Starting, bool& Supported) {
        inside = Starting;
        Supported = true;
    };
    reader.OnNewPicture = [&](TDVRTFReader&, TDVRTFPicture*, std::unique_ptr<TDVGraphic>&, TDVRTFPosition p, const QString&,
                              bool& Inserted) {
        if (!inside) {
            add(QString(), p);
            ++result.Pictures;
        }
        Inserted = true;
    };
    QBuffer buffer;
    buffer.setData(Rtf);
    buffer.open(QIODevice::ReadOnly);
    result.Code = reader.ReadFromStream(buffer);
    if (started)
        result.Text += QLatin1Char('\n');
    return result;
}

struct TReaderTextCase
{
    QByteArray Rtf;
    QString Text;
    TDVRTFErrorCode Code = rtf_ec_OK;
};

void CheckTexts(const std::vector<TReaderTextCase>& Cases, bool Unicode = true)
{
    for (const TReaderTextCase& c : Cases) {
        const TTextRead r = ReadText(c.Rtf, Unicode);
        EXPECT_EQ(r.Code, c.Code) << c.Rtf.constData();
        EXPECT_EQ(r.Text.toStdString(), c.Text.toStdString()) << c.Rtf.constData();
    }
}

const QByteArray CyrillicDefault = "{\\fonttbl{\\f0\\froman\\fcharset0 Times New Roman;}{\\f1\\fswiss\\fcharset204 Arial;}}";

TEST(RTFReaderTextTest, FallbackSkipCountBelongsToItsGroup)
{
    CheckTexts({
        {"{\\rtf1\\ansi\\uc2 {\\uc1 \\u1044?}\\u1045??\\par}", QString::fromUtf8("ДЕ\n")},
        {"{\\rtf1{\\uc0\\u1044}\\u1045?}", QString::fromUtf8("ДЕ\n")},
        {"{\\rtf1\\uc2{\\b\\u1044??}\\u1045??}", QString::fromUtf8("ДЕ\n")},
        // A brace still ends the skip.
        {"{\\rtf1\\uc2 \\u1044?{}x}", QString::fromUtf8("Дx\n")},
    });
}

TEST(RTFReaderTextTest, BytesAreDecodedInTheCodePageOfTheirFontOrOfTheDocument)
{
    CheckTexts({
        // Text in no font, or in a font that names no character set, is in the document's code page.
        {"{\\rtf1\\ansi\\ansicpg1252 caf\\'e9\\par}", QString::fromUtf8("café\n")},
        {"{\\rtf1\\ansi\\ansicpg1253 \\'e1\\'e2\\par}", QString::fromUtf8("αβ\n")},
        {"{\\rtf1\\ansicpg1253{\\fonttbl{\\f0 Arial;}}\\f0\\'e1}", QString::fromUtf8("α\n")},
        {"{\\rtf1\\ansicpg1253{\\fonttbl{\\f0\\fcharset1 Arial;}}\\f0\\'e1}", QString::fromUtf8("α\n")},
        // A font's character set comes first; without either the system code page counts.
        {"{\\rtf1\\ansicpg1253{\\fonttbl{\\f0\\fcharset204 Arial;}}\\f0\\'e1}", QString::fromUtf8("б\n")},
        {"{\\rtf1 \\'e1}", QString::fromUtf8("б\n")},
        // Text before any f is in the default font, in or after a group, whenever deff comes.
        {"{\\rtf1\\ansi\\deff1" + CyrillicDefault + "\\'cf\\'f0\\'e8\\'e2\\'e5\\'f2\\par}", QString::fromUtf8("Привет\n")},
        {"{\\rtf1\\deff1" + CyrillicDefault + "{\\b \\'cf}\\'f0}", QString::fromUtf8("Пр\n")},
        {"{\\rtf1" + CyrillicDefault + "\\deff1 \\'cf}", QString::fromUtf8("П\n")},
        {"{\\rtf1\\deff1" + CyrillicDefault + "\\f0\\'cf{\\plain\\'cf}}", QString::fromUtf8("ÏП\n")},
    }, false);
}

TEST(RTFReaderTextTest, ACutFileKeepsItsLastParagraph)
{
    CheckTexts({
        {"{\\rtf1 First\\par Last", "First\nLast\n", rtf_ec_UnmatchedBrace},
        {"{\\rtf1 First\\par \\u1055?", QString::fromUtf8("First\nП\n"), rtf_ec_UnmatchedBrace},
        {"{\\rtf1 First\\par{\\b Last", "First\nLast\n", rtf_ec_UnmatchedBrace},
    });
}

TEST(RTFReaderTextTest, TheTextAroundANoteIsOneParagraph)
{
    CheckTexts({
        {"{\\rtf1\\ansi a{\\chftn}{\\footnote x\\par}b\\par}", "a1b\n"},
        {"{\\rtf1 a{\\super\\chftn{\\*\\footnote\\chftn x\\par y}}b\\par c}", "a1b\nc\n"},
        {"{\\rtf1 a\\par{\\chftn}{\\footnote x\\par}\\par b}", "a\n1\nb\n"},
    });
}

// LibreOffice's text export of each RTF file lies beside it. The lo_ files are LibreOffice's own RTF
// of small documents (notes of two paragraphs, a picture anchored to a paragraph, a header and a
// footer, code pages); the hand_ files hold what LibreOffice does not write itself.
TEST(RTFReaderTextTest, GivesTheTextLibreOfficeReads)
{
    const QDir folder(SourceDir() + "/fuzz/corpus/rtf_reader/libreoffice_reading");
    const QStringList files = folder.entryList({"*.rtf"}, QDir::Files, QDir::Name);
    ASSERT_GE(files.size(), 10);
    for (const QString& name : files) {
        QFile rtf(folder.filePath(name));
        QFile txt(folder.filePath(name.chopped(4) + ".txt"));
        ASSERT_TRUE(rtf.open(QIODevice::ReadOnly) && txt.open(QIODevice::ReadOnly)) << name.toStdString();
        QString expected = QString::fromUtf8(txt.readAll());
        if (expected.startsWith(QChar(0xFEFF)))
            expected.remove(0, 1);
        const QByteArray data = rtf.readAll();
        const TTextRead r = ReadText(data);
        EXPECT_EQ(r.Code, rtf_ec_OK) << name.toStdString();
        EXPECT_EQ(r.Text.toStdString(), expected.toStdString()) << name.toStdString();
        if (name == "lo_anchored_picture.rtf") {
            EXPECT_EQ(r.Pictures, 2);
        }
        // Cut before the brace that closes its last run, a file loses none of its text.
        if (name.startsWith("lo_")) {
            const TTextRead cut = ReadText(data.left(data.lastIndexOf('}', data.lastIndexOf("\\par"))));
            EXPECT_EQ(cut.Code, rtf_ec_UnmatchedBrace) << name.toStdString();
            EXPECT_EQ(cut.Text.toStdString(), expected.toStdString()) << name.toStdString();
        }
    }
}

} // namespace
