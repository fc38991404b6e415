/*
 * Numbers, measures, draws and prints the marker in front of a list paragraph. GetLevelInfo turns
 * the marker's list number and level into a level definition, and the layout, drawing and
 * numbering code starts from it, settling for an empty result when there is none. Measure finds
 * the marker's size, Place divides its width around the marker position, and OnDocWidthChange
 * stores both for the line. Painting and printing meet in Draw, which reads DisplayString just as
 * Measure does, so that text has to be current before layout. Moves to and from the undo list keep
 * the document's marker list in step.
 */
#include "richtext/model/numbering/marker_item.h"

#include "platform/canvas.h"
#include "platform/image_list.h"
#include "richtext/model/drawing/device_drawing.h"
#include "richtext/model/document/custom_dv_data.h"
#include "richtext/model/drawing/draw_lines.h"
#include "richtext/model/numbering/counter_text.h"
#include "richtext/model/numbering/marker_list.h"
#include "richtext/model/styles/style_sheet.h"
#include "richtext/model/support/format_string.h"

#include <QSize>

#include <algorithm>
#include <limits>

namespace {

// Format texts take their arguments by level; deeper levels have no argument.
constexpr int FormatArgumentCount = 256;

bool IsImageListType(TDVListType Type)
{
    return Type == dvlstImageList || Type == dvlstImageListCounter;
}

// The size of a picture level's picture or an image-list level's images; empty for other levels.
QSize LevelImageSize(const TDVListLevel& LevelInfo)
{
    if (LevelInfo.ListType == dvlstPicture && LevelInfo.HasPicture())
        return QSize(LevelInfo.Picture()->Width(), LevelInfo.Picture()->Height());
    if (IsImageListType(LevelInfo.ListType) && LevelInfo.ImageList)
        return QSize(LevelInfo.ImageList->Width(), LevelInfo.ImageList->Height());
    return QSize(0, 0);
}

bool IsPictureType(TDVListType Type)
{
    return Type == dvlstPicture || IsImageListType(Type);
}

// A picture level's picture or an image-list level's image on the device (on the screen without
// sad), each side no longer than an item is laid out.
QSize DeviceImageSize(const TDVListLevel& LevelInfo, const TDVScreenAndDevice* sad)
{
    const QSize image = LevelImageSize(LevelInfo);
    // Clamped before narrowing to int, so a negative or huge converted length cannot wrap; a
    // negative one becomes 0.
    const auto laid = [](long long V) { return int(std::clamp<long long>(V, 0, DVMaxItemLength)); };
    return QSize(laid(sad ? DVXToDevice(image.width(), *sad) : image.width()),
        laid(sad ? DVYToDevice(image.height(), *sad) : image.height()));
}

// Size scaled down with its proportions to fit Width x Height, to whole pixels below (a side
// never below one pixel): the side that binds takes its bound, the other follows it, so that a
// thin picture is no wider than its room however its height rounds.
QSize ScaledWithin(const QSize& Size, int Width, int Height)
{
    // A size that already fits, or is empty, comes back unchanged, so pictures are never enlarged
    // here. The sides are kept in 64 bits for the products below.
    const long long w = Size.width(), h = Size.height();
    if (w <= 0 || h <= 0 || (w <= Width && h <= Height))
        return Size;
    // Compares Width / w with Height / h by cross-multiplying, which avoids rounding. 400 x 100
    // into 200 x 200 is bound by its width and gives 200 x 50. 1000 x 2 into 100 x 100 would get a
    // height of 0, and is held at 1.
    if ((long long)Width * h <= (long long)Height * w)
        return QSize(Width, int(std::max(1LL, h * Width / w)));
    return QSize(int(std::max(1LL, w * Height / h)), Height);
}

} // namespace

// The document is remembered for the methods that are not handed one, such as PrintToBitmap and
// PrintedSmaller. Inserted replaces it when the marker enters another document.
TDVMarkerItemInfo::TDVMarkerItemInfo(TCustomDVData* DVData) : TDVRectItemInfo(DVData), FDocument(DVData)
{
    StyleNo = dvsListMarker;
}

