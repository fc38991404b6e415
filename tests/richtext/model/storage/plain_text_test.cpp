#include "richtext/model/support/memory_stream.h"
#include "richtext/model/storage/file_folder.h"
#include "richtext/model/text/text_routines.h"
#include "tests/richtext/model/document/document_fixture.h"
#include "tests/richtext/model/storage/test_items.h"
#include "tests/richtext/model/written.h"

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>

namespace {

// A table cell stands in here: page breaks are not allowed in it.
class TNoPageBreaksDocument : public TDVRootData
{
public:
    using TDVRootData::TDVRootData;
    bool PageBreaksAllowed() const override { return false; }
};

// A viewer's document stands in here: it answers a set selection.
class TSelectingDocument : public TDVRootData
{
public:
    using TDVRootData::TDVRootData;
    TDVFSaveLimits DVFGetLimits(TDVFSaveScope SaveScope) override
    {
        return SaveScope == dvfss_Selection ? Selection : TDVRootData::DVFGetLimits(SaveScope);
    }
    TDVFSaveLimits Selection;
};

QByteArray PlainUtf16(const QString& s)
{
    return DVUWideToRaw(s);
}

// The same text with its code units big-endian.
QByteArray Utf16Swapped(const QString& s)
{
    QByteArray bytes = PlainUtf16(s);
    for (qsizetype i = 0; i + 1 < bytes.size(); i += 2)
        std::swap(bytes[i], bytes[i + 1]);
    return bytes;
}

const QByteArray Bom("\xFF\xFE", 2);
const QByteArray SwappedBom("\xFE\xFF", 2);

bool Load(TCustomDVData& doc, const QByteArray& bytes, bool wide, int styleNo, int paraNo, bool single)
{
    QByteArray data = bytes;
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    return wide ? doc.LoadTextFromStreamW(buffer, styleNo, paraNo, single)
                : doc.LoadTextFromStream(buffer, styleNo, paraNo, single);
}

QByteArray SavedPlainText(TCustomDVData& doc, bool unicode, bool signature = false, bool selection = false, bool textOnly = false)
{
    return Written([&](QIODevice& out) { EXPECT_TRUE(doc.SaveTextToStream("/docs/", out, 3, selection, textOnly, unicode, signature)); });
}

class PlainTextTest : public DocumentTest
{
};

} // namespace

// 8-bit text: CR, LF, CR LF and LF CR end lines; FF starts a page; NUL becomes "?"; tabs become tab
// items or blanks; bytes are read in the style's code page; one paragraph on request.
TEST_F(PlainTextTest, LoadsAnsiTextIntoParagraphs)
{
    const struct
    {
        QByteArray Bytes;
        int SpacesInTab;
        bool Single;
        QStringList Items;
    } cases[] = {
        {"one\r\ntwo", 0, false, {"¶one/1", "¶two/1"}},
        {"one\n\rtwo", 0, false, {"¶one/1", "¶two/1"}},
        {"one\rtwo", 0, false, {"¶one/1", "¶two/1"}},
        {"one\ntwo", 0, false, {"¶one/1", "¶two/1"}},
        {"one\r\n\r\ntwo", 0, false, {"¶one/1", "¶/1", "¶two/1"}},
        {"one\r\n", 0, false, {"¶one/1", "¶/1"}},
        {QByteArray("a\0b\0", 4), 0, false, {"¶a?b?/1"}},
        {"a\fb", 0, false, {"¶a/1", "⎘¶b/1"}},
        {"a\tb", 0, false, {"¶a/1", "+⇥/1", "+b/1"}},
        {"a\tb", 4, false, {"¶a    b/1"}},
        {"\xCF\xF0\xE8", 0, false, {"¶При/1"}},
        {"one\r\ntwo\nthree", 0, true, {"¶one/1", "↵two/1", "↵three/1"}},
    };
    for (const auto& c : cases) {
        TDVRootData doc(&Sheet);
        Sheet.SpacesInTab = c.SpacesInTab;
        EXPECT_TRUE(Load(doc, c.Bytes, false, 0, 1, c.Single)) << c.Bytes.toHex().constData();
        EXPECT_EQ(Items(doc), c.Items) << c.Bytes.toHex().constData();
    }
}

