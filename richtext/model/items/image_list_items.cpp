/*
 * Implements items that show a picture from an image list, and the hotspot variant that adds a
 * second picture and a jump. In DVF the header tail names the list by its tag and gives the index
 * or indexes; after it come the name line, property lines and a bitmap line for each picture
 * shown. Reading follows that order: ReadDVFHeaderTail asks the document for the list, ReadDVFLine
 * collects the lines, and the last line lets FinishStoredPictures build a list if the document
 * gave none. The free functions at the end write such pictures to RTF and HTML, where each image
 * is first flattened onto a solid colour.
 */
#include "richtext/model/items/image_list_items.h"

#include "platform/canvas.h"
#include "platform/image_list.h"
#include "richtext/model/document/custom_dv_data.h"
#include "richtext/model/support/dv_list.h"
#include "richtext/model/storage/dvf_routines.h"
#include "richtext/model/graphics/bmp_codec.h"
#include "richtext/model/graphics/graphic.h"
#include "richtext/model/graphics/shared_image_list.h"
#include "richtext/model/export/html_text.h"
#include "richtext/model/items/picture_items.h"
#include "richtext/model/styles/style_sheet.h"
#include "richtext/model/text/text_routines.h"

#include <QPainter>

#include <algorithm>

namespace {

// The line of a picture the item shows: the prefix, its index in the image list, "=" and its
// bitmap file in hexadecimal. Readers that do not know it pass it over as a property they lack.
const QByteArray StoredPicturePrefix = QByteArrayLiteral("listpicture");
// The greatest index such a line may give (an image list holds far fewer).
constexpr int MaxStoredPictureIndex = 4095;

} // namespace

TDVBulletItemInfo::TDVBulletItemInfo(TCustomDVData* DVData) : TDVRectItemInfo(DVData)
{
    StyleNo = dvsBullet;
}

TDVBulletItemInfo::TDVBulletItemInfo(TCustomDVData* DVData, int AImageIndex, TImageList* AImageList, TDVVAlign AVAlign)
    : TDVBulletItemInfo(DVData)
{
    ImageIndex = AImageIndex;
    ImageList = AImageList;
    VAlign = AVAlign;
}

void TDVBulletItemInfo::Assign(const TCustomDVItemInfo& Source)
{
    // Accepts derived sources too, so a bullet can take the list and index of a hotspot.
    if (const auto* s = dynamic_cast<const TDVBulletItemInfo*>(&Source)) {
        ImageList = s->ImageList;
        ImageIndex = s->ImageIndex;
        NoHTMLImageSize = s->NoHTMLImageSize;
    }
    TDVRectItemInfo::Assign(Source);
}

int TDVBulletItemInfo::GetImageWidth(const TDVStyle*) const
{
    return ImageList ? ImageList->Width() : 0;
}

int TDVBulletItemInfo::GetImageHeight(const TDVStyle*) const
{
    return ImageList ? ImageList->Height() : 0;
}

int TDVBulletItemInfo::GetMinWidth(const TDVScreenAndDevice* sad, TCanvas*, TCustomDVData*) const
{
    // The spacing lies on both sides: a 16-pixel image with spacing 1 needs 18, which becomes 36
    // on a device with twice the screen's resolution.
    const int w = GetImageWidth(nullptr) + 2 * Spacing;
    return sad ? MulDiv(w, sad->ppixDevice, sad->ppixScreen) : w;
}

bool TDVBulletItemInfo::GetBoolValue(TDVItemBoolProperty Prop) const
{
    // Without an image list there is nothing to draw, so such an item reports itself as not valid.
    return Prop == dvbpValid ? ImageList != nullptr : TDVRectItemInfo::GetBoolValue(Prop);
}

bool TDVBulletItemInfo::GetBoolValueEx(TDVItemBoolPropertyEx Prop, const TDVStyle* DVStyle) const
{
    return Prop == dvbpDisplayActiveState ? true : TDVRectItemInfo::GetBoolValueEx(Prop, DVStyle);
}

bool TDVBulletItemInfo::SetExtraIntProperty(TDVExtraItemProperty Prop, int Value)
{
    if (Prop != dvepNoHTMLImageSize)
        return TDVRectItemInfo::SetExtraIntProperty(Prop, Value);
    NoHTMLImageSize = Value != 0;
    return true;
}

