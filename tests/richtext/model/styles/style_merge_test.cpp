// Similarity of styles and the three ways of merging incoming styles into a sheet.
#include "style_fixture.h"

#include "richtext/model/styles/style_sheet.h"

using StyleMergeTest = StyleTest;

TEST_F(StyleMergeTest, SimilarityValues)
{
    TFontInfo a, b;
    EXPECT_EQ(a.SimilarityValue(b), 656300);
    a.Size = 12; // measured against the other style's size: 1 - 2/10
    EXPECT_EQ(a.SimilarityValue(b), 654300);
    b.Jump = a.Jump = true;
    b.HoverColor = clBlack;
    // Jumps add their hover settings: half of 0 for one colour missing, half of 80000 for none.
    EXPECT_EQ(a.SimilarityValue(b), 654300 + 10000 + 5000 + 40000);
    b.Protection = dvprStyleProtect;
    EXPECT_EQ(a.SimilarityValue(b), 654300 + 55000 - 100000);

    TParaInfo p, q;
    EXPECT_EQ(p.SimilarityValue(q), 343400);
    q.Border.Style = dvbSingle;
    q.Border.VisibleBorders.SetValues(true, false, false, false);
    EXPECT_EQ(p.SimilarityValue(q), 343400 - 40000); // one side drawn in only one of them
    q.LineSpacingType = dvlsSpaceBetween;
    q.LineSpacing = 4;
    EXPECT_EQ(p.SimilarityValue(q), 343400 - 40000 - 5000 - 20000);

    TDVListInfo l, m;
    l.Levels.Add();
    m.Assign(l);
    m.SetListID(l.ListID());
    EXPECT_EQ(l.SimilarityValue(m), 50 + 100 + 6300);
    m.Levels.Add();
    EXPECT_EQ(l.SimilarityValue(m), 50 + 100 + 6300 - 100);
}

TEST_F(StyleMergeTest, ThreeModesOnATableOfIncomingStyles)
{
    TDVStyle source;
    TFontInfos& incoming = source.TextStyles();
    incoming.Clear();
    TDVStyle target;
    incoming.Add().Assign(target.TextStyles()[0]); // 0: as target 0
    incoming.Add().Assign(target.TextStyles()[3]); // 1: as target 3
    TFontInfo& big = incoming.Add();               // 2: nowhere in the target
    big.Size = 20;
    big.Color = clRed;
    incoming.Add().Assign(target.TextStyles()[4]); // 3: as the first jump
    TFontInfo& next = incoming.Add();              // 4: like 2, followed by 2
    next.Assign(big);
    next.NextStyleNo = 2;
    TFontInfo& plainJump = incoming.Add(); // 5: a jump made plain
    plainJump.Assign(target.TextStyles()[4]);
    plainJump.Jump = false;

    struct Case
    {
        TDVStyleMergeMode Mode;
        std::vector<int> Mapping;
        int Count;
    };
    const Case cases[] = {
        {dvs_merge_SmartMerge, {0, 3, 6, 4, 7, 8}, 9},
        {dvs_merge_Append, {6, 7, 8, 9, 10, 11}, 12},
    };
    for (const Case& c : cases) {
        TDVStyle sheet;
        TDVStyle copy;
        copy.TextStyles().Assign(incoming);
        TDVIntegerList mapping;
        int added = 0;
        sheet.TextStyles().MergeWith(copy.TextStyles(), c.Mode, mapping, nullptr, [&](TCustomDVInfo&) { ++added; });
        EXPECT_EQ(mapping.Values(), c.Mapping) << c.Mode;
        EXPECT_EQ(sheet.TextStyles().Count(), c.Count) << c.Mode;
        EXPECT_EQ(added, c.Count - 6) << c.Mode;
        EXPECT_FALSE(sheet.TextStyles()[6].Standard());
        EXPECT_TRUE(sheet.TextStyles()[5].Standard());
        // The appended copy of incoming 4 follows the appended copy of incoming 2.
        EXPECT_EQ(sheet.TextStyles()[mapping[4]].NextStyleNo, mapping[2]) << c.Mode;
    }

    TDVStyle sheet;
    TDVIntegerList mapping;
    sheet.TextStyles().MergeWith(incoming, dvs_merge_Map, mapping, nullptr);
    EXPECT_EQ(sheet.TextStyles().Count(), 6);
    EXPECT_EQ(mapping[0], 0);
    EXPECT_EQ(mapping[1], 3);
    EXPECT_EQ(mapping[3], 4);
    EXPECT_GE(mapping[5], 0);
    EXPECT_LT(mapping[5], 4); // not a jump, though the jumps are nearer

    TFontInfos empty;
    empty.MergeWith(incoming, dvs_merge_Map, mapping, nullptr);
    EXPECT_EQ(mapping.Values(), std::vector<int>(6, -1));
}

TEST_F(StyleMergeTest, IdenticalSheetsMapOneToOne)
{
    TDVStyle sheet, other;
    TDVIntegerList mapping;
    sheet.TextStyles().MergeWith(other.TextStyles(), dvs_merge_SmartMerge, mapping, nullptr);
    EXPECT_EQ(mapping.Values(), std::vector<int>({0, 1, 2, 3, 4, 5}));
    sheet.ParaStyles().MergeWith(other.ParaStyles(), dvs_merge_SmartMerge, mapping, nullptr);
    EXPECT_EQ(mapping.Values(), std::vector<int>({0, 1}));
    EXPECT_EQ(sheet.ParaStyles().Count(), 2);
}

TEST_F(StyleMergeTest, NumberedListsAreReusedOnceAndReferencesRemapped)
{
    TDVStyle sheet;
    TDVListInfo& existing = sheet.ListStyles().Add();
    existing.Levels.Add().ListType = dvlstDecimal;
    TDVStyle source;
    source.ListStyles().DocViewAllowAssignListID = true;
    for (int i = 0; i < 2; ++i)
        source.ListStyles().Add().Assign(existing);
    TDVIntegerList mapping;
    sheet.ListStyles().MergeWith(source.ListStyles(), dvs_merge_SmartMerge, mapping, nullptr);
    EXPECT_EQ(mapping.Values(), std::vector<int>({0, 1}));
    EXPECT_EQ(sheet.ListStyles()[1].ListID(), existing.ListID());

    // An appended paragraph style takes its text style through the text mapping.
    TParaInfo& para = source.ParaStyles()[1];
    para.DefStyleNo = 3;
    para.NextParaNo = 0;
    para.LeftIndent = 50;
    TDVIntegerList textMapping;
    for (int i : {0, 1, 2, 9})
        textMapping.Add(i);
    sheet.ParaStyles().MergeWith(source.ParaStyles(), dvs_merge_SmartMerge, mapping, &textMapping);
    ASSERT_EQ(mapping.Values(), std::vector<int>({0, 2}));
    EXPECT_EQ(sheet.ParaStyles()[2].DefStyleNo, 9);
    EXPECT_EQ(sheet.ParaStyles()[2].NextParaNo, 0);
    // A reference beyond the mapping comes out as none.
    para.DefStyleNo = 8;
    sheet.ParaStyles().MergeWith(source.ParaStyles(), dvs_merge_Append, mapping, &textMapping);
    EXPECT_EQ(sheet.ParaStyles()[4].DefStyleNo, -1);
}
