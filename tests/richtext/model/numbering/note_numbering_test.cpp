// Footnotes and endnotes: their numbering from the style sheet, the note reference inside a note, finding notes, and the printing hooks.
#include "../written.h"
#include "note_fixture.h"

#include "richtext/model/drawing/draw_lines.h"
#include "richtext/model/numbering/note_search.h"
#include "richtext/model/text/unicode_text.h"

namespace {

// What a test adds: a footnote, an endnote, or a sequence field of the given name and number form.
struct TAdded
{
    char Kind; // 'f', 'e' or 's'
    bool Reset = false;
    int StartFrom = 1;
    const char* SeqName = "";
    TDVSeqType SeqType = dvseqDecimal;
};

// A printed document of the printing layer: it makes footnote draw items that answer a number on
// the page, and is the printed document of one footnote.
class TPrintedDoc : public TDVRootData
{
public:
    using TDVRootData::TDVRootData;

    struct TFootnoteDrawItem : TDVDrawLineInfo, IDVFootnoteDrawItem
    {
        int IndexOnPage = 0;
        int FootnoteIndexOnPage() const override { return IndexOnPage; }
    };

    std::unique_ptr<TDVDrawLineInfo> CreateFootnoteDrawItem(TDVFootnoteItemInfo& Footnote, const TDVScreenAndDevice&) override
    {
        Made = &Footnote;
        auto item = std::make_unique<TFootnoteDrawItem>();
        item->IndexOnPage = 7;
        return item;
    }
    TDVFootnoteItemInfo* GetPrintedFootnote(int& IndexOnPage) override
    {
        IndexOnPage = 2;
        return Printed;
    }

    TDVFootnoteItemInfo* Made = nullptr;
    TDVFootnoteItemInfo* Printed = nullptr;
};

} // namespace

