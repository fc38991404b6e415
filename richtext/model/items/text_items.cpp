/*
 * Implements text items, horizontal breaks and tabs: how they answer queries, draw, print and are
 * saved. Text items take their jump behaviour from the style sheet. A break computes the same
 * geometry twice, in screen pixels for PaintFullWidth and in device pixels for Print. A tab
 * measures its height in OnDocWidthChange, and both Paint and Print then pass the draw item's size
 * to DrawTab. Text style numbers must be marked with MarkStylesInUse before UpdateStyles renumbers
 * them, and a break's colour must be in the RTF colour list before SaveRTF looks it up.
 */
#include "richtext/model/items/text_items.h"

#include "platform/canvas.h"
#include "richtext/model/drawing/device_drawing.h"
#include "richtext/model/document/custom_dv_data.h"
#include "richtext/model/drawing/draw_lines.h"
#include "richtext/model/storage/dvf_routines.h"
#include "richtext/model/export/html_text.h"
#include "richtext/model/drawing/line_pattern.h"
#include "richtext/model/styles/style_sheet.h"
#include "richtext/model/text/unicode_text.h"

#include <cmath>

// A document holds a text item per run of text: a 120-byte object takes a 128-byte heap block.
static_assert(sizeof(TDVTextItemInfo) <= 120);

namespace {

// Gives 0 without a document or a style sheet, so the HTML writers can call it with a null DVData.
unsigned DefCodePageOf(const TCustomDVData* DVData)
{
    const TDVStyle* style = DVData ? DVData->GetDVStyle() : nullptr;
    return style ? style->DefCodePage : 0;
}

// Level 0 is outside any table and adds nothing. Level 1 also needs the in-table keyword, while
// deeper levels give only their number, such as \itap3 for 3.
QByteArray NestingText(int Level)
{
    if (Level == 0)
        return {};
    if (Level == 1)
        return "\\intbl\\itap1";
    return "\\itap" + QByteArray::number(Level);
}

// The trailing space separates the attribute from the next one, so callers can insert the result
// without testing whether it is empty.
QByteArray HtmlTitle(const QString& Hint, TDVSaveOptions Options, const TCustomDVData* DVData)
{
    if (Hint.isEmpty())
        return {};
    return DVWideToHTMLStr(DVGetHintStr(dvsfHTML, Hint), Options, int(DefCodePageOf(DVData))) + ' ';
}

// The result can be clNone, which the caller has to test before drawing.
TColor SelectionColor(const TDVStyle& Style, TDVItemDrawStates State)
{
    return State.Contains(dvidsControlFocused) ? Style.SelColor : Style.InactiveSelColor;
}

} // namespace

bool TDVTextItemInfo::GetBoolValueEx(TDVItemBoolPropertyEx Prop, const TDVStyle* DVStyle) const
{
    // The answers below depend on the text style, so without a style sheet only the base can
    // answer.
    if (!DVStyle)
        return TCustomDVItemInfo::GetBoolValueEx(Prop, DVStyle);
    const int style = GetActualStyleNo(*DVStyle);
    switch (Prop) {
    case dvbpJump:
    case dvbpAllowsFocus:
    case dvbpXORFocus:
        return DVStyle->TextStyles()[style].Jump;
    // The hover test is made only for jump styles, and the cast is there because it is called on a
    // non-const style sheet.
    case dvbpHotColdJump:
        return DVStyle->TextStyles()[style].Jump && const_cast<TDVStyle*>(DVStyle)->StyleHoverSensitive(style);
    default:
        return TCustomDVItemInfo::GetBoolValueEx(Prop, DVStyle);
    }
}

void TDVTextItemInfo::Execute(TCustomDVData* DVData)
{
    // JumpID counts from the first jump of its data: with FFirstJumpNo 10, JumpID 3 runs jump 13.
    // Data that is not formatted runs nothing.
    if (DVData && DVData->IsFormattedData() && GetBoolValueEx(dvbpJump, DVData->GetDVStyle()))
        DVData->DoJump(DVData->FFirstJumpNo + JumpID);
}