TDVMarkerItemInfo::TDVMarkerItemInfo(TCustomDVData* DVData, int AListNo, int ALevel, int AStartFrom, bool AReset)
    : TDVMarkerItemInfo(DVData)
{
    ListNo = AListNo;
    Level = ALevel;
    StartFrom = AStartFrom;
    Reset = AReset;
}

TDVStyle* TDVMarkerItemInfo::StyleOf(TCustomDVData* DVData) const
{
    return DVData ? DVData->GetDVStyle() : nullptr;
}

// Returns null without a style sheet, for a negative or unknown list number, for a negative level
// and for a list without levels. A level that is too deep uses the last one: level 5 of a
// three-level list gives levels[2]. The pointer leads into the sheet's own collection, so it
// should not be kept while list styles change.
const TDVListLevel* TDVMarkerItemInfo::GetLevelInfo(const TDVStyle* DVStyle) const
{
    if (!DVStyle || ListNo < 0 || Level < 0 || ListNo >= DVStyle->ListStyles().Count())
        return nullptr;
    const TDVListLevelCollection& levels = DVStyle->ListStyles()[ListNo].Levels;
    if (levels.Count() == 0)
        return nullptr;
    return &levels[std::min(Level, levels.Count() - 1)];
}

int TDVMarkerItemInfo::GetIndexInList(const TDVMarkerList* List)
{
    return List ? List->CachedIndexOf(this) : -1;
}

// For a counted image list the counter moves the index on from the level's first image: ImageIndex
// 4 with Counter 3 gives 6. The sum is made in 64 bits, and one that does not fit an index becomes
// -1, which the drawing and export code turns away with its range check.
int TDVMarkerItemInfo::GetImageIndex(const TDVListLevel& LevelInfo) const
{
    if (LevelInfo.ListType != dvlstImageListCounter)
        return LevelInfo.ImageIndex;
    const long long index = (long long)LevelInfo.ImageIndex + Counter - 1;
    return index < 0 || index > std::numeric_limits<int>::max() ? -1 : int(index);
}

// Builds the marker's text by collecting one argument per level, from this marker up through its
// parents, and putting them into the level's format text.
QString TDVMarkerItemInfo::MakeDisplayString(const TDVStyle* DVStyle, const TDVMarkerList* List, int Index) const
{
    const TDVListLevel* levelInfo = GetLevelInfo(DVStyle);
    if (!levelInfo)
        return {};
    // A bullet's format text gets empty arguments, as it has no numbers to show.
    if (levelInfo->ListType == dvlstBullet)
        return DVFormatString(levelInfo->FormatString, QStringList(20));
    // Pictures, images (counted ones too) and Unicode bullets are drawn, not written.
    TDVSeqType ownForm;
    if (levelInfo->ListType == dvlstImageListCounter || !DVListTypeCounterForm(levelInfo->ListType, ownForm))
        return {};
    const TDVListLevelCollection& levels = DVStyle->ListStyles()[ListNo].Levels;
    const auto levelAt = [&](int k) -> const TDVListLevel& { return levels[std::min(k, levels.Count() - 1)]; };
    // A counter in the number form of level k; levels that show no number (bullets, pictures,
    // images, Unicode bullets) give an empty text.
    const auto numberOf = [&](int k, int counter, bool legal) {
        TDVSeqType form;
        if (!DVListTypeCounterForm(levelAt(k).ListType, form))
            return QString();
        return DVCounterText(counter, legal ? dvseqDecimal : form);
    };
    // An argument's position is its level number; levels that are not filled in stay empty.
    QStringList args(FormatArgumentCount);
    const auto put = [&](int k, const QString& text) {
        if (k >= 0 && k < FormatArgumentCount)
            args[k] = text;
    };
    // Levels from..to that have no marker of their own show their start value.
    const auto putStarts = [&](int from, int to) {
        // The upper bound keeps an absurdly deep level, as a file may contain, from running a loop
        // whose results would all be dropped.
        for (int k = std::max(from, 0); k <= std::min(to, FormatArgumentCount - 1); ++k)
            put(k, numberOf(k, levelAt(k).StartFrom, false));
    };
    // Legal numbering turns the numbers of parent markers into decimals. The marker's own number
    // keeps the form of its level.
    const bool legal = levelInfo->Options.Contains(dvloLegalStyleNumbering);
    put(Level, DVCounterText(Counter, ownForm));
    const TDVMarkerItemInfo* child = this;
    const TDVMarkerList* list = List;
    int index = Index;
    // Climbs from parent to parent until level 0 is reached or no parent is found. For a decimal
    // marker at level 2 with Counter 3 whose parent is at level 0 with Counter 2, the arguments
    // become "2", the start value of level 1, and "3".
    while (child->Level > 0) {
        TDVMarkerList* parentList = nullptr;
        int parentIndex = -1;
        if (!list || !list->FindParentMarker(index, child, parentList, parentIndex)) {
            // No parent marker exists, so all the levels above show their start values and the
            // climb ends. This is also the way taken when no marker list is given.
            putStarts(0, child->Level - 1);
            break;
        }
        const TDVMarkerItemInfo* parent = parentList->Items(parentIndex);
        putStarts(parent->Level + 1, child->Level - 1);
        put(parent->Level, numberOf(parent->Level, parent->Counter, legal));
        // Marker, list and index have to move together, since the next search for a parent starts
        // from all three.
        child = parent;
        list = parentList;
        index = parentIndex;
    }
    return DVFormatString(levelInfo->FormatString, args);
}