bool TDVBulletItemInfo::GetExtraIntProperty(TDVExtraItemProperty Prop, int& Value) const
{
    if (Prop != dvepNoHTMLImageSize)
        return TDVRectItemInfo::GetExtraIntProperty(Prop, Value);
    Value = NoHTMLImageSize ? 1 : 0;
    return true;
}

bool TDVBulletItemInfo::SetExtraStrProperty(TDVExtraItemStrProperty Prop, const QString& Value)
{
    if (Prop != dvespAlt)
        return TDVRectItemInfo::SetExtraStrProperty(Prop, Value);
    Alt = Value;
    return true;
}

bool TDVBulletItemInfo::GetExtraStrProperty(TDVExtraItemStrProperty Prop, QString& Value) const
{
    if (Prop != dvespAlt)
        return TDVRectItemInfo::GetExtraStrProperty(Prop, Value);
    Value = Alt;
    return true;
}

bool TDVBulletItemInfo::PrintToBitmap(QImage& Bkgnd, bool, const TDVPrintComponentEvent*, TDVDrawLineInfo*, int, TDVColorMode)
{
    // Draws at the corner without the spacing and with the normal image, never the hover one. The
    // result is true even without a list, in which case Bkgnd stays as it came.
    if (ImageList) {
        TCanvas canvas(&Bkgnd);
        ImageList->Draw(canvas, 0, 0, ImageIndex, true);
    }
    return true;
}

void TDVBulletItemInfo::Paint(int x, int y, TCanvas& Canvas, TDVItemDrawStates State, const TDVStyle& Style, TDVDrawLineInfo*)
{
    if (ImageList) {
        // A selected image is tinted with the selection colour, which depends on whether the
        // control has the focus; clNone stands for no tint.
        const TColor blend = State.Contains(dvidsSelected)
            ? (State.Contains(dvidsControlFocused) ? Style.SelColor : Style.InactiveSelColor)
            : clNone;
        const int index = GetImageIndex(State.Contains(dvidsHover));
        if (blend != clNone)
            ImageList->DrawBlended(Canvas, x + Spacing, y + Spacing, index, blend);
        else
            ImageList->Draw(Canvas, x + Spacing, y + Spacing, index, true);
    }
    // The current-item frame comes after the image and encloses the spacing as well.
    if (State.Contains(dvidsCurrent) && Style.CurrentItemColor != clNone) {
        Canvas.Pen.Color = Style.CurrentItemColor;
        Canvas.Pen.Width = 1;
        Canvas.Pen.Style = TPenStyle::psSolid;
        Canvas.Rectangle(QRect(x, y, GetImageWidth(&Style) + 2 * Spacing, GetImageHeight(&Style) + 2 * Spacing));
    }
}

QByteArray TDVBulletItemInfo::SaveDVFHeaderTail(TCustomDVData*) const
{
    // The list itself isn't saved, just its Tag, by which the reader asks the document for it.
    // Without a list the tag is written as 0.
    return QByteArray::number(ImageList ? ImageList->Tag : 0) + ' ' + QByteArray::number(ImageIndex);
}

bool TDVBulletItemInfo::CheckImageIndex(int& Index, TCustomDVData* DVData) const
{
    // With no list there is no range to test, so the index passes for now; FinishStoredPictures
    // checks again once it has built a list.
    if (!ImageList || (Index >= 0 && Index < ImageList->Count()))
        return true;
    // The warning is recorded whether or not the index can be repaired. With 5 images, index 7
    // becomes 0 if the document's options allow the conversion, otherwise reading fails.
    if (DVData)
        DVData->SetDVFWarnings(DVData->GetDVFWarnings() + dvfwConvLargeImageIdx);
    if (DVData && DVData->GetDVFOptions().Contains(dvfoConvLargeImageIdxToZero)) {
        Index = 0;
        return true;
    }
    return false;
}

