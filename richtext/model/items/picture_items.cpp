/*
 * Sizes, paints, prints and stores the picture items of a document, in DVF, RTF and HTML. Two
 * sizes run through the code: the pixel size of Image and the optional ImageWidth and ImageHeight,
 * which win when positive. Painting prefers FAnimator, then ImageCopy (a palette copy), then
 * Image, while the DVF and RTF writers start from Image. For printing, CreatePrintingDrawItem
 * chooses between a plain and a sliced draw item, and Print scales the picture to the size that
 * draw item holds. In DVF the header announces a line count, so counting, writing and reading of
 * the extra properties must stay in step. The hot variant adds focus and a jump.
 */
#include "richtext/model/items/picture_items.h"

#include "platform/canvas.h"
#include "richtext/model/document/custom_dv_data.h"
#include "richtext/model/graphics/bmp_codec.h"
#include "richtext/model/storage/dvf_pictures.h"
#include "richtext/model/storage/dvf_routines.h"
#include "richtext/model/export/html_text.h"
#include "richtext/model/items/multi_draw_item.h"
#include "richtext/model/styles/style_sheet.h"
#include "richtext/model/text/text_routines.h"
#include "richtext/model/text/unicode_text.h"

#include <QBuffer>
#include <QDir>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <deque>

namespace {

int RoundHalfEven(double v)
{
    return int(std::nearbyint(v));
}

QString NameAsText(const TDVRawByteString& Name)
{
    return DVUItemTextToWide(Name, false, 0);
}

// A picture with more pixels than the rectangle it is drawn into on screen, scaled down by
// averaging its pixels (a plain stretch would drop most of them, breaking thin lines and text).
// The last few are kept: a view paints the same pictures again and again.
QImage ScaledDown(const QImage& Image, const QSize& Size)
{
    // An entry is found by the source image's cache key and the target size together, so one
    // picture shown at two sizes takes two entries. Qt gives an image a new key when its pixels
    // change, so a stale scaling is not returned for a modified image.
    struct TScaled
    {
        qint64 Key;
        QSize Size;
        QImage Image;
    };
    static std::deque<TScaled> kept;
    // A hit does not move its entry to the front, so entries leave in the order they were made,
    // not by last use.
    for (const TScaled& scaled : kept)
        if (scaled.Key == Image.cacheKey() && scaled.Size == Size)
            return scaled.Image;
    // The new entry goes to the front and the eviction below takes from the back, so the front
    // entry returned at the end is the one just made.
    kept.push_front({Image.cacheKey(), Size, Image.scaled(Size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)});
    if (kept.size() > 8)
        kept.pop_back();
    return kept.front().Image;
}

TDVFOptions DVFOptionsOf(const TCustomDVData* DVData)
{
    // Without a document the option set is empty, which makes SaveDVF write the name and
    // properties without the picture's data.
    return DVData ? DVData->GetDVFOptions() : TDVFOptions();
}

void AddWarning(TCustomDVData* DVData, TDVFWarning Warning)
{
    // The warning is added to those already collected, so earlier ones survive. Without a document
    // it is dropped.
    if (DVData)
        DVData->SetDVFWarnings(DVData->GetDVFWarnings() + Warning);
}

// The class name line, the extra properties and the data of a graphic, as they are written.
QByteArray PictureBody(const TDVGraphicItemInfo& Item, const TDVGraphic& Graphic, bool Binary)
{
    // The extra properties come from Item even when Graphic is the invalid picture put in its
    // place, so the property count that SaveDVF has already written in the header stays right for
    // either graphic.
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // ReadDVFLine hands this line to DVCreateGraphic to make the empty graphic that the data is
    // then loaded into.
    DVFWriteLine(buffer, Graphic.ClassName().toLatin1());
    Item.SaveDVFExtraProperties(buffer);
    if (Binary)
        DVFSavePictureBinary(buffer, Graphic);
    else
        DVFWriteLine(buffer, DVFSavePictureHex(Graphic));
    return bytes;
}

QByteArray PictureNumber(int n)
{
    return QByteArray::number(n);
}

} // namespace