int TDVMarkerItemInfo::GetRTFLevel(const TDVStyle* DVStyle) const
{
    if (!GetLevelInfo(DVStyle))
        return -1;
    // RTF lists have nine levels, 0 to 8, so level 12 is written as 8. In a list with a single
    // level every marker is at 0.
    return std::min(Level, DVStyle->ListStyles()[ListNo].Levels.Count() == 1 ? 0 : 8);
}

// Tells whether the marker restarts a numbering that RTF has to express as a list override.
// FillRTFTables counts with this test and SaveRTF hands out numbers with it, so both have to see
// the same answer for a marker. Counted images are left out because they are saved as plain
// pictures.
bool TDVMarkerItemInfo::HasRTFOverride(const TDVStyle* DVStyle) const
{
    const TDVListLevel* levelInfo = GetLevelInfo(DVStyle);
    return Reset && levelInfo && levelInfo->HasNumbering() && levelInfo->ListType != dvlstImageListCounter;
}

// Copies what the marker is told to be. Counter and DisplayString are not copied here, as they
// depend on the marker's place among the others. A source of another type passes on only what the
// base class takes.
void TDVMarkerItemInfo::Assign(const TCustomDVItemInfo& Source)
{
    if (const auto* s = dynamic_cast<const TDVMarkerItemInfo*>(&Source)) {
        ListNo = s->ListNo;
        Level = s->Level;
        StartFrom = s->StartFrom;
        Reset = s->Reset;
        NoHTMLImageSize = s->NoHTMLImageSize;
    }
    TDVRectItemInfo::Assign(Source);
}

bool TDVMarkerItemInfo::GetBoolValue(TDVItemBoolProperty Prop) const
{
    // DVApplyLevelFont leaves the level's font on the canvas after drawing, so code that draws the
    // next item must not rely on its own font still being set.
    if (Prop == dvbpDrawingChangesFont || Prop == dvbpCanSaveUnicode)
        return true;
    return TDVRectItemInfo::GetBoolValue(Prop);
}

bool TDVMarkerItemInfo::GetBoolValueEx(TDVItemBoolPropertyEx Prop, const TDVStyle* DVStyle) const
{
    if (Prop == dvbpActualPrintSize)
        return true;
    // Markers with image-list images or with pictures other than metafiles ask to be printed
    // through a bitmap. Text markers, metafiles and markers without a valid level do not.
    if (Prop != dvbpPrintToBMP)
        return TDVRectItemInfo::GetBoolValueEx(Prop, DVStyle);
    const TDVListLevel* levelInfo = GetLevelInfo(DVStyle);
    if (!levelInfo)
        return false;
    if (IsImageListType(levelInfo->ListType))
        return true;
    return levelInfo->ListType == dvlstPicture && levelInfo->Picture()
        && !dynamic_cast<const TDVMetafileGraphic*>(levelInfo->Picture());
}