void TDVTextItemInfo::MarkStylesInUse(TDVDeleteUnusedStylesData& Data)
{
    TCustomDVItemInfo::MarkStylesInUse(Data);
    // dvsDefStyle stands for a default rather than an entry of the table, so it is neither marked
    // here nor renumbered in UpdateStyles.
    if (StyleNo != dvsDefStyle)
        TDVDeleteUnusedStylesData::Mark(Data.UsedTextStyles(), StyleNo);
}

void TDVTextItemInfo::UpdateStyles(TDVDeleteUnusedStylesData& Data)
{
    TCustomDVItemInfo::UpdateStyles(Data);
    // Reads the table that MarkStylesInUse filled, so every item must be marked before the first
    // one is renumbered.
    if (StyleNo != dvsDefStyle && Data.TextStyles())
        StyleNo = TDVDeleteUnusedStylesData::Renumbered(Data.UsedTextStyles(), StyleNo);
}

bool TDVTextItemInfo::ReadDVFHeaderTail(const char*& P, TCustomDVData*, bool UTF8Strings, bool&)
{
    // The hint is optional: a header that ends here is accepted and leaves Hint as it was.
    if (DVFAtLineEnd(P))
        return true;
    QByteArray quoted;
    DVFReadQuotedString(P, quoted);
    Hint = DVFDecodeString(quoted, UTF8Strings);
    return true;
}

TDVBreakItemInfo::TDVBreakItemInfo(TCustomDVData* DVData) : TDVFullLineItemInfo(DVData)
{
    StyleNo = dvsBreak;
}

TDVBreakItemInfo::TDVBreakItemInfo(TCustomDVData* DVData, unsigned char ALineWidth, TDVBreakStyle AStyle, TColor AColor)
    : TDVBreakItemInfo(DVData)
{
    LineWidth = ALineWidth;
    Style = AStyle;
    Color = AColor;
}

void TDVBreakItemInfo::Assign(const TCustomDVItemInfo& Source)
{
    if (const auto* s = dynamic_cast<const TDVBreakItemInfo*>(&Source)) {
        LineWidth = s->LineWidth;
        Style = s->Style;
        Color = s->Color;
    }
    TDVFullLineItemInfo::Assign(Source);
}

bool TDVBreakItemInfo::GetBoolValueEx(TDVItemBoolPropertyEx Prop, const TDVStyle* DVStyle) const
{
    // Print draws straight onto its canvas, so a break declines the bitmap route whatever the base
    // would say.
    return Prop == dvbpPrintToBMP ? false : TDVFullLineItemInfo::GetBoolValueEx(Prop, DVStyle);
}

TColor TDVBreakItemInfo::ActualColor(const TDVStyle& DVStyle) const
{
    // clNone means the colour of text style 0, so the style sheet needs at least one text style.
    return Color == clNone ? DVStyle.TextStyles()[0].Color : Color;
}

// Draws nested one-pixel frames, each pass moving the rectangle inwards. A Width below 1 still
// draws one frame. Rect is a copy, so the caller's rectangle does not change.
void DVDraw3DFrame(TCanvas& Canvas, QRect Rect, TColor TopLeftColor, int Width, TColor BottomRightColor)
{
    const int h = Rect.height();
    for (int i = 0; i < std::max(1, Width); ++i) {
        // QRect's own right() and bottom() are one less than left plus width and top plus height,
        // so these edges are computed from the size.
        const int left = Rect.left(), top = Rect.top(), right = Rect.left() + Rect.width(), bottom = Rect.top() + Rect.height();
        Canvas.Pen.Color = TopLeftColor;
        Canvas.MoveTo(left, bottom);
        Canvas.LineTo(left, top);
        Canvas.LineTo(right, top);
        // Tests the original height, so all passes take the same branch. With height 2 and Width
        // 3, each pass draws only the left and top edges and moves the top down a pixel, without
        // narrowing the frame.
        if (h < Width) {
            Rect.adjust(0, 1, 0, -1);
        } else {
            Canvas.Pen.Color = BottomRightColor;
            Canvas.LineTo(right, bottom);
            Canvas.LineTo(left, bottom);
            Rect.adjust(1, 1, -1, -1);
        }
    }
}

