#include "dvf_fixture.h"

#include "richtext/model/document/sub_data.h"
#include "richtext/model/items/rect_item_info.h"
#include "richtext/model/storage/style_stream.h"

namespace {

// An item that holds a document of its own and stores it inside its record, as notes do.
class TNestedDocItem : public TDVNonTextItemInfo
{
public:
    static constexpr int Kind = -101;
    explicit TNestedDocItem(TCustomDVData* DVData) : TDVNonTextItemInfo(DVData), Document(this, DVData)
    {
        StyleNo = Kind;
    }
    std::unique_ptr<TCustomDVItemInfo> CreateSame(TCustomDVData* DVData) const override
    {
        return std::make_unique<TNestedDocItem>(DVData);
    }
    void SaveDVF(QIODevice& Stream, TCustomDVData* DVData, int, int ParaNo, const TDVRawByteString&,
        TDVMultiDrawItemPart*, bool ForceSameAsPrev) override
    {
        QByteArray inner;
        QBuffer buffer(&inner);
        buffer.open(QIODevice::WriteOnly);
        Document.SaveDVFToStream(buffer);
        WriteDVFHeader(Stream, DVData, 1, ParaNo, ForceSameAsPrev, 0);
        DVFWriteLine(Stream, DVFBytesToHex(inner));
    }
    bool ReadDVFLine(const QByteArray& s, TCustomDVData*, int, int, int, TDVRawByteString&, TDVFReadMode&,
        TDVFReadState&, bool, bool&) override
    {
        QByteArray inner = DVFHexToBytes(s);
        QBuffer buffer(&inner);
        buffer.open(QIODevice::ReadOnly);
        return Document.LoadDVFFromStream(buffer);
    }
    TDVSubData Document;
};

// A source document whose text styles differ from a new sheet's: style 2 is a red bold ANSI style.
class DVFStyleTest : public DVFTest
{
protected:
    DVFStyleTest()
    {
        DVRegisterItemType<TNestedDocItem>(TNestedDocItem::Kind);
        TFontInfo& special = Sheet.TextStyles()[2];
        special.SetStyleName("Special");
        special.Color = clRed;
        special.Style = {TFontStyle::fsBold};
        special.Unicode = false;
        Doc.DVFOptions = {dvfoSaveTextStyles, dvfoSaveParaStyles};
        Doc.AddNL("zero", 0, 0);
        Doc.AddNL("one", 1, 0);
        Doc.AddNL("two", 2, 0);
        Other.DVFOptions = {};
    }

    std::vector<int> ItemStyles(const TCustomDVData& doc) const
    {
        std::vector<int> styles;
        for (int i = 0; i < doc.ItemCount(); ++i)
            styles.push_back(doc.GetItem(i)->StyleNo);
        return styles;
    }
};

} // namespace

// Loading replaces the style sheet's styles by the stored ones; inserting applies them by the
// read mode: ignored, merged (new styles added and reported, items renumbered) or mapped onto the
// most similar existing styles (nothing added). The mappings are handed back after every read.
TEST_F(DVFStyleTest, StoredStylesAreReplacedIgnoredMergedOrMapped)
{
    const QByteArray saved = SavedDVF(Doc);
    const QByteArray sourceStyles = DVStyleCollectionToBytes(Sheet.TextStyles());
    const QByteArray freshStyles = DVStyleCollectionToBytes(OtherSheet.TextStyles());
    const int freshCount = OtherSheet.TextStyles().Count();

    ASSERT_TRUE(LoadedDVF(Other, saved));
    EXPECT_EQ(DVStyleCollectionToBytes(OtherSheet.TextStyles()), sourceStyles);
    EXPECT_EQ(ItemStyles(Other), std::vector<int>({0, 1, 2}));

    const struct
    {
        TDVFReaderStyleMode Mode;
        int Added;
    } modes[] = {{dvf_sIgnore, 0}, {dvf_sInsertMerge, 2}, {dvf_sInsertMap, 0}};
    for (const auto& m : modes) {
        SCOPED_TRACE(m.Mode);
        TDVStyle sheet;
        TDVRootData doc(&sheet);
        doc.DVFOptions = {};
        doc.DVFTextStylesReadMode = m.Mode;
        QStringList added;
        doc.OnAddStyle = [&](TCustomDVInfo& style) { added << style.StyleName(); };
        ASSERT_TRUE(InsertedDVF(doc, saved, 0));
        EXPECT_EQ(doc.TextStylesMapping(), nullptr);
        EXPECT_EQ(sheet.TextStyles().Count(), freshCount + m.Added);
        EXPECT_EQ(added.size(), m.Added);
        ASSERT_EQ(doc.ItemCount(), 3);
        if (m.Mode == dvf_sIgnore) {
            EXPECT_EQ(DVStyleCollectionToBytes(sheet.TextStyles()), freshStyles);
            EXPECT_EQ(ItemStyles(doc), std::vector<int>({0, 1, 2}));
            continue;
        }
        // Every item has a style equal (merge) or closest (map) to the one it was written in.
        const TFontInfo& special = sheet.TextStyles()[doc.GetItem(2)->StyleNo];
        EXPECT_EQ(special.Style, TFontStyles{TFontStyle::fsBold});
        if (m.Mode == dvf_sInsertMerge) {
            EXPECT_TRUE(special.IsEqual(Sheet.TextStyles()[2], {}));
            EXPECT_TRUE(added.contains("Special"));
            EXPECT_EQ(sheet.TextStyles()[doc.GetItem(0)->StyleNo].Charset, 204);
        }
        EXPECT_EQ(doc.GetItemTextW(2), "two");
    }
}

