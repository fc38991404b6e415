#include "document_fixture.h"

#include "richtext/model/support/doc_view_error.h"
#include "richtext/model/items/text_items.h"

namespace {

QByteArray Utf16(const QString& s)
{
    return QByteArray(reinterpret_cast<const char*>(s.utf16()), s.size() * 2);
}

struct TSplitCase
{
    const char* Name;
    QString Text;
    int FirstParaNo;
    QStringList Expected;
};

} // namespace

// Every separator of 8-bit text: CR, LF, CR LF and LF CR pairs, form feed (a page break),
// a leading break with paragraph -1, and tabs as tab items when SpacesInTab is 0.
TEST_F(DocumentTest, EightBitTextSplitsIntoParagraphsAtEverySeparator)
{
    const TSplitCase cases[] = {
        {"CR LF twice", "x\r\n\r\ny", 0, {"¶x/0", "¶/1", "¶y/1"}},
        {"LF CR is one break", "x\n\ry", 0, {"¶x/0", "¶y/1"}},
        {"CR alone", "x\ry", 0, {"¶x/0", "¶y/1"}},
        {"LF alone", "x\ny", 0, {"¶x/0", "¶y/1"}},
        {"form feed", "a\fb", 0, {"¶a/0", "⎘¶b/1"}},
        {"leading LF continues", "\ny", -1, {"¶y/1"}},
        {"tab as item", "a\tb", 0, {"¶a/0", "+⇥/0", "+b/0"}},
        {"vertical tab is text", "a\vb", 0, {"¶a\vb/0"}},
    };
    for (const TSplitCase& c : cases) {
        SCOPED_TRACE(c.Name);
        Doc.Clear();
        EXPECT_TRUE(Doc.AddTextNLA(c.Text.toLatin1(), 0, c.FirstParaNo, 1, 0));
        EXPECT_EQ(Items(Doc), c.Expected);
    }
}