void TDVBreakItemInfo::PaintFullWidth(int Left, int Right, int Top, TCanvas& Canvas, TDVItemDrawStates State,
    const TDVStyle& DVStyle, const QRect&, TDVDrawLineInfo*, int ExtraX, int ExtraY)
{
    // Keeps five pixels free at both ends and puts the middle of the line five pixels below the
    // top. The Extra offsets move all of it from document to canvas coordinates.
    const int x1 = Left + 5 - ExtraX, x2 = Right - 5 - ExtraX, y = Top + 5 - ExtraY, t = LineWidth;
    const TColor color = ActualColor(DVStyle);
    Canvas.Pen.Color = color;
    Canvas.Pen.Style = TPenStyle::psInsideFrame;
    Canvas.Brush.Style = TBrushStyle::bsClear;
    switch (Style) {
    case dvbsRectangle:
        Canvas.Pen.Width = 1;
        // The corners are inclusive, hence the -1. With y 20 and thickness 3 the rectangle covers
        // rows 19 to 21.
        Canvas.Rectangle(QRect(QPoint(x1, y - t / 2), QPoint(x2 - 1, y - t / 2 + t - 1)));
        break;
    case dvbs3d:
        Canvas.Pen.Width = 1;
        DVDraw3DFrame(Canvas, QRect(QPoint(x1, y - t / 2), QPoint(x2 - 1, y - t / 2 + t - 1)), clBtnShadow, 1, clBtnFace);
        break;
    // The right end is passed before the left one, as in the other DVDrawLinePattern calls here,
    // whereas DVDrawUnderline gets the left end first.
    case dvbsDotted: DVDrawLinePattern(Canvas, color, dvlpDots, 0, y, x2, x1, t); break;
    case dvbsDashed: DVDrawLinePattern(Canvas, color, dvlpDashes, 0, y, x2, x1, t); break;
    default: DVDrawLinePattern(Canvas, color, dvlpSolid, 0, y, x2, x1, t); break;
    }
    // Puts the pen back to a plain one-pixel line, both for the selection outline below and for
    // whatever uses this canvas next.
    Canvas.Pen.Style = TPenStyle::psSolid;
    Canvas.Pen.Width = 1;
    Canvas.Brush.Style = TBrushStyle::bsClear;
    if (State.Contains(dvidsSelected)) {
        const TColor selection = SelectionColor(DVStyle, State);
        if (selection != clNone) {
            Canvas.Pen.Color = selection;
            // The outline lies one pixel above and below the break: rows 18 to 22 around a line on
            // rows 19 to 21. The clear brush keeps the line itself visible.
            Canvas.Rectangle(QRect(QPoint(x1, y - t / 2 - 1), QPoint(x2 - 1, y - t / 2 + t)));
        }
    }
}