int TDVMarkerItemInfo::GetImageWidth(const TDVStyle* DVStyle) const
{
    const TDVListLevel* levelInfo = GetLevelInfo(DVStyle);
    return levelInfo ? LevelImageSize(*levelInfo).width() : 0;
}

int TDVMarkerItemInfo::GetImageHeight(const TDVStyle* DVStyle) const
{
    const TDVListLevel* levelInfo = GetLevelInfo(DVStyle);
    return levelInfo ? LevelImageSize(*levelInfo).height() : 0;
}

const TFont& DVLevelFont(const TDVListLevel& LevelInfo)
{
    // One default font is shared by all levels without their own, so the returned reference is
    // valid in either case. For a level with its own font it lasts no longer than that font.
    static const TDVMarkerFont defaultFont;
    const TDVMarkerFont* font = LevelInfo.FontIfAssigned();
    return font ? *font : defaultFont;
}

void DVApplyLevelFont(TCanvas& Canvas, const TDVListLevel& LevelInfo, const TDVStyle& DVStyle)
{
    TFont font(DVLevelFont(LevelInfo));
    // Read before the resolution is changed, so that the custom height below starts from the
    // level's own point size.
    const int points = font.Size();
    // The canvas's font holds the resolution text is measured and drawn at, which a preview of a
    // printed page sets to the printer's.
    font.SetPixelsPerInch(Canvas.Font.PixelsPerInch());
    const int customPPI = DVStyle.TextStyles().PixelsPerInch;
    // A custom resolution of the sheet overrides that of the canvas. 10 points at 96 pixels per
    // inch give a height of -13; the negative sign means character height, without the internal
    // leading.
    if (customPPI > 0)
        font.SetHeight(-MulDiv(points, customPPI, 72));
    font.SetStretch(100);
    Canvas.Font.Assign(font);
}

// Finds the size of the marker in device units, or in screen pixels when sad is null. Pictures are
// measured without touching the canvas; for text the level's font is set on it and stays there.
TDVMarkerItemInfo::TMarkerSize TDVMarkerItemInfo::Measure(const TDVListLevel& LevelInfo, const TDVStyle& DVStyle,
    TCanvas& Canvas, const TDVScreenAndDevice* sad, int Room) const
{
    TMarkerSize size;
    if (IsPictureType(LevelInfo.ListType)) {
        QSize picture = DeviceImageSize(LevelInfo, sad);
        // A marker is never cut over pages, and the text after it begins on its line.
        if (sad && sad->PageWidth > 0 && picture.width() > 0)
            picture = ScaledWithin(picture, std::max(1, std::min(Room, sad->PageWidth)), std::max(1, sad->PageHeight));
        size.Width = picture.width();
        size.Height = picture.height();
        return size;
    }
    DVApplyLevelFont(Canvas, LevelInfo, DVStyle);
    const QString text = LevelInfo.ListType == dvlstUnicodeBullet ? LevelInfo.FormatStringW : DisplayString;
    const TTextMetrics metrics = Canvas.TextMetrics();
    size.Width = Canvas.TextWidth(text);
    // The height comes from the font and not from the text, so a marker with an empty text still
    // takes a full line.
    size.Height = metrics.Height;
    size.Descent = metrics.Descent;
    return size;
}

// Divides the measured width into the part left of the marker position and the part right of it.
// The gap from that position to the text is returned as well, converted to device units for
// printing.
TDVMarkerItemInfo::TMarkerPlacement TDVMarkerItemInfo::Place(
    const TDVListLevel& LevelInfo, int MeasuredWidth, const TDVScreenAndDevice* sad) const
{
    TMarkerPlacement placement;
    switch (LevelInfo.MarkerAlignment) {
    case dvmaRight: placement.LeftPart = MeasuredWidth; break;
    case dvmaCenter:
        // The odd pixel goes to the left part, so that the two always add up to the width: 25
        // gives 13 and 12.
        placement.LeftPart = MeasuredWidth - MeasuredWidth / 2;
        placement.RightPart = MeasuredWidth / 2;
        break;
    default: placement.RightPart = MeasuredWidth;
    }
    const int gap = LevelInfo.LeftIndent + LevelInfo.FirstIndent - LevelInfo.MarkerIndent;
    placement.Gap = sad ? DVXToDevice(gap, *sad) : gap;
    return placement;
}