TEST_F(PlainTextTest, FormFeedStartsAParagraphWithoutPageBreakWherePagesCannotBreak)
{
    TNoPageBreaksDocument cell(&Sheet);
    EXPECT_TRUE(Load(cell, "a\fb", false, 0, 1, false));
    EXPECT_EQ(Items(cell), QStringList({"¶a/1", "¶b/1"}));
    EXPECT_TRUE(Load(cell, PlainUtf16("c\fd"), true, 1, 2, false));
    EXPECT_EQ(Items(cell), QStringList({"¶a/1", "¶b/1", "¶c/2", "¶d/2"}));
}

// UTF-16: a byte-order mark is dropped, a swapped one swaps the rest; the line ends of 8-bit text
// and the line and paragraph separators; one paragraph on request; text for an ANSI style is
// converted to its code page.
TEST_F(PlainTextTest, LoadsUtf16TextIntoParagraphs)
{
    const struct
    {
        QByteArray Bytes;
        int StyleNo;
        bool Single;
        QStringList Items;
    } cases[] = {
        {Bom + PlainUtf16(u"one\r\ntwo"_qs), 1, false, {"¶one/1", "¶two/1"}},
        {SwappedBom + Utf16Swapped(u"Ωx\ny"_qs), 1, false, {"¶Ωx/1", "¶y/1"}},
        {PlainUtf16(u"a\u2028b\u2029c"_qs), 1, false, {"¶a/1", "↵b/1", "¶c/1"}},
        {PlainUtf16(u"a\n\rb\rc"_qs), 1, false, {"¶a/1", "¶b/1", "¶c/1"}},
        {PlainUtf16(u"a\fb"_qs), 1, false, {"¶a/1", "⎘¶b/1"}},
        {PlainUtf16(u"a\tb"_qs), 1, false, {"¶a/1", "+⇥/1", "+b/1"}},
        {PlainUtf16(u"a\f\tb"_qs), 1, false, {"¶a/1", "⎘¶⇥/1", "+b/1"}},
        {PlainUtf16(u"one\ntwo"_qs), 1, true, {"¶one/1", "↵two/1"}},
        {Bom + PlainUtf16(u"При"_qs), 0, false, {"¶При/1"}},
        {Bom, 1, false, {"¶/1"}},
        {QByteArray(), 1, false, {"¶/1"}},
    };
    for (const auto& c : cases) {
        TDVRootData doc(&Sheet);
        EXPECT_TRUE(Load(doc, c.Bytes, true, c.StyleNo, 1, c.Single)) << c.Bytes.toHex().constData();
        EXPECT_EQ(Items(doc), c.Items) << c.Bytes.toHex().constData();
    }
    TDVRootData doc(&Sheet);
    EXPECT_TRUE(Load(doc, Bom + PlainUtf16(u"При"_qs), true, 0, 1, false));
    EXPECT_FALSE(doc.GetItem(0)->ItemOptions.Contains(dvioUnicode));
    EXPECT_EQ(doc.GetItemTextR(0), QByteArray("\xCF\xF0\xE8"));
}

TEST_F(PlainTextTest, EmptyInputAddsAnEmptyParagraphOnlyWhenUtf16StartsOne)
{
    EXPECT_TRUE(Load(Doc, QByteArray(), false, 0, 0, false));
    EXPECT_EQ(Doc.ItemCount(), 0);
    EXPECT_TRUE(Load(Doc, QByteArray(), true, 0, -1, false));
    EXPECT_EQ(Doc.ItemCount(), 0);
    EXPECT_TRUE(Load(Doc, QByteArray(), true, 0, 2, false));
    EXPECT_EQ(Items(Doc), QStringList({"¶/2"}));
}

TEST_F(PlainTextTest, OddUtf16LengthAnswersFalseAndAddsNothing)
{
    Doc.AddNL("kept", 0, 0);
    for (const QByteArray& bytes : {QByteArray("abcde"), Bom + QByteArray("abc")}) {
        QByteArray data = bytes;
        QBuffer buffer(&data);
        buffer.open(QIODevice::ReadOnly);
        EXPECT_FALSE(Doc.LoadTextFromStreamW(buffer, 1, 0, false));
        EXPECT_EQ(buffer.pos(), 0) << "nothing is read";
    }
    EXPECT_EQ(Items(Doc), QStringList({"¶kept/0"}));
}