void TDVBreakItemInfo::Print(TCanvas& Canvas, int x, int y, int x2, bool, bool, const TDVScreenAndDevice& sad,
    TDVDrawLineInfo*, int, TDVColorMode ColorMode, TCustomDVData* DVData)
{
    const TDVStyle* style = DVData ? DVData->GetDVStyle() : nullptr;
    // Without a style sheet there is no text style 0 to ask, so clNone falls back to black. The
    // colour mode is applied last, to whichever colour was chosen.
    const TColor color = DVGetColorForMode(style ? ActualColor(*style) : (Color == clNone ? clBlack : Color), ColorMode);
    Canvas.Pen.Style = TPenStyle::psInsideFrame;
    Canvas.Pen.Mode = TPenMode::pmCopy;
    Canvas.Pen.Color = color;
    // The margins and the thickness are screen pixels and are converted by axis, so five pixels at
    // 96 dpi become about 31 at 600 dpi.
    const int dy = DVYToDevice(5, sad), dx = DVXToDevice(5, sad), t = DVYToDevice(LineWidth, sad);
    const int x1 = x + dx, xr = x2 - dx, centre = y + dy, top = centre - t / 2;
    switch (Style) {
    case dvbsRectangle:
        Canvas.Pen.Width = DVYToDevice(1, sad);
        Canvas.Brush.Style = TBrushStyle::bsClear;
        Canvas.Rectangle(QRect(QPoint(x1, top), QPoint(xr - 1, top + t - 1)));
        break;
    case dvbs3d:
        Canvas.Pen.Width = 1;
        DVDraw3DFrame(Canvas, QRect(QPoint(x1, top), QPoint(xr - 1, top + t - 1)),
            DVGetColorForMode(clBtnShadow, ColorMode),
            int(std::nearbyint(double(sad.ppiyDevice) / std::max(1, sad.ppiyScreen))),
            DVGetColorForMode(clBtnHighlight, ColorMode));
        break;
    case dvbsDotted: DVDrawLinePattern(Canvas, color, dvlpDots, 0, centre, xr, x1, t); break;
    case dvbsDashed: DVDrawLinePattern(Canvas, color, dvlpDashes, 0, centre, xr, x1, t); break;
    default: DVDrawLinePattern(Canvas, color, dvlpSolid, 0, centre, xr, x1, t); break;
    }
    Canvas.Pen.Style = TPenStyle::psSolid;
}

TDVRawByteString TDVBreakItemInfo::AsText(int Width, TCustomDVData*, const TDVRawByteString&, const QString&, bool, bool Unicode) const
{
    // Thickness picks the character: 1 gives "-----" for a Width of 5, and 2 or more gives
    // "=====". A Width below 1 still yields one character.
    const char c = LineWidth < 2 ? '-' : '=';
    const int n = std::max(1, Width);
    return Unicode ? DVUWideToRaw(QString(n, QChar(c))) : QByteArray(n, c);
}

void TDVBreakItemInfo::SaveToHTML(QIODevice& Stream, TCustomDVData* DVData, int, const TDVRawByteString&, const QString&,
    const QString&, int&, TColor, TDVSaveOptions SaveOptions, bool UseCSS, TDVHTMLBulletList*)
{
    const QByteArray title = HtmlTitle(Hint, SaveOptions, DVData);
    const bool xhtml = SaveOptions.Contains(dvsoXHTML);
    QByteArray css;
    // The style text holds only what differs from a plain break. A solid line without a colour
    // leaves it empty even with UseCSS, and then the attribute form below is written.
    if (UseCSS || SaveOptions.Contains(dvsoForceNonTextCSS)) {
        if (Color != clNone)
            css = "color : " + DVGetHTMLRGBStr(Color, false);
        if (Style == dvbsDotted || Style == dvbsDashed) {
            if (!css.isEmpty())
                css += "; ";
            css += Style == dvbsDotted ? "border-style: dotted" : "border-style: dashed";
        }
    }
    const QByteArray noshade = DVHTMLBoolAttr("noshade", SaveOptions);
    const QByteArray size = DVHTMLIntAttrValue(LineWidth, SaveOptions);
    const QByteArray end = xhtml ? " /" : "";
    QByteArray out;
    // Colour goes into the style text or into a color attribute, not into both. A dotted or dashed
    // pattern is written only through the style text.
    if (!css.isEmpty())
        out = "<hr " + noshade + " size=" + size + " " + title + "style=\"" + css + "\"" + end + ">";
    else if (Color == clNone)
        out = "<hr " + noshade + " " + title + "size=" + size + end + ">";
    else
        out = "<hr " + noshade + " size=" + size + " " + title + "color=" + DVGetHTMLRGBStr(Color, true) + end + ">";
    Stream.write(out);
}

