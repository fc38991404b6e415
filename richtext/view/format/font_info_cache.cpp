/*
 * Keeps the measured font data of each text style, so that laying out and drawing text need not
 * measure a style again. Both caches find an item through Slot and fill it on first use. The fast
 * one gives each item a canvas with its font already set; the low-resource one shares the
 * measuring canvas and applies the style again when another was in use. An item's canvas therefore
 * suits its style only after GetItems was called for it.
 */
#include "richtext/view/format/font_info_cache.h"

#include "platform/canvas.h"
#include "richtext/model/document/custom_dv_data.h"
#include "richtext/model/drawing/screen_and_device.h"
#include "richtext/model/styles/style_sheet.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

// Rounding to the nearest integer with halves to the even neighbour.
int RoundEven(double Value)
{
    // Depends on the floating-point rounding mode, which by default rounds halves to even: 2.5
    // gives 2 and 3.5 gives 4.
    return int(std::nearbyint(Value));
}

} // namespace

TDVFontInfoCache::TDVFontInfoCache(TCustomDVData* AData, TDVStyle* ADVStyle, TCanvas* ACanvas, TCanvas* ADrawCanvas,
    bool ACanUseCustomPPI)
    : FOwner(AData)
    , FDVStyle(ADVStyle)
    , FCanvas(ACanvas)
    , FDrawCanvas(ADrawCanvas)
    , FCanUseCustomPPI(ACanUseCustomPPI)
{
    // The slots are counted once, from the styles present now, and are filled later on demand.
    FItems.resize(size_t(FDVStyle->TextStyles().Count()));
}

TDVFontInfoCache::~TDVFontInfoCache() = default;

void TDVFontInfoCache::Clear()
{
    FItems.clear();
    FInvalidItem.reset();
}

std::unique_ptr<TDVFontInfoCacheItem>& TDVFontInfoCache::Slot(int StyleNo)
{
    if (StyleNo >= 0 && StyleNo < int(FItems.size()))
        return FItems[size_t(StyleNo)];
    // Numbers outside the slots share this one item, so it can hold data for only one of them at a
    // time.
    return FInvalidItem;
}

// Works out the height and the vertical offset of a subscript or superscript. The canvas must
// carry the style's full-size font, since everything derives from it. True tells the caller to
// apply the style again with ScriptHeight. A positive offset raises the text and a negative one
// lowers it.
bool TDVFontInfoCache::InitScriptMetrics(TDVFontInfoCacheItem& Item) const
{
    const TFontInfo& font = *Item.FontInfo;
    if (font.SubSuperScriptType == dvsssNormal) {
        Item.VerticalOffset = 0;
        return false;
    }
    const TTextMetrics metrics = Item.Canvas->TextMetrics();
    if (metrics.HasScriptMetrics) {
        if (font.SubSuperScriptType == dvsssSubscript) {
            Item.ScriptHeight = metrics.SubscriptSize.height();
            Item.VerticalOffset = -metrics.SubscriptOffset.y();
        } else {
            Item.ScriptHeight = metrics.SuperscriptSize.height();
            Item.VerticalOffset = metrics.Ascent - metrics.SuperscriptOffset.y();
        }
        return true;
    }
    // Without script metrics from the font, fractions of its height are used. A height of 15 gives
    // a script height of 10, a subscript offset of -4 (from 3.75) and a superscript offset of 7
    // (from 6.75). The absolute values make a negative font height work as well.
    const int h = Item.Canvas->Font.Height();
    Item.ScriptHeight = std::abs(RoundEven(2.0 * h / 3.0));
    if (font.SubSuperScriptType == dvsssSubscript)
        Item.VerticalOffset = -std::abs(RoundEven(h * 0.25));
    else
        Item.VerticalOffset = std::abs(RoundEven(h * 0.45));
    return true;
}

void TDVFontInfoCache::ApplyDeviceCharSpacing(TDVFontInfoCacheItem& Item) const
{
    Item.FontInfo->ApplyDeviceCharSpacing(*Item.Canvas, CurParaBiDiMode, Sad);
}