// A merge that maps a style onto nothing (an empty collection in map mode) leaves -1 in the
// mapping: such a style is unknown, the read fails, and no item gets a negative style.
TEST_F(DVFStyleTest, StyleMappedOntoNothingIsAnUnknownStyle)
{
    const QByteArray saved = SavedDVF(Doc);
    for (const bool toZero : {false, true}) {
        TDVStyle sheet;
        sheet.TextStyles().Clear();
        TDVRootData doc(&sheet);
        doc.DVFOptions = toZero ? TDVFOptions{dvfoConvUnknownStylesToZero} : TDVFOptions{};
        doc.DVFTextStylesReadMode = dvf_sInsertMap;
        EXPECT_FALSE(InsertedDVF(doc, saved, 0));
        EXPECT_TRUE(doc.GetDVFWarnings().Contains(dvfwConvUnknownStyles));
        EXPECT_EQ(doc.ItemCount(), 0);
        EXPECT_EQ(doc.TextStylesMapping(), nullptr);
    }
    TDVStyle sheet;
    sheet.ParaStyles().Clear();
    TDVRootData doc(&sheet);
    doc.DVFOptions = {dvfoConvUnknownStylesToZero};
    doc.DVFParaStylesReadMode = dvf_sInsertMap;
    EXPECT_FALSE(InsertedDVF(doc, saved, 0));
    EXPECT_TRUE(doc.GetDVFWarnings().Contains(dvfwConvUnknownStyles));
    EXPECT_EQ(doc.ItemCount(), 0);
}

// A style or paragraph number the sheet does not have fails the read, which leaves the (empty)
// document as it was, or becomes 0 with the warning under dvfoConvUnknownStylesToZero; a number
// beyond the paragraph mapping fails even then.
TEST_F(DVFStyleTest, UnknownStyleNumbersFailOrBecomeZero)
{
    while (OtherSheet.TextStyles().Count() > 5)
        OtherSheet.TextStyles().Delete(5);
    const struct
    {
        const char* Record;
        bool ToZero;
        bool Result;
        int Items;
    } cases[] = {
        {"9 1 0 0 0 0\r\nnine\r\n", false, false, 0},
        {"9 1 0 0 0 0\r\nnine\r\n", true, true, 2},
        {"0 1 7 0 0 0\r\nseven\r\n", false, false, 0},
        {"0 1 7 0 0 0\r\nseven\r\n", true, true, 2},
        {"-3 0 7 0 0 0 0\r\n", false, false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Record);
        Other.Clear();
        Other.DVFOptions.Set(dvfoConvUnknownStylesToZero, c.ToZero);
        EXPECT_EQ(LoadedDVF(Other, QByteArray("-8 1 3 1\r\n0 1 0 0 0 0\r\nfirst\r\n") + c.Record), c.Result);
        EXPECT_TRUE(Other.GetDVFWarnings().Contains(dvfwConvUnknownStyles));
        ASSERT_EQ(Other.ItemCount(), c.Items);
        if (c.Items == 2) {
            EXPECT_EQ(Other.GetItem(1)->StyleNo, 0);
            EXPECT_EQ(Other.GetItem(1)->ParaNo, 0);
        }
    }

    // Beyond the paragraph mapping of a merged stream.
    Doc.Clear();
    Doc.AddNL("x", 0, 0);
    const QByteArray styles = SavedDVF(Doc).chopped(QByteArray("0 1 0 0 0 0\r\nx\r\n").size());
    Other.Clear();
    Other.DVFOptions = {dvfoConvUnknownStylesToZero};
    EXPECT_FALSE(InsertedDVF(Other, styles + "0 1 9 0 0 0\r\nbeyond\r\n", 0));
    EXPECT_TRUE(Other.GetDVFWarnings().Contains(dvfwConvUnknownStyles));
    EXPECT_EQ(Other.ItemCount(), 0);
}