void TDVBreakItemInfo::SaveRTF(QIODevice& Stream, const QString&, TCustomDVData*, int, double TwipsPerPixel, int Level,
    TDVColorList& ColorList, TDVIntegerList*, TDVIntegerList*, TDVIntegerList*, TDVRTFFontTable*)
{
    const QByteArray nesting = NestingText(Level);
    // A colour missing from the list gives -1, which is raised to 0, the same index that clNone
    // uses.
    const int colorIndex = Color == clNone ? 0 : std::max(0, ColorList.IndexOf(Color));
    // The break becomes an empty paragraph with a bottom border. \pard resets paragraph
    // properties, so the nesting has to be repeated after each one. A width of 2 at 15 twips per
    // pixel is written as 30.
    Stream.write("\\pard" + nesting + "\\plain\\fs6\\brdrb\\brdrs\\brdrw"
        + QByteArray::number(int(std::nearbyint(LineWidth * TwipsPerPixel))) + "\\brdrcf" + QByteArray::number(colorIndex)
        + "\\par\\pard" + nesting);
}

void TDVBreakItemInfo::FillRTFTables(TDVColorList& ColorList, TDVIntegerList*, TCustomDVData*)
{
    // Has to run before SaveRTF, which only looks the colour up and cannot add it.
    ColorList.AddUnique(Color);
}

QByteArray TDVBreakItemInfo::SaveDVFHeaderTail(TCustomDVData*) const
{
    // Colour, style and width, in the order in which ReadDVFHeaderTail reads them.
    return QByteArray::number(int(Color)) + ' ' + QByteArray::number(int(Style)) + ' ' + QByteArray::number(int(LineWidth));
}

bool TDVBreakItemInfo::ReadDVFHeaderTail(const char*& P, TCustomDVData*, bool, bool&)
{
    // A missing tail resets all three fields, so values the item held before do not survive.
    if (DVFAtLineEnd(P)) {
        Color = clNone;
        Style = dvbsLine;
        LineWidth = 1;
        return true;
    }
    // Parsed into locals first, so a malformed or out-of-range record leaves the item unchanged.
    int color = 0, style = 0, width = 0;
    if (!DVFReadInteger(P, color) || !DVFReadInteger(P, style) || !DVFReadInteger(P, width))
        return false;
    // LineWidth is an unsigned char: without the upper limit, 256 would wrap to 0.
    if (style < 0 || style >= DVBreakStyleCount || width < 0 || width > 255)
        return false;
    Color = TColor(color);
    Style = TDVBreakStyle(style);
    LineWidth = static_cast<unsigned char>(width);
    return true;
}

void TDVBreakItemInfo::SaveDVF(QIODevice& Stream, TCustomDVData* DVData, int, int ParaNo, const TDVRawByteString&,
    TDVMultiDrawItemPart*, bool)
{
    // The count goes out in the header, ahead of the properties it announces.
    WriteDVFHeader(Stream, DVData, GetDVFExtraPropertyCount(), ParaNo, false, 0);
    SaveDVFExtraProperties(Stream);
}

TDVTabItemInfo::TDVTabItemInfo(TCustomDVData* DVData) : TDVRectItemInfo(DVData)
{
    StyleNo = dvsTab;
}

int TDVTabItemInfo::GetActualTextStyleNo(const TDVStyle& DVStyle) const
{
    if (TextStyleNo != dvsDefStyle)
        return TextStyleNo;
    // ParaNo indexes the paragraph styles directly and must be valid. A negative default there
    // means that none is set, and text style 0 is used.
    const int def = DVStyle.ParaStyles()[ParaNo].DefStyleNo;
    return def < 0 ? 0 : def;
}

void TDVTabItemInfo::Assign(const TCustomDVItemInfo& Source)
{
    if (const auto* s = dynamic_cast<const TDVTabItemInfo*>(&Source)) {
        TextStyleNo = s->TextStyleNo;
        Leader = s->Leader;
    }
    TDVRectItemInfo::Assign(Source);
}

bool TDVTabItemInfo::GetBoolValue(TDVItemBoolProperty Prop) const
{
    if (Prop == dvbpDrawingChangesFont || Prop == dvbpAlwaysInText || Prop == dvbpSwitchToAssStyleNo)
        return true;
    return TDVRectItemInfo::GetBoolValue(Prop);
}