// Footnotes and endnotes count in their own sequences in the style sheet's number forms: by default
// 1, 2, 3 and i, ii, iii; other forms; a restart; a sequence field named like the footnotes' sequence
// (in any letter case) counts with them in its own number form.
TEST_F(NoteTest, NumberingFollowsTheStyleSheet)
{
    const struct
    {
        TDVSeqType FootnoteNumbering;
        TDVSeqType EndnoteNumbering;
        std::vector<TAdded> Added;
        QStringList Expected;
    } cases[] = {
        {dvseqDecimal, dvseqLowerRoman, {{'f'}, {'f'}, {'f'}, {'e'}, {'e'}, {'e'}}, {"1", "2", "3", "i", "ii", "iii"}},
        {dvseqDecimal, dvseqLowerRoman, {{'f'}, {'e'}, {'e'}, {'f'}, {'e'}, {'f'}}, {"1", "i", "ii", "2", "iii", "3"}},
        {dvseqUpperAlpha, dvseqUpperRoman, {{'e'}, {'f'}, {'e'}, {'f'}, {'e'}, {'f'}}, {"I", "A", "II", "B", "III", "C"}},
        {dvseqLowerAlpha, dvseqDecimal, {{'f'}, {'f', true, 5}, {'f'}, {'e', true, 10}, {'e'}}, {"a", "e", "f", "10", "11"}},
        {dvseqUpperRoman, dvseqLowerRoman, {{'f', true, 4000}, {'e', true, 4000}, {'f'}, {'e'}, {'f', true, 100001}},
            {"MMMM", "mmmm", "MMMMI", "mmmmi", "100001"}},
        {dvseqDecimal, dvseqLowerRoman,
            {{'f'}, {'s', false, 1, "@footnote@", dvseqUpperRoman}, {'f'}, {'s', false, 1, "@FOOTNOTE@"}, {'f'},
                {'s', false, 1, "@endnote@", dvseqUpperAlpha}, {'e'}, {'s', false, 1, "footnote"}},
            {"1", "II", "3", "4", "5", "A", "ii", "1"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Expected.join(' ').toStdString());
        Doc.Clear();
        Sheet.FootnoteNumbering = c.FootnoteNumbering;
        Sheet.EndnoteNumbering = c.EndnoteNumbering;
        for (const TAdded& a : c.Added) {
            Doc.AddNL(QStringLiteral("text"), 0, 0);
            if (a.Kind == 'f')
                AddFootnote(QStringLiteral("note"), a.Reset, a.StartFrom);
            else if (a.Kind == 'e')
                AddEndnote(QStringLiteral("note"), a.Reset, a.StartFrom);
            else
                AddField(QString::fromUtf8(a.SeqName), a.SeqType, a.Reset, a.StartFrom);
        }
        EXPECT_EQ(Fields(), c.Expected);
    }
}

// A note's number form is the style sheet's whatever is written to it, also after the sheet changes;
// without a style sheet footnotes are decimal and endnotes lower roman.
TEST_F(NoteTest, TheNumberFormIsNotTheNotesOwn)
{
    TDVFootnoteItemInfo* footnote = AddFootnote(QStringLiteral("f"), true, 4);
    TDVEndnoteItemInfo* endnote = AddEndnote(QStringLiteral("e"), true, 4);
    footnote->WriteNumberType(dvseqUpperRoman);
    endnote->WriteNumberType(dvseqDecimal);
    Doc.GetSeqList(false)->RecalcDisplayStrings(&Sheet);
    EXPECT_EQ(Numbers(), "4 iv");
    Sheet.FootnoteNumbering = dvseqUpperAlpha;
    Sheet.EndnoteNumbering = dvseqUpperRoman;
    Doc.GetSeqList(false)->RecalcDisplayStrings(&Sheet);
    EXPECT_EQ(Numbers(), "D IV");
    EXPECT_EQ(footnote->SeqName, "@footnote@");
    EXPECT_EQ(endnote->SeqName, "@endnote@");

    TDVFootnoteItemInfo alone(nullptr);
    TDVEndnoteItemInfo aloneEnd(nullptr);
    EXPECT_EQ(alone.ReadNumberType(), dvseqDecimal);
    EXPECT_EQ(aloneEnd.ReadNumberType(), dvseqLowerRoman);
    EXPECT_EQ(alone.StyleNo, dvsFootnote);
    EXPECT_EQ(aloneEnd.StyleNo, dvsEndnote);
    EXPECT_EQ(alone.Document()->MainDVData, nullptr);
}

// The note reference in a note's document shows that note's number, in every output, also after the
// number changed; the document of a note numbers its own fields apart from the main document.
TEST_F(NoteTest, TheNoteReferenceShowsItsNotesNumber)
{
    Sheet.FootnotePageReset = false;
    TDVFootnoteItemInfo* first = AddFootnote(QStringLiteral("first"));
    TDVFootnoteItemInfo* second = AddFootnote(QStringLiteral("second"));
    AddEndnote(QStringLiteral("end"));
    EXPECT_EQ(Described(Doc), "-203:1[-205:1 0:first] -203:2[-205:2 0:second] -204:i[-205:i 0:end]");
    EXPECT_EQ(second->Document()->GetNoteText(), "2");

    // The first note goes: the second is now 1, and its reference follows in what it writes.
    Doc.DeleteItems(Doc.GetItemNo(first), 1);
    auto& reference = *static_cast<TDVNoteReferenceItemInfo*>(second->Document()->GetItem(0));
    EXPECT_EQ(second->Text, "1");
    EXPECT_EQ(reference.AsText(0, second->Document(), {}, {}, false, true), DVUWideToRaw(QStringLiteral("1")));
    EXPECT_EQ(reference.GetTextForPrinting(second->Document(), nullptr), "1");
    int imgNo = 0;
    EXPECT_EQ(Written([&](QIODevice& s) {
        reference.SaveToHTML(s, second->Document(), 0, {}, {}, {}, imgNo, clNone, {dvsoUTF8}, false, nullptr);
    }),
        "1");
    EXPECT_EQ(reference.Text, "1");

    // Notes and fields inside a note count on their own.
    TDVFootnoteItemInfo* inner = AddNote<TDVFootnoteItemInfo>(*second->Document(), QStringLiteral("inner"));
    EXPECT_EQ(inner->Text, "1");
    EXPECT_EQ(Doc.GetSeqList(false)->Count(), 2);
    EXPECT_EQ(second->Document()->GetSeqList(false)->Count(), 1);
    EXPECT_EQ(inner->Document()->MainDVData, &Doc);
    EXPECT_EQ(inner->Document()->GetDVStyle(), &Sheet);

    // Outside a note a reference shows what the root answers.
    TDVNoteReferenceItemInfo outside(&Doc, 1);
    EXPECT_EQ(outside.Text, "?");
    EXPECT_EQ(outside.StyleNo, dvsNoteReference);
    EXPECT_EQ(outside.TextStyleNo, 1);
}

// Finding notes in the order of the sequence list: the first and the next footnote or endnote, past
// other fields; none at the end, without a list, and after a note the list does not hold.
TEST_F(NoteTest, FindingNotes)
{
    EXPECT_EQ(DVGetFirstFootnote(&Doc), nullptr);
    EXPECT_EQ(DVGetFirstEndnote(nullptr), nullptr);
    TDVEndnoteItemInfo* e1 = AddEndnote(QStringLiteral("e1"));
    AddField(QStringLiteral("@footnote@"));
    TDVFootnoteItemInfo* f1 = AddFootnote(QStringLiteral("f1"));
    TDVEndnoteItemInfo* e2 = AddEndnote(QStringLiteral("e2"));
    TDVFootnoteItemInfo* f2 = AddFootnote(QStringLiteral("f2"));

    EXPECT_EQ(DVGetFirstFootnote(&Doc), f1);
    EXPECT_EQ(DVGetNextFootnote(&Doc, f1), f2);
    EXPECT_EQ(DVGetNextFootnote(&Doc, f2), nullptr);
    EXPECT_EQ(DVGetFirstEndnote(&Doc), e1);
    EXPECT_EQ(DVGetNextEndnote(&Doc, e1), e2);
    EXPECT_EQ(DVGetNextEndnote(&Doc, e2), nullptr);
    EXPECT_EQ(DVGetNoteAfter<TCustomDVNoteItemInfo>(&Doc, e1), f1);
    EXPECT_EQ(DVGetNoteAfter(&Doc, f1, [](TCustomDVNoteItemInfo& n) { return n.Document()->ItemCount() > 0; }), e2);

    TDVFootnoteItemInfo loose(&Doc);
    EXPECT_EQ(DVGetNextFootnote(&Doc, &loose), nullptr);
    // A note's document searches its own list.
    EXPECT_EQ(DVGetFirstFootnote(f1->Document()), nullptr);
    TDVFootnoteItemInfo* inner = AddNote<TDVFootnoteItemInfo>(*f1->Document(), QStringLiteral("inner"));
    EXPECT_EQ(DVGetFirstFootnote(f1->Document()), inner);
}

// Printing with footnotes numbered per page: footnotes are measured with the number 4, made into the
// printing layer's draw items and printed with their number on the page; the note reference in a
// printed footnote shows that footnote's number on the page. Numbered through the document, the
// standard draw item and the text.
TEST_F(NoteTest, PrintingNumbersPerPage)
{
    Sheet.FootnoteNumbering = dvseqLowerAlpha;
    TDVFootnoteItemInfo* footnote = AddFootnote(QStringLiteral("note"));
    AddFootnote(QStringLiteral("other"));
    TPrintedDoc printed(&Sheet);
    const TDVScreenAndDevice sad{};
    TPrintedDoc::TFootnoteDrawItem pageItem;
    pageItem.IndexOnPage = 3;
    TDVNoteReferenceItemInfo reference(footnote->Document());
    printed.Printed = footnote;

    Sheet.FootnotePageReset = true;
    EXPECT_EQ(footnote->GetTextForDVData(&Doc), "d");
    std::unique_ptr<TDVDrawLineInfo> made = footnote->CreatePrintingDrawItem(&printed, sad);
    EXPECT_EQ(printed.Made, footnote);
    EXPECT_EQ(footnote->GetTextForPrinting(&printed, made.get()), "g");
    EXPECT_EQ(footnote->GetTextForPrinting(&printed, &pageItem), "c");
    EXPECT_EQ(dynamic_cast<IDVFootnoteDrawItem*>(footnote->CreatePrintingDrawItem(&Doc, sad).get()), nullptr);
    EXPECT_EQ(reference.GetTextForPrinting(&printed, nullptr), "b");
    EXPECT_EQ(reference.GetTextForPrinting(footnote->Document(), nullptr), "a");
    EXPECT_EQ(footnote->Document()->GetNoteTextForPrinting(), "a");
    footnote->Document()->FNoteTextForPrinting = QStringLiteral("*");
    EXPECT_EQ(footnote->Document()->GetNoteTextForPrinting(), "*");
    EXPECT_EQ(footnote->Document()->GetNoteText(), "a");

    Sheet.FootnotePageReset = false;
    printed.Made = nullptr;
    EXPECT_EQ(footnote->GetTextForDVData(&Doc), "a");
    EXPECT_EQ(dynamic_cast<IDVFootnoteDrawItem*>(footnote->CreatePrintingDrawItem(&printed, sad).get()), nullptr);
    EXPECT_EQ(printed.Made, nullptr);
    EXPECT_EQ(footnote->GetTextForPrinting(&printed, nullptr), "a");
    EXPECT_EQ(reference.GetTextForPrinting(&printed, nullptr), "?");
}

// Plain text gives a note's number where the note stands, and a note's document saved by itself
// its note's number where the reference stands; the notes' texts are not part of the main text.
TEST_F(NoteTest, PlainTextGivesTheNumbers)
{
    Doc.AddNL(QString::fromUtf8("Текст"), 0, 0);
    AddFootnote(QStringLiteral("ignored"));
    Doc.AddNL(QStringLiteral(" more"), 0, -1);
    TDVEndnoteItemInfo* endnote = AddEndnote(QString::fromUtf8(" примечание"));
    const auto text = [](TCustomDVData& Data, bool Unicode) {
        return Written([&](QIODevice& s) { EXPECT_TRUE(Data.SaveTextToStream({}, s, 80, false, false, Unicode, false)); });
    };
    EXPECT_EQ(text(Doc, false), "\xD2\xE5\xEA\xF1\xF2" "1 morei");
    EXPECT_EQ(text(Doc, true), DVUWideToRaw(QString::fromUtf8("Текст1 morei")));
    EXPECT_EQ(text(*endnote->Document(), true), DVUWideToRaw(QString::fromUtf8("i примечание")));
}

// A note's document numbers its list markers and sequence fields in lists of its own: a marker
// registered inside a note is not in the main document's list, whose markers before and after the
// note count on as if the note held none (also one made in a paragraph after the note, which finds
// its place in the main list past the note's markers); a footnote inside a note's document is
// numbered there.
TEST_F(NoteTest, MarkersAndFieldsInANoteStayInItsLists)
{
    const int list = AddList({{}});
    TDVMarkerItemInfo* before = AddListParagraph(list, 0);
    TDVFootnoteItemInfo* note = AddFootnote(QStringLiteral("note"));
    TDVNoteData& text = *note->Document();
    TDVMarkerItemInfo* inside = AddListParagraph(text, list, 0, QStringLiteral("in note"));
    // The note's first paragraph becomes a list paragraph before the other one there.
    text.SetListMarkerInfo(0, list, 0, 1, 0, false);
    Doc.AddNL(QStringLiteral("after"), 0, 0);
    const int made = Doc.SetListMarkerInfo(Doc.ItemCount() - 1, list, 0, 1, 0, false);
    AddListParagraph(list, 0);
    TDVFootnoteItemInfo* inner = AddNote<TDVFootnoteItemInfo>(text, QStringLiteral("inner"));
    AddEndnote(QStringLiteral("end"));

    EXPECT_EQ(Shown(Doc), (QStringList{"1.", "2.", "3."}));
    EXPECT_EQ(Doc.GetMarkers(false)->Items(0), before);
    EXPECT_EQ(Doc.GetMarkers(false)->Items(1), Doc.GetItem(made));
    EXPECT_EQ(inside->GetIndexInList(Doc.GetMarkers(false)), -1);
    EXPECT_EQ(Shown(text), (QStringList{"1.", "2."}));
    EXPECT_EQ(inside->GetIndexInList(text.GetMarkers(false)), 1);
    EXPECT_EQ(Numbers(), "1 i");
    EXPECT_EQ(inner->Text, "1");
    EXPECT_EQ(DVGetFirstFootnote(&text), inner);
}