// Must run after the final font is on the canvas and just once per item: the shift is added to
// VerticalOffset, so a second run would add it again.
void TDVFontInfoCache::ReadMetrics(TDVFontInfoCacheItem& Item) const
{
    Item.TextMetric = Item.Canvas->TextMetrics();
    // Raised or lowered as written; on paper no further than keeps the text's line within a page.
    int shift = DVClampLength(MulDiv(Item.TextMetric.Height, DVClampLength(Item.FontInfo->VShift), 100));
    // A text height of 20 with a VShift of 50 gives a shift of 10; on a page 25 high there is room
    // for only 5, so the shift becomes 5.
    if (Sad.PageHeight > 0) {
        const int room = std::max(0, Sad.PageHeight - std::max(0, Item.TextMetric.Height));
        shift = std::clamp(shift, -room, room);
    }
    Item.VerticalOffset = DVClampLength(Item.VerticalOffset + shift);
    // A hyphen stands in for the text of an empty line, which has nothing of its own to measure.
    const QSize hyphen = Item.Canvas->TextExtent(QStringLiteral("-"));
    Item.EmptyLineHeight = hyphen.height();
    Item.HyphenWidth = hyphen.width();
}

TDVFontInfoCacheItem& TDVFontInfoCacheFast::GetItems(int StyleNo)
{
    std::unique_ptr<TDVFontInfoCacheItem>& slot = Slot(StyleNo);
    if (!slot) {
        // The item enters its slot only when complete, so an exception on the way leaves the slot
        // empty and the next call starts afresh.
        auto item = std::make_unique<TDVFontInfoCacheItem>();
        // A canvas of its own that measures like the measuring canvas.
        item->OwnCanvas = std::make_unique<TCanvas>();
        // The measuring canvas's backend, not owned: it outlives the pass.
        item->OwnCanvas->SetTextBackend(std::shared_ptr<TTextBackend>(std::shared_ptr<TTextBackend>(), &FCanvas->TextBackend()));
        item->OwnCanvas->Font.SetPixelsPerInch(FCanvas->Font.PixelsPerInch());
        item->Canvas = item->OwnCanvas.get();
        item->FontInfo = &FDVStyle->TextStyles()[StyleNo];
        FDVStyle->ApplyStyle(*item->Canvas, StyleNo, CurParaBiDiMode, FCanUseCustomPPI, nullptr, true);
        item->LastBiDiMode = CurParaBiDiMode;
        // The first ApplyStyle set the full-size font for measuring; scripts now get the reduced
        // one, and only then are spacing and metrics taken.
        if (InitScriptMetrics(*item))
            FDVStyle->ApplyStyle(*item->Canvas, StyleNo, CurParaBiDiMode, FCanUseCustomPPI, &item->ScriptHeight, false);
        ApplyDeviceCharSpacing(*item);
        ReadMetrics(*item);
        slot = std::move(item);
    } else if (slot->LastBiDiMode != CurParaBiDiMode) {
        // A change of direction updates the font setup and the spacing on the item's canvas; the
        // stored metrics are kept as measured.
        slot->FontInfo->ApplyBiDiMode(*slot->Canvas, CurParaBiDiMode);
        slot->LastBiDiMode = CurParaBiDiMode;
        ApplyDeviceCharSpacing(*slot);
    }
    return *slot;
}

TDVFontInfoCacheItem& TDVFontInfoCacheLowResource::GetItems(int StyleNo)
{
    std::unique_ptr<TDVFontInfoCacheItem>& slot = Slot(StyleNo);
    const bool created = !slot;
    if (created) {
        slot = std::make_unique<TDVFontInfoCacheItem>();
        slot->Canvas = FCanvas;
        slot->FontInfo = &FDVStyle->TextStyles()[StyleNo];
    }
    TDVFontInfoCacheItem& item = *slot;
    // Once a script height has been found for the style, it is passed along so that the shared
    // canvas gets the reduced font directly.
    const int* script = item.ScriptHeight > 0 ? &item.ScriptHeight : nullptr;
    // The canvas may hold another style's font by now, so even a cached item needs its style
    // applied again unless both style and direction are unchanged.
    if (created || StyleNo != LastTextStyle || item.LastBiDiMode != CurParaBiDiMode) {
        item.LastBiDiMode = CurParaBiDiMode;
        FDVStyle->ApplyStyle(*FCanvas, StyleNo, CurParaBiDiMode, FCanUseCustomPPI, script, false);
        ApplyDeviceCharSpacing(item);
    }
    if (!created)
        return item;
    if (item.FontInfo->SubSuperScriptType != dvsssNormal) {
        // A new script item needs three steps: the full-size font, measuring it for the script
        // height, and the reduced font. The spacing follows last, because applying the style again
        // resets the font it was set for.
        FDVStyle->ApplyStyle(*FCanvas, StyleNo, CurParaBiDiMode, FCanUseCustomPPI, nullptr, true);
        InitScriptMetrics(item);
        FDVStyle->ApplyStyle(*FCanvas, StyleNo, CurParaBiDiMode, FCanUseCustomPPI, &item.ScriptHeight, false);
        ApplyDeviceCharSpacing(item);
    }
    ReadMetrics(item);
    return item;
}