bool TDVTabItemInfo::GetBoolValueEx(TDVItemBoolPropertyEx Prop, const TDVStyle* DVStyle) const
{
    // DrawTab paints straight onto the canvas it gets, on screen and in print, so a tab needs no
    // bitmap.
    if (Prop == dvbpPrintToBMP)
        return false;
    if (Prop == dvbpActualPrintSize)
        return true;
    return TDVRectItemInfo::GetBoolValueEx(Prop, DVStyle);
}

void TDVTabItemInfo::MarkStylesInUse(TDVDeleteUnusedStylesData& Data)
{
    TDVRectItemInfo::MarkStylesInUse(Data);
    // StyleNo holds dvsTab, so the text style a tab draws with is a second reference that has to
    // be marked separately.
    if (TextStyleNo != dvsDefStyle)
        TDVDeleteUnusedStylesData::Mark(Data.UsedTextStyles(), TextStyleNo);
}

void TDVTabItemInfo::UpdateStyles(TDVDeleteUnusedStylesData& Data)
{
    TDVRectItemInfo::UpdateStyles(Data);
    if (TextStyleNo != dvsDefStyle && Data.TextStyles())
        TextStyleNo = TDVDeleteUnusedStylesData::Renumbered(Data.UsedTextStyles(), TextStyleNo);
}

void TDVTabItemInfo::OnDocWidthChange(int, TDVDrawLineInfo* dli, bool, TCanvas& Canvas, TCustomDVData* DVData,
    const TDVScreenAndDevice*, int&, int& Desc, bool, bool)
{
    TDVStyle* style = DVData ? DVData->GetDVStyle() : nullptr;
    if (!style)
        return;
    // The style must be applied before the metrics are read, because they describe the font then
    // selected in the canvas.
    style->ApplyStyle(Canvas, GetActualTextStyleNo(*style), dvbdUnspecified,
        DVData->GetFlags().Contains(dvflCanUseCustomPPI), nullptr, false);
    const TTextMetrics metrics = Canvas.TextMetrics();
    Desc = metrics.Descent;
    if (dli) {
        dli->Height = metrics.Height;
        // Only the height and the descent come from the font. DrawTab takes its extent from this
        // same width, so it has to be set after this call for the tab to cover any room.
        dli->Width = 0;
    }
}