int TDVMarkerItemInfo::GetMinWidth(const TDVScreenAndDevice* sad, TCanvas* Canvas, TCustomDVData* DVData) const
{
    const TDVStyle* style = StyleOf(DVData);
    const TDVListLevel* levelInfo = GetLevelInfo(style);
    if (!levelInfo)
        return 0;
    TCanvas measuring;
    const TMarkerSize size = Measure(*levelInfo, *style, Canvas ? *Canvas : measuring, sad);
    const TMarkerPlacement placement = Place(*levelInfo, size.Width, sad);
    // The part left of the marker position is not counted. With a right part of 12 and a gap of 24
    // the result is 24.
    return std::max(placement.RightPart, placement.Gap);
}

int TDVMarkerItemInfo::MarkerWidth(TCanvas& Canvas, TCustomDVData* DVData, const TDVScreenAndDevice* sad, int Room) const
{
    const TDVStyle* style = StyleOf(DVData);
    const TDVListLevel* levelInfo = GetLevelInfo(style);
    return levelInfo ? Measure(*levelInfo, *style, Canvas, sad, Room).Width : 0;
}

int TDVMarkerItemInfo::LeftPartOf(const TDVDrawLineInfo& Dli) const
{
    const TDVListLevel* levelInfo = GetLevelInfo(StyleOf(FDocument));
    return levelInfo ? Place(*levelInfo, Dli.Width - Dli.GetSpaceBefore(), nullptr).LeftPart : 0;
}

// True when layout had to shrink the picture to fit its room or page. The stored box is compared
// with the unscaled device size, and one shorter side is enough. Text markers are never reported
// as smaller.
bool TDVMarkerItemInfo::PrintedSmaller(const TDVDrawLineInfo& dli, const TDVScreenAndDevice& sad) const
{
    const TDVListLevel* levelInfo = GetLevelInfo(StyleOf(FDocument));
    if (!levelInfo || !IsPictureType(levelInfo->ListType))
        return false;
    const QSize box = PrintedBox(dli, sad), device = DeviceImageSize(*levelInfo, &sad);
    return box.width() < device.width() || box.height() < device.height();
}

QSize TDVMarkerItemInfo::PrintedBox(const TDVDrawLineInfo& dli, const TDVScreenAndDevice& sad) const
{
    // The box stored by OnDocWidthChange wins, because it includes the scaling to the page. With
    // another kind of line item, or before layout, the unscaled device size is given.
    if (const auto* printed = dynamic_cast<const TDVMarkerPrintDrawItem*>(&dli); printed && !printed->PictureBox.isEmpty())
        return printed->PictureBox;
    const TDVListLevel* levelInfo = GetLevelInfo(StyleOf(FDocument));
    return levelInfo ? DeviceImageSize(*levelInfo, &sad) : QSize();
}

std::unique_ptr<TDVDrawLineInfo> TDVMarkerItemInfo::CreatePrintingDrawItem(TCustomDVData*, const TDVScreenAndDevice&)
{
    // This kind of line item has a place for the picture's box; OnDocWidthChange fills it in and
    // PrintedBox reads it back.
    return std::make_unique<TDVMarkerPrintDrawItem>();
}

QSize TDVMarkerItemInfo::ShownBox() const
{
    const TDVListLevel* levelInfo = GetLevelInfo(StyleOf(FDocument));
    return levelInfo ? LevelImageSize(*levelInfo) : QSize();
}

