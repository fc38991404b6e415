// List markers, labels and sequence fields in DVF: whole documents in both forms, page saves that carry the numbering, list numbers through the style mappings, a selection inside a list paragraph, a marker at the end of a stream, a fragment read into the middle of a numbered document.
#include "../numbering/numbering_fixture.h"
#include "../written.h"
#include "dvf_fixture.h"

#include "richtext/model/numbering/label_item.h"
#include "richtext/model/numbering/note_items.h"
#include "richtext/model/storage/layout_info.h"

namespace {

// A document whose selection and printed page are set by the test, as a viewer sets them.
class TViewedDoc : public TDVRootData
{
public:
    using TDVRootData::TDVRootData;
    TDVFSaveLimits DVFGetLimits(TDVFSaveScope Scope) override
    {
        return Scope == dvfss_Selection || Scope == dvfss_Page ? Limits : TDVRootData::DVFGetLimits(Scope);
    }
    TDVFSaveLimits Limits;
};

// A document that continues the numbering of a list before it, as a printed page does; its reads
// may borrow a list mapping, as the read of a document inside an item borrows its container's.
class TPageDoc : public TDVRootData
{
public:
    using TDVRootData::TDVRootData;
    TDVMarkerList* GetPrevMarkers() override { return &Before; }
    void InitStyleMappings(PDVIntegerList& PTextStylesMapping, PDVIntegerList& PParaStylesMapping,
        PDVIntegerList& PListStylesMapping) override
    {
        TDVRootData::InitStyleMappings(PTextStylesMapping, PParaStylesMapping, PListStylesMapping);
        if (ListMapping)
            PListStylesMapping = &ListMapping;
    }
    TDVMarkerList Before;
    std::unique_ptr<TDVIntegerList> ListMapping;
};

// A document that puts the first item read into a list of its own choice, as an editor pasting
// into a list paragraph does.
class TListPasteDoc : public TDVRootData
{
public:
    using TDVRootData::TDVRootData;
    bool InsertFirstDVFItem(int& Index, TDVRawByteString& s, std::unique_ptr<TCustomDVItemInfo>& Item, bool EditFlag,
        bool& FullReformat, int& NewListNo) override
    {
        if (auto* marker = dynamic_cast<TDVMarkerItemInfo*>(Item.get()))
            marker->ListNo = ListForFirstMarker;
        const bool inserted = TDVRootData::InsertFirstDVFItem(Index, s, Item, EditFlag, FullReformat, NewListNo);
        NewListNo = ListForFirstMarker;
        return inserted;
    }
    int ListForFirstMarker = -1;
};

class DVFLists : public NumberingTest
{
protected:
    DVFLists()
    {
        Doc.DVFOptions = {dvfoSaveTextStyles, dvfoSaveParaStyles};
        Numbers = AddList({{dvlstDecimal, "%0:s."}, {dvlstLowerAlpha, "%0:s.%1:s"}, {dvlstUpperRoman, "%0:s.%1:s.%2:s"}},
            QStringLiteral("Numbers"));
        Bullets = AddList({{dvlstBullet, "*"}}, QStringLiteral("Bullets"));
    }

    // Each marker as "list/level/start/reset counter text", in document order, joined by "|".
    static std::string Markers(TCustomDVData& Data)
    {
        QStringList out;
        for (int i = 0; i < Data.ItemCount(); ++i)
            if (const auto* m = dynamic_cast<const TDVMarkerItemInfo*>(Data.GetItem(i)))
                out << QStringLiteral("%1/%2/%3/%4 %5 %6")
                           .arg(m->ListNo)
                           .arg(m->Level)
                           .arg(m->StartFrom)
                           .arg(m->Reset)
                           .arg(m->Counter)
                           .arg(m->DisplayString);
        return out.join(u'|').toStdString();
    }
    static QByteArray Saved(TCustomDVData& Data, TDVFSaveScope Scope, TDVLayoutInfo* Layout = nullptr)
    {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        EXPECT_TRUE(Data.SaveDVFToStreamEx(buffer, Scope, clNone, nullptr, Layout));
        return bytes;
    }