TEST_F(PlainTextTest, AStreamThatCannotBeReadAnswersFalse)
{
    QBuffer closed;
    EXPECT_FALSE(Doc.LoadTextFromStream(closed, 0, 0, false));
    EXPECT_FALSE(Doc.LoadTextFromStreamW(closed, 0, 0, false));
    EXPECT_EQ(Doc.ItemCount(), 0);
}

// For a file that cannot be opened LoadText answers false and LoadTextW raises the stream's error
// naming the file; both read one that can.
TEST_F(PlainTextTest, LoadsFilesAndTellsOfOnesThatCannotBeOpened)
{
    QTemporaryDir dir;
    const QString missing = dir.filePath("missing.txt");
    EXPECT_FALSE(Doc.LoadText(missing, 0, 0, false));
    for (const QString& name : {missing, dir.path()}) {
        SCOPED_TRACE(name.toStdString());
        try {
            Doc.LoadTextW(name, 0, 0, false);
            ADD_FAILURE() << "no error raised";
        } catch (const EStreamError& e) {
            EXPECT_TRUE(QString::fromStdString(e.what()).startsWith("Cannot open file \"" + name + "\". ")) << e.what();
        }
    }
    EXPECT_EQ(Doc.ItemCount(), 0);

    QFile ansi(dir.filePath("ansi.txt")), wide(dir.filePath("wide.txt"));
    ASSERT_TRUE(ansi.open(QIODevice::WriteOnly) && wide.open(QIODevice::WriteOnly));
    ansi.write("a\r\nb");
    wide.write(Bom + PlainUtf16(u"c\r\nd"_qs));
    ansi.close();
    wide.close();
    EXPECT_TRUE(Doc.LoadText(ansi.fileName(), 0, 0, false));
    EXPECT_TRUE(Doc.LoadTextW(wide.fileName(), 1, 1, false));
    EXPECT_EQ(Items(Doc), QStringList({"¶a/0", "¶b/0", "¶c/1", "¶d/1"}));
}

namespace {

// Two paragraphs, the second with an item continuing its line and a line break.
void AddParagraphs(TCustomDVData& doc)
{
    doc.AddNL("Hello", 0, 0);
    doc.AddNL("World", 0, 1);
    doc.AddNL("!", 0, -1);
    doc.AddNL("line", 0, 1);
    doc.GetItem(3)->SetBR(true);
}

} // namespace

// CR LF before every item that starts a line (a paragraph or a line break), none at the end; the
// byte-order mark only for UTF-16 with a signature.
TEST_F(PlainTextTest, SavesLinesInAnsiAndUtf16)
{
    AddParagraphs(Doc);
    const QString text = u"Hello\r\nWorld!\r\nline"_qs;
    EXPECT_EQ(SavedPlainText(Doc, false), text.toLatin1());
    EXPECT_EQ(SavedPlainText(Doc, false, true), text.toLatin1()) << "ANSI output has no signature";
    EXPECT_EQ(SavedPlainText(Doc, true), PlainUtf16(text));
    EXPECT_EQ(SavedPlainText(Doc, true, true), Bom + PlainUtf16(text));
}

TEST_F(PlainTextTest, APageBreakIsWrittenAsALineBreakAndAnEmptyDocumentAsNothing)
{
    EXPECT_EQ(SavedPlainText(Doc, true, true), QByteArray());
    Doc.AddNL("a", 0, 0);
    Doc.AddNL("b", 0, 0);
    Doc.SetPageBreakBeforeItem(1, true);
    EXPECT_EQ(SavedPlainText(Doc, false), QByteArray("a\r\nb"));
}

// ANSI items are written in their style's code page, Unicode items converted to the default code
// page ("?" for what it lacks), and the other way round for UTF-16 output.
TEST_F(PlainTextTest, ConvertsTextBetweenCodePagesAndUtf16)
{
    Doc.AddNL(u"При"_qs, 0, 0);
    Doc.AddNL(u"Ωя"_qs, 1, -1);
    ASSERT_FALSE(Doc.GetItem(0)->ItemOptions.Contains(dvioUnicode));
    ASSERT_TRUE(Doc.GetItem(1)->ItemOptions.Contains(dvioUnicode));
    EXPECT_EQ(SavedPlainText(Doc, false), QByteArray("\xCF\xF0\xE8?\xFF"));
    EXPECT_EQ(SavedPlainText(Doc, true), PlainUtf16(u"ПриΩя"_qs));
}

