// Sequence fields: counting per sequence name, restarts, number forms and format texts, and their DVF, RTF, HTML and text forms.
#include "../items/dvf_record.h"
#include "../written.h"
#include "numbering_fixture.h"

#include "richtext/model/support/integer_list.h"
#include "richtext/model/text/unicode_text.h"

namespace {

struct TFieldSpec
{
    const char* Name;
    bool Reset = false;
    int StartFrom = 1;
};

class SeqFields : public NumberingTest
{
protected:
    bool ReadRecord(TCustomDVItemInfo& Item, const QByteArray& Written, bool& AssStyleNameUsed)
    {
        return DVFReadRecord(Item, &Doc, Written, true, AssStyleNameUsed);
    }
};

} // namespace

// Fields count per sequence name without regard to case; a restart goes on from its start;
// interleaved sequences count on their own; a field without a name belongs to "tdocview".
TEST_F(SeqFields, CountPerSequenceName)
{
    const struct
    {
        QList<TFieldSpec> Fields;
        QStringList Expected;
    } cases[] = {
        {{{"Figure"}, {"figure"}, {"FIGURE"}}, {"1", "2", "3"}},
        {{{"n"}, {"n", true, 10}, {"n"}}, {"1", "10", "11"}},
        {{{"Table"}, {"Figure"}, {"table"}, {"Figure"}, {"figure", true, -4}, {"TABLE"}, {"Figure"}},
            {"1", "1", "2", "2", "-4", "3", "-3"}},
        {{{"n", true, 2147483647}, {"n"}}, {"2147483647", "2147483647"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Expected.join(' ').toStdString());
        Doc.Clear();
        for (const TFieldSpec& f : c.Fields)
            AddField(QString::fromUtf8(f.Name), dvseqDecimal, f.Reset, f.StartFrom);
        EXPECT_EQ(Fields(), c.Expected);
    }
    EXPECT_EQ(TDVSeqItemInfo(&Doc, QString(), dvseqDecimal, 0, 1, false).SeqName, "tdocview");

    // A field registered between others recounts those after it.
    Doc.Clear();
    AddField(QStringLiteral("a"));
    AddField(QStringLiteral("a"));
    Doc.Items().InsertObject(1, {}, std::make_unique<TDVSeqItemInfo>(&Doc, "A", dvseqDecimal, 0, 1, false));
    Doc.AddSeqInList(1);
    EXPECT_EQ(Fields(), (QStringList{"1", "2", "3"}));
}

// The number text in every form, put into the format text when there is one; anything in a format
// text other than "%s", "%0:s" and "%%" is written as it stands.
TEST_F(SeqFields, NumberFormsAndFormats)
{
    const struct
    {
        TDVSeqType Type;
        const char* Format;
        int Counter;
        const char* Expected;
    } cases[] = {
        {dvseqDecimal, "", 3, "3"},
        {dvseqDecimal, "(%s)", 3, "(3)"},
        {dvseqUpperRoman, "", 4, "IV"},
        {dvseqLowerRoman, "", 1994, "mcmxciv"},
        {dvseqUpperRoman, "", 5000, "MMMMM"},
        {dvseqUpperRoman, "", 4001, "MMMMI"},
        {dvseqLowerRoman, "", 4000, "mmmm"},
        {dvseqLowerRoman, "", 100001, "100001"},
        {dvseqUpperRoman, "", 0, "?"},
        {dvseqUpperAlpha, "", 28, "AB"},
        {dvseqLowerAlpha, "", 53, "ba"},
        {dvseqLowerAlpha, "", 0, ""},
        {dvseqDecimal, "%d-%s-%1:s%x%", 2, "%d-2-%1:s%x%"},
        {dvseqLowerRoman, "Table %0:s, 100%%", 9, "Table ix, 100%"},
        {TDVSeqType(9), "", 5, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Expected);
        TDVSeqItemInfo field(&Doc, QStringLiteral("n"), c.Type, 0, c.Counter, true);
        field.FormatString = QString::fromUtf8(c.Format);
        auto added = std::make_unique<TDVSeqItemInfo>(&Doc, "m", dvseqDecimal, 0, 1, false);
        added->Assign(field);
        Doc.AddItem(QString(), std::move(added));
        EXPECT_EQ(static_cast<TDVSeqItemInfo*>(Doc.GetItem(Doc.ItemCount() - 1))->Text, QString::fromUtf8(c.Expected));
    }
}

// The DVF record: ten lines (name, number type, reset, start, text style, minimum width,
// alignment, protection, item name, format) and the extra properties; the text is not stored but
// counted again. Style names are written and read when asked for.
TEST_F(SeqFields, DVFRecord)
{
    Sheet.TextStyles()[1].SetStyleName(QStringLiteral("Caption"));
    TDVSeqItemInfo field(&Doc, QStringLiteral("Рисунок"), dvseqLowerRoman, 1, 5, true);
    field.FormatString = QStringLiteral("(%s)");
    field.SetMinWidth(30);
    field.SetAlignment(dvlaCenter);
    field.ProtectTextStyleNo = true;
    field.Hint = QStringLiteral("tip");
    field.Counter = 7;
    field.Text = QStringLiteral("(vii)");
    const QByteArray written = Written([&](QIODevice& s) { field.SaveDVF(s, &Doc, 0, 2, "fig", nullptr, false); });
    EXPECT_EQ(written,
        "-202 11 2 0 0 0 0\r\n\xD0\xA0\xD0\xB8\xD1\x81\xD1\x83\xD0\xBD\xD0\xBE\xD0\xBA\r\n3\r\n1\r\n5\r\n1\r\n30\r\n2\r\n"
        "protect\r\nfig\r\n(%s)\r\nhint=tip\r\n");

    Doc.DVFOptions += dvfoUseStyleNames;
    const QByteArray named = Written([&](QIODevice& s) { field.SaveDVF(s, &Doc, 0, 2, "fig", nullptr, false); });
    EXPECT_EQ(DVFRecordOf(named).Lines[4], "\"Caption\"");

    for (const QByteArray& record : {written, named}) {
        TDVSeqItemInfo back(&Doc);
        bool assStyleNameUsed = false;
        ASSERT_TRUE(ReadRecord(back, record, assStyleNameUsed));
        EXPECT_EQ(assStyleNameUsed, record == named);
        EXPECT_EQ(back.SeqName, field.SeqName);
        EXPECT_EQ(back.ReadNumberType(), dvseqLowerRoman);
        EXPECT_TRUE(back.Reset);
        EXPECT_EQ(back.StartFrom, 5);
        EXPECT_EQ(back.TextStyleNo, 1);
        EXPECT_EQ(back.MinWidth(), 30);
        EXPECT_EQ(back.Alignment(), dvlaCenter);
        EXPECT_TRUE(back.ProtectTextStyleNo);
        EXPECT_EQ(back.ItemText, "fig");
        EXPECT_EQ(back.FormatString, "(%s)");
        EXPECT_EQ(back.Hint, "tip");
        EXPECT_EQ(back.Text, "");
    }

    // Values outside their ranges refuse the record.
    const struct
    {
        int Line;
        const char* Value;
        bool Valid;
    } lines[] = {{1, "4", true}, {1, "5", false}, {1, "-1", false}, {1, "x", false}, {2, "yes", true},
        {3, "1e3", false}, {5, "abc", false}, {6, "3", false}, {6, "-1", false}, {6, "1", true}};
    for (const auto& l : lines) {
        SCOPED_TRACE(std::to_string(l.Line) + " " + l.Value);
        QList<QByteArray> parts = written.split('\n');
        parts[l.Line + 1] = QByteArray(l.Value) + "\r";
        TDVSeqItemInfo back(&Doc);
        bool assStyleNameUsed = false;
        EXPECT_EQ(ReadRecord(back, parts.join('\n'), assStyleNameUsed), l.Valid);
    }
}

// RTF: a SEQ field with its number switch and restart switch, name and text as RTF names.
TEST_F(SeqFields, RTFField)
{
    const struct
    {
        TDVSeqType Type;
        bool Reset;
        const char* Switches;
    } cases[] = {
        {dvseqDecimal, false, ""},
        {dvseqLowerAlpha, false, " \\\\* alphabetic"},
        {dvseqUpperAlpha, true, " \\\\* ALPHABETIC \\\\r 12"},
        {dvseqLowerRoman, false, " \\\\* roman"},
        {dvseqUpperRoman, true, " \\\\* ROMAN \\\\r 12"},
    };
    TDVColorList colors;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Switches);
        TDVSeqItemInfo field(&Doc, QStringLiteral("Fig"), c.Type, 0, 12, c.Reset);
        field.Text = QStringLiteral("v{1}");
        EXPECT_EQ(Written([&](QIODevice& s) {
            field.SaveRTF(s, {}, &Doc, 0, 15, 0, colors, nullptr, nullptr, nullptr, nullptr);
        }),
            QByteArray("{\\field{\\*\\fldinst {SEQ Fig") + c.Switches + " \\\\* MERGEFORMAT }}{\\fldrslt {v\\{1\\}}}}");
    }
    TDVSeqItemInfo cyrillic(&Doc, QStringLiteral("Рис"), dvseqDecimal, 0, 1, false);
    cyrillic.Text = QStringLiteral("1");
    EXPECT_EQ(Written([&](QIODevice& s) {
        cyrillic.SaveRTF(s, {}, &Doc, 0, 15, 0, colors, nullptr, nullptr, nullptr, nullptr);
    }),
        "{\\field{\\*\\fldinst {SEQ \\u1056 \\'d0\\u1080 \\'e8\\u1089 \\'f1 \\\\* MERGEFORMAT }}{\\fldrslt {1}}}");
}

// HTML and plain text give the current text as a label does.
TEST_F(SeqFields, HTMLAndTextGiveTheCurrentText)
{
    TDVSeqItemInfo* field = AddField(QStringLiteral("n"), dvseqUpperRoman, true, 4);
    field->FormatString = QStringLiteral("<Рис. %s>");
    Doc.GetSeqList(false)->RecalcDisplayStrings(&Sheet);
    int imgNo = 0;
    const auto html = [&](TDVSaveOptions options) {
        return Written([&](QIODevice& s) { field->SaveToHTML(s, &Doc, 0, {}, {}, {}, imgNo, clNone, options, false, nullptr); });
    };
    EXPECT_EQ(html({}), "&lt;&#1056;&#1080;&#1089;. IV&gt;");
    EXPECT_EQ(html({dvsoUTF8}), "&lt;\xD0\xA0\xD0\xB8\xD1\x81. IV&gt;");
    EXPECT_EQ(field->AsText(80, &Doc, {}, {}, false, false), "<\xD0\xE8\xF1. IV>");
    EXPECT_EQ(field->AsText(80, &Doc, {}, {}, false, true), DVUWideToRaw(QStringLiteral("<Рис. IV>")));
}
