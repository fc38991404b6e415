#include "format_fixture.h"

#include "richtext/view/format/font_info_cache.h"
#include "richtext/view/format/item_formatted_data.h"

#include "richtext/model/support/doc_view_error.h"
#include "richtext/model/document/sub_data.h"

namespace {

// Fixed boxes from a font that has no sub- and superscript sizes of its own.
class TNoScriptBackend : public TFixedTextBackend
{
public:
    TTextMetrics Metrics(const TFont& font) const override
    {
        TTextMetrics metrics = TFixedTextBackend::Metrics(font);
        metrics.HasScriptMetrics = false;
        return metrics;
    }
};

} // namespace

TEST_F(FormatTest, ScriptStylesWithoutFontMetricsTakeTwoThirdsOfTheHeight)
{
    Doc.SetBackend(std::make_shared<TNoScriptBackend>());
    TFontInfo& sub = Sheet.TextStyles()[0];
    sub.Size = 12; // character height 16
    sub.SubSuperScriptType = dvsssSubscript;
    TFontInfo& shifted = Sheet.TextStyles()[1];
    shifted.VShift = 50;
    TCanvas* canvas = Doc.GetCanvas();
    TDVFontInfoCacheFast fast(&Doc, &Sheet, canvas, canvas, false);
    TDVFontInfoCacheLowResource low(&Doc, &Sheet, canvas, canvas, false);
    for (TDVFontInfoCache* cache : {static_cast<TDVFontInfoCache*>(&fast), static_cast<TDVFontInfoCache*>(&low)}) {
        const TDVFontInfoCacheItem& item = cache->GetItems(0);
        EXPECT_EQ(item.ScriptHeight, 11);
        EXPECT_EQ(item.VerticalOffset, -4);
        EXPECT_EQ(cache->GetItems(1).VerticalOffset, 5);
        EXPECT_EQ(&cache->GetItems(500), &cache->GetItems(-7));
    }
}

TEST(ItemFormattedData, AnswersTheListFlagsAndRefusesToChangeThem)
{
    TDVDataList list(nullptr);
    TDVItemFormattedData data(&list);
    EXPECT_EQ(data.GetFlags().Bits(), 1042u);
    try {
        data.SetFlags(TDVFlags{});
        FAIL();
    } catch (const EDocViewError& e) {
        EXPECT_STREQ(e.what(), "This method is not supported for TDVItemFormattedData");
    }
    EXPECT_EQ(data.GetLastItemVisible(), -1);
}

// A pass on another canvas inside a running pass (a table laid out inside a cell editor) must not
// free the cache the running pass measures with.
TEST_F(FormatTest, APassOnAnotherCanvasLeavesTheRunningPassItsCache)
{
    TCanvas* outerCanvas = Doc.GetCanvas();
    TCanvas innerCanvas;
    Doc.CreateFontInfoCache(outerCanvas, outerCanvas);
    TDVFontInfoCache* outer = Doc.GetFontInfoCache(outerCanvas, &Doc);
    ASSERT_NE(outer, nullptr);
    // The same canvas shares the cache.
    Doc.CreateFontInfoCache(outerCanvas, outerCanvas);
    EXPECT_EQ(Doc.GetFontInfoCache(outerCanvas, &Doc), outer);
    Doc.CreateFontInfoCache(&innerCanvas, &innerCanvas);
    TDVFontInfoCache* inner = Doc.GetFontInfoCache(&innerCanvas, &Doc);
    ASSERT_NE(inner, nullptr);
    EXPECT_EQ(inner->FCanvas, &innerCanvas);
    Doc.DestroyFontInfoCache(inner);
    // The running passes measure on: the outer cache is back and alive.
    EXPECT_EQ(Doc.GetFontInfoCache(outerCanvas, &Doc), outer);
    EXPECT_EQ(outer->FCanvas, outerCanvas);
    TDVFontInfoCache* last = outer;
    Doc.DestroyFontInfoCache(last);
    EXPECT_EQ(Doc.GetFontInfoCache(outerCanvas, &Doc), outer);
    Doc.DestroyFontInfoCache(last);
    EXPECT_EQ(Doc.GetFontInfoCache(outerCanvas, &Doc), nullptr);
}
