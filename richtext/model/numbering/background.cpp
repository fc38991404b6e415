// The background's picture and the questions the viewer asks of it.
#include "richtext/model/numbering/background.h"

#include "richtext/model/document/custom_dv_data.h"

TDVBackground::TDVBackground(bool CreateBitmap)
{
    if (CreateBitmap)
        FImage = std::make_unique<TDVBitmapGraphic>();
}

TDVBackground::~TDVBackground() = default;

namespace {

// A missing picture and a blank one count the same, so the bitmap made by CreateBitmap is no
// picture until it has content.
bool HasPicture(const TDVGraphic* g)
{
    return g && !g->Empty();
}

} // namespace

// Not the opposite of Visible: a style without a picture, or a picture with bsNoBitmap, makes both
// false.
bool TDVBackground::Empty() const
{
    return Style == bsNoBitmap && !HasPicture(FImage.get());
}

bool TDVBackground::Visible() const
{
    return Style != bsNoBitmap && HasPicture(FImage.get());
}

// Only bsTiledAndScrolled moves with the text. The other placements stay put, so shifting the
// pixels already drawn would drag the picture along.
bool TDVBackground::ScrollRequiresFullRedraw() const
{
    return HasPicture(FImage.get()) && Style != bsNoBitmap && Style != bsTiledAndScrolled;
}

bool TDVBackground::IsSemitransparent() const
{
    if (!HasPicture(FImage.get()))
        return false;
    // A picture placed once can leave part of the area bare. The range test relies on the order of
    // TBackgroundStyle.
    return DVIsGraphicTransparent(*FImage) || (Style >= bsCentered && Style <= bsBottomRight);
}

void TDVBackground::FreeImage()
{
    FImageCopy.reset();
    FImage.reset();
}

void TDVBackground::AssignImage(std::unique_ptr<TDVGraphic> AImage)
{
    if (AImage.get() == FImage.get())
        return;
    FImage = std::move(AImage);
    // The palette copy belonged to the old picture, and Draw would prefer it to the new one.
    FImageCopy.reset();
}

void TDVBackground::AssignImageCopy(const TDVGraphic* AImage, TCustomDVData* ADVData)
{
    if (AImage == FImage.get())
        return;
    std::unique_ptr<TDVGraphic> copy;
    if (AImage) {
        copy = DVCreateGraphicOfClass(*AImage);
        if (copy)
            copy->Assign(*AImage);
    }
    FImage = std::move(copy);
    if (ADVData)
        UpdatePaletted(ADVData->GetDoInPaletteMode(), ADVData->GetDVPalette(), ADVData->GetDVLogPalette());
    else
        FImageCopy.reset();
}

void TDVBackground::UpdatePaletted(TDVPaletteAction PaletteAction, const void*, const void* LogPalette)
{
    // Dropped before any early return, so without a palette Draw falls back to the picture itself.
    FImageCopy.reset();
    if (!HasPicture(FImage.get()) || !LogPalette)
        return;
    switch (PaletteAction) {
    case dvpaAssignPalette:
        // Changes the picture itself and leaves no copy.
        DVApplyPaletteToGraphic(*FImage, LogPalette);
        break;
    case dvpaCreateCopies:
    case dvpaCreateCopiesEx: {
        // Only dvpaCreateCopiesEx turns a JPEG into a bitmap; dvpaCreateCopies keeps its class.
        const bool asBitmap = PaletteAction == dvpaCreateCopiesEx && FImage->ClassName() == QStringLiteral("TJPEGImage");
        std::unique_ptr<TDVGraphic> copy = asBitmap ? std::make_unique<TDVBitmapGraphic>() : DVCreateGraphicOfClass(*FImage);
        if (copy && copy->Assign(*FImage)) {
            DVApplyPaletteToGraphic(*copy, LogPalette);
            FImageCopy = std::move(copy);
        }
        break;
    }
    case dvpaDoNothing:
        break;
    }
}

TDVItemBackgroundStyle TDVBackground::ItemBackStyle() const
{
    switch (Style) {
    case bsNoBitmap:
        return dvbsColor;
    case bsStretched:
        return dvbsStretched;
    case bsTiled:
    case bsTiledAndScrolled:
        return dvbsTiled;
    // The corner styles have no counterpart, so bsTopLeft read here and set back becomes
    // bsCentered.
    default:
        return dvbsCentered;
    }
}

void TDVBackground::SetItemBackStyle(TDVItemBackgroundStyle Value)
{
    switch (Value) {
    case dvbsColor:
        Style = bsNoBitmap;
        break;
    case dvbsStretched:
        Style = bsStretched;
        break;
    case dvbsCentered:
        Style = bsCentered;
        break;
    // Likewise bsTiledAndScrolled comes back as bsTiled.
    default:
        Style = bsTiled;
        break;
    }
}