bool TDVBulletItemInfo::ReadDVFHeaderTail(const char*& P, TCustomDVData* DVData, bool, bool&)
{
    int listTag = 0;
    if (!DVFReadInteger(P, listTag) || !DVFReadInteger(P, ImageIndex))
        return false;
    ImageList = DVData ? DVData->DVFImageListNeeded(listTag) : nullptr;
    // The tag is kept for a list that may have to be built from stored pictures, and pictures left
    // from an earlier read are dropped.
    FReadListTag = listTag;
    FReadPictures.clear();
    return CheckImageIndex(ImageIndex, DVData);
}

std::vector<int> TDVBulletItemInfo::StoredImageIndexes() const
{
    std::vector<int> indexes;
    if (!ImageList)
        return indexes;
    // Each index is stored once, in the order shown, and those outside the list are passed over
    // since they have no image to write. A hotspot with 2 and 2 stores one picture, one with 2 and
    // 5 stores two.
    for (const int i : ShownImageIndexes())
        if (i >= 0 && i < ImageList->Count() && std::find(indexes.begin(), indexes.end(), i) == indexes.end())
            indexes.push_back(i);
    return indexes;
}

void TDVBulletItemInfo::ReadStoredPicture(const QByteArray& Line, TCustomDVData* DVData)
{
    const qsizetype eq = Line.indexOf('=');
    bool number = false;
    // The digits between the prefix and "=" are the index: in "listpicture12=" the prefix takes 11
    // characters and "=" is at 13, which leaves "12". The caller has made sure that "=" is there.
    const int index = Line.mid(StoredPicturePrefix.size(), eq - StoredPicturePrefix.size()).toInt(&number);
    // Such a line is skipped without failing the load. The upper bound also limits memory, because
    // FinishStoredPictures creates an image for every index up to the greatest one.
    if (!number || index < 0 || index > MaxStoredPictureIndex)
        return;
    QImage picture;
    try {
        // A bitmap that can't be decoded gives a warning and the invalid-picture image, so the
        // rest of the document still loads.
        picture = DVReadBMP(DVFHexToBytes(Line.mid(eq + 1)));
    } catch (const EInvalidGraphic&) {
        if (DVData)
            DVData->SetDVFWarnings(DVData->GetDVFWarnings() + dvfwInvalidPicture);
        picture = DVInvalidPictureGraphic(DVData ? DVData->GetDVStyle() : nullptr)->ToImage();
    }
    // A second line with the same index replaces the first.
    FReadPictures[index] = picture;
}

bool TDVBulletItemInfo::FinishStoredPictures(TCustomDVData* DVData)
{
    std::map<int, QImage> pictures;
    // Swapping empties the member, so the decoded pictures are not kept in the item after this
    // call, even when they turn out not to be needed.
    pictures.swap(FReadPictures);
    // A list supplied by the document takes precedence over the stored pictures.
    if (ImageList || pictures.empty())
        return true;
    // The pictures at their places, those the item does not show left empty, all of one size.
    const QSize size = pictures.begin()->second.size();
    // The map is sorted, so its last key gives the length: pictures at 2 and 5 make a list of 6
    // images, with 0, 1, 3 and 4 transparent. This keeps the saved indexes valid without
    // renumbering.
    QList<QImage> images(pictures.rbegin()->first + 1, QImage());
    for (QImage& image : images) {
        image = QImage(size, QImage::Format_ARGB32);
        image.fill(Qt::transparent);
    }
    // The picture with the lowest index sets the size; others are scaled to it, without keeping
    // their proportions.
    for (const auto& [index, picture] : pictures)
        images[index] = picture.size() == size ? picture : picture.scaled(size);
    ImageList = DVSharedImageList(images, false, FReadListTag);
    // The header's indexes were accepted unchecked while there was no list, so they are tested
    // now. A false result fails the reading of the record.
    return CheckImageIndexes(DVData);
}

int TDVBulletItemInfo::GetDVFExtraPropertyCount() const
{
    // Must match the lines written by SaveDVFExtraProperties. The picture lines are not part of
    // it; SaveDVF adds them itself.
    return TDVRectItemInfo::GetDVFExtraPropertyCount() + (NoHTMLImageSize ? 1 : 0) + (Alt.isEmpty() ? 0 : 1);
}

void TDVBulletItemInfo::SaveDVFExtraProperties(QIODevice& Stream) const
{
    TDVRectItemInfo::SaveDVFExtraProperties(Stream);
    if (NoHTMLImageSize)
        DVFWriteExtraIntProperty(Stream, dvepNoHTMLImageSize, 1);
    if (!Alt.isEmpty())
        DVFWriteExtraStrProperty(Stream, dvespAlt, Alt);
}