// UTF-16 text: CR/LF/FF as above, VT and U+2028 make line breaks, U+2029 always a paragraph,
// with and without DefAsSingleParagraph; a byte-order mark alone gives one empty item.
TEST_F(DocumentTest, Utf16TextSplitsAtLineAndParagraphSeparators)
{
    struct TCase
    {
        const char* Name;
        QString Text;
        bool Single;
        QStringList Expected;
    };
    const TCase cases[] = {
        {"CR LF", u"ab\r\nвг"_qs, false, {"¶ab/0", "¶вг/2"}},
        {"CR LF as one paragraph", u"ab\r\nвг"_qs, true, {"¶ab/0", "↵вг/2"}},
        {"line separator", u"ab\u2028вг"_qs, false, {"¶ab/0", "↵вг/2"}},
        {"vertical tab", u"ab\vвг"_qs, false, {"¶ab/0", "↵вг/2"}},
        {"paragraph separator", u"ab\u2029вг"_qs, true, {"¶ab/0", "¶вг/2"}},
        {"form feed", u"ab\fвг"_qs, false, {"¶ab/0", "⎘¶вг/2"}},
        {"byte-order mark only", u"\uFEFF"_qs, false, {"¶/0"}},
        {"tab item", u"a\tб"_qs, false, {"¶a/0", "+⇥/0", "+б/0"}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        Doc.Clear();
        Doc.AddTextNLWRaw(Utf16(c.Text), 1, 0, 2, c.Single);
        EXPECT_EQ(Items(Doc), c.Expected);
    }
}

TEST_F(DocumentTest, OddUtf16TextIsRefusedAndAddsNothing)
{
    try {
        Doc.AddTextNLWRaw(QByteArray("abc"), 1, 0, 0, false);
        FAIL() << "no error";
    } catch (const EDocViewError& e) {
        EXPECT_STREQ(e.what(), "Can't perform Unicode operation");
    }
    EXPECT_EQ(Doc.ItemCount(), 0);
}

TEST_F(DocumentTest, AddTextBlockKeepsOneParagraphWithLineBreaks)
{
    EXPECT_TRUE(Doc.AddTextBlockNLA("one\r\ntwo\nthree", 0, 1, 0));
    EXPECT_EQ(Items(Doc), (QStringList{"¶one/1", "↵two/1", "↵three/1"}));
}

// Tabs in single items: SpacesInTab blanks each, removed when it is 0, stored in the style's
// form (8-bit for style 0, UTF-16 for style 1); the Cyrillic text survives the code page.
TEST_F(DocumentTest, TabsOfSingleItemsBecomeSpacesOrVanish)
{
    Sheet.SpacesInTab = 4;
    Doc.AddNLATag("a\tb", 0, 0, 0);
    Doc.AddNL(u"в\tг"_qs, 1, 0);
    Sheet.SpacesInTab = 0;
    Doc.AddNLATag("a\tb", 0, 0, 0);
    EXPECT_EQ(Doc.GetItemTextR(0), QByteArray("a    b"));
    EXPECT_EQ(Doc.GetItemTextR(1), Utf16(u"в    г"_qs));
    EXPECT_TRUE(Doc.GetItem(1)->ItemOptions.Contains(dvioUnicode));
    EXPECT_FALSE(Doc.GetItem(0)->ItemOptions.Contains(dvioUnicode));
    EXPECT_EQ(Doc.GetItemTextR(2), QByteArray("ab"));

    Doc.AddNL(u"Привет"_qs, 0, 0);
    EXPECT_EQ(Doc.GetItemTextR(3), QByteArray("\xcf\xf0\xe8\xe2\xe5\xf2"));
    EXPECT_EQ(Doc.GetItemTextW(3), u"Привет"_qs);
}

// While new paragraphs are off every item but a full-width one becomes a line break.
TEST_F(DocumentTest, WithoutNewParagraphsItemsBecomeLineBreaks)
{
    Doc.AddNL("first", 0, 0);
    Doc.SetAddParagraphMode(false);
    Doc.AddNL("second", 0, 1);
    Doc.AddBreak();
    Doc.AddNL("third", 0, 1);
    Doc.SetAddParagraphMode(true);
    EXPECT_EQ(Items(Doc), (QStringList{"¶first/0", "↵second/1", "¶/0", "↵third/1"}));
}

// Item text in its three forms: 8-bit items convert through their style's code page, Unicode
// items store UTF-16; odd UTF-16 is refused and keeps the old text; non-text items count as one.
TEST_F(DocumentTest, ItemTextConvertsThroughTheStyleCodePage)
{
    Doc.AddNL(u"Тест"_qs, 0, 0);
    Doc.AddNL(u"Тест"_qs, 1, 0);
    Doc.AddBreak();
    EXPECT_EQ(Doc.GetItemTextR(0), QByteArray("\xd2\xe5\xf1\xf2"));
    EXPECT_EQ(Doc.GetItemTextA(1), QByteArray("\xd2\xe5\xf1\xf2"));
    Doc.SetItemTextA(1, "\xcc\xe8\xf0");
    EXPECT_EQ(Doc.GetItemTextW(1), u"Мир"_qs);
    EXPECT_EQ(Doc.GetItemTextR(1).size(), 6);
    Doc.SetItemTextW(0, u"Мир €"_qs);
    EXPECT_EQ(Doc.GetItemTextR(0), QByteArray("\xcc\xe8\xf0 \x88"));
    try {
        Doc.SetItemTextR(1, "abc");
        FAIL() << "no error";
    } catch (const EDocViewError& e) {
        EXPECT_STREQ(e.what(), "Can't perform Unicode operation");
    }
    EXPECT_EQ(Doc.GetItemTextW(1), u"Мир"_qs);
    EXPECT_EQ(Doc.GetOffsAfterItem(0), 6);
    EXPECT_EQ(Doc.GetOffsBeforeItem(0), 1);
    EXPECT_EQ(Doc.GetOffsAfterItem(2), 1);
    EXPECT_EQ(Doc.GetOffsBeforeItem(2), 0);
}
