// The background of a document view: a picture, how it lies behind the text, and drawing and printing it with the page colour.
#pragma once

#include "platform/colors.h"
#include "richtext/model/graphics/graphic.h"
#include "richtext/model/items/item_types.h"

#include <QRect>

#include <memory>

class TCanvas;
class TCustomDVData;
struct TDVScreenAndDevice;

// How the picture lies behind the text (stored as its ordinal).
enum TBackgroundStyle {
    bsNoBitmap,
    bsStretched,
    bsTiled,
    bsTiledAndScrolled,
    bsCentered,
    bsTopLeft,
    bsTopRight,
    bsBottomLeft,
    bsBottomRight
};
inline constexpr int BackgroundStyleCount = 9;

// The simpler background style of table cells and other items.
enum TDVItemBackgroundStyle { dvbsColor, dvbsStretched, dvbsTiled, dvbsCentered };

class TDVBackground
{
public:
    // With CreateBitmap the picture starts as an empty bitmap.
    explicit TDVBackground(bool CreateBitmap);
    ~TDVBackground();
    TDVBackground(const TDVBackground&) = delete;
    TDVBackground& operator=(const TDVBackground&) = delete;

    TBackgroundStyle Style = bsNoBitmap;

    // The picture (none, or owned).
    TDVGraphic* Bitmap() const { return FImage.get(); }
    // The palette copy used for drawing when present (never on true-colour displays).
    TDVGraphic* ImageCopy() const { return FImageCopy.get(); }
    bool Empty() const;
    bool Visible() const;
    bool ScrollRequiresFullRedraw() const;
    bool IsSemitransparent() const;
    void FreeImage();
    // AImage itself becomes the picture (none for none); the palette copy goes.
    void AssignImage(std::unique_ptr<TDVGraphic> AImage);
    // A new graphic of the same class takes a copy of AImage (none for none); the palette copy is
    // rebuilt with the document's palette settings.
    void AssignImageCopy(const TDVGraphic* AImage, TCustomDVData* ADVData);
    void UpdatePaletted(TDVPaletteAction PaletteAction, const void* Palette, const void* LogPalette);

    TDVItemBackgroundStyle ItemBackStyle() const;
    void SetItemBackStyle(TDVItemBackgroundStyle Value);

    // Paints the part Rect of an area whose corner is (Left, Top) and whose size is Width by
    // Height, scrolled by HOffs and VOffs; Rect and the corner are canvas coordinates. Tiles are
    // drawn whole unless Clipping keeps the painting inside Rect.
    void Draw(TCanvas& Canvas, QRect Rect, int HOffs, int VOffs, int Left, int Top, int Width, int Height, TColor Color,
        bool Clipping, bool PrintSimulation);
    // Prints the part ARect of the full area AFullRect of a printed page (both device coordinates):
    // the picture is laid out in the full area, scaled from screen to device pixels by sad, and cut
    // at the edges of the part.
    void Print(TCanvas& Canvas, const QRect& ARect, const QRect& AFullRect, const TDVScreenAndDevice& sad, TColor Color,
        bool Preview, const void* LogPalette, TCustomDVData* PrintingDVData, int ItemBackgroundLayer);

private:
    std::unique_ptr<TDVGraphic> FImageCopy;
    std::unique_ptr<TDVGraphic> FImage;
};