// Draws in layers: background, underline, overline and strikeout, then the arrow for special
// characters, and the leader last, so that later layers stay visible on top.
void TDVTabItemInfo::DrawTab(TCanvas& Canvas, const TDVStyle& Style, int X, int Y, int Width, int Height,
    TDVColorMode ColorMode, bool Printing, bool SpecialChars, bool RTL, bool CanUseCustomPPI, TDVTextDrawStates DrawState)
{
    auto& style = const_cast<TDVStyle&>(Style);
    const int s = GetActualTextStyleNo(Style);
    const TFontInfo& font = Style.TextStyles()[s];
    style.ApplyStyleColor(Canvas, s, DrawState, Printing, ColorMode);
    style.ApplyStyle(Canvas, s, dvbdUnspecified, CanUseCustomPPI, nullptr, false);
    // A clear brush or clNone means no background, and what is already on the canvas shows
    // through.
    if (Canvas.Brush.Color != clNone && Canvas.Brush.Style != TBrushStyle::bsClear)
        Canvas.FillRect(QRect(X, Y, Width, Height));
    const TFontStyles fontStyle = Canvas.Font.Style();
    const bool underline = fontStyle.Contains(TFontStyle::fsUnderline), strike = fontStyle.Contains(TFontStyle::fsStrikeOut);
    if (underline || strike || font.StyleEx.Contains(dvfsOverline)) {
        const auto metrics = DVGetOutlineTextMetrics(Canvas);
        // Without outline metrics the thickness is estimated from the font size: 1 below 23, 2 at
        // 23 and 3 at 38.
        const int thickness = metrics ? std::max(1, metrics->UnderlineSize)
                                      : (Canvas.Font.Size() < 23 ? 1 : (Canvas.Font.Size() - 23) / 15 + 2);
        if (underline) {
            TColor color = Canvas.Font.Color();
            // The last colour that applies wins: text, then underline, then hover underline. A
            // selected tab keeps the canvas font colour instead, so the line matches selected
            // text.
            if (!DrawState.Contains(dvtsSelected)) {
                color = font.Color;
                if (font.UnderlineColor != clNone)
                    color = font.UnderlineColor;
                if (DrawState.Contains(dvtsHover) && font.HoverUnderlineColor != clNone)
                    color = font.HoverUnderlineColor;
            }
            // Y plus the ascent is the baseline, and a negative position lies below it: Y 100,
            // ascent 12, position -2 and thickness 1 give 114. Without metrics the line is placed
            // at the bottom of the tab.
            const int y = metrics ? Y + metrics->Ascent - metrics->UnderlinePosition + thickness / 2 : Y + Height - thickness / 2;
            DVDrawUnderline(Canvas, font.UnderlineType, color, X - 1, X + Width + 1, y, thickness);
        }
        if (font.StyleEx.Contains(dvfsOverline))
            DVDrawLinePattern(Canvas, Canvas.Font.Color(), dvlpSolid, 0, Y - thickness / 2, X + Width, X, thickness);
        // The height of the strikeout is known only from the outline metrics, so without them it
        // is left out.
        if (strike && metrics) {
            const int size = std::max(1, metrics->StrikeoutSize);
            DVDrawLinePattern(Canvas, Canvas.Font.Color(), dvlpSolid, 0,
                Y + metrics->Ascent - metrics->StrikeoutPosition + size / 2, X + Width + 1, X - 1, size);
        }
    }
    if (SpecialChars) {
        // The arrow is 5 to 10 pixels long even in a narrower tab, where it sticks out. With X 0
        // and Width 30 its length is 10 and cx is 20, so the shaft is drawn from 20 towards 9,
        // around the middle.
        const int a = std::clamp(Width, 5, 10);
        Canvas.Pen.Color = Canvas.Font.Color();
        Canvas.Pen.Width = 1;
        Canvas.Pen.Style = TPenStyle::psSolid;
        const int cx = (X + X + Width + a) / 2, cy = (Y + Y + Height) / 2;
        Canvas.MoveTo(cx, cy);
        Canvas.LineTo(cx - a - 1, cy);
        // Three vertical strokes form the head, the shortest at the tip. With cx 20 and length 10
        // they stand at 19, 18 and 17, or at 11, 12 and 13 when RTL points the arrow left.
        const int head[3] = {RTL ? cx - a + 1 : cx - 1, RTL ? cx - a + 2 : cx - 2, RTL ? cx - a + 3 : cx - 3};
        for (int i = 0; i < 3; ++i) {
            const int half = i == 0 ? 1 : 2;
            Canvas.MoveTo(head[i], cy - half);
            Canvas.LineTo(head[i], cy + half + 1);
        }
    }
    if (!Leader.isEmpty()) {
        style.ApplyStyle(Canvas, s, dvbdUnspecified, CanUseCustomPPI, nullptr, false);
        const int w = Canvas.TextWidth(Leader);
        // A leader without width would keep the loop below from advancing, so it would never end.
        if (w <= 0)
            return;
        Canvas.Brush.Style = TBrushStyle::bsClear;
        // Leaves at least one leader width free at both ends: with X 0, Width 50 and w 10, copies
        // start at 10, 20 and 30.
        for (int x = X + w; x + w <= X + Width - w; x += w)
            Canvas.TextOut(x, Y, Leader);
    }
}

void TDVTabItemInfo::Paint(int x, int y, TCanvas& Canvas, TDVItemDrawStates State, const TDVStyle& Style, TDVDrawLineInfo* dli)
{
    TDVTextDrawStates drawState;
    drawState.Set(dvtsSelected, State.Contains(dvidsSelected));
    drawState.Set(dvtsControlFocused, State.Contains(dvidsControlFocused));
    drawState.Set(dvtsHover, State.Contains(dvidsHover));
    // Without a draw item the size is 0 by 0, and DrawTab still runs.
    DrawTab(Canvas, Style, x, y, dli ? dli->Width : 0, dli ? dli->Height : 0, dvcmColor, false,
        State.Contains(dvidsShowSpecialCharacters), State.Contains(dvidsRTL), State.Contains(dvidsCanUseCustomPPI), drawState);
}

