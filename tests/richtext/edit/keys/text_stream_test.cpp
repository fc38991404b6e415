// The edit document's text insertions from streams and files: 8-bit text (UTF-8 when it is that, else of the current style's code page; OEM when asked; zero bytes as "?"; a form feed a page break), UTF-16 text, an empty rest, UTF-16 of an odd length and files that cannot be read.
#include "tests/richtext/edit/keys/key_fixture.h"

#include "richtext/edit/keys/edit_keys.h"

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>

namespace {

class TextStreamTest : public KeyTest
{
protected:
    TextStreamTest() { Sheet.TextStyles()[0].Charset = 204; }
    // "abcd" with the caret before "c" and a group open for what the document records.
    QByteArray Start()
    {
        Edit->Clear();
        Edit->ClearUndo();
        const QByteArray before = Build([&] { AddPara(QStringLiteral("abcd")); });
        PlaceCaret(0, 3);
        Data().BeginUndoSequence(dvutInsert, true);
        return before;
    }
};

QByteArray StreamUtf16(const QString& Text)
{
    return QByteArray("\xFF\xFE", 2) + QByteArray(reinterpret_cast<const char*>(Text.utf16()), Text.size() * 2);
}

} // namespace

TEST_F(TextStreamTest, TheRestOfAStreamGoesInAtTheCaret)
{
    const struct
    {
        const char* Name;
        QByteArray Bytes;
        bool Wide;
        bool OEM;
        const char* Expected;
    } cases[] = {
        {"UTF-8 of two lines", QStringLiteral("X\r\nПр").toUtf8(), false, false, "s0 p0 U \"abX\"\ns0 p0 U \"Прcd\""},
        {"8-bit of the style's code page", QByteArray("\xCF\xF0"), false, false, "s0 p0 U \"abПрcd\""},
        {"OEM with a zero byte", QByteArray("\x8F\xE0\0z", 4), false, true, "s0 p0 U \"abПр?zcd\""},
        {"8-bit with a form feed", QByteArray("X\fY"), false, false, "s0 p0 U \"abX\"\ns0 p0 PU \"Ycd\""},
        {"UTF-16 with a line separator", StreamUtf16(QStringLiteral("X\x2028Y")), true, false,
            "s0 p0 U \"abX\"\ns0 p0 BU \"Ycd\""},
        {"UTF-16 with a form feed", StreamUtf16(QStringLiteral("X\fY")), true, false, "s0 p0 U \"abX\fYcd\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        const QByteArray before = Start();
        QByteArray bytes = c.Bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        TDVEditKeys keys(Data());
        EXPECT_TRUE(c.Wide ? keys.InsertTextFromStreamW(buffer, true) : keys.InsertTextFromStream(buffer, c.OEM, true));
        EXPECT_EQ(Dump(), c.Expected);
        EXPECT_TRUE(LaidOutAsAFullLayoutWould());
        Data().EndUndoSequence();
        Undo();
        EXPECT_EQ(DVF(), before);
    }
}

TEST_F(TextStreamTest, EmptyBrokenAndMissingInput)
{
    const QByteArray before = Start();
    TDVEditKeys keys(Data());
    // Nothing left to read: true, nothing changes.
    QBuffer empty;
    empty.open(QIODevice::ReadOnly);
    EXPECT_TRUE(keys.InsertTextFromStream(empty, false, true));
    EXPECT_TRUE(keys.InsertTextFromStreamW(empty, true));
    // Half a UTF-16 code unit: false, nothing changes.
    QByteArray odd("\xFF\xFE" "a", 3);
    QBuffer oddBuffer(&odd);
    oddBuffer.open(QIODevice::ReadOnly);
    EXPECT_FALSE(keys.InsertTextFromStreamW(oddBuffer, true));
    // Files: one that cannot be opened gives false; one that can goes in.
    QTemporaryDir folder;
    EXPECT_FALSE(keys.InsertTextFromFile(folder.filePath(QStringLiteral("missing")), false, true));
    EXPECT_FALSE(keys.InsertTextFromFileW(folder.filePath(QStringLiteral("missing")), true));
    EXPECT_EQ(DVF(), before);
    const QString file = folder.filePath(QStringLiteral("x.txt"));
    {
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(StreamUtf16(QStringLiteral("XY")));
    }
    EXPECT_TRUE(keys.InsertTextFromFileW(file, true));
    EXPECT_EQ(Dump(), "s0 p0 U \"abXYcd\"");
}
