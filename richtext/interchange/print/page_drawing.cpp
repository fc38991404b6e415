// Drawing one page of a printable document: the page background, paragraph backgrounds and borders, the items, and what lies behind an item printed through a bitmap.
#include "richtext/interchange/print/printable_data.h"

#include "platform/canvas.h"
#include "platform/event_guard.h"
#include "richtext/interchange/print/dv_print.h"
#include "richtext/interchange/print/printable_doc_view.h"
#include "richtext/model/drawing/device_drawing.h"
#include "richtext/model/text/display_text.h"
#include "richtext/model/support/doc_view_error.h"
#include "richtext/model/items/custom_item_info.h"
#include "richtext/model/items/multi_draw_item.h"
#include "richtext/model/items/rect_item_info.h"
#include "richtext/model/numbering/background.h"
#include "richtext/model/styles/style_sheet.h"

#include <QPainter>

#include <algorithm>

namespace {

// Null for a plain draw item and for one whose list of parts is empty, so a caller that gets a
// result may use PartsList[0].
TDVMultiDrawItemInfo* WithParts(TDVDrawLineInfo* d)
{
    auto* multi = dynamic_cast<TDVMultiDrawItemInfo*>(d);
    return multi && multi->PartsList.Count() > 0 ? multi : nullptr;
}

// The Y of a draw item on the page: a continued part stands at the top of the page's content.
int ItemTopOnPage(const TDVDrawLineInfo* d, int Part, int i, int StartNo, int StartY)
{
    // An item at 1000 with StartY 880 stands at 120. A continued part has no Top of its own on
    // this page, so it gets -StartY: a StartY of -120 puts it at 120 too. Part 0 of an item
    // further down is its beginning at the end of the page and keeps the item's own Top.
    return Part > 0 || (Part == 0 && i == StartNo) ? -StartY : d->Top - StartY;
}

} // namespace

TColor TCustomPrintableDVData::PrintColor(TColor Color)
{
    switch (ReadColorMode()) {
    case dvcmColor: return Color;
    case dvcmPrinterColor: return DVSysColorToPrintColor(Color);
    case dvcmGrayScale: return DVColorToGray(DVSysColorToPrintColor(Color));
    // In both of these modes any colour becomes white. The callers here pass background colours,
    // so a coloured area prints as bare paper.
    case dvcmBlackAndWhite:
    case dvcmBlackOnWhite: return clWhite;
    }
    return Color;
}