    int Numbers = 0;
    int Bullets = 0;
    TDVStyle OtherSheet;
    TDVRootData Other{&OtherSheet};
};

} // namespace

// A document of two lists with levels and restarts, a label and two sequences loads back, in
// either form, into a style sheet of its own with the same items, counters and texts.
TEST_F(DVFLists, DocumentsRoundTripWithTheirNumbers)
{
    AddListParagraph(Numbers, 0);
    AddListParagraph(Numbers, 1);
    AddListParagraph(Numbers, 1);
    Doc.AddItem(QString(), std::make_unique<TDVLabelItemInfo>(&Doc, 1, QString::fromUtf8("Рисунок")));
    Doc.GetItem(Doc.ItemCount() - 1)->ParaNo = 2;
    AddField(QStringLiteral("Figure"), dvseqUpperRoman);
    AddListParagraph(Numbers, 0, true, 5);
    AddListParagraph(Numbers, 2);
    AddListParagraph(Bullets, 0);
    AddListParagraph(Numbers, 1, true, 3);
    AddField(QStringLiteral("figure"), dvseqDecimal, true, 10);
    AddField(QStringLiteral("Table"));
    AddListParagraph(Numbers, 0);
    const std::string markers = Markers(Doc);
    ASSERT_EQ(markers, "0/0/1/0 1 1.|0/1/1/0 1 1.a|0/1/1/0 2 1.b|0/0/5/1 5 5.|0/2/1/0 1 5.a.I|1/0/1/0 1 *|0/1/3/1 3 5.c|"
                       "0/0/1/0 6 6.");
    ASSERT_EQ(Fields(), QStringList({"I", "10", "1"}));
    for (const TDVFOptions form : {DVFTextForm, DVFBinaryForm}) {
        SCOPED_TRACE(form.Contains(dvfoSaveBinary) ? "binary" : "text");
        Doc.DVFOptions = form + dvfoSaveTextStyles + dvfoSaveParaStyles;
        Other.Clear();
        OtherSheet.ListStyles().Clear();
        ASSERT_TRUE(LoadedDVF(Other, SavedDVF(Doc)));
        EXPECT_EQ(DescribedItems(Other), DescribedItems(Doc));
        EXPECT_EQ(Markers(Other), markers);
        EXPECT_EQ(Shown(Other), Shown());
        ASSERT_NE(Other.GetSeqList(false), nullptr);
        QStringList fields;
        for (int i = 0; i < Other.GetSeqList(false)->Count(); ++i)
            fields << Other.GetSeqList(false)->Items(i)->Text;
        EXPECT_EQ(fields, Fields());
        const auto* label = dynamic_cast<const TDVLabelItemInfo*>(Other.GetItem(6));
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->Text, QString::fromUtf8("Рисунок"));
        EXPECT_EQ(OtherSheet.ListStyles().Count(), 2);
        EXPECT_TRUE(Other.GetDVFWarnings().Bits() == 0);
    }
}