void TDVMarkerItemInfo::OnDocWidthChange(int DocWidth, TDVDrawLineInfo* dli, bool Printing, TCanvas& Canvas,
    TCustomDVData* DVData, const TDVScreenAndDevice* sad, int& HShift, int& Desc, bool, bool)
{
    const TDVStyle* style = StyleOf(DVData);
    const TDVListLevel* levelInfo = GetLevelInfo(style);
    TMarkerSize size;
    TMarkerPlacement placement;
    if (levelInfo) {
        size = Measure(*levelInfo, *style, Canvas, sad, DocWidth);
        placement = Place(*levelInfo, size.Width, sad);
        // The text after the marker begins at its indent, or behind the marker when that is wider:
        // a right part of 10 with a gap of 24 takes 24, while a right part of 30 stays 30. A
        // negative gap has no effect.
        placement.RightPart = std::max(placement.RightPart, placement.Gap);
    }
    // The part before the marker's position reaches left of it: the item is shifted left by it.
    const int width = placement.LeftPart + placement.RightPart;
    HShift = -placement.LeftPart;
    Desc = size.Descent;
    // Text markers store an invalid size, which counts as empty, so PrintedBox does not take it
    // for a picture's box.
    if (auto* printed = dynamic_cast<TDVMarkerPrintDrawItem*>(dli))
        printed->PictureBox = levelInfo && IsPictureType(levelInfo->ListType) ? QSize(size.Width, size.Height) : QSize();
    if (dli) {
        dli->Width = levelInfo ? width : 0;
        dli->Height = size.Height;
        const bool rtl = levelInfo && DVData && DVData->GetParaBiDiMode(ParaNo) == dvbdRightToLeft;
        // In a right-to-left paragraph the marker stands at the right end of its item: a width of
        // 24 with a marker of 10 leaves 14 before it. Paint and Print add this space to x.
        dli->SetSpaceBefore(rtl ? width - size.Width : 0);
    }
    // These fields describe the marker on the screen. A printing layout works in printer units and
    // must leave them alone.
    if (!Printing) {
        FWidth = size.Width;
        FHeight = size.Height;
        FDescent = size.Descent;
        FOverhang = placement.LeftPart;
    }
}

// Shared by Paint, Print and PrintToBitmap. With a Box the picture is stretched to exactly that
// size and sad is withheld, because the box is already in device pixels and would be converted
// twice. Without one, sad alone sets the scale.
void TDVMarkerItemInfo::Draw(TCanvas& Canvas, int x, int y, const TDVListLevel& LevelInfo, const TDVStyle& DVStyle,
    TDVColorMode ColorMode, bool Printing, const TDVScreenAndDevice* sad, const QSize* Box) const
{
    switch (LevelInfo.ListType) {
    case dvlstPicture:
        if (LevelInfo.HasPicture()) {
            const QImage image = LevelInfo.Picture()->ToImage();
            if (!image.isNull())
                DVPictureToDevice(Canvas, x, y, Box ? Box->width() : -1, Box ? Box->height() : -1, Box ? nullptr : sad,
                    image, false);
        }
        return;
    case dvlstImageList:
    case dvlstImageListCounter: {
        const int index = GetImageIndex(LevelInfo);
        // The index of a counted image may be -1 or lie past the end of the list; nothing is drawn
        // then.
        if (LevelInfo.ImageList && index >= 0 && index < LevelInfo.ImageList->Count()) {
            if (sad || Box)
                DVPictureToDevice(Canvas, x, y, Box ? Box->width() : -1, Box ? Box->height() : -1, Box ? nullptr : sad,
                    LevelInfo.ImageList->Image(index), false);
            else
                LevelInfo.ImageList->Draw(Canvas, x, y, index);
        }
        return;
    }
    default: {
        DVApplyLevelFont(Canvas, LevelInfo, DVStyle);
        // The colour mode matters only in print, and is applied after the level's font, which
        // brings its own colour.
        if (Printing)
            Canvas.Font.SetColor(DVGetColorForMode(Canvas.Font.Color(), ColorMode));
        // A clear brush keeps the text from painting a box over the background.
        Canvas.Brush.Style = TBrushStyle::bsClear;
        // Spacing and alignment left over from other text would shift the marker, as x and y are
        // meant as its top left corner. Both are put back afterwards, while the font and the brush
        // style stay changed.
        const int extra = Canvas.TextCharacterExtra;
        const unsigned align = Canvas.TextAlign;
        Canvas.TextCharacterExtra = 0;
        Canvas.TextAlign = TA_LEFT | TA_TOP;
        Canvas.TextOut(x, y, LevelInfo.ListType == dvlstUnicodeBullet ? LevelInfo.FormatStringW : DisplayString);
        Canvas.TextCharacterExtra = extra;
        Canvas.TextAlign = align;
    }
    }
}