void TDVBulletItemInfo::SaveDVF(QIODevice& Stream, TCustomDVData* DVData, int, int ParaNo, const TDVRawByteString& Name,
    TDVMultiDrawItemPart*, bool ForceSameAsPrev)
{
    const std::vector<int> stored = StoredImageIndexes();
    // The line count covers the properties, 1 for the name and the pictures: with 1 property and 2
    // pictures it is 1 + 1 + 2 = 4. The picture list is made first because its size is needed
    // here.
    WriteDVFHeader(Stream, DVData, GetDVFExtraPropertyCount() + 1 + int(stored.size()), ParaNo, ForceSameAsPrev, 0);
    DVFWriteLine(Stream, Name);
    SaveDVFExtraProperties(Stream);
    for (const int i : stored)
        DVFWriteLine(Stream, StoredPicturePrefix + QByteArray::number(i) + '=' + DVFBytesToHex(DVWriteBMP(ImageList->Image(i))));
}

bool TDVBulletItemInfo::ReadDVFLine(const QByteArray& s, TCustomDVData* DVData, int, int LineNo, int LineCount,
    TDVRawByteString& Name, TDVFReadMode&, TDVFReadState&, bool UTF8Strings, bool&)
{
    if (LineNo == 0)
        Name = s;
    else if (s.startsWith(StoredPicturePrefix) && s.contains('='))
        ReadStoredPicture(s, DVData);
    else
        ReadDVFExtraProperty(s, UTF8Strings);
    return LineNo < LineCount - 1 || FinishStoredPictures(DVData);
}

void TDVBulletItemInfo::SaveRTF(QIODevice& Stream, const QString&, TCustomDVData* DVData, int, double, int, TDVColorList&,
    TDVIntegerList*, TDVIntegerList*, TDVIntegerList*, TDVRTFFontTable*)
{
    DVSaveImageListImageToRTF(Stream, ImageList, ImageIndex, DVData ? DVData->GetRTFOptions() : DVDefaultRTFOptions);
}

void TDVBulletItemInfo::SaveToHTML(QIODevice& Stream, TCustomDVData* DVData, int ItemNo, const TDVRawByteString&,
    const QString& Path, const QString& imgSavePrefix, int& imgSaveNo, TColor CurrentFileColor,
    TDVSaveOptions SaveOptions, bool UseCSS, TDVHTMLBulletList* Bullets)
{
    const TDVStyle* style = DVData ? DVData->GetDVStyle() : nullptr;
    const int codePage = style ? int(style->DefCodePage) : 0;
    QString location;
    bool doDefault = true;
    // The document comes first and may settle the location itself; the image is written here only
    // if doDefault is still true and a bullet list was passed.
    if (DVData)
        DVData->HTMLSaveImage(DVData, ItemNo, Path, CurrentFileColor, location, doDefault);
    if (doDefault && Bullets)
        location = DVSaveBulletImageForHTML(ImageList, ImageIndex, nullptr, *Bullets, SaveOptions, CurrentFileColor,
            imgSaveNo, imgSavePrefix, Path, DVData);
    const QByteArray sizes = DVGetImageSizeHTMLAttrs(SaveOptions, GetImageWidth(style), GetImageHeight(style), NoHTMLImageSize);
    QByteArray attrs;
    if (UseCSS) {
        const QByteArray css = GetVShiftCSS(style);
        if (!css.isEmpty())
            DVAddStrSpace(attrs, "style=\"" + css + "\"");
    }
    // With CSS an alt attribute is written even when the text is empty.
    if (!Alt.isEmpty() || UseCSS)
        DVAddStrSpace(attrs, "alt=\"" + DVWideToHTMLStr(DVEscapeHTMLAttrValue(Alt), SaveOptions, codePage) + "\"");
    if (!Hint.isEmpty())
        DVAddStrSpace(attrs, DVWideToHTMLStr(DVGetHintStr(dvsfHTML, Hint), SaveOptions, codePage));
    if (Spacing > 0)
        DVAddStrSpace(attrs, "hspace=" + DVHTMLIntAttrValue(Spacing, SaveOptions) + " vspace="
            + DVHTMLIntAttrValue(Spacing, SaveOptions));
    // The pieces are joined without separators, so the attributes bring a space at both ends. The
    // sizes text does the same, which keeps "<img" and "src" apart when there are no attributes.
    if (!attrs.isEmpty())
        attrs = " " + attrs + " ";
    Stream.write("<img" + sizes + attrs + "src=\"" + DVWideToHTMLStr(location, SaveOptions, codePage) + "\""
        + DVHTMLEmptyTagEnd(SaveOptions) + ">");
}