// Breaks are drawn with the line width, tabs are tabs, other items give their text form; only
// items that are always text stay when only text is wanted; items that cannot write Unicode are
// converted.
TEST_F(PlainTextTest, WritesNonTextItemsByTheirTextForm)
{
    Doc.AddNL("a", 0, 0);
    Doc.AddBreak();
    Doc.AddTab(0, 0);
    auto stub = std::make_unique<TStubItem>(&Doc, -100, "pic");
    stub->ParaNo = -1;
    Doc.AddItemR("name", std::move(stub));
    auto always = std::make_unique<TStubItem>(&Doc, -100, "txt");
    always->AlwaysInText = true;
    always->CanSaveUnicode = true;
    always->ParaNo = -1;
    Doc.AddItemR("name", std::move(always));
    EXPECT_EQ(SavedPlainText(Doc, false), QByteArray("a\r\n---\r\n\tpictxt"));
    EXPECT_EQ(SavedPlainText(Doc, true), PlainUtf16(u"a\r\n---\r\n\tpictxt"_qs));
    EXPECT_EQ(SavedPlainText(Doc, false, false, false, true), QByteArray("a\r\n\r\n\ttxt"));
}

// The hook supplies an item's text, written as it is; it learns the folder, the format and the
// encoding.
TEST_F(PlainTextTest, TheSaveItemHookSuppliesText)
{
    AddParagraphs(Doc);
    Doc.AddBreak();
    QStringList asked;
    Doc.OnSaveItemToFile = [&](const QString& path, TCustomDVData* data, int itemNo, TDVSaveFormat format, bool unicode,
                               TDVRawByteString& text) {
        asked << QStringLiteral("%1 %2 %3 %4").arg(path).arg(itemNo).arg(format == dvsfText).arg(unicode);
        EXPECT_EQ(data, &Doc);
        if (itemNo == 1 || itemNo == 4) {
            text = "[" + text + "]";
            return true;
        }
        return false;
    };
    EXPECT_EQ(SavedPlainText(Doc, true), PlainUtf16(u"Hello\r\n"_qs) + "[World]" + PlainUtf16(u"!\r\nline\r\n"_qs) + "[]");
    EXPECT_EQ(asked, QStringList({"/docs/ 0 1 1", "/docs/ 1 1 1", "/docs/ 2 1 1", "/docs/ 3 1 1", "/docs/ 4 1 1"}));
}

// A selection writes the characters between its offsets; an item that saves its own selection
// writes everything; an empty selection writes nothing.
TEST_F(PlainTextTest, SavesTheSelection)
{
    TSelectingDocument doc(&Sheet);
    AddParagraphs(doc);
    const struct
    {
        TDVFSaveLimits Selection;
        QByteArray Text;
    } cases[] = {
        {{0, 3, 1, 3}, "llo\r\nWo"},
        {{0, 2, 0, 4}, "el"},
        {{1, 6, 3, 1}, "!\r\n"},
        {{-1, 0, -1, 0}, ""},
    };
    for (const auto& c : cases) {
        doc.Selection = c.Selection;
        EXPECT_EQ(SavedPlainText(doc, false, false, true), c.Text);
    }
    EXPECT_EQ(SavedPlainText(doc, false), QByteArray("Hello\r\nWorld!\r\nline")) << "the whole document";
    TStubItem table(&doc);
    doc.Selection.SelectedItem = &table;
    EXPECT_EQ(SavedPlainText(doc, true, true, true), QByteArray("inner selection"));
}