void TCustomPrintableDVData::DrawPage(int pgNo, TCanvas& Canvas, bool Preview, bool Correction)
{
    // Set first, as documents nested in this one read their parent's page number when they ask
    // what lies behind them.
    FPageNo = pgNo;
    TDVStyle* style = GetDVStyle();
    if (!style)
        throw EDocViewError("Style of printable TDocView component is not assigned");
    TDVScreenAndDevice sad = InitScreenAndDevice(Canvas);
    Canvas.Brush.Style = TBrushStyle::bsClear;
    // Frees the bitmap when drawing fails as well; the normal ways out free it earlier, before the
    // notes are drawn.
    const auto freeBackground = OnScopeExit([&] { FBackgroundBmp.reset(); });

    const int areaLeft = GetPrintableAreaLeft(pgNo);
    TDVBackground* background = GetPrintBackground();
    if (background && background->Style != bsNoBitmap && !background->Empty()) {
        // Paper does not scroll, so this style is drawn as plain tiling. The change is made in the
        // background object itself and stays there after the page.
        if (background->Style == bsTiledAndScrolled)
            background->Style = bsTiled;
        // The bitmap is kept in screen pixels, which makes it far smaller than the area on the
        // device: 4800 pixels at 600 ppi are 768 at 96. A side is at least 1, so the image is
        // never empty.
        const int w = std::max(1, DVXToScreen(GetWidth(), sad));
        const int h = std::max(1, DVYToScreen(GetHeight(), sad));
        FBackgroundBmp = std::make_unique<QImage>(w, h, QImage::Format_RGB32);
        FBackgroundBmp->fill(Qt::white);
        {
            TCanvas back(FBackgroundBmp.get());
            // clNone has to bypass PrintColor, which would turn it into white in the
            // black-and-white modes.
            const TColor color = GetColor();
            background->Draw(back, QRect(0, 0, w, h), 0, 0, 0, 0, w, h, color == clNone ? clNone : PrintColor(color),
                false, true);
        }
        // The same bitmap remains in FBackgroundBmp during the items, where FillBackFromPage
        // copies from it.
        DVPictureToDevice(Canvas, areaLeft, GetPrintableAreaTop(), -1, -1, &sad, *FBackgroundBmp, false);
    } else if (!ParentDrawsBack && GetColor() != clNone) {
        // The solid brush is undone again, as the items rely on the clear one set above.
        Canvas.Save();
        Canvas.Brush.Style = TBrushStyle::bsSolid;
        Canvas.Brush.Color = PrintColor(GetColor());
        Canvas.FillRect(QRect(areaLeft, GetPrintableAreaTop(), GetWidth(), GetHeight()));
        Canvas.Restore();
    }
    DoPagePrepaint(Canvas, pgNo, Preview, Correction);
    // A page without content still gets its background and both page events. DrawPageNotes must
    // run here as well, since it takes back the canvas state DoPagePrepaint may have saved.
    if (!PageExists(pgNo)) {
        FBackgroundBmp.reset();
        DrawPageNotes(Canvas, pgNo, Preview);
        return;
    }

    int startNo = 0, firstPart = -1, endNo = -1;
    GetDrawItemsRange(pgNo, startNo, firstPart, endNo);
    // endNo may not run past the list; when it stays below startNo, both loops do nothing.
    endNo = std::min(endNo, DrawItems().Count() - 1);
    const int pageStartY = GetPageStartY(pgNo);
    const TDVColorMode colorMode = ReadColorMode();
    TDVDrawLines& items = DrawItems();

    // Paragraph backgrounds and borders first.
    int startY = pageStartY, part = firstPart;
    // All backgrounds are drawn in a pass of their own, so that none can cover the items of a
    // neighbouring paragraph.
    for (int i = startNo; i <= endNo; ++i) {
        TDVDrawLineInfo* d = items[i];
        // An item with parts at the end of the page shows its first part here. When it is also the
        // first item, firstPart already says which part the page shows.
        if (i == endNo && i != startNo && WithParts(d))
            part = 0;
        const TCustomDVItemInfo* item = GetItem(d->ItemNo);
        // One call covers a paragraph's whole stretch on the page, so it is made only for the
        // page's first draw item and where a new item may start a border.
        if ((i == startNo || (items[i - 1]->ItemNo != d->ItemNo && item->CanBeBorderStart())) && item->StyleNo != dvsBreak)
            DrawParaBackground(Canvas, i, startNo, endNo, part, startY, areaLeft, sad);
        // GetPageStartY places the continued part; the items below it are counted from
        // GetPageStartY2. Without the switch they would be drawn at the wrong height.
        if (part != -1) {
            if (i == startNo)
                startY = GetPageStartY2(pgNo);
            part = -1;
        }
    }

    // Then the items.
    startY = pageStartY;
    // Both values start over and go through the same changes as in the first pass, so the items
    // land on their backgrounds.
    part = firstPart;
    const TDVPrintComponentEvent* onPrintComponent =
        PrintableDV()->DVPrint && PrintableDV()->DVPrint->OnPrintComponent ? &PrintableDV()->DVPrint->OnPrintComponent
                                                                          : nullptr;
    for (int i = startNo; i <= endNo; ++i) {
        TDVDrawLineInfo* d = items[i];
        // Tells CurrentParaBackColor and DrawBackToBitmap which item is being drawn.
        FDrawItem = d;
        if (i == endNo && i != startNo && WithParts(d))
            part = 0;
        TCustomDVItemInfo* item = GetItem(d->ItemNo);
        if (item->GetBoolValueEx(dvbpJump, style))
            NotifyJumpPrinted(GetSourceDVDataForPrinting(), d->ItemNo,
                QRect(areaLeft + d->Left, d->Top - startY, d->Width, d->Height));
        // A checkpoint is reported once per item: not for its further draw items, and not for a
        // part above 0, which continues an item begun on an earlier page.
        const bool firstOfItem = i == 0 || items[i - 1]->ItemNo != d->ItemNo;
        if (item->Checkpoint && firstOfItem && part < 1) {
            FItemTop = ItemTopOnPage(d, part, i, startNo, startY);
            NotifyCheckpointPrinted(GetSourceDVDataForPrinting(), d->ItemNo, areaLeft + d->Left, FItemTop);
            if (GetOptions().Contains(dvoShowCheckpoints))
                style->DrawCheckpoint(Canvas, areaLeft + d->Left, FItemTop, areaLeft, GetWidth(), this, d->ItemNo, 0,
                    item->Checkpoint->RaiseEvent, nullptr);
        }
        const int actual = GetActualStyle(*item);
        if (actual < 0) {
            // Has to be set before the bitmap branch, as DrawBackToBitmap works from it.
            FItemTop = ItemTopOnPage(d, part, i, startNo, startY);
            if (item->GetBoolValueEx(dvbpPrintToBMP, style)) {
                auto* multi = dynamic_cast<TDVMultiDrawItemInfo*>(d);
                // A split item gives the height of the part shown, any other the height of its
                // whole image.
                const int h = part >= 0 && multi && part < multi->PartsList.Count()
                    ? multi->PartsList[part]->GetImageHeight()
                    : item->GetImageHeight(style);
                // A full-width item reaches from its left edge to the right margin. That is
                // reckoned in device pixels and then turned into screen pixels, the unit of an
                // image's own width.
                const int w = item->GetBoolValue(dvbpFullWidth)
                    ? DVXToScreen(GetWidth() - DVXToDevice(GetRightMargin(), sad) - d->Left, sad)
                    : item->GetImageWidth(style);
                // An item printed smaller than its size on the device (scaled down to its line) is
                // drawn into a bitmap of the size it prints at, in screen pixels: one of the size it
                // is shown with may hold gigabytes for what the page shows in a few megabytes.
                const auto* rect = dynamic_cast<const TDVRectItemInfo*>(item);
                const bool smaller = rect && rect->PrintedSmaller(*d, sad);
                // After the space its draw item keeps before it (a marker at the end of its width).
                const int left = d->Left + d->GetSpaceBefore();
                const int x = smaller ? left + rect->PrintedX(item->GetBorderWidth(), *d, sad)
                                      : left + DVXToDevice(item->GetBorderWidth(), sad);
                const int y = smaller ? FItemTop + rect->PrintedY(item->GetBorderHeight(), *d, sad)
                                      : FItemTop + DVYToDevice(item->GetBorderHeight(), sad);
                // The width goes to the size printed on the device and back to screen pixels: if
                // 960 pixels print as 300 at 600 ppi, the bitmap is 48 wide at 96 ppi.
                const int bw = smaller ? DVXToScreen(rect->PrintedX(w, *d, sad), sad) : w;
                const int bh = smaller ? DVYToScreen(rect->PrintedY(h, *d, sad), sad) : h;
                QImage bmp(std::max(1, bw), std::max(1, bh), QImage::Format_ARGB32);
                bmp.fill(Qt::white);
                // Fills in what the page shows behind the item, since the bitmap is put over it.
                // The position counts from the corner of the text area, so the top of the area is
                // taken off and areaLeft is not added.
                DrawBackToBitmap(smaller ? DVXToScreen(x, sad) : DVXToScreen(left, sad) + item->GetBorderWidth(),
                    smaller ? DVYToScreen(y - GetPrintableAreaTop(), sad)
                            : DVYToScreen(FItemTop - GetPrintableAreaTop(), sad) + item->GetBorderHeight(),
                    bmp, sad, -1, false);
                // An item that returns false has drawn nothing to show, and the page keeps what it
                // had at that place.
                if (item->PrintToBitmap(bmp, Preview, onPrintComponent, d, part, colorMode)) {
                    // A scaled-down item is stretched to its exact device size, so no conversion
                    // record is passed; the others are enlarged by the ratio in sad.
                    if (smaller)
                        DVPictureToDevice(Canvas, areaLeft + x, y, rect->PrintedX(w, *d, sad), rect->PrintedY(h, *d, sad),
                            nullptr, bmp, false);
                    else
                        DVPictureToDevice(Canvas, areaLeft + x, y, -1, -1, &sad, bmp, false);
                }
            } else {
                // Only full-width items get a right edge to reach; 0 stands for none.
                const int right = item->GetBoolValue(dvbpFullWidth)
                    ? areaLeft + DVXToDevice(GetLeftMargin(), sad) + TextWidth()
                    : 0;
                item->Print(Canvas, areaLeft + d->Left, FItemTop, right, Preview, Correction, sad, d, part, colorMode, this);
            }
            // The same switch as in the first pass, made once the part itself has been printed.
            if (part != -1) {
                if (i == startNo)
                    startY = GetPageStartY2(pgNo);
                part = -1;
            }
            continue;
        }
        const TDVBiDiMode paraBiDi = GetParaBiDiMode(item->ParaNo);
        style->ApplyStyleColor(Canvas, actual, {}, true, colorMode);
        // A style of no direction leaves the canvas's: text after right-to-left text reads from the
        // left again.
        Canvas.TextAlign &= ~TA_RTLREADING;
        style->ApplyStyle(Canvas, actual, paraBiDi, false, nullptr, false);
        const TFontInfo& font = style->TextStyles()[actual];
        // Spaced as the layout spaced it on the device.
        font.ApplyDeviceCharSpacing(Canvas, paraBiDi, sad);
        if (style->OnDrawTextBack)
            style->DrawTextBack(Canvas, d->ItemNo, actual, this, areaLeft + d->Left, d->Top - startY, d->Width,
                d->Height, {});
        const TDVRawByteString raw = items.GetString(i, GetItemTextR(d->ItemNo), item->ItemOptions);
        TDVRawByteString shown;
        // The piece ends its line when nothing follows it or the next draw item starts a new one.
        const bool lineEnd = i + 1 >= items.Count() || items[i + 1]->FromNewLine;
        DVUGetDisplayTextSimple(raw, font, lineEnd, shown, false, false);
        style->DrawStyleText(shown, Canvas, d->ItemNo, d->Offs, actual, this, d->GetSpaceBefore(), areaLeft + d->Left,
            d->Top - startY, d->Width, d->Height, 0, {}, true, Preview && Correction, colorMode,
            GetItemBiDiMode(d->ItemNo), nullptr);
    }
    // The notes come next and are no part of this item: with it cleared, CurrentParaBackColor
    // answers clNone again.
    FDrawItem = nullptr;
    FBackgroundBmp.reset();
    DrawPageNotes(Canvas, pgNo, Preview);
}