void TDVTabItemInfo::Print(TCanvas& Canvas, int x, int y, int, bool, bool, const TDVScreenAndDevice&, TDVDrawLineInfo* dli,
    int, TDVColorMode ColorMode, TCustomDVData* DVData)
{
    const TDVStyle* style = DVData ? DVData->GetDVStyle() : nullptr;
    if (!style)
        return;
    // Passes no special characters and an empty draw state, so the arrow, selection and hover
    // colours stay off paper.
    DrawTab(Canvas, *style, x, y, dli ? dli->Width : 0, dli ? dli->Height : 0, ColorMode, true, false, false,
        DVData->GetFlags().Contains(dvflCanUseCustomPPI), {});
}

QByteArray TDVTabItemInfo::SaveDVFHeaderTail(TCustomDVData* DVData) const
{
    const TDVStyle* style = DVData ? DVData->GetDVStyle() : nullptr;
    // Style names can be written only with a style sheet at hand; otherwise the plain number is
    // stored.
    if (!style)
        return QByteArray::number(TextStyleNo);
    return DVFTextStyleNoToStr(*style, DVData->GetDVFOptions().Contains(dvfoUseStyleNames), TextStyleNo);
}

bool TDVTabItemInfo::ReadDVFHeaderTail(const char*& P, TCustomDVData* DVData, bool UTF8Strings, bool& AssStyleNameUsed)
{
    if (DVFAtLineEnd(P))
        return true;
    const TDVStyle* style = DVData ? DVData->GetDVStyle() : nullptr;
    // Mirrors SaveDVFHeaderTail: without a style sheet the field can only be a number.
    if (!style)
        return DVFReadInteger(P, TextStyleNo);
    return DVFReadTextStyleNo(*style, P, TextStyleNo, AssStyleNameUsed, UTF8Strings);
}

void TDVTabItemInfo::SaveDVF(QIODevice& Stream, TCustomDVData* DVData, int, int ParaNo, const TDVRawByteString&,
    TDVMultiDrawItemPart*, bool)
{
    // The line count is 0 because nothing is written after the header.
    WriteDVFHeader(Stream, DVData, 0, ParaNo, false, 0);
}

void TDVTabItemInfo::SaveRTF(QIODevice& Stream, const QString&, TCustomDVData*, int, double, int, TDVColorList&,
    TDVIntegerList*, TDVIntegerList*, TDVIntegerList*, TDVRTFFontTable*)
{
    Stream.write("\\tab ");
}

void TDVTabItemInfo::SaveToHTML(QIODevice& Stream, TCustomDVData* DVData, int, const TDVRawByteString&, const QString&,
    const QString&, int&, TColor, TDVSaveOptions SaveOptions, bool, TDVHTMLBulletList*)
{
    const TDVStyle* style = DVData ? DVData->GetDVStyle() : nullptr;
    int n = style ? style->SpacesInTab : 8;
    if (n < 1)
        n = 8;
    if (Leader.isEmpty()) {
        // HTML collapses runs of ordinary spaces, so each one is paired with a non-breaking space.
        // An odd count rounds up: 5 gives three pairs, six characters wide.
        for (int i = 0; i < (n + 1) / 2; ++i)
            Stream.write(" &nbsp;");
        return;
    }
    const QByteArray leader = DVWideToHTMLStr(DVMakeHTMLStrW(Leader), SaveOptions, int(DefCodePageOf(DVData)));
    // Rounds up to whole copies: 8 spaces and a leader of three characters give 3 copies. The
    // length is that of Leader itself, since the encoded text may spell one character as several.
    const int count = (n + int(Leader.size()) - 1) / int(Leader.size());
    for (int i = 0; i < count; ++i)
        Stream.write(leader);
}

TDVRawByteString TDVTabItemInfo::AsText(int, TCustomDVData*, const TDVRawByteString&, const QString&, bool, bool Unicode) const
{
    return Unicode ? DVUWideToRaw(QStringLiteral("\t")) : QByteArray("\t");
}