// A document of list paragraphs: a numbered list of two levels and a bulleted one.
class PlainTextListTest : public PlainTextTest
{
protected:
    PlainTextListTest()
    {
        TDVListInfo& numbers = Sheet.ListStyles().Add();
        for (const char* format : {"%0:s.", "%0:s.%1:s"}) {
            TDVListLevel& level = numbers.Levels.Add();
            level.ListType = numbers.Levels.Count() == 1 ? dvlstDecimal : dvlstLowerAlpha;
            level.FormatString = QString::fromLatin1(format);
        }
        Sheet.ListStyles().Add().Levels.Add().FormatString = "-";
        for (TCustomDVData* doc : {static_cast<TCustomDVData*>(&Doc), static_cast<TCustomDVData*>(&Selecting)}) {
            doc->AddNL("intro", 0, 0);
            const struct
            {
                int List, Level;
                const char* Text;
            } items[] = {{0, 0, "one"}, {0, 1, "sub"}, {0, 0, "two"}, {1, 0, "dot"}};
            for (const auto& item : items) {
                doc->SetListMarkerInfo(-1, item.List, item.Level, 1, 0, false);
                doc->AddNL(item.Text, 0, -1);
            }
            doc->AddNL("line", 0, -1);
            doc->GetItem(doc->ItemCount() - 1)->SetBR(true);
        }
    }
    TSelectingDocument Selecting{&Sheet};
};

// A whole document shows the numbers and bullets of its list paragraphs before their text; text
// only leaves them out.
TEST_F(PlainTextListTest, ListParagraphsShowTheirNumbers)
{
    const QString text = "intro\r\n1. one\r\n1.a sub\r\n2. two\r\n- dot\r\nline";
    EXPECT_EQ(SavedPlainText(Doc, false), text.toLatin1());
    EXPECT_EQ(SavedPlainText(Doc, true, true), Bom + PlainUtf16(text));
    EXPECT_EQ(SavedPlainText(Doc, false, false, false, true), QByteArray("intro\r\none\r\nsub\r\ntwo\r\ndot\r\nline"));
}

// A selection that starts inside a numbered paragraph, or right behind its marker, starts with the
// marker's text, once also when the selection takes the marker; not in the second line of the
// paragraph, and not when only text is wanted.
TEST_F(PlainTextListTest, ASelectionInANumberedParagraphStartsWithTheMarker)
{
    const struct
    {
        TDVFSaveLimits Selection;
        bool TextOnly;
        QString Text;
    } cases[] = {
        {{2, 2, 2, 4}, false, "1. ne"},
        {{1, 0, 2, 3}, false, "1. on"},
        {{1, 1, 2, 3}, false, "1. on"},
        {{4, 1, 6, 3}, false, "1.a sub\r\n2. tw"},
        {{9, 2, 9, 4}, false, "in"},
        {{2, 2, 2, 4}, true, "ne"},
        {{8, 2, 8, 4}, false, "- ot"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Text.toStdString());
        Selecting.Selection = c.Selection;
        EXPECT_EQ(SavedPlainText(Selecting, false, false, true, c.TextOnly), c.Text.toLatin1());
        EXPECT_EQ(SavedPlainText(Selecting, true, false, true, c.TextOnly), PlainUtf16(c.Text));
    }
}

TEST_F(PlainTextTest, SavesFilesWithTheirFolderAndAnswersFalseWhenWritingFails)
{
    QTemporaryDir dir;
    Doc.AddNL("a", 0, 0);
    Doc.AddNL("b", 0, 1);
    QString folder;
    Doc.OnSaveItemToFile = [&](const QString& path, TCustomDVData*, int, TDVSaveFormat, bool, TDVRawByteString&) {
        folder = path;
        return false;
    };
    const QString name = dir.filePath("out.txt");
    ASSERT_TRUE(Doc.SaveText(name, 1, true));
    EXPECT_EQ(folder, dir.path() + "/");
    QFile file(name);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), Bom + PlainUtf16(u"a\r\nb"_qs));
    file.close();
    ASSERT_TRUE(Doc.SaveText(name, 1, false));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("a\r\nb")) << "the file is truncated";

    EXPECT_FALSE(Doc.SaveText(dir.filePath("no/such/folder.txt"), 1, false));
    QByteArray bytes;
    QBuffer readOnly(&bytes);
    readOnly.open(QIODevice::ReadOnly);
    EXPECT_FALSE(Doc.SaveTextToStream({}, readOnly, 1, false, false, false, false));
}

TEST(FileFolder, KeepsTheFolderWithItsSeparator)
{
    EXPECT_EQ(DVFileFolder("/a/b/c.txt"), "/a/b/");
    EXPECT_EQ(DVFileFolder("C:\\Doc\\x.rtf"), "C:\\Doc\\");
    EXPECT_EQ(DVFileFolder("x.txt"), "");
}