TDVHotspotItemInfo::TDVHotspotItemInfo(TCustomDVData* DVData) : TDVBulletItemInfo(DVData)
{
    // Replaces the dvsBullet that the base constructor has just set; the other constructor goes
    // through the base as well and has to do the same.
    StyleNo = dvsHotspot;
}

TDVHotspotItemInfo::TDVHotspotItemInfo(
    TCustomDVData* DVData, int AImageIndex, int AHotImageIndex, TImageList* AImageList, TDVVAlign AVAlign)
    : TDVBulletItemInfo(DVData, AImageIndex, AImageList, AVAlign)
{
    StyleNo = dvsHotspot;
    HotImageIndex = AHotImageIndex;
}

void TDVHotspotItemInfo::Assign(const TCustomDVItemInfo& Source)
{
    if (const auto* s = dynamic_cast<const TDVHotspotItemInfo*>(&Source))
        HotImageIndex = s->HotImageIndex;
    TDVBulletItemInfo::Assign(Source);
}

bool TDVHotspotItemInfo::GetBoolValueEx(TDVItemBoolPropertyEx Prop, const TDVStyle* DVStyle) const
{
    switch (Prop) {
    case dvbpJump:
    case dvbpAllowsFocus:
    case dvbpXORFocus: return true;
    // With equal indexes hovering changes nothing, so the item doesn't ask for a separate hot
    // state.
    case dvbpHotColdJump: return ImageIndex != HotImageIndex;
    default: return TDVBulletItemInfo::GetBoolValueEx(Prop, DVStyle);
    }
}

void TDVHotspotItemInfo::Execute(TCustomDVData* DVData)
{
    // JumpID counts within this document, and adding the document's first jump number gives the
    // overall one: 10 + 2 = 12. The jump is made only for formatted data.
    if (DVData && DVData->IsFormattedData())
        DVData->DoJump(DVData->FFirstJumpNo + JumpID);
}

QByteArray TDVHotspotItemInfo::SaveDVFHeaderTail(TCustomDVData* DVData) const
{
    return TDVBulletItemInfo::SaveDVFHeaderTail(DVData) + ' ' + QByteArray::number(HotImageIndex);
}

std::vector<int> TDVHotspotItemInfo::ShownImageIndexes() const
{
    // Makes StoredImageIndexes save the hot picture too. Equal indexes do no harm, as duplicates
    // are removed there.
    return {ImageIndex, HotImageIndex};
}

bool TDVHotspotItemInfo::CheckImageIndexes(TCustomDVData* DVData)
{
    // Both indexes must pass; the hot one isn't looked at when the first fails.
    return TDVBulletItemInfo::CheckImageIndexes(DVData) && CheckImageIndex(HotImageIndex, DVData);
}

bool TDVHotspotItemInfo::ReadDVFHeaderTail(const char*& P, TCustomDVData* DVData, bool UTF8Strings, bool& AssStyleNameUsed)
{
    if (!TDVBulletItemInfo::ReadDVFHeaderTail(P, DVData, UTF8Strings, AssStyleNameUsed))
        return false;
    // The hot index is optional: a tail "1 4" means list 1 with image 4 for both states, while "1
    // 4 5" has 5 as the hot image. The copy is made after the base has checked ImageIndex, so it
    // takes over a value converted to 0.
    if (DVFAtLineEnd(P)) {
        HotImageIndex = ImageIndex;
        return true;
    }
    return DVFReadInteger(P, HotImageIndex) && CheckImageIndex(HotImageIndex, DVData);
}