// Unites the boxes of the paragraph's draw items from a to its end on this page, then draws its
// background and border around them. The heights are in document coordinates until StartY is taken
// off at the end.
void TCustomPrintableDVData::DrawParaBackground(TCanvas& Canvas, int a, int StartNo, int EndNo, int Part, int StartY,
    int AreaLeft, const TDVScreenAndDevice& sad)
{
    TDVStyle* style = GetDVStyle();
    TDVDrawLines& items = DrawItems();
    const int paraNo = GetItem(items[a]->ItemNo)->ParaNo;
    const TParaInfo& para = style->ParaStyles()[paraNo];
    if (!style->DrawsParaBack(paraNo))
        return;
    // The indents as the paragraph's lines were laid out: the rectangle holds its first line and
    // the lines after it.
    const int itemNo = items[a]->ItemNo;
    // A negative first-line indent widens the box to the left: indents of 100 and -40 give 60,
    // while 100 and 40 give 100, where the other lines start.
    const int leftIndent = DVXToDevice(para.LeftIndent, sad), firstIndent = DVXToDevice(para.FirstIndent, sad);
    int left = leftIndent + std::min(0, firstIndent), leftRight = DVXToDevice(para.RightIndent, sad);
    LaidIndents(itemNo, sad, left, leftRight);
    // LaidIndents is asked twice, with the smallest and the largest left indent of the lines. Only
    // left from the first answer and right from the second are used.
    int widest = leftIndent + std::max(0, firstIndent), right = DVXToDevice(para.RightIndent, sad);
    LaidIndents(itemNo, sad, widest, right);
    const int margin = DVXToDevice(GetLeftMargin(), sad) + AreaLeft;
    left += margin;
    right = margin + TextWidth() - right;
    // Where an item is split by the end of the page, the box must end with its first part, not
    // with the whole item; -1 means there are no parts.
    const auto partBottom = [&](int n) {
        TDVMultiDrawItemInfo* multi = WithParts(items[n]);
        return multi ? multi->PartsList[0]->Height + items[n]->Top : -1;
    };
    int top, bottom;
    TDVDrawLineInfo* d = items[a];
    // A continued part is measured from 0, as StartY places the top of the page's content there.
    if (a == StartNo && Part >= 0 && WithParts(d) && Part < WithParts(d)->PartsList.Count()) {
        top = 0;
        bottom = WithParts(d)->PartsList[Part]->Height;
    } else {
        top = d->Top - d->GetExtraSpaceAbove();
        bottom = a == EndNo && partBottom(a) >= 0 ? partBottom(a) : d->Top + d->Height + d->GetExtraSpaceBelow();
    }
    // Stops at the first item that starts another paragraph. Several draw items of one item, such
    // as the lines of a wrapped text, cannot end it.
    for (int n = a + 1; n <= EndNo; ++n) {
        d = items[n];
        if (items[n - 1]->ItemNo != d->ItemNo && GetItem(d->ItemNo)->ParaStart(false))
            break;
        // Pieces on one line may differ in height and position, so the box takes the outermost
        // edges of all of them.
        top = std::min(top, d->Top - d->GetExtraSpaceAbove());
        bottom = std::max(bottom, n == EndNo && partBottom(n) >= 0 ? partBottom(n) : d->Top + d->Height + d->GetExtraSpaceBelow());
    }
    // Both corners of a QRect belong to it, hence the -1: edges at 100 and 500 give a width of
    // 400.
    const QRect rect = QRect(QPoint(left, top), QPoint(right - 1, bottom - 1)).translated(0, -StartY);
    // The background gets a copy to adjust, while the border is drawn from the untouched
    // rectangle.
    QRect grown = rect;
    para.Background.PrepareDrawSaD(grown, sad);
    style->ItemNo = items[a]->ItemNo;
    style->DVData = this;
    style->DrawParaBack(Canvas, paraNo, grown, ReadColorMode(), true);
    para.Border.DrawSaD(rect, Canvas, ReadColorMode(), &sad);
    // Puts back the clear brush DrawPage set, which the items that follow count on.
    Canvas.Brush.Style = TBrushStyle::bsClear;
}