// Text stored as Unicode for an ANSI style is converted to the style's code page, and ANSI text
// for a Unicode style to UTF-16; each conversion is reported.
TEST_F(DVFStyleTest, TextIsConvertedToTheEncodingOfItsStyle)
{
    Doc.Clear();
    Doc.DVFOptions = {};
    Doc.AddNL("Юникод", 1, 0);
    Doc.AddNL("Анси", 0, 0);
    const QByteArray saved = SavedDVF(Doc);
    OtherSheet.TextStyles()[0].Unicode = true;
    OtherSheet.TextStyles()[1].Unicode = false;
    OtherSheet.TextStyles()[1].Charset = 204;
    ASSERT_TRUE(LoadedDVF(Other, saved));
    EXPECT_EQ(Other.GetDVFWarnings(), TDVFWarnings({dvfwConvFromUnicode, dvfwConvToUnicode}));
    EXPECT_FALSE(Other.GetItem(0)->ItemOptions.Contains(dvioUnicode));
    EXPECT_EQ(Other.GetItemTextA(0), QByteArray("\xDE\xED\xE8\xEA\xEE\xE4"));
    EXPECT_TRUE(Other.GetItem(1)->ItemOptions.Contains(dvioUnicode));
    EXPECT_EQ(Other.GetItemTextW(1), "Анси");
}

// Text in a style protected against insertion is dropped when the editor inserts a stream and
// kept when the stream is loaded.
TEST_F(DVFStyleTest, InsertProtectedTextIsDroppedOnlyByTheEditor)
{
    Doc.Clear();
    Doc.DVFOptions = {};
    Doc.AddNL("kept", 0, 0);
    Doc.AddNL("protected", 3, 0);
    QByteArray saved = SavedDVF(Doc);
    OtherSheet.TextStyles()[3].Protection = {dvprDVFInsertProtect};
    for (const bool edit : {true, false}) {
        Other.Clear();
        QBuffer buffer(&saved);
        buffer.open(QIODevice::ReadOnly);
        int index = 0, added = 0;
        bool fullReformat = false, aborted = true;
        TColor color = clNone;
        EXPECT_TRUE(Other.ParseDVFStream(buffer, index, false, fullReformat, aborted, added, nullptr, nullptr, color,
            edit, false, false, -1));
        EXPECT_FALSE(aborted);
        EXPECT_EQ(Other.ItemCount(), edit ? 1 : 2);
    }
}

// A document read inside a read (the document of an item) uses the style mappings of the outer
// read, and the outer read keeps them after it: items before, inside and after the item get the
// same merged style.
TEST_F(DVFStyleTest, NestedReadsShareTheMappingsOfTheOuterRead)
{
    Doc.Clear();
    Doc.AddNL("before", 2, 0);
    auto nested = std::make_unique<TNestedDocItem>(&Doc);
    nested->Document.AddNL("inside", 2, 0);
    Doc.AddItemR("nested", std::move(nested));
    Doc.AddNL("after", 2, 0);
    const QByteArray saved = SavedDVF(Doc);
    Other.AddNL("existing", 0, 0);
    ASSERT_TRUE(InsertedDVF(Other, saved, 1));
    ASSERT_EQ(Other.ItemCount(), 4);
    const int merged = Other.GetItem(1)->StyleNo;
    EXPECT_NE(merged, 2);
    EXPECT_TRUE(OtherSheet.TextStyles()[merged].IsEqual(Sheet.TextStyles()[2], {}));
    const auto* item = dynamic_cast<TNestedDocItem*>(Other.GetItem(2));
    ASSERT_NE(item, nullptr);
    ASSERT_EQ(item->Document.ItemCount(), 1);
    EXPECT_EQ(item->Document.GetItem(0)->StyleNo, merged);
    EXPECT_EQ(Other.GetItem(3)->StyleNo, merged);
    EXPECT_EQ(Other.TextStylesMapping(), nullptr);
}