// A printed page carries the numbering before it: the state of the marker list up to the last
// marker before the page (a record of its own before the items), and its markers restart at the
// numbers they show, which they keep in the document. A page read into a document that continues
// a list shows the same numbers, its sub-levels with their parents' numbers.
TEST_F(DVFLists, PagesCarryTheNumberingBeforeThem)
{
    TViewedDoc viewer(&Sheet);
    viewer.DVFOptions = {};
    AddListParagraph(viewer, Numbers, 0, "one");
    AddListParagraph(viewer, Numbers, 1, "sub");
    AddListParagraph(viewer, Numbers, 0, "two");
    AddListParagraph(viewer, Numbers, 1, "first");
    AddListParagraph(viewer, Numbers, 1, "second");
    viewer.AddNL("plain", 0, 0);
    viewer.Limits = TDVFSaveLimits{8, 0, 10, 6};
    const QByteArray state = Written([&](QIODevice& s) { viewer.GetMarkers(false)->SaveToStream(s, 4, true); });
    for (const TDVFOptions form : {DVFTextForm, DVFBinaryForm}) {
        SCOPED_TRACE(form.Contains(dvfoSaveBinary) ? "binary" : "text");
        viewer.DVFOptions = form;
        TDVLayoutInfo layout;
        const QByteArray page = Saved(viewer, dvfss_Page, &layout);
        const QByteArray stateRecord = form.Contains(dvfoSaveBinary)
            ? "-9 2 0 0 2 0 6\r\n\r\n" + state
            : "-9 2 0 0 0 0 6\r\n\r\n" + state.mid(4).toHex().toUpper() + "\r\n";
        EXPECT_EQ(page, "-8 1 3 1\r\n" + stateRecord
                + "-11 0 0 0 0 0 0 1 2 1\r\n0 1 -1 1 0 0\r\nsecond\r\n0 1 0 0 0 0\r\nplain\r\n");
        EXPECT_EQ(Markers(viewer), "0/0/1/0 1 1.|0/1/1/0 1 1.a|0/0/1/0 2 2.|0/1/1/0 1 2.a|0/1/1/0 2 2.b");

        TPageDoc printed(&Sheet);
        printed.DVFOptions = TDVFOptions{dvfoLoadLayout};
        ASSERT_TRUE(LoadedDVF(printed, page));
        EXPECT_EQ(printed.Before.Count(), 4);
        EXPECT_EQ(Markers(printed), "0/1/2/1 2 2.b");
        // Without the numbering before it the page cannot name the parent's number.
        TPageDoc alone(&Sheet);
        ASSERT_TRUE(LoadedDVF(alone, page));
        EXPECT_EQ(alone.Before.Count(), 0);
        EXPECT_EQ(Markers(alone), "0/1/2/1 2 1.b");
    }
}

// Under a list mapping the numbering before a page, the list of the marker whose paragraph the
// page starts inside, and the page's markers take the mapped lists; a list the mapping lacks
// becomes list 0 with dvfwConvUnknownStyles.
TEST_F(DVFLists, PageNumberingFollowsABorrowedListMapping)
{
    TViewedDoc viewer(&Sheet);
    viewer.DVFOptions = {dvfoSaveLayout};
    AddListParagraph(viewer, Numbers, 0, "one");
    AddListParagraph(viewer, Bullets, 0, "dot");
    AddListParagraph(viewer, Numbers, 1, "first");
    AddListParagraph(viewer, Numbers, 1, "second");
    viewer.Limits = TDVFSaveLimits{7, 3, 7, 7};
    TDVLayoutInfo layout;
    const QByteArray page = Saved(viewer, dvfss_Page, &layout);
    EXPECT_EQ(layout.FirstParaAborted, 1);
    EXPECT_EQ(layout.FirstMarkerListNo, Numbers);
    AddList({{dvlstLowerRoman, "%0:s)"}, {dvlstUpperAlpha, "%0:s-%1:s"}});
    const struct
    {
        std::vector<int> Mapping;
        int MappedNumbers, MappedBullets;
        bool Warned;
    } cases[] = {{{2, 0}, 2, 0, false}, {{2}, 2, 0, true}, {{-1, 1}, 0, 1, true}};
    for (const auto& c : cases) {
        TPageDoc printed(&Sheet);
        printed.DVFOptions = {dvfoLoadLayout};
        printed.ListMapping = std::make_unique<TDVIntegerList>();
        for (int to : c.Mapping)
            printed.ListMapping->Add(to);
        TDVLayoutInfo loaded;
        ASSERT_TRUE(LoadedDVF(printed, page, nullptr, &loaded));
        EXPECT_EQ(loaded.FirstMarkerListNo, c.MappedNumbers);
        // The numbering up to the marker of the paragraph the page starts in.
        ASSERT_EQ(printed.Before.Count(), 4);
        EXPECT_EQ(printed.Before[0]->ListNo, c.MappedNumbers);
        EXPECT_EQ(printed.Before[1]->ListNo, c.MappedBullets);
        EXPECT_EQ(printed.Before[3]->ListNo, c.MappedNumbers);
        EXPECT_EQ(printed.Before[3]->Counter, 2);
        EXPECT_EQ(printed.GetDVFWarnings().Contains(dvfwConvUnknownStyles), c.Warned);
    }
}