void DVSaveImageListImageToRTF(QIODevice& Stream, const TImageList* ImageList, int ImageIndex, TDVRTFOptions)
{
    if (!ImageList || ImageIndex < 0 || ImageIndex >= ImageList->Count())
        return;
    QImage image(ImageList->Width(), ImageList->Height(), QImage::Format_RGB32);
    // The target has no alpha channel, so transparent parts of the image come out white.
    image.fill(Qt::white);
    {
        // The inner block ends the painter before the image is read.
        QPainter painter(&image);
        painter.drawImage(0, 0, ImageList->Image(ImageIndex));
    }
    const TDVBitmapGraphic bitmap(image);
    const int w = image.width(), h = image.height();
    // The goal sizes are in twips, at 15 per pixel (1440 per inch at 96 ppi): 16 pixels give 240.
    Stream.write("{\\pict\\dibitmap0\\wbmwidthbytes" + QByteArray::number(h < 2 ? w : bitmap.BytesPerScanLine())
        + "\\picw" + QByteArray::number(w) + "\\pich" + QByteArray::number(h) + "\\picwgoal" + QByteArray::number(w * 15)
        + "\\pichgoal" + QByteArray::number(h * 15) + " ");
    // RTF's dibitmap holds a bitmap without its file header, so those leading bytes are cut off.
    DVWriteRTFPictureData(Stream, DVGraphicStreamForm(bitmap).mid(DVBMPFileHeaderSize), false);
    Stream.write("}");
}

QString DVSaveBulletImageForHTML(const TImageList* ImageList, int ImageIndex, const TDVGraphic* Graphic,
    TDVHTMLBulletList& Bullets, TDVSaveOptions SaveOptions, TColor BackColor, int& imgSaveNo,
    const QString& imgSavePrefix, const QString& Path, TCustomDVData* DVData)
{
    // An image already written in this export is used again instead of being saved twice. The
    // background colour is part of the match because the image is flattened onto it, so the same
    // picture on another colour needs its own file. Lists and graphics are compared by address,
    // not by content.
    for (int i = 0; i < Bullets.Count(); ++i) {
        const TDVHTMLBulletInfo* b = Bullets[i];
        if (b->ImageList == ImageList && b->ImageIndex == ImageIndex && b->Graphic == Graphic && b->BackColor == BackColor)
            return b->FileName;
    }
    const int w = ImageList ? ImageList->Width() : (Graphic ? Graphic->Width() : 0);
    const int h = ImageList ? ImageList->Height() : (Graphic ? Graphic->Height() : 0);
    // At least 1 by 1, as a QImage of zero size is null and can't be painted on.
    QImage image(std::max(1, w), std::max(1, h), QImage::Format_RGB32);
    image.fill(ToQColor(BackColor == clNone ? clWhite : BackColor));
    {
        QPainter painter(&image);
        if (ImageList)
            painter.drawImage(0, 0, ImageList->Image(ImageIndex));
        else if (Graphic)
            painter.drawImage(0, 0, Graphic->ToImage());
    }
    QString location;
    if (DVData)
        location = DVData->DoSavePicture(dvsfHTML, imgSavePrefix, Path, imgSaveNo, SaveOptions.Contains(dvsoOverrideImages),
            BackColor, TDVBitmapGraphic(image));
    // The location goes into a src attribute, which needs forward slashes. It is changed before it
    // is remembered, so later matches get the same form.
    location.replace('\\', '/');
    auto info = std::make_unique<TDVHTMLBulletInfo>();
    info->FileName = location;
    info->BackColor = BackColor;
    info->ImageList = ImageList;
    info->ImageIndex = ImageIndex;
    info->Graphic = Graphic;
    Bullets.Add(std::move(info));
    return location;
}

QByteArray DVGetImageSizeHTMLAttrs(TDVSaveOptions SaveOptions, int Width, int Height, bool NoSize)
{
    // Starts and ends with a space in each case, since the caller puts it straight after "<img".
    // With both options and a 16 by 16 image the result is " border=0 width=16 height=16 ".
    QByteArray result = SaveOptions.Contains(dvsoNoHypertextImageBorders) ? " border=0 " : " ";
    if (SaveOptions.Contains(dvsoImageSizes) && !NoSize)
        result += "width=" + QByteArray::number(Width) + " height=" + QByteArray::number(Height) + " ";
    return result;
}