TColor TCustomPrintableDVData::CurrentParaBackColor()
{
    // Outside the pass that draws the items there is no current item, and so no paragraph colour.
    if (!FDrawItem || !GetDVStyle())
        return clNone;
    return GetDVStyle()->ParaStyles()[GetItem(FDrawItem->ItemNo)->ParaNo].Background.Color;
}

void TCustomPrintableDVData::FillBackFromPage(int Left, int Top, QImage& bmp, TColor ParaColor)
{
    // A paragraph without a colour shows the page's background picture, so the matching piece is
    // copied. Left and Top are screen pixels from the corner of the text area, as the bitmap is.
    // Source mode replaces the pixels instead of blending them.
    if (ParaColor == clNone && FBackgroundBmp) {
        QPainter painter(&bmp);
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.drawImage(QPoint(0, 0), *FBackgroundBmp, QRect(Left, Top, bmp.width(), bmp.height()));
        return;
    }
    // The paragraph's colour comes first, then the document's, and white when neither is set.
    TColor color = ParaColor;
    if (color == clNone)
        color = GetColor();
    bmp.fill(color == clNone ? QColor(Qt::white) : ToQColor(PrintColor(color)));
}

void TCustomPrintableDVData::DrawBackToBitmap(
    int Left, int Top, QImage& bmp, const TDVScreenAndDevice& sad, int ItemBackgroundLayer, bool RelativeToItem)
{
    // The position passed in is ignored here and replaced by the current item's own.
    if (RelativeToItem && FDrawItem) {
        Left = DVXToScreen(FDrawItem->Left, sad);
        Top = DVYToScreen(FItemTop - GetPrintableAreaTop(), sad);
    }
    FillBackFromPage(Left, Top, bmp, CurrentParaBackColor());
    // Layer 0 leaves the item's own background out.
    if (ItemBackgroundLayer != 0 && FDrawItem) {
        TCanvas canvas(&bmp);
        // The item's box relative to the bitmap: an item at 50 seen from a bitmap starting at 60
        // begins at -10, and the canvas cuts off what lies outside.
        const QRect item(DVXToScreen(FDrawItem->Left, sad) - Left, DVYToScreen(FItemTop - GetPrintableAreaTop(), sad) - Top,
            DVXToScreen(FDrawItem->Width, sad), DVYToScreen(FDrawItem->Height, sad));
        GetItem(FDrawItem->ItemNo)->DrawBackgroundForPrinting(canvas, item, item, ReadColorMode(), ItemBackgroundLayer);
    }
}