// Hands the caller a graphic of its own on each call: the style sheet's invalid picture, or a
// built-in mark when there is no style sheet.
std::unique_ptr<TDVGraphic> DVInvalidPictureGraphic(const TDVStyle* Style)
{
    if (Style)
        return std::make_unique<TDVBitmapGraphic>(Style->InvalidPicture());
    // The mark, a red frame with a cross on white, is drawn once on the first call without a style
    // sheet and then reused as the source of later graphics.
    static const QImage mark = [] {
        QImage image(20, 20, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.setPen(QPen(Qt::red, 2));
        painter.drawRect(1, 1, 18, 18);
        painter.drawLine(4, 4, 15, 15);
        painter.drawLine(15, 4, 4, 15);
        painter.end();
        return image;
    }();
    return std::make_unique<TDVBitmapGraphic>(mark);
}

TDVGraphicItemInfo::TDVGraphicItemInfo(TCustomDVData* DVData) : TDVRectItemInfo(DVData)
{
    StyleNo = dvsPicture;
}

// Delegates to the plain constructor, so StyleNo is set there, and then takes ownership of the
// graphic.
TDVGraphicItemInfo::TDVGraphicItemInfo(TCustomDVData* DVData, std::unique_ptr<TDVGraphic> AImage, TDVVAlign AVAlign)
    : TDVGraphicItemInfo(DVData)
{
    Image = std::move(AImage);
    VAlign = AVAlign;
}

TDVGraphicItemInfo::~TDVGraphicItemInfo() = default;

// A source of another class contributes just what the base class copies. The graphics are cloned,
// so that changing or freeing one item's picture leaves the other's alone. The animator is not
// copied; UpdateAnimator provides one.
void TDVGraphicItemInfo::Assign(const TCustomDVItemInfo& Source)
{
    if (const auto* s = dynamic_cast<const TDVGraphicItemInfo*>(&Source)) {
        Alt = s->Alt;
        FResizable = s->FResizable;
        ImageFileName = s->ImageFileName;
        ImageWidth = s->ImageWidth;
        ImageHeight = s->ImageHeight;
        NoHTMLImageSize = s->NoHTMLImageSize;
        Image = s->Image ? s->Image->Clone() : nullptr;
        ImageCopy = s->ImageCopy ? s->ImageCopy->Clone() : nullptr;
    }
    TDVRectItemInfo::Assign(Source);
}

// The set width wins when positive, otherwise the picture's own width counts, and an item with
// neither is 0 wide. A 300 pixel picture gives 300 with ImageWidth 0 and 120 with ImageWidth 120.
int TDVGraphicItemInfo::GetImageWidth(const TDVStyle*) const
{
    return ImageWidth > 0 ? ImageWidth : (Image ? Image->Width() : 0);
}

int TDVGraphicItemInfo::GetImageHeight(const TDVStyle*) const
{
    return ImageHeight > 0 ? ImageHeight : (Image ? Image->Height() : 0);
}

// Spacing counts on both sides: a 300 pixel picture with Spacing 5 needs 310 pixels, or 620 on a
// device with twice the screen's resolution.
int TDVGraphicItemInfo::GetMinWidth(const TDVScreenAndDevice* sad, TCanvas*, TCustomDVData*) const
{
    const int w = GetImageWidth(nullptr) + 2 * Spacing;
    return sad ? MulDiv(w, sad->ppixDevice, sad->ppixScreen) : w;
}

void TDVGraphicItemInfo::OnDocWidthChange(int DocWidth, TDVDrawLineInfo* dli, bool Printing, TCanvas& Canvas,
    TCustomDVData* DVData, const TDVScreenAndDevice* sad, int& HShift, int& Desc, bool NoCaching, bool Reformatting)
{
    // The base call comes first because it supplies the Desc that is converted below from screen
    // to device pixels.
    TDVRectItemInfo::OnDocWidthChange(DocWidth, dli, Printing, Canvas, DVData, sad, HShift, Desc, NoCaching, Reformatting);
    // Equal screen and device resolutions stand in when none are given, so the conversions below
    // leave the sizes as they are.
    const TDVScreenAndDevice screen{96, 96, 96, 96, 0, 0};
    const TDVScreenAndDevice& s = sad ? *sad : screen;
    Desc = DVYToDevice(Desc, s);
    // A caller without a draw item gets HShift and Desc but no size.
    if (!dli)
        return;
    int width = DVXToDevice(ReadWidth(), s);
    int height = DVYToDevice(ReadHeight(), s);
    // The room of every line of the paragraph: a hanging first line has more than the others.
    int room = DocWidth;
    // A negative first indent reduces the room: a DocWidth of 700 with an indent of -40 leaves
    // 660. A positive one changes nothing because of the minimum with 0.
    if (const TDVStyle* style = DVData ? DVData->GetDVStyle() : nullptr; style && ParaNo >= 0 && ParaNo < style->ParaStyles().Count())
        room += std::min(0, DVXToDevice(style->ParaStyles()[ParaNo].FirstIndent, s));
    // Only printing shrinks a picture that is too wide; on screen it keeps its size. With a room
    // of 800, a picture of 1000 by 500 becomes 800 by 400. The height must be computed before
    // width is overwritten, and it stays at least 1 so that a very flat picture does not vanish.
    if (Printing && room > 0 && width > room && height > 0) {
        height = std::max(1, MulDiv(height, room, width));
        width = room;
    }
    dli->Width = width;
    dli->Height = height;
}

// Tells whether OnDocWidthChange narrowed the picture to its line, by comparing the draw item's
// width with the full width on the device: 800 against 1000 is true. A zero height on either side
// gives false.
bool TDVGraphicItemInfo::PrintedSmaller(const TDVDrawLineInfo& dli, const TDVScreenAndDevice& sad) const
{
    return ReadHeight() > 0 && dli.Height > 0 && dli.Width < DVXToDevice(ReadWidth(), sad);
}

void TDVGraphicItemInfo::MovingToUndoList(int ItemNo, TCustomDVData* DVData, TDVUndoInfo* AContainerUndoItem)
{
    // The palette copy and the animator can be made again from Image, so they are released before
    // the item goes to the undo list. Image itself stays, since undo needs it.
    ImageCopy.reset();
    FAnimator.reset();
    TDVRectItemInfo::MovingToUndoList(ItemNo, DVData, AContainerUndoItem);
}

void TDVGraphicItemInfo::UpdateAnimator(TCustomDVData* DVData)
{
    // Only a laid-out document plays pictures.
    if (!DVData || !DVData->IsFormattedData())
        return;
    // The factory receives FAnimator itself, so it can fill, keep or replace the animator. Without
    // a factory, or when the document does not allow animation, an existing one is dropped. A
    // document that is not laid out has returned above, with the animator left as it was.
    if (const TDVAnimatorFactory factory = DVAnimatorFactory(); factory && DVData->AllowAnimation())
        factory(this, DVData, FAnimator);
    else
        FAnimator.reset();
}

// Takes the running animator over from an item that this one replaces. If this item already has an
// animator, or Source is not a picture, nothing happens, not even the update at the end.
void TDVGraphicItemInfo::TransferProperties(TCustomDVItemInfo& Source, TCustomDVData* DVData)
{
    auto* source = dynamic_cast<TDVGraphicItemInfo*>(&Source);
    if (FAnimator || !source)
        return;
    if (source->FAnimator) {
        FAnimator = std::move(source->FAnimator);
        // The animator still refers to the old item, so it is pointed at this one before
        // UpdateAnimator lets the factory see it.
        FAnimator->Update(nullptr, this);
    }
    UpdateAnimator(DVData);
}

void TDVGraphicItemInfo::UpdatePaletteInfo(TDVPaletteAction PaletteAction, bool ForceRecreateCopy, const void* Palette,
    const void* LogPalette)
{
    const bool copyAction = PaletteAction == dvpaCreateCopies || PaletteAction == dvpaCreateCopiesEx;
    // An existing copy survives only a copying action that has a palette and does not force a new
    // copy. After any other call ImageCopy is empty or freshly made below.
    if (!copyAction || ForceRecreateCopy || !Palette)
        ImageCopy.reset();
    // This action changes Image itself, and so what is saved later. The copying actions below
    // leave Image alone and apply the palette to ImageCopy.
    if (PaletteAction == dvpaAssignPalette && LogPalette && Image)
        DVApplyPaletteToGraphic(*Image, LogPalette);
    if (copyAction && LogPalette && !ImageCopy && Image) {
        const bool jpegToBitmap = PaletteAction == dvpaCreateCopiesEx && dynamic_cast<TDVJPEGGraphic*>(Image.get());
        // Under dvpaCreateCopiesEx a JPEG gets a bitmap as its copy; other pictures, and JPEGs
        // under dvpaCreateCopies, are cloned in their own class.
        ImageCopy = jpegToBitmap ? std::make_unique<TDVBitmapGraphic>(Image->ToImage()) : Image->Clone();
        DVApplyPaletteToGraphic(*ImageCopy, LogPalette);
    }
}

bool TDVGraphicItemInfo::GetBoolValue(TDVItemBoolProperty Prop) const
{
    switch (Prop) {
    case dvbpValid: return Image != nullptr;
    case dvbpDrawingChangesFont: return true;
    // An icon is not resizable even when FResizable is set, and neither is an item without a
    // picture.
    case dvbpResizable: return Image && !dynamic_cast<const TDVIconGraphic*>(Image.get()) && FResizable;
    case dvbpResizeHandlesOutside: return FAnimator != nullptr;
    default: return TDVRectItemInfo::GetBoolValue(Prop);
    }
}

bool TDVGraphicItemInfo::GetBoolValueEx(TDVItemBoolPropertyEx Prop, const TDVStyle* DVStyle) const
{
    switch (Prop) {
    case dvbpDisplayActiveState: return true;
    // Its draw item holds the size it is laid out with (OnDocWidthChange).
    case dvbpActualPrintSize: return true;
    // A picture with more pixels than it is shown with (one drawn for print) goes to the printer
    // itself, keeping them all; a bitmap of the shown size would drop them. A transparent one goes
    // through that bitmap, to lie on what is behind it.
    case dvbpPrintToBMP:
        // An opaque picture of 1200 by 800 shown at 300 by 200 gives false and is printed
        // directly; the same picture shown at its own size gives true. One larger dimension is
        // enough for false. A metafile gives false at any size, and an item without a picture
        // gives true.
        return !dynamic_cast<const TDVMetafileGraphic*>(Image.get())
            && !(Image && !DVIsGraphicTransparent(*Image)
                && (Image->Width() > GetImageWidth(DVStyle) || Image->Height() > GetImageHeight(DVStyle)));
    default: return TDVRectItemInfo::GetBoolValueEx(Prop, DVStyle);
    }
}

void TDVGraphicItemInfo::DrawImage(TCanvas& Canvas, const TDVGraphic& Graphic, const QRect& Rect, const TDVStyle* Style)
{
    try {
        QImage image = Graphic.ToImage();
        // A graphic that yields no pixels is shown as the invalid picture instead of leaving a
        // gap.
        if (image.isNull())
            image = DVInvalidPictureGraphic(Style)->ToImage();
        const QPainter* painter = Canvas.Handle();
        // Averaging to the rectangle's size suits only a device whose pixels match the rectangle's
        // units. Printers, recorded pictures and painters that scale or rotate are therefore left
        // out, and get the full image to stretch.
        const bool onScreen = painter && painter->device() && painter->device()->devType() != QInternal::Printer
            && painter->device()->devType() != QInternal::Picture
            && painter->deviceTransform().type() <= QTransform::TxTranslate;
        // Equal sizes are copied pixel for pixel. An 800 by 600 image in a 400 by 300 rectangle is
        // averaged by ScaledDown, while in a 400 by 700 one it is stretched, because it would have
        // to grow in height.
        if (image.size() == Rect.size())
            Canvas.Draw(Rect.left(), Rect.top(), image);
        else if (onScreen && image.width() >= Rect.width() && image.height() >= Rect.height())
            Canvas.Draw(Rect.left(), Rect.top(), ScaledDown(image, Rect.size()));
        else
            Canvas.StretchDraw(Rect, image);
    } catch (const std::exception&) {
        // A picture that cannot be drawn is simply not drawn.
    }
}

void TDVGraphicItemInfo::Paint(int x, int y, TCanvas& Canvas, TDVItemDrawStates State, const TDVStyle& Style, TDVDrawLineInfo*)
{
    const int w = GetImageWidth(&Style), h = GetImageHeight(&Style);
    // The given point is the corner of the item with its spacing; from here on x and y are the
    // corner of the picture, and the selection rectangle below goes back by Spacing.
    x += Spacing;
    y += Spacing;
    // A playing picture is drawn by its animator, which takes the place of both ImageCopy and
    // Image.
    if (FAnimator)
        FAnimator->Draw(x, y, Canvas, false);
    else if (const TDVGraphic* graphic = ImageCopy ? ImageCopy.get() : Image.get())
        DrawImage(Canvas, *graphic, QRect(x, y, w, h), &Style);
    // With a clear brush the rectangles below are outlines; a filled one would cover the picture
    // just drawn.
    Canvas.Brush.Style = TBrushStyle::bsClear;
    Canvas.Pen.Style = TPenStyle::psSolid;
    Canvas.Pen.Width = 1;
    // The frame encloses the spacing too: a picture 100 wide with Spacing 5 gets one 110 wide.
    const QRect selection(x - Spacing, y - Spacing, w + 2 * Spacing, h + 2 * Spacing);
    if (State.Contains(dvidsSelected)) {
        const TColor color = State.Contains(dvidsControlFocused) ? Style.SelColor : Style.InactiveSelColor;
        // A colour of clNone switches this frame off.
        if (color != clNone) {
            Canvas.Pen.Color = color;
            Canvas.Rectangle(selection);
        }
    }
    if (State.Contains(dvidsCurrent) && Style.CurrentItemColor != clNone) {
        Canvas.Pen.Color = Style.CurrentItemColor;
        // The current item's frame lies one pixel outside the selection frame, so both can be seen
        // together.
        Canvas.Rectangle(selection.adjusted(-1, -1, 1, 1));
    }
}

// Besides CreatePrintingDrawItem, the sliced draw item asks this before it cuts, so both agree
// that a metafile prints whole. An item without a picture answers true.
bool TDVGraphicItemInfo::PrintsInSlices() const
{
    return !dynamic_cast<const TDVMetafileGraphic*>(Image.get());
}

std::unique_ptr<TDVDrawLineInfo> TDVGraphicItemInfo::CreatePrintingDrawItem(TCustomDVData* DVData, const TDVScreenAndDevice& sad)
{
    if (!PrintsInSlices())
        return TDVRectItemInfo::CreatePrintingDrawItem(DVData, sad);
    // A picture not sliced by its own setting (or shown stretched) prints whole like any item on
    // its line, unless it is taller than a page: then it is cut all the same, so that nothing of it
    // goes past the page's end.
    const bool sliced = FMinHeightOnPage != 0 && !(ImageHeight > 0 && Image && ImageHeight != Image->Height());
    const int height = DVYToDevice(ReadHeight(), sad);
    // A page height of 0 sets no limit. With a page of 2800, an unsliced picture of 3000 goes on
    // to the sliced draw item and one of 2500 stays a plain one.
    if (!sliced && !(sad.PageHeight > 0 && height > sad.PageHeight))
        return TDVRectItemInfo::CreatePrintingDrawItem(DVData, sad);
    // The draw item keeps a plain pointer to this item, so the item must outlive it. With sliced
    // false its InitSplit refuses, so the paginator first tries to place the picture whole and
    // cuts it only through InitSplitTooTall.
    auto info = std::make_unique<TDVMultiImagePrintInfo>(this, sliced);
    info->Width = DVXToDevice(ReadWidth(), sad);
    info->Height = height;
    return info;
}

bool TDVGraphicItemInfo::PrintToBitmap(
    QImage& Bkgnd, bool Preview, const TDVPrintComponentEvent*, TDVDrawLineInfo* dli, int Part, TDVColorMode)
{
    // The palette copy serves the preview; real printing uses the picture itself.
    const TDVGraphic* graphic = Preview && ImageCopy ? ImageCopy.get() : Image.get();
    if (!graphic)
        return true;
    const QImage picture = graphic->ToImage();
    // A picture shown at its own size gets a bitmap at least that large; one shown at a set size
    // is drawn into the bitmap of that size, as it was laid out.
    const bool ownSize = ImageWidth <= 0 && ImageHeight <= 0;
    // For a slice the bitmap's height is that of the slice and must stay, so only the width may
    // grow. A whole picture of 1200 by 800 turns a 300 by 200 bitmap into 1200 by 800; a slice 50
    // high gets 1200 by 50.
    if (ownSize && (Bkgnd.width() < graphic->Width() || (Part < 0 && Bkgnd.height() < graphic->Height()))) {
        // A transparent picture needs what was behind it, so the old background is kept and
        // stretched over the enlarged bitmap. An opaque one starts from white.
        const QImage kept = DVIsGraphicTransparent(*graphic) ? Bkgnd : QImage();
        QImage enlarged(std::max(Bkgnd.width(), graphic->Width()),
            Part < 0 ? std::max(Bkgnd.height(), graphic->Height()) : Bkgnd.height(), QImage::Format_RGB32);
        enlarged.fill(Qt::white);
        if (!kept.isNull()) {
            QPainter painter(&enlarged);
            painter.drawImage(enlarged.rect(), kept);
        }
        Bkgnd = enlarged;
    }
    if (picture.isNull())
        return true;
    // Opened after Bkgnd may have been replaced above, because a bitmap must not be exchanged
    // while a painter is active on it.
    QPainter painter(&Bkgnd);
    const auto* multi = dynamic_cast<TDVMultiImagePrintInfo*>(dli);
    // A draw item of another kind, or a part number outside the list (-1 for the whole item),
    // falls to the branch that fills the bitmap with the whole picture.
    if (multi && Part >= 0 && Part < multi->PartsList.Count()) {
        // The slice of the picture as laid out (stretched to its set height, if any), scaled with
        // the bitmap when that holds the slice at a smaller size than it is shown with.
        const auto* slice = static_cast<TDVImagePrintPart*>(multi->PartsList[Part]);
        // A slice 400 high in a bitmap 200 high gives a scale of 0.5. An empty slice uses 1, which
        // avoids a division by zero.
        const double scale = slice->ImgHeight > 0 ? double(Bkgnd.height()) / slice->ImgHeight : 1.0;
        // The whole picture is placed so that the slice's top meets the bitmap's top, and the
        // bitmap's edges cut off the rest. With scale 0.5, ImgTop 400 and a shown height of 1000,
        // it is drawn from -200 with a height of 500, which leaves rows 400 to 800 visible.
        painter.drawImage(QRectF(0, -slice->ImgTop * scale, Bkgnd.width(), GetImageHeight(nullptr) * scale), picture);
    } else {
        painter.drawImage(QRect(0, 0, Bkgnd.width(), Bkgnd.height()), picture);
    }
    return true;
}

void TDVGraphicItemInfo::Print(TCanvas& Canvas, int x, int y, int, bool, bool, const TDVScreenAndDevice& sad,
    TDVDrawLineInfo* dli, int Part, TDVColorMode, TCustomDVData* DVData)
{
    if (!Image)
        return;
    // The picture as its draw item holds it: at its size on the device, or scaled down to its line.
    const TDVDrawLineInfo own;
    const TDVDrawLineInfo& laid = dli ? *dli : own;
    const int w = PrintedX(GetImageWidth(nullptr), laid, sad);
    const int h = PrintedY(GetImageHeight(nullptr), laid, sad);
    const QRect r(x + PrintedX(Spacing, laid, sad), y + PrintedY(Spacing, laid, sad), w, h);
    const TDVStyle* style = DVData ? DVData->GetDVStyle() : nullptr;
    // The clip set below must not outlast this item; the Restore at the end takes it back. Both
    // drawing helpers catch standard exceptions, so a picture that fails to draw still reaches it.
    Canvas.Save();
    const auto* multi = dynamic_cast<TDVMultiImagePrintInfo*>(dli);
    if (multi && Part >= 0 && Part < multi->PartsList.Count()) {
        const auto* slice = static_cast<TDVImagePrintPart*>(multi->PartsList[Part]);
        // Every slice is drawn at the top of the item's place on its own page; ImgTop does not
        // move the rectangle but selects the rows shown in it.
        const QRect sliceRect(r.left(), r.top(), w, PrintedY(slice->ImgHeight, laid, sad));
        Canvas.IntersectClipRect(sliceRect);
        DrawImageRows(Canvas, *Image, sliceRect, slice->ImgTop, slice->ImgHeight, style);
    } else {
        Canvas.IntersectClipRect(r);
        DrawImage(Canvas, *Image, r, style);
    }
    Canvas.Restore();
}

void TDVGraphicItemInfo::DrawImageRows(
    TCanvas& Canvas, const TDVGraphic& Graphic, const QRect& Rect, int ImgTop, int ImgHeight, const TDVStyle* Style) const
{
    QPainter* painter = Canvas.Handle();
    const int shown = GetImageHeight(nullptr);
    // ImgHeight and the shown height are divisors below, so zero or negative values must leave
    // here.
    if (!painter || Rect.isEmpty() || ImgHeight <= 0 || shown <= 0)
        return;
    try {
        QImage image = Graphic.ToImage();
        if (image.isNull())
            image = DVInvalidPictureGraphic(Style)->ToImage();
        // The picture's own rows under the slice (a row cut by its edge included), drawn where the
        // whole picture would put them; the rect's clip keeps what lies past the slice off it.
        const double own = image.height(), perShown = own / shown, scale = double(Rect.height()) / ImgHeight;
        // Shown rows are mapped to the picture's own. With 750 own rows shown as 1000, a slice
        // from 101 with height 100 covers 75.75 to 150.75, widened to rows 75 up to 151. The
        // limits keep first inside the picture and last at least one row after it, so the copy
        // below is not empty.
        const int first = std::clamp(int(std::floor(ImgTop * perShown)), 0, image.height() - 1);
        const int last = std::clamp(int(std::ceil((ImgTop + ImgHeight) * perShown)), first + 1, image.height());
        // The widening is undone in the position: in that example row 75 belongs at shown row 100,
        // so the target starts one shown row above Rect. Adjoining slices therefore line up
        // without a seam. The caller must have set the clip to Rect.
        const QRectF target(Rect.left(), Rect.top() + (first / perShown - ImgTop) * scale, Rect.width(),
            (last - first) / perShown * scale);
        painter->drawImage(target, image.copy(0, first, image.width(), last - first));
    } catch (const std::exception&) {
        // A picture that cannot be drawn is simply not drawn.
    }
}

// True means the property was taken. The transparency properties need a bitmap and are refused
// with false for other pictures.
bool TDVGraphicItemInfo::SetExtraIntProperty(TDVExtraItemProperty Prop, int Value)
{
    auto* bitmap = dynamic_cast<TDVBitmapGraphic*>(Image.get());
    switch (Prop) {
    // The sides are capped at DVMaxPictureSide. A value of 0 or less returns the item to the
    // picture's own size, as GetImageWidth and GetImageHeight test for a positive one.
    case dvepImageWidth: ImageWidth = std::min(Value, DVMaxPictureSide); return true;
    case dvepImageHeight: ImageHeight = std::min(Value, DVMaxPictureSide); return true;
    case dvepMinHeightOnPage: FMinHeightOnPage = Value; return true;
    case dvepResizable: FResizable = Value != 0; return true;
    case dvepNoHTMLImageSize: NoHTMLImageSize = Value != 0; return true;
    case dvepAnimationInterval: Interval = Value; return true;
    case dvepTransparent:
        if (!bitmap)
            return false;
        bitmap->Transparent = Value != 0;
        return true;
    case dvepTransparentMode:
        // The range is checked before the cast, so no number outside the enumeration gets into the
        // bitmap.
        if (!bitmap || Value < tmAuto || Value > tmFixed)
            return false;
        bitmap->TransparentMode = TDVTransparentMode(Value);
        return true;
    case dvepTransparentColor:
        if (!bitmap)
            return false;
        bitmap->TransparentColor = TColor(Value);
        return true;
    default: return TDVRectItemInfo::SetExtraIntProperty(Prop, Value);
    }
}

// When the answer is false for a picture that is not a bitmap, Value is left as the caller passed
// it.
bool TDVGraphicItemInfo::GetExtraIntProperty(TDVExtraItemProperty Prop, int& Value) const
{
    const auto* bitmap = dynamic_cast<const TDVBitmapGraphic*>(Image.get());
    switch (Prop) {
    case dvepImageWidth: Value = ImageWidth; return true;
    case dvepImageHeight: Value = ImageHeight; return true;
    case dvepMinHeightOnPage: Value = FMinHeightOnPage; return true;
    case dvepResizable: Value = FResizable ? 1 : 0; return true;
    case dvepNoHTMLImageSize: Value = NoHTMLImageSize ? 1 : 0; return true;
    case dvepAnimationInterval: Value = Interval; return true;
    case dvepTransparent:
        if (!bitmap)
            return false;
        Value = bitmap->Transparent ? 1 : 0;
        return true;
    case dvepTransparentMode:
        if (!bitmap)
            return false;
        Value = bitmap->TransparentMode;
        return true;
    case dvepTransparentColor:
        if (!bitmap)
            return false;
        Value = int(bitmap->TransparentColor);
        return true;
    default: return TDVRectItemInfo::GetExtraIntProperty(Prop, Value);
    }
}

bool TDVGraphicItemInfo::SetExtraStrProperty(TDVExtraItemStrProperty Prop, const QString& Value)
{
    switch (Prop) {
    case dvespAlt: Alt = Value; return true;
    case dvespImageFileName: ImageFileName = Value; return true;
    default: return TDVRectItemInfo::SetExtraStrProperty(Prop, Value);
    }
}

bool TDVGraphicItemInfo::GetExtraStrProperty(TDVExtraItemStrProperty Prop, QString& Value) const
{
    switch (Prop) {
    case dvespAlt: Value = Alt; return true;
    case dvespImageFileName: Value = ImageFileName; return true;
    default: return TDVRectItemInfo::GetExtraStrProperty(Prop, Value);
    }
}

// Must count exactly the lines that SaveDVFExtraProperties writes, under the same conditions. The
// count goes into the record's header, and ReadDVFLine finds the data line by it; one line too
// many or too few makes it take the wrong line for the picture's data.
int TDVGraphicItemInfo::GetDVFExtraPropertyCount() const
{
    int n = TDVRectItemInfo::GetDVFExtraPropertyCount();
    // Each condition adds 0 or 1: a picture that is not resizable and has a set width adds 2 to
    // the base class's count.
    n += (!FResizable) + (ImageWidth > 0) + (ImageHeight > 0) + (FMinHeightOnPage > 0) + NoHTMLImageSize + (Interval > 0);
    // A transparent bitmap has a line for the flag and one for the mode, plus one for the colour
    // when the mode is fixed.
    if (const auto* bitmap = dynamic_cast<const TDVBitmapGraphic*>(Image.get()); bitmap && bitmap->Transparent)
        n += bitmap->TransparentMode == tmFixed ? 3 : 2;
    n += !ImageFileName.isEmpty() + !Alt.isEmpty();
    return n;
}

void TDVGraphicItemInfo::SaveDVFExtraProperties(QIODevice& Stream) const
{
    // The base class's lines come first, as in the count. Below, only values that differ from
    // their defaults are written, so a new property needs its condition both here and in
    // GetDVFExtraPropertyCount.
    TDVRectItemInfo::SaveDVFExtraProperties(Stream);
    if (!FResizable)
        DVFWriteExtraIntProperty(Stream, dvepResizable, 0);
    if (ImageWidth > 0)
        DVFWriteExtraIntProperty(Stream, dvepImageWidth, ImageWidth);
    if (ImageHeight > 0)
        DVFWriteExtraIntProperty(Stream, dvepImageHeight, ImageHeight);
    if (FMinHeightOnPage > 0)
        DVFWriteExtraIntProperty(Stream, dvepMinHeightOnPage, FMinHeightOnPage);
    if (NoHTMLImageSize)
        DVFWriteExtraIntProperty(Stream, dvepNoHTMLImageSize, 1);
    if (Interval > 0)
        DVFWriteExtraIntProperty(Stream, dvepAnimationInterval, Interval);
    if (const auto* bitmap = dynamic_cast<const TDVBitmapGraphic*>(Image.get()); bitmap && bitmap->Transparent) {
        DVFWriteExtraIntProperty(Stream, dvepTransparent, 1);
        DVFWriteExtraIntProperty(Stream, dvepTransparentMode, bitmap->TransparentMode);
        if (bitmap->TransparentMode == tmFixed)
            DVFWriteExtraIntProperty(Stream, dvepTransparentColor, int(bitmap->TransparentColor));
    }
    if (!ImageFileName.isEmpty())
        DVFWriteExtraStrProperty(Stream, dvespImageFileName, ImageFileName);
    if (!Alt.isEmpty())
        DVFWriteExtraStrProperty(Stream, dvespAlt, Alt);
}

void TDVGraphicItemInfo::SaveDVF(QIODevice& Stream, TCustomDVData* DVData, int, int ParaNo, const TDVRawByteString& Name,
    TDVMultiDrawItemPart*, bool ForceSameAsPrev)
{
    const TDVFOptions options = DVFOptionsOf(DVData);
    const bool body = options.Contains(dvfoSavePicturesBody) && Image;
    const bool binary = options.Contains(dvfoSaveBinary);
    const int extra = GetDVFExtraPropertyCount();
    // With a body the lines are the name, the class name, the extra properties and the data, hence
    // extra + 3; without one they are the name and the properties. Four properties give 7 or 5
    // lines. The last argument comes back as ReadType in ReadDVFLine: 0 for hexadecimal data, 1
    // for no body, 2 for binary data.
    WriteDVFHeader(Stream, DVData, body ? extra + 3 : extra + 1, ParaNo, ForceSameAsPrev, body ? (binary ? 2 : 0) : 1);
    DVFWriteLine(Stream, Name);
    if (!body) {
        SaveDVFExtraProperties(Stream);
        return;
    }
    // The body is made in memory first, so that a picture that cannot be written leaves nothing
    // behind: the invalid picture is written in its place.
    QByteArray bytes;
    try {
        bytes = PictureBody(*this, *Image, binary);
    } catch (const std::exception&) {
        // The header is already out, but it stays true: the substitute is written with the same
        // number of lines and in the same binary or hexadecimal form.
        const auto invalid = DVInvalidPictureGraphic(DVData ? DVData->GetDVStyle() : nullptr);
        bytes = PictureBody(*this, *invalid, binary);
    }
    Stream.write(bytes);
}

void TDVGraphicItemInfo::UseInvalidPicture(TCustomDVData* DVData)
{
    Image = DVInvalidPictureGraphic(DVData ? DVData->GetDVStyle() : nullptr);
    AddWarning(DVData, dvfwInvalidPicture);
}

// Called once for each line of a record, with LineNo from 0 to LineCount - 1. State between the
// calls is held in the item (Image and ImageFileName) and in ReadMode and ReadState. False makes
// the line count as failed.
bool TDVGraphicItemInfo::ReadDVFLine(const QByteArray& s, TCustomDVData* DVData, int ReadType, int LineNo, int LineCount,
    TDVRawByteString& Name, TDVFReadMode& ReadMode, TDVFReadState& ReadState, bool UTF8Strings, bool&)
{
    bool result = true;
    if (ReadType == 1) {
        if (LineNo == 0) {
            Name = s;
            // A record without a body asks the document for the picture by the item's name.
            if (DVData)
                Image = DVData->DVFPictureNeeded(NameAsText(s), Tag);
        } else {
            const QString before = ImageFileName;
            ReadDVFExtraProperty(s, UTF8Strings);
            // If the name brought no picture, a file name read from the properties gives a second
            // chance. Comparing with the earlier value means the document is asked when the name
            // arrives, not again for each property line after it.
            if (!Image && DVData && !ImageFileName.isEmpty() && ImageFileName != before)
                Image = DVData->DVFPictureNeeded(ImageFileName, Tag);
        }
        return result;
    }
    if (LineNo == 0) {
        Name = s;
    } else if (LineNo == 1 && LineCount > 2) {
        // This makes an empty graphic of the named class; the last line fills it.
        Image = DVCreateGraphic(QString::fromLatin1(s));
        if (!Image) {
            AddWarning(DVData, dvfwUnknownPicFmt);
            // An unknown class fails the line unless the options tell to ignore it. In that case
            // Image stays null, the properties are still read and the data line is passed over.
            result = DVFOptionsOf(DVData).Contains(dvfoIgnoreUnknownPicFmt);
        }
    } else if (LineNo == LineCount - 1) {
        if (Image) {
            try {
                if (ReadType == 2) {
                    DVLoadGraphicFromBytes(*Image, s);
                } else {
                    TDVMemoryStream decoded;
                    if (!DVFHexToStream(s, decoded))
                        throw EInvalidGraphic("Picture data is not valid hexadecimal text");
                    DVLoadGraphicFromBytes(*Image, decoded.ToByteArray());
                }
                if (auto* metafile = dynamic_cast<TDVMetafileGraphic*>(Image.get()); metafile && !metafile->Enhanced()
                    && metafile->Inch == 0)
                    metafile->Inch = 1440;
            } catch (const std::exception&) {
                // Damaged data does not fail the record: the item gets the invalid picture, the
                // document gets a warning, and the result stays true.
                UseInvalidPicture(DVData);
            }
        }
        ReadState = rstSkip;
    } else {
        ReadDVFExtraProperty(s, UTF8Strings);
    }
    if (ReadType == 2 && LineNo == LineCount - 2)
        ReadMode = rmBeforeBinary;
    return result;
}

void TDVGraphicItemInfo::SaveRTF(QIODevice& Stream, const QString&, TCustomDVData* DVData, int, double TwipsPerPixel,
    int, TDVColorList&, TDVIntegerList*, TDVIntegerList*, TDVIntegerList*, TDVRTFFontTable*)
{
    DVSaveImageToRTF(Stream, TwipsPerPixel, Image.get(), ImageWidth, ImageHeight,
        DVData ? DVData->GetRTFOptions() : DVDefaultRTFOptions, FAnimator.get());
}

void TDVGraphicItemInfo::SaveToHTML(QIODevice& Stream, TCustomDVData* DVData, int ItemNo, const TDVRawByteString&,
    const QString& Path, const QString& imgSavePrefix, int& imgSaveNo, TColor CurrentFileColor,
    TDVSaveOptions SaveOptions, bool UseCSS, TDVHTMLBulletList*)
{
    const TDVStyle* style = DVData ? DVData->GetDVStyle() : nullptr;
    const int codePage = style ? int(style->DefCodePage) : 0;
    const bool useFileName = SaveOptions.Contains(dvsoUseItemImageFileNames) && !ImageFileName.isEmpty();
    const QString relative = useFileName ? QDir(Path).relativeFilePath(ImageFileName) : QString();
    QString location = relative;
    bool doDefault = true;
    // The document may set its own location or clear doDefault. If it leaves doDefault set, the
    // code below may replace the location with the item's file name or a saved picture.
    if (DVData)
        DVData->HTMLSaveImage(DVData, ItemNo, Path, CurrentFileColor, location, doDefault);
    if (doDefault) {
        if (useFileName)
            location = relative;
        else if (DVData && Image)
            location = DVData->DoSavePicture(dvsfHTML, imgSavePrefix, Path, imgSaveNo,
                SaveOptions.Contains(dvsoOverrideImages), CurrentFileColor, *Image);
    }
    // No location means no tag at all, for example when there is neither a picture nor a file
    // name.
    if (location.isEmpty())
        return;
    QByteArray attrs;
    auto add = [&attrs](const QByteArray& part) { DVAddStrSpace(attrs, part); };
    if (SaveOptions.Contains(dvsoNoHypertextImageBorders))
        add("border=" + DVHTMLIntAttrValue(0, SaveOptions));
    // A size set on the item is written even when NoHTMLImageSize is on or the option is off,
    // because the browser could not know it from the image file.
    if ((SaveOptions.Contains(dvsoImageSizes) && !NoHTMLImageSize) || ImageWidth > 0 || ImageHeight > 0)
        add("width=" + DVHTMLIntAttrValue(GetImageWidth(style), SaveOptions) + " height="
            + DVHTMLIntAttrValue(GetImageHeight(style), SaveOptions));
    // With CSS the attribute is written even when Alt is empty.
    if (!Alt.isEmpty() || UseCSS)
        add("alt=\"" + DVWideToHTMLStr(DVEscapeHTMLAttrValue(Alt), SaveOptions, codePage) + "\"");
    if (Spacing > 0)
        add("hspace=" + DVHTMLIntAttrValue(Spacing, SaveOptions) + " vspace=" + DVHTMLIntAttrValue(Spacing, SaveOptions));
    if (!Hint.isEmpty())
        add(DVWideToHTMLStr(DVGetHintStr(dvsfHTML, Hint), SaveOptions, codePage));
    if (UseCSS) {
        const QByteArray css = GetVShiftCSS(style);
        if (!css.isEmpty())
            add("style=\"" + css + "\"");
    }
    // The spaces keep src apart from the align attribute in front of it, also when there are no
    // other attributes.
    attrs = attrs.isEmpty() ? QByteArray(" ") : " " + attrs + " ";
    Stream.write("<img" + DVGetHTMLAlignAttr(VAlign, SaveOptions) + attrs + "src=\""
        + DVWideToHTMLStr(DVGetHTMLPath(location), SaveOptions, codePage) + "\"" + DVHTMLEmptyTagEnd(SaveOptions) + ">");
}

TDVHotGraphicItemInfo::TDVHotGraphicItemInfo(TCustomDVData* DVData) : TDVGraphicItemInfo(DVData)
{
    StyleNo = dvsHotPicture;
}

TDVHotGraphicItemInfo::TDVHotGraphicItemInfo(TCustomDVData* DVData, std::unique_ptr<TDVGraphic> AImage, TDVVAlign AVAlign)
    : TDVGraphicItemInfo(DVData, std::move(AImage), AVAlign)
{
    // The base constructor has set dvsPicture, so the number is set again here.
    StyleNo = dvsHotPicture;
}

bool TDVHotGraphicItemInfo::GetBoolValueEx(TDVItemBoolPropertyEx Prop, const TDVStyle* DVStyle) const
{
    if (Prop == dvbpJump || Prop == dvbpAllowsFocus || Prop == dvbpXORFocus)
        return true;
    return TDVGraphicItemInfo::GetBoolValueEx(Prop, DVStyle);
}

void TDVHotGraphicItemInfo::Execute(TCustomDVData* DVData)
{
    // JumpID is the item's number within its own document data; adding FFirstJumpNo gives the
    // number passed on. With a first number of 10, jump 2 is reported as 12. Nothing happens until
    // the document is laid out.
    if (DVData && DVData->IsFormattedData())
        DVData->DoJump(DVData->FFirstJumpNo + JumpID);
}

void DVWriteRTFPictureData(QIODevice& Stream, const QByteArray& Data, bool Binary)
{
    if (Binary) {
        // The number tells an RTF reader how many raw bytes follow the one space, so it must be
        // the exact size of Data; the bytes may contain braces and backslashes that would
        // otherwise be read as RTF.
        Stream.write("{\\bin" + PictureNumber(int(Data.size())) + " ");
        Stream.write(Data);
        Stream.write("}");
    } else {
        Stream.write(DVFBytesToHex(Data));
    }
}

void DVSaveImageToRTF(QIODevice& Stream, double TwipsPerPixel, const TDVGraphic* Graphic, int ImageWidth,
    int ImageHeight, TDVRTFOptions Options, IDVAnimator* Animator)
{
    // Without a graphic nothing is written, even when there is an animator.
    if (!Graphic)
        return;
    const bool binary = Options.Contains(dvrtfSavePicturesBinary);
    Stream.write("{\\pict");
    // The scales are percentages of the graphic's own size: 150 set for a picture 400 wide is
    // 37.5, written as 38. They are left out when there is no set size, or when the animator says
    // its export ignores them.
    if (!Animator || !Animator->ExportIgnoresScale()) {
        if (ImageWidth > 0 && Graphic->Width() > 0)
            Stream.write("\\picscalex" + PictureNumber(RoundHalfEven(ImageWidth * 100.0 / Graphic->Width())));
        if (ImageHeight > 0 && Graphic->Height() > 0)
            Stream.write("\\picscaley" + PictureNumber(RoundHalfEven(ImageHeight * 100.0 / Graphic->Height())));
    }
    auto writeDIB = [&](const TDVBitmapGraphic& bitmap) {
        const int w = bitmap.Width(), h = bitmap.Height();
        const int widthBytes = h < 2 ? w : bitmap.BytesPerScanLine();
        // The goal sizes are in twips, at a fixed 15 per pixel: 200 pixels give 3000.
        // TwipsPerPixel is used for metafiles only.
        Stream.write("\\dibitmap0\\wbmwidthbytes" + PictureNumber(widthBytes) + "\\picw" + PictureNumber(w) + "\\pich" + PictureNumber(h)
            + "\\picwgoal" + PictureNumber(w * 15) + "\\pichgoal" + PictureNumber(h * 15) + " ");
        // RTF takes a bitmap without its file header, so that part of the stream form is cut off.
        DVWriteRTFPictureData(Stream, DVGraphicStreamForm(bitmap).mid(DVBMPFileHeaderSize), binary);
    };
    // An animator decides the output before the kind of the graphic is looked at, so an animated
    // picture is exported as a single bitmap frame.
    if (Animator) {
        // The frame the animator exports, on white.
        int w = 0, h = 0;
        Animator->GetExportImageSize(w, h);
        // At least one pixel each way, since an image without pixels cannot be painted on.
        QImage image(std::max(1, w), std::max(1, h), QImage::Format_RGB32);
        image.fill(Qt::white);
        {
            // The inner block ends the canvas's life before the image is read for writing.
            TCanvas canvas(&image);
            Animator->DrawForExport(canvas);
        }
        writeDIB(TDVBitmapGraphic(image));
    } else if (const auto* bitmap = dynamic_cast<const TDVBitmapGraphic*>(Graphic)) {
        writeDIB(*bitmap);
    } else if (const auto* metafile = dynamic_cast<const TDVMetafileGraphic*>(Graphic)) {
        // An enhanced metafile stays enhanced even under dvrtfSaveEMFAsWMF: there is no converter.
        if (metafile->Enhanced()) {
            Stream.write("\\emfblip\\picw" + PictureNumber(metafile->MMWidth()) + "\\pich" + PictureNumber(metafile->MMHeight()) + " ");
            DVWriteRTFPictureData(Stream, metafile->Data(), binary);
        } else {
            Stream.write("\\wmetafile8\\picw" + PictureNumber(metafile->MMWidth()) + "\\pich" + PictureNumber(metafile->MMHeight())
                + "\\picwgoal" + PictureNumber(RoundHalfEven(metafile->Width() * TwipsPerPixel)) + "\\pichgoal"
                + PictureNumber(RoundHalfEven(metafile->Height() * TwipsPerPixel)) + " ");
            DVWriteRTFPictureData(Stream, metafile->Data().mid(22), binary);
        }
    } else if (dynamic_cast<const TDVJPEGGraphic*>(Graphic) && Options.Contains(dvrtfSaveJpegAsJpeg)) {
        Stream.write("\\jpegblip\\picw" + PictureNumber(Graphic->Width()) + "\\pich" + PictureNumber(Graphic->Height()) + " ");
        DVWriteRTFPictureData(Stream, DVGraphicStreamForm(*Graphic), binary);
    } else {
        // Other pictures are rendered into a bitmap on white (no metafile canvas here).
        QImage image(std::max(1, Graphic->Width()), std::max(1, Graphic->Height()), QImage::Format_RGB32);
        // White shows through wherever the picture is transparent. A JPEG also comes here when the
        // options do not ask to keep it as JPEG.
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.drawImage(0, 0, Graphic->ToImage());
        painter.end();
        writeDIB(TDVBitmapGraphic(image));
    }
    // Closes the group opened before the scales; every branch above comes back here, so the braces
    // stay balanced.
    Stream.write("}");
}