void TDVMarkerItemInfo::Paint(int x, int y, TCanvas& Canvas, TDVItemDrawStates, const TDVStyle& Style, TDVDrawLineInfo* dli)
{
    const TDVListLevel* levelInfo = GetLevelInfo(&Style);
    if (!levelInfo)
        return;
    Draw(Canvas, x + (dli ? dli->GetSpaceBefore() : 0), y, *levelInfo, Style, dvcmColor, false, nullptr);
}

void TDVMarkerItemInfo::Print(TCanvas& Canvas, int x, int y, int, bool, bool, const TDVScreenAndDevice& sad,
    TDVDrawLineInfo* dli, int, TDVColorMode ColorMode, TCustomDVData* DVData)
{
    const TDVStyle* style = StyleOf(DVData);
    const TDVListLevel* levelInfo = GetLevelInfo(style);
    if (!levelInfo)
        return;
    // A box is passed on only for a picture that was shrunk to fit; in other cases Draw scales
    // from the screen size through sad.
    const QSize box = dli && PrintedSmaller(*dli, sad) ? PrintedBox(*dli, sad) : QSize();
    Draw(Canvas, x + (dli ? dli->GetSpaceBefore() : 0), y, *levelInfo, *style, ColorMode, true, &sad,
        box.isEmpty() ? nullptr : &box);
}

// Draws the marker into a bitmap that already has its printed size, which is why no device is
// passed on. A 32 x 32 picture for a 200 x 200 bitmap is stretched to fill it. True is returned
// even when there is nothing to draw.
bool TDVMarkerItemInfo::PrintToBitmap(QImage& Bkgnd, bool, const TDVPrintComponentEvent*, TDVDrawLineInfo*, int,
    TDVColorMode ColorMode)
{
    const TDVStyle* style = StyleOf(FDocument);
    const TDVListLevel* levelInfo = GetLevelInfo(style);
    if (!levelInfo || Bkgnd.isNull())
        return true;
    // The bitmap holds the picture at the size it prints at.
    TCanvas canvas(&Bkgnd);
    const QSize box = Bkgnd.size();
    const bool scaled = IsPictureType(levelInfo->ListType) && box != LevelImageSize(*levelInfo);
    Draw(canvas, 0, 0, *levelInfo, *style, ColorMode, true, nullptr, scaled ? &box : nullptr);
    return true;
}

void TDVMarkerItemInfo::Inserted(TCustomDVData* DVData, int ItemNo)
{
    // A null document leaves the one from the constructor in place.
    if (DVData)
        FDocument = DVData;
    TDVRectItemInfo::Inserted(DVData, ItemNo);
}

// Records that the marker's list style is needed. UpdateStyles reads the same table to find the
// new number, so all items have to be marked before the first one is updated.
void TDVMarkerItemInfo::MarkStylesInUse(TDVDeleteUnusedStylesData& Data)
{
    TDVRectItemInfo::MarkStylesInUse(Data);
    TDVDeleteUnusedStylesData::Mark(Data.UsedListStyles(), ListNo);
}

void TDVMarkerItemInfo::UpdateStyles(TDVDeleteUnusedStylesData& Data)
{
    TDVRectItemInfo::UpdateStyles(Data);
    // ListNo stays as it is when list styles are not part of the clean-up.
    if (Data.ListStyles())
        ListNo = TDVDeleteUnusedStylesData::Renumbered(Data.UsedListStyles(), ListNo);
}

void TDVMarkerItemInfo::MovingToUndoList(int ItemNo, TCustomDVData* DVData, TDVUndoInfo* AContainerUndoItem)
{
    // Taken out of the marker list first, since a marker kept for undo no longer belongs to the
    // document and must not count in the numbering of the others.
    if (DVData)
        DVData->DeleteMarkerFromList(this, false);
    TDVRectItemInfo::MovingToUndoList(ItemNo, DVData, AContainerUndoItem);
}

// The reverse of MovingToUndoList. The marker is listed again by its item number, so it has to
// stand at ItemNo in the document by then.
void TDVMarkerItemInfo::MovingFromUndoList(int ItemNo, TCustomDVData* DVData)
{
    TDVRectItemInfo::MovingFromUndoList(ItemNo, DVData);
    if (DVData)
        DVData->AddMarkerInList(ItemNo);
}