// A damaged numbering record fails the read of a document that continues a list and leaves its
// list as it was; a document without such a list, or one not asked to load layouts, passes over it.
TEST_F(DVFLists, DamagedNumberingBeforeAPage)
{
    const QByteArray item = "0 1 0 0 0 0\r\nfirst\r\n";
    const struct
    {
        const char* What;
        QByteArray Record;
    } cases[] = {
        {"odd hexadecimal", "-9 2 0 0 0 0 6\r\n\r\n000\r\n"},
        {"count beyond the data", "-9 2 0 0 0 0 6\r\n\r\n0000000005000000\r\n"},
        {"negative count", "-9 2 0 0 2 0 6\r\n\r\n" + LE32(8) + LE32(0) + LE32(-1)},
        {"unknown read type", "-9 2 0 0 3 0 6\r\n\r\n0000000000000000\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        const QByteArray stream = "-8 1 3 1\r\n" + item + c.Record + item;
        TPageDoc printed(&Sheet);
        TDVMarkerItemInfo kept(&printed, 0, 0, 1, false);
        printed.Before.Insert(0, &kept);
        printed.DVFOptions = {dvfoLoadLayout};
        EXPECT_FALSE(LoadedDVF(printed, stream));
        EXPECT_EQ(printed.ItemCount(), 0);
        ASSERT_EQ(printed.Before.Count(), 1);
        EXPECT_EQ(printed.Before[0], &kept);
        printed.DVFOptions = {};
        EXPECT_TRUE(LoadedDVF(printed, stream));
        EXPECT_EQ(printed.ItemCount(), 2);
        printed.Before.Clear();
        TDVRootData plain(&Sheet);
        plain.DVFOptions = {dvfoLoadLayout};
        EXPECT_TRUE(LoadedDVF(plain, stream));
    }
}

// While the root saves a page, a whole document (a cell's, say) is saved in page form: every
// marker restarts at the number it shows, and keeps its own values.
TEST_F(DVFLists, DocumentsSavedForAPageRestartEveryMarker)
{
    AddListParagraph(Doc, Numbers, 0, "one");
    AddListParagraph(Doc, Numbers, 1, "sub", true, 4);
    AddListParagraph(Doc, Numbers, 0, "two");
    Doc.DVFOptions = {};
    const QByteArray whole = SavedDVF(Doc);
    EXPECT_TRUE(whole.contains("-11 0 0 0 0 0 0 0 1 0\r\n0 1 -1 1 0 0\r\none\r\n-11 0 0 0 0 0 0 1 4 1\r\n"));
    Doc.State.Include(dvstSavingPage);
    EXPECT_EQ(SavedDVF(Doc),
        "-8 1 3 1\r\n-11 0 0 0 0 0 0 0 1 1\r\n0 1 -1 1 0 0\r\none\r\n-11 0 0 0 0 0 0 1 4 1\r\n0 1 -1 1 0 0\r\nsub\r\n"
        "-11 0 0 0 0 0 0 0 2 1\r\n0 1 -1 1 0 0\r\ntwo\r\n");
    EXPECT_EQ(Markers(Doc), "0/0/1/0 1 1.|0/1/4/1 4 1.d|0/0/1/0 2 2.");
    Doc.State.Exclude(dvstSavingPage);
    EXPECT_EQ(SavedDVF(Doc), whole);
}

// List numbers of a stream go through the list mapping of a merge; a number the mapping lacks and
// one beyond the style sheet's lists add dvfwConvUnknownStyles and become list 0, or no list when
// the sheet has none; a document that gives the first marker read a list of its own sends the
// other markers of that stream list there as well.
TEST_F(DVFLists, ListNumbersFollowTheStyleMappings)
{
    AddListParagraph(Doc, Numbers, 0, "one");
    AddListParagraph(Doc, Bullets, 0, "dot");
    AddListParagraph(Doc, Numbers, 0, "two");
    const QByteArray stream = SavedDVF(Doc);
    // The sheet loaded into has a list of its own; the stream's lists are added after it.
    const auto freshSheet = [&] {
        Other.Clear();
        OtherSheet.ListStyles().Clear();
        TDVListLevel& level = OtherSheet.ListStyles().Add().Levels.Add();
        level.ListType = dvlstUpperRoman;
        level.FormatString = "%0:s:";
    };
    freshSheet();
    ASSERT_TRUE(InsertedDVF(Other, stream, 0));
    EXPECT_EQ(Markers(Other), "1/0/1/0 1 1.|2/0/1/0 1 *|1/0/1/0 2 2.");
    EXPECT_EQ(OtherSheet.ListStyles().Count(), 3);
    EXPECT_TRUE(Other.GetDVFWarnings().Bits() == 0);

    QByteArray unknown = stream;
    const QByteArray firstMarker = "-11 0 0 0 0 0 0 0 1 0\r\n";
    unknown.replace(unknown.indexOf(firstMarker), firstMarker.size(), "-11 0 0 0 0 0 7 0 1 0\r\n");
    freshSheet();
    ASSERT_TRUE(InsertedDVF(Other, unknown, 0));
    EXPECT_EQ(Markers(Other), "0/0/1/0 1 I:|2/0/1/0 1 *|1/0/1/0 1 1.");
    EXPECT_TRUE(Other.GetDVFWarnings().Contains(dvfwConvUnknownStyles));

    // Without a mapping the number is checked against the sheet.
    Doc.DVFOptions = {};
    QByteArray beyond = SavedDVF(Doc);
    beyond.replace(beyond.indexOf(firstMarker), firstMarker.size(), "-11 0 0 0 0 0 4 0 1 0\r\n");
    freshSheet();
    ASSERT_TRUE(LoadedDVF(Other, beyond));
    EXPECT_EQ(Markers(Other), "0/0/1/0 1 I:|0/0/1/0 2 II:|0/0/1/0 3 III:");
    EXPECT_TRUE(Other.GetDVFWarnings().Contains(dvfwConvUnknownStyles));
    OtherSheet.ListStyles().Clear();
    ASSERT_TRUE(LoadedDVF(Other, beyond));
    EXPECT_EQ(Markers(Other), "-1/0/1/0 1 |-1/0/1/0 1 |-1/0/1/0 1 ");
    EXPECT_TRUE(Other.GetDVFWarnings().Contains(dvfwConvUnknownStyles));

    TListPasteDoc paste(&OtherSheet);
    freshSheet();
    paste.ListForFirstMarker = 0;
    ASSERT_TRUE(InsertedDVF(paste, stream, 0));
    EXPECT_EQ(Markers(paste), "0/0/1/0 1 I:|2/0/1/0 1 *|0/0/1/0 2 II:");
}

// A selection inside a numbered paragraph is written with the paragraph's marker first and the
// selected text continuing the marker's line, so that it reads back as a list paragraph; one
// from right behind the marker as well. A piece of one item is written alone.
TEST_F(DVFLists, SelectionsInsideListParagraphsTakeTheirMarkers)
{
    TViewedDoc viewer(&Sheet);
    viewer.DVFOptions = {};
    AddListParagraph(viewer, Numbers, 0, "first");
    AddListParagraph(viewer, Numbers, 1, "second line");
    viewer.AddNL("next", 0, 0);
    viewer.Limits = TDVFSaveLimits{3, 8, 4, 3};
    const QByteArray selection = Saved(viewer, dvfss_Selection);
    EXPECT_EQ(selection, "-8 1 3 1\r\n-11 0 0 0 0 0 0 1 1 0\r\n0 1 -1 1 0 0\r\nline\r\n0 1 0 0 0 0\r\nne\r\n");
    TDVRootData pasted(&Sheet);
    ASSERT_TRUE(InsertedDVF(pasted, selection, 0));
    EXPECT_EQ(Markers(pasted), "0/1/1/0 1 1.a");
    EXPECT_EQ(pasted.ItemCount(), 3);
    EXPECT_TRUE(pasted.GetItem(1)->SameAsPrev());

    // A piece of one item is that piece alone.
    const struct
    {
        TDVFSaveLimits Limits;
        QByteArray Saved;
    } cases[] = {
        {{3, 1, 3, 12}, "-11 0 0 0 0 0 0 1 1 0\r\n0 1 -1 1 0 0\r\nsecond line\r\n"},
        {{2, 1, 3, 12}, "-11 0 0 0 0 0 0 1 1 0\r\n0 1 -1 1 0 0\r\nsecond line\r\n"},
        {{3, 1, 3, 7}, "0 1 -1 1 0 0\r\nsecond\r\n"},
        {{2, 1, 3, 7}, "0 1 -1 1 0 0\r\nsecond\r\n"},
        {{2, 0, 3, 7}, "-11 0 0 0 0 0 0 1 1 0\r\n0 1 -1 1 0 0\r\nsecond\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Saved.toStdString());
        viewer.Limits = c.Limits;
        EXPECT_EQ(Saved(viewer, dvfss_Selection).toStdString(), ("-8 1 3 1\r\n" + c.Saved).toStdString());
    }
}

// A stream that ends with a marker, read at the end of a document or before a paragraph, gets an
// empty text item of style 0 behind the marker, so that its paragraph has a line to type in.
TEST_F(DVFLists, AMarkerReadLastGetsAnEmptyLine)
{
    Doc.DVFOptions = {};
    Doc.SetListMarkerInfo(-1, Numbers, 0, 1, 0, false);
    const QByteArray marker = SavedDVF(Doc);
    EXPECT_EQ(marker, "-8 1 3 1\r\n-11 0 0 0 0 0 0 0 1 0\r\n");
    for (const int index : {0, 1, 2}) {
        SCOPED_TRACE(index);
        Other.Clear();
        Other.AddNL("a", 0, 0);
        Other.AddNL("b", 0, 0);
        ASSERT_TRUE(InsertedDVF(Other, marker, index));
        EXPECT_EQ(Other.ItemCount(), 4);
        EXPECT_EQ(Other.GetItem(index)->StyleNo, dvsListMarker);
        EXPECT_EQ(Other.GetItem(index + 1)->StyleNo, 0);
        EXPECT_TRUE(Other.GetItem(index + 1)->SameAsPrev());
        EXPECT_TRUE(Other.GetItemTextR(index + 1).isEmpty());
    }
    // Before an item continuing a line the marker takes that line.
    Other.Clear();
    Other.AddNL("a", 0, 0);
    Other.AddNL("b", 0, -1);
    ASSERT_TRUE(InsertedDVF(Other, marker, 1));
    EXPECT_EQ(Other.ItemCount(), 3);
    EXPECT_TRUE(Other.IsParaStart(1));
    EXPECT_TRUE(Other.GetItem(2)->SameAsPrev());
}

// A fragment of list paragraphs, sequence fields, a footnote and checkpoints read at the start, in
// the middle or at the end of a numbered document: its markers, fields and note join the lists, and
// its checkpoints the chain, in document order, and the numbers run on across both.
TEST_F(DVFLists, AFragmentJoinsTheListsInDocumentOrder)
{
    TDVRootData fragment(&Sheet);
    fragment.DVFOptions = {};
    fragment.AddNamedCheckpointExTag("f-first", false, 0);
    AddListParagraph(fragment, Numbers, 0, "f1");
    fragment.AddItem(QString(), std::make_unique<TDVSeqItemInfo>(&fragment, "Figure", dvseqDecimal, 0, 1, false));
    AddListParagraph(fragment, Numbers, 0, "f2");
    auto note = std::make_unique<TDVFootnoteItemInfo>(&fragment, 0, 1, false);
    note->ParaNo = -1;
    note->Document()->AddNL("note", 0, 0);
    fragment.AddItem(QString(), std::move(note));
    fragment.AddNamedCheckpointExTag("f-last", false, 0);
    fragment.AddNL("f3", 0, 0);
    const QByteArray dvf = SavedDVF(fragment);

    // The document: three list paragraphs, each followed by a field, the second with a checkpoint.
    const auto build = [&] {
        Doc.Clear();
        for (int i = 0; i < 3; ++i) {
            if (i == 1)
                Doc.AddNamedCheckpointExTag("d-middle", false, 0);
            AddListParagraph(Numbers, 0);
            AddField(QStringLiteral("Figure"));
        }
    };
    build();
    const int documentItems = Doc.ItemCount();
    for (const int index : {0, 3, 6, documentItems}) {
        SCOPED_TRACE(index);
        build();
        ASSERT_TRUE(InsertedDVF(Doc, dvf, index));
        EXPECT_EQ(Doc.ItemCount(), documentItems + fragment.ItemCount());
        EXPECT_EQ(Doc.GetItemTextA(index + 1), "f1");
        // Document order against list order, and the numbers in document order.
        std::vector<TCustomDVItemInfo*> markers, fields, checkpoints;
        QStringList figures;
        for (int i = 0; i < Doc.ItemCount(); ++i) {
            TCustomDVItemInfo* item = Doc.GetItem(i);
            if (item->StyleNo == dvsListMarker)
                markers.push_back(item);
            if (auto* field = dynamic_cast<TDVSeqItemInfo*>(item)) {
                fields.push_back(item);
                if (field->SeqName == "Figure")
                    figures << field->Text;
            }
            if (item->Checkpoint)
                checkpoints.push_back(item);
        }
        ASSERT_NE(Doc.GetMarkers(false), nullptr);
        ASSERT_EQ(Doc.GetMarkers(false)->Count(), 5);
        for (int i = 0; i < 5; ++i) {
            EXPECT_EQ(Doc.GetMarkers(false)->Items(i), markers[size_t(i)]) << i;
            EXPECT_EQ(static_cast<TDVMarkerItemInfo*>(markers[size_t(i)])->Counter, i + 1) << i;
        }
        ASSERT_NE(Doc.GetSeqList(false), nullptr);
        ASSERT_EQ(Doc.GetSeqList(false)->Count(), 5);
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(Doc.GetSeqList(false)->Items(i), fields[size_t(i)]) << i;
        EXPECT_EQ(figures, QStringList({"1", "2", "3", "4"}));
        std::vector<TCustomDVItemInfo*> chain;
        for (TCheckpointData cp = Doc.GetFirstCheckpoint(); cp; cp = Doc.GetNextCheckpoint(cp)) {
            chain.push_back(cp->ItemInfo);
            EXPECT_EQ(Doc.GetCheckpointItemNo(cp), Doc.Items().IndexOfObject(cp->ItemInfo));
        }
        EXPECT_EQ(chain, checkpoints);
        EXPECT_EQ(Doc.CPCount, 3);
    }
}
