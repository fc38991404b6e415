#include "richtext/model/document/document_fixture.h"

#include "richtext/model/items/text_items.h"

namespace {

// Every style of the sheet is a purge candidate, named after its number.
void MakePurgeable(TDVStyle& Sheet, int TextCount, int ParaCount, int ListCount)
{
    while (Sheet.TextStyles().Count() < TextCount)
        Sheet.TextStyles().Add();
    while (Sheet.ParaStyles().Count() < ParaCount)
        Sheet.ParaStyles().Add();
    while (Sheet.ListStyles().Count() < ListCount)
        Sheet.ListStyles().Add();
    const auto name = [](TCustomDVInfos& styles, const char* prefix) {
        for (int i = 0; i < styles.Count(); ++i) {
            styles.Item(i).SetStandard(false);
            styles.Item(i).SetStyleName(QStringLiteral("%1%2").arg(QLatin1String(prefix)).arg(i));
        }
    };
    name(Sheet.TextStyles(), "t");
    name(Sheet.ParaStyles(), "p");
    name(Sheet.ListStyles(), "l");
}

} // namespace

// The styles an item uses keep the styles they refer to, recursively: paragraph styles through
// their base and next style, text styles through their base and next style and as the default
// text style of a kept paragraph style. A reference beyond its collection becomes -1; a cycle
// ends; a style only a deleted style refers to goes too.
TEST_F(DocumentTest, PurgingKeepsWhatUsedStylesReferTo)
{
    MakePurgeable(Sheet, 8, 6, 0);
    Sheet.DefUnicodeStyle = -1;
    TParaInfos& paras = Sheet.ParaStyles();
    paras[1].SetBaseStyleNo(3);
    paras[1].NextParaNo = 9;
    paras[3].NextParaNo = 4;
    paras[2].NextParaNo = 5;
    paras[4].DefStyleNo = 6;
    TFontInfos& texts = Sheet.TextStyles();
    texts[0].NextStyleNo = 2;
    texts[2].SetBaseStyleNo(3);
    texts[3].NextStyleNo = 2;
    texts[3].SetBaseStyleNo(12);
    texts[5].NextStyleNo = 7;
    Doc.AddNL("used", 0, 1);

    Doc.DeleteUnusedStyles(true, true, false);

    EXPECT_EQ(paras.StyleNames(), QStringList({"p1", "p3", "p4"}));
    EXPECT_EQ(paras[0].BaseStyleNo(), 1);
    EXPECT_EQ(paras[0].NextParaNo, -1);
    EXPECT_EQ(paras[1].NextParaNo, 2);
    EXPECT_EQ(paras[2].DefStyleNo, 3);
    EXPECT_EQ(texts.StyleNames(), QStringList({"t0", "t2", "t3", "t6"}));
    EXPECT_EQ(texts[0].NextStyleNo, 1);
    EXPECT_EQ(texts[1].BaseStyleNo(), 2);
    EXPECT_EQ(texts[2].NextStyleNo, 1);
    EXPECT_EQ(texts[2].BaseStyleNo(), -1);
    EXPECT_EQ(Doc.GetItem(0)->ParaNo, 0);
}

// Purging one kind leaves the others whole; list styles keep the lists their kept ones are
// based on.
TEST_F(DocumentTest, PurgingOneKindLeavesTheOthers)
{
    MakePurgeable(Sheet, 4, 4, 3);
    Sheet.ListStyles()[1].SetStandard(true);
    Sheet.ListStyles()[1].SetBaseStyleNo(2);
    Doc.AddNL("x", 1, 2);
    const QStringList textStyles = Sheet.TextStyles().StyleNames();

    Doc.DeleteUnusedStyles(false, true, false);
    EXPECT_EQ(Sheet.TextStyles().StyleNames(), textStyles);
    EXPECT_EQ(Sheet.ParaStyles().StyleNames(), QStringList({"p2"}));
    EXPECT_EQ(Doc.GetItem(0)->StyleNo, 1);
    EXPECT_EQ(Doc.GetItem(0)->ParaNo, 0);

    Doc.DeleteUnusedStyles(false, false, true);
    EXPECT_EQ(Sheet.ListStyles().StyleNames(), QStringList({"l1", "l2"}));
    EXPECT_EQ(Sheet.ListStyles()[0].BaseStyleNo(), 1);
}

// The document's hook after a purge sees the items already renumbered.
TEST(StyleUsage, HookAfterDeletionSeesRenumberedItems)
{
    class THookedDoc : public TDVRootData
    {
    public:
        using TDVRootData::TDVRootData;
        void AfterDeleteStyles(TDVDeleteUnusedStylesData& Data) override { SeenStyle = GetItem(0)->StyleNo; }
        int SeenStyle = -1;
    };
    TDVStyle sheet;
    MakePurgeable(sheet, 3, 1, 0);
    sheet.DefUnicodeStyle = -1;
    THookedDoc doc(&sheet);
    doc.AddNL("x", 2, 0);
    doc.DeleteUnusedStyles(true, false, false);
    EXPECT_EQ(doc.GetItem(0)->StyleNo, 0);
    EXPECT_EQ(doc.SeenStyle, 0);
}
