// Per-style font metrics for layout and painting: metrics, script sizes, empty-line height and hyphen width of every text style.
#pragma once

#include "platform/text/text_backend.h"
#include "richtext/model/drawing/screen_and_device.h"
#include "richtext/model/styles/style_types.h"

#include <memory>
#include <vector>

class TCanvas;
class TCustomDVData;
class TDVStyle;
class TFontInfo;

struct TDVFontInfoCacheItem
{
    TDVBiDiMode LastBiDiMode = dvbdUnspecified;
    // The canvas carrying the style's font: its own in the fast cache, the shared one otherwise.
    TCanvas* Canvas = nullptr;
    std::unique_ptr<TCanvas> OwnCanvas;
    TTextMetrics TextMetric;
    int ScriptHeight = 0;
    const TFontInfo* FontInfo = nullptr;
    int VerticalOffset = 0;
    int EmptyLineHeight = 0;
    int HyphenWidth = 0;
};

// The base keeps one slot per text style and one entry for style numbers outside the sheet.
class TDVFontInfoCache
{
public:
    TDVFontInfoCache(TCustomDVData* AData, TDVStyle* ADVStyle, TCanvas* ACanvas, TCanvas* ADrawCanvas,
        bool ACanUseCustomPPI);
    virtual ~TDVFontInfoCache();
    TDVFontInfoCache(const TDVFontInfoCache&) = delete;
    TDVFontInfoCache& operator=(const TDVFontInfoCache&) = delete;

    virtual TDVFontInfoCacheItem& GetItems(int StyleNo) = 0;
    virtual void Clear();

    TCustomDVData* FOwner;
    TDVStyle* FDVStyle;
    TCanvas* FCanvas;
    TCanvas* FDrawCanvas;
    bool FCanUseCustomPPI;
    // The screen and the device the canvas measures for: text spaced out is spaced on the device
    // as it is drawn there.
    TDVScreenAndDevice Sad;
    TDVBiDiMode CurParaBiDiMode = dvbdUnspecified;
    bool IgnoreParaBiDiMode = false;
    int LastTextStyle = -1;

protected:
    // The slot of StyleNo, or the slot for style numbers outside the sheet.
    std::unique_ptr<TDVFontInfoCacheItem>& Slot(int StyleNo);
    // Script metrics of the entry's canvas font; false for a style that is not a script.
    bool InitScriptMetrics(TDVFontInfoCacheItem& Item) const;
    // The letter spacing of the entry's style on a device of another resolution than the screen's.
    void ApplyDeviceCharSpacing(TDVFontInfoCacheItem& Item) const;
    // Metrics, vertical offset, empty-line height and hyphen width from the entry's canvas.
    void ReadMetrics(TDVFontInfoCacheItem& Item) const;

    std::vector<std::unique_ptr<TDVFontInfoCacheItem>> FItems;
    std::unique_ptr<TDVFontInfoCacheItem> FInvalidItem;
};

// A canvas of its own for every style: fonts are never switched during a pass.
class TDVFontInfoCacheFast : public TDVFontInfoCache
{
public:
    using TDVFontInfoCache::TDVFontInfoCache;
    TDVFontInfoCacheItem& GetItems(int StyleNo) override;
};

// One shared canvas: the style's font is applied again on every request.
class TDVFontInfoCacheLowResource : public TDVFontInfoCache
{
public:
    using TDVFontInfoCache::TDVFontInfoCache;
    TDVFontInfoCacheItem& GetItems(int StyleNo) override;
};