// Differs from the base method in where the backdrop comes from: the paragraph's colour, then for
// a transparent document its parent, and only then its own background.
void TRectPtblDVData::DrawBackToBitmap(
    int Left, int Top, QImage& bmp, const TDVScreenAndDevice& sad, int ItemBackgroundLayer, bool RelativeToItem)
{
    if (RelativeToItem && FDrawItem) {
        Left = DVXToScreen(FDrawItem->Left, sad);
        Top = DVYToScreen(FItemTop - GetPrintableAreaTop(), sad);
    }
    const TColor paraColor = CurrentParaBackColor();
    if (paraColor != clNone) {
        bmp.fill(ToQColor(PrintColor(paraColor)));
    } else if (Transparent && FParentPrintData) {
        // What the parent shows at this place of the page.
        const int dx = DVXToScreen(GetPrintableAreaLeft(FPageNo) - FParentPrintData->GetPrintableAreaLeft(FParentPrintData->FPageNo), sad);
        // The distance between the two text areas turns this document's position into the
        // parent's: tops at 500 and 200 are 300 device pixels apart, or 48 screen pixels at 600
        // and 96 ppi.
        const int dy = DVYToScreen(GetPrintableAreaTop() - FParentPrintData->GetPrintableAreaTop(), sad);
        // The position is already the parent's, so it is not taken relative to an item. The parent
        // adds the background of the item it is drawing, and a transparent parent of this same
        // class asks its own parent in turn.
        FParentPrintData->DrawBackToBitmap(Left + dx, Top + dy, bmp, sad, -1, false);
    } else {
        FillBackFromPage(Left, Top, bmp, clNone);
    }
    // Comes last, as the item's background lies over whatever was filled in above.
    if (ItemBackgroundLayer != 0 && FDrawItem) {
        TCanvas canvas(&bmp);
        const QRect item(DVXToScreen(FDrawItem->Left, sad) - Left, DVYToScreen(FItemTop - GetPrintableAreaTop(), sad) - Top,
            DVXToScreen(FDrawItem->Width, sad), DVYToScreen(FDrawItem->Height, sad));
        GetItem(FDrawItem->ItemNo)->DrawBackgroundForPrinting(canvas, item, item, ReadColorMode(), ItemBackgroundLayer);
    }
}
