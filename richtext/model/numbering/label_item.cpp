/*
 * Measures, lays out, draws, saves and exports a run of text that acts as a single document item.
 * Screen measurements are cached: UpdateMe fills Width, Height and Descend, and code that changes
 * the style or minimum width clears FUpdated so that the next reader measures again. Painting uses
 * that cache, while layout for a device of another resolution measures on the device's own canvas.
 * Paint and Print both end in DrawLabelText, which takes its text as an argument because the
 * printed text comes from a virtual method. The DVF writer and reader share a fixed line order and
 * must change together.
 */
#include "richtext/model/numbering/label_item.h"

#include "platform/canvas.h"
#include "richtext/model/document/custom_dv_data.h"
#include "richtext/model/drawing/draw_lines.h"
#include "richtext/model/storage/dvf_routines.h"
#include "richtext/model/text/code_page.h"
#include "richtext/model/export/html_text.h"
#include "richtext/model/support/integer_list.h"
#include "richtext/model/export/rtf_text.h"
#include "richtext/model/styles/style_sheet.h"
#include "richtext/model/text/unicode_text.h"

#include <algorithm>

namespace {

// With no device given, layout is for the screen, so null counts as the same resolution. Both axes
// must match before screen measurements can serve as device measurements.
bool SameResolution(const TDVScreenAndDevice* sad)
{
    return !sad || (sad->ppixDevice == sad->ppixScreen && sad->ppiyDevice == sad->ppiyScreen);
}

bool CanUseCustomPPI(const TCustomDVData* DVData)
{
    return DVData && DVData->GetFlags().Contains(dvflCanUseCustomPPI);
}

// Applies text style StyleNo to the canvas; on a device given by sad its letters are spaced as the
// text around them is.
void ApplyLabelStyle(TDVStyle& Style, TCanvas& Canvas, int StyleNo, bool CustomPPI, const TDVScreenAndDevice* sad)
{
    // Of no direction, the style leaves the canvas's: the label reads from the left after
    // right-to-left text too.
    Canvas.TextAlign &= ~TA_RTLREADING;
    Style.ApplyStyle(Canvas, StyleNo, dvbdUnspecified, CustomPPI, nullptr, false);
    // This comes after ApplyStyle so that the spacing for the device is the one that stays on the
    // canvas.
    if (sad)
        Style.TextStyles()[StyleNo].ApplyDeviceCharSpacing(Canvas, dvbdUnspecified, *sad);
}

} // namespace

// FUpdated starts false, so nothing is measured here; the first call that needs a size does it.
TDVLabelItemInfo::TDVLabelItemInfo(TCustomDVData* DVData) : TDVRectItemInfo(DVData), FParentDVData(DVData)
{
    // StyleNo holds the item's kind, a negative constant; the index into the text styles is kept
    // apart in TextStyleNo.
    StyleNo = dvsLabel;
    FCanUseCustomPPI = CanUseCustomPPI(DVData);
}

TDVLabelItemInfo::TDVLabelItemInfo(TCustomDVData* DVData, int ATextStyleNo, const QString& AText)
    : TDVLabelItemInfo(DVData)
{
    VAlign = dvvaBaseline;
    TextStyleNo = ATextStyleNo;
    Text = AText;
}

// The minimum is part of the cached Width, so a real change drops the measure. A negative value is
// stored as 0, and setting -5 over 0 therefore changes nothing.
void TDVLabelItemInfo::SetMinWidth(int Value)
{
    // No least width is none.
    Value = std::max(Value, 0);
    if (Value == FMinWidth)
        return;
    FMinWidth = Value;
    FUpdated = false;
}

void TDVLabelItemInfo::WriteParentDVData(TCustomDVData* Value)
{
    FParentDVData = Value;
}

QString TDVLabelItemInfo::GetTextForPrinting(TCustomDVData*, TDVDrawLineInfo*) const
{
    return Text;
}

QString TDVLabelItemInfo::GetTextForDVData(TCustomDVData*) const
{
    return Text;
}

// Null when the label has no parent document or the parent has no style sheet; callers have to
// check before using it.
TDVStyle* TDVLabelItemInfo::Style() const
{
    return FParentDVData ? FParentDVData->GetDVStyle() : nullptr;
}

// Works on mutable fields so that const readers can trigger it. Text and TextStyleNo are public:
// whoever writes them directly must call Changed, or the old size stays in use. Without a style
// sheet the sizes keep their former values and FUpdated stays false, so a later call tries again.
void TDVLabelItemInfo::UpdateMe() const
{
    TDVStyle* style = Style();
    if (!style || FUpdated)
        return;
    // A canvas of its own keeps the measurement independent of whatever canvas the caller is
    // drawing on.
    TCanvas canvas;
    canvas.Font.SetPixelsPerInch(DVGetPixelsPerInch());
    style->ApplyStyle(canvas, TextStyleNo, dvbdUnspecified, FCanUseCustomPPI, nullptr, false);
    const TTextMetrics metrics = canvas.TextMetrics();
    Descend = metrics.Descent;
    Height = metrics.Height;
    // Text 30 pixels wide with a minimum of 50 gives 50; text 70 wide gives 70.
    Width = std::max(canvas.TextWidth(Text), FMinWidth);
    FUpdated = true;
}

// Only ever widens the draw item: a width of 40 becomes 55 for text needing 55, and stays 40 for
// text needing 30. The height is not touched.
void TDVLabelItemInfo::MakeRoomFor(const QString& AText, TDVDrawLineInfo* dli, TCanvas& Canvas, TCustomDVData* DVData,
    const TDVScreenAndDevice* sad) const
{
    TDVStyle* style = DVData ? DVData->GetDVStyle() : Style();
    if (!dli || !sad || !style)
        return;
    // The canvas is left as it was: what is measured after the layout on it (the band above
    // footnotes) takes the font it holds then.
    const TFont font = Canvas.Font;
    const unsigned align = Canvas.TextAlign;
    const int extra = Canvas.TextCharacterExtra;
    ApplyLabelStyle(*style, Canvas, TextStyleNo, CanUseCustomPPI(DVData), sad);
    dli->Width = std::max(dli->Width, Canvas.TextWidth(AText));
    Canvas.Font.Assign(font);
    Canvas.TextAlign = align;
    Canvas.TextCharacterExtra = extra;
}

int TDVLabelItemInfo::GetFinalPrintingWidth(
    TCanvas& Canvas, TCustomDVData* DVData, TDVDrawLineInfo* dli, const TDVScreenAndDevice& sad) const
{
    TDVStyle* style = DVData ? DVData->GetDVStyle() : Style();
    if (!style)
        return 0;
    // Unlike MakeRoomFor, this leaves the label's font, alignment and spacing on the canvas, so a
    // caller that needs its earlier settings must save them first.
    ApplyLabelStyle(*style, Canvas, TextStyleNo, CanUseCustomPPI(DVData), &sad);
    return Canvas.TextWidth(GetTextForPrinting(DVData, dli));
}

void TDVLabelItemInfo::SetAssociatedTextStyleNo(int Value)
{
    TextStyleNo = Value;
    FUpdated = false;
}

// A source of another kind passes on only what the base class copies. The parent document is not
// taken over from the source; Inserted sets it.
void TDVLabelItemInfo::Assign(const TCustomDVItemInfo& Source)
{
    if (const auto* s = dynamic_cast<const TDVLabelItemInfo*>(&Source)) {
        TextStyleNo = s->TextStyleNo;
        Text = s->Text;
        ProtectTextStyleNo = s->ProtectTextStyleNo;
        FMinWidth = s->FMinWidth;
        FAlignment = s->FAlignment;
        Cursor = s->Cursor;
        // Text, style and minimum width may all have changed, so the copied label has to be
        // measured for itself.
        FUpdated = false;
    }
    TDVRectItemInfo::Assign(Source);
}

bool TDVLabelItemInfo::GetBoolValue(TDVItemBoolProperty Prop) const
{
    switch (Prop) {
    case dvbpDrawingChangesFont:
    case dvbpCanSaveUnicode:
    case dvbpAlwaysInText: return true;
    // A protected label declines to be switched to another text style, matching
    // ApplyStyleConversion, which skips it.
    case dvbpSwitchToAssStyleNo: return !ProtectTextStyleNo;
    default: return TDVRectItemInfo::GetBoolValue(Prop);
    }
}

bool TDVLabelItemInfo::GetBoolValueEx(TDVItemBoolPropertyEx Prop, const TDVStyle* DVStyle) const
{
    switch (Prop) {
    case dvbpDisplayActiveState: return DVStyle && DVStyle->FieldHighlightType == dvfhCurrent;
    case dvbpPrintToBMP: return false;
    case dvbpActualPrintSize: return true;
    // Whether the label acts as a link depends wholly on its text style, and Execute tests the
    // same flag. With no style sheet the answer is false.
    case dvbpJump:
    case dvbpAllowsFocus:
    case dvbpXORFocus: return DVStyle && DVStyle->TextStyles()[TextStyleNo].Jump;
    case dvbpHotColdJump:
        return DVStyle && DVStyle->TextStyles()[TextStyleNo].Jump
            && const_cast<TDVStyle*>(DVStyle)->StyleHoverSensitive(TextStyleNo);
    }
    return TDVRectItemInfo::GetBoolValueEx(Prop, DVStyle);
}

int TDVLabelItemInfo::ReadWidth() const
{
    UpdateMe();
    return Width;
}

int TDVLabelItemInfo::ReadHeight() const
{
    UpdateMe();
    return Height;
}

int TDVLabelItemInfo::GetMinWidth(const TDVScreenAndDevice* sad, TCanvas*, TCustomDVData*) const
{
    UpdateMe();
    // Width already includes the minimum once measured. The maximum matters when UpdateMe could
    // not measure for lack of a style sheet: Width may still be 0, and a minimum of 50 is then
    // still honoured.
    const int width = std::max(Width, FMinWidth);
    return sad ? DVXToDevice(width, *sad) : width;
}

// Fills the draw item's size and the descent in the units of the target. At equal resolution the
// cached screen measure is reused; otherwise the text is measured on Canvas, which keeps the
// label's style afterwards.
void TDVLabelItemInfo::OnDocWidthChange(int DocWidth, TDVDrawLineInfo* dli, bool Printing, TCanvas& Canvas,
    TCustomDVData* DVData, const TDVScreenAndDevice* sad, int& HShift, int& Desc, bool NoCaching, bool Reformatting)
{
    TDVRectItemInfo::OnDocWidthChange(DocWidth, dli, Printing, Canvas, DVData, sad, HShift, Desc, NoCaching, Reformatting);
    if (SameResolution(sad)) {
        UpdateMe();
        if (dli) {
            dli->Width = Width;
            dli->Height = Height;
        }
        Desc = Descend;
        return;
    }
    TDVStyle* style = DVData ? DVData->GetDVStyle() : Style();
    if (!style)
        return;
    ApplyLabelStyle(*style, Canvas, TextStyleNo, CanUseCustomPPI(DVData), sad);
    Desc = Canvas.TextMetrics().Descent;
    if (dli) {
        const QSize extent = Canvas.TextExtent(GetTextForDVData(DVData));
        dli->Width = extent.width();
        dli->Height = extent.height();
    }
}

// The order matters: the style sets font and colours, the highlight may replace the background,
// the background is filled, and the text goes on top.
void TDVLabelItemInfo::DrawLabelText(const QRect& Rect, TCanvas& Canvas, const QString& DrawText,
    TDVColorMode ColorMode, TDVDrawLineInfo* dli, const TDVStyle& DVStyle, TDVItemDrawStates State,
    const TDVScreenAndDevice* sad)
{
    auto& style = const_cast<TDVStyle&>(DVStyle);
    ApplyLabelStyle(style, Canvas, TextStyleNo, State.Contains(dvidsCanUseCustomPPI), sad);
    TDVTextDrawStates drawState;
    drawState.Set(dvtsSelected, State.Contains(dvidsSelected));
    drawState.Set(dvtsHover, State.Contains(dvidsHover));
    drawState.Set(dvtsControlFocused, State.Contains(dvidsControlFocused));
    style.ApplyStyleColor(Canvas, TextStyleNo, drawState, State.Contains(dvidsPrinting), ColorMode);
    // In dvfhCurrent mode the label must be the current item and its control must have the focus;
    // dvfhAlways needs neither, so it also applies when printing.
    const bool highlighted = DVStyle.FieldHighlightType == dvfhAlways
        || (DVStyle.FieldHighlightType == dvfhCurrent && State.Contains(dvidsCurrent)
            && State.Contains(dvidsControlFocused));
    // A selected label keeps its selection background, so that the selection stays visible over
    // the highlight.
    if (!State.Contains(dvidsSelected) && highlighted) {
        Canvas.Brush.Color = DVStyle.FieldHighlightColor;
        Canvas.Brush.Style = TBrushStyle::bsSolid;
    }
    if (Canvas.Brush.Style != TBrushStyle::bsClear && Canvas.Brush.Color != clNone)
        Canvas.FillRect(Rect);
    // The background is already painted over the whole rectangle; a clear brush keeps the text
    // output from painting its own.
    Canvas.Brush.Style = TBrushStyle::bsClear;
    // Narrows the font until the number fits its draw item. At stretch 100, text 80 wide in a
    // width of 60 gets stretch 75, then is measured again, since glyph widths need not scale
    // exactly. Every pass lowers the stretch by at least 1 and the loop stops at 1, so it ends
    // even if the text never fits. The test for more than 1 also keeps the upper bound of clamp
    // from falling below its lower bound.
    if (sad && dli && dli->Width > 0 && PrintsNumberOnPage())
        for (int width = Canvas.TextWidth(DrawText); width > dli->Width && Canvas.Font.Stretch() > 1;
             width = Canvas.TextWidth(DrawText))
            Canvas.Font.SetStretch(
                std::clamp(int((long long)Canvas.Font.Stretch() * dli->Width / width), 1, Canvas.Font.Stretch() - 1));
    // DT_NOPREFIX draws an ampersand as itself instead of underlining the next letter. Left
    // alignment needs no flag, being the default.
    unsigned flags = DT_SINGLELINE | DT_NOPREFIX | DT_NOCLIP;
    if (FAlignment == dvlaRightJustify)
        flags |= DT_RIGHT;
    else if (FAlignment == dvlaCenter)
        flags |= DT_CENTER;
    QRect r = Rect;
    Canvas.DrawText(DrawText, r, flags);
}

// Passes no device, so neither device letter spacing nor the narrowing of page numbers applies on
// screen.
void TDVLabelItemInfo::Paint(
    int x, int y, TCanvas& Canvas, TDVItemDrawStates State, const TDVStyle& Style, TDVDrawLineInfo* dli)
{
    UpdateMe();
    DrawLabelText(QRect(x, y, Width, Height), Canvas, Text, dvcmColor, dli, Style, State);
}

void TDVLabelItemInfo::Print(TCanvas& Canvas, int x, int y, int, bool, bool, const TDVScreenAndDevice& sad,
    TDVDrawLineInfo* dli, int, TDVColorMode ColorMode, TCustomDVData* DVData)
{
    const TDVStyle* style = DVData ? DVData->GetDVStyle() : Style();
    if (!style)
        return;
    UpdateMe();
    // Selection, hover and focus are left out of the state, so they do not show on paper.
    TDVItemDrawStates state{dvidsPrinting};
    state.Set(dvidsCanUseCustomPPI, CanUseCustomPPI(DVData));
    // The cached screen size is converted to device units for the rectangle, while the text itself
    // is drawn in the font applied for the device.
    DrawLabelText(QRect(x, y, DVXToDevice(Width, sad), DVYToDevice(Height, sad)), Canvas,
        GetTextForPrinting(DVData, dli), ColorMode, dli, *style, state, &sad);
}

// Inserting without a document keeps the former parent and its custom PPI setting.
void TDVLabelItemInfo::Inserted(TCustomDVData* DVData, int ItemNo)
{
    TDVRectItemInfo::Inserted(DVData, ItemNo);
    if (!DVData)
        return;
    WriteParentDVData(DVData);
    FCanUseCustomPPI = CanUseCustomPPI(DVData);
}

void TDVLabelItemInfo::AfterLoading(TDVLoadFormat FileFormat)
{
    TDVRectItemInfo::AfterLoading(FileFormat);
    // The property lines are read straight into the fields without dropping the measure, so it is
    // dropped here once loading is done.
    FUpdated = false;
}

// Writes the lines in the order ReadLabelProperty numbers them. Without a style sheet, style 3,
// minimum 50, centred and protected gives "3", "50", "2", "protect".
void TDVLabelItemInfo::SaveLabelProperties(QIODevice& Stream, TCustomDVData* DVData) const
{
    const TDVStyle* style = DVData ? DVData->GetDVStyle() : nullptr;
    const bool useNames = style && DVData->GetDVFOptions().Contains(dvfoUseStyleNames);
    DVFWriteLine(Stream, style ? DVFTextStyleNoToStr(*style, useNames, TextStyleNo) : QByteArray::number(TextStyleNo));
    DVFWriteLine(Stream, QByteArray::number(FMinWidth));
    DVFWriteLine(Stream, QByteArray::number(int(FAlignment)));
    DVFWriteLine(Stream, ProtectTextStyleNo ? "protect" : "no-protect");
}

bool TDVLabelItemInfo::ReadLabelProperty(
    int Index, const QByteArray& s, TCustomDVData* DVData, bool UTF8Strings, bool& AssStyleNameUsed)
{
    const char* p = s.constData();
    int value = 0;
    switch (Index) {
    case 0: {
        const TDVStyle* style = DVData ? DVData->GetDVStyle() : nullptr;
        if (!style)
            return DVFReadInteger(p, TextStyleNo);
        bool nameUsed = false;
        if (!DVFReadTextStyleNo(*style, p, TextStyleNo, nameUsed, UTF8Strings))
            return false;
        // The flag is only ever raised, so a name found by an earlier reader is not forgotten when
        // this label uses a number.
        if (nameUsed)
            AssStyleNameUsed = true;
        return true;
    }
    case 1:
        if (!DVFReadInteger(p, value))
            return false;
        FMinWidth = std::max(value, 0);
        return true;
    case 2:
        // The range is checked before the cast, so only the ordinals 0 to 2 become an alignment;
        // anything else makes the line invalid.
        if (!DVFReadInteger(p, value) || value < 0 || value >= DVLabelAlignmentCount)
            return false;
        FAlignment = TDVLabelAlignment(value);
        return true;
    // Any text other than exactly "protect" reads as not protected, and the line is never
    // rejected.
    case 3: ProtectTextStyleNo = s == "protect"; return true;
    default: return false;
    }
}

void TDVLabelItemInfo::SaveDVF(QIODevice& Stream, TCustomDVData* DVData, int, int ParaNo, const TDVRawByteString& Name,
    TDVMultiDrawItemPart*, bool ForceSameAsPrev)
{
    // The 6 counts the text, the four property lines and the name; two extra properties make it 8.
    // The count must match the lines written below.
    WriteDVFHeader(Stream, DVData, 6 + GetDVFExtraPropertyCount(), ParaNo, ForceSameAsPrev, 0);
    DVFWriteLine(Stream, DVFEncodeString(Text));
    SaveLabelProperties(Stream, DVData);
    DVFWriteLine(Stream, Name);
    SaveDVFExtraProperties(Stream);
}

bool TDVLabelItemInfo::ReadDVFLine(const QByteArray& s, TCustomDVData* DVData, int, int LineNo, int,
    TDVRawByteString& Name, TDVFReadMode&, TDVFReadState&, bool UTF8Strings, bool& AssStyleNameUsed)
{
    switch (LineNo) {
    case 0: Text = DVFDecodeString(s, UTF8Strings); break;
    case 1:
    case 2:
    case 3:
    case 4: return ReadLabelProperty(LineNo - 1, s, DVData, UTF8Strings, AssStyleNameUsed);
    case 5: Name = s; break;
    default: ReadDVFExtraProperty(s, UTF8Strings);
    }
    return true;
}

void TDVLabelItemInfo::SaveRTF(QIODevice& Stream, const QString&, TCustomDVData* DVData, int, double, int,
    TDVColorList&, TDVIntegerList*, TDVIntegerList*, TDVIntegerList*, TDVRTFFontTable*)
{
    // The code page follows the label's text style, with 0 when there is no document to ask.
    const int codePage = DVData ? DVData->GetStyleCodePage(TextStyleNo) : 0;
    const TDVRTFOptions options = DVData ? DVData->GetRTFOptions() : DVDefaultRTFOptions;
    Stream.write(DVMakeRTFStrW(Text, codePage, options.Contains(dvrtfDuplicateUnicode), false, false));
}

void TDVLabelItemInfo::SaveToHTML(QIODevice& Stream, TCustomDVData*, int, const TDVRawByteString&, const QString&,
    const QString&, int&, TColor, TDVSaveOptions SaveOptions, bool, TDVHTMLBulletList*)
{
    const TDVRawByteString raw = DVUWideToRaw(Text);
    // With dvsoUTF8 the characters are written as they are encoded; otherwise they go through the
    // entity form.
    Stream.write(SaveOptions.Contains(dvsoUTF8) ? DVUMakeHTMLText(raw, false) : DVUMakeHTMLTextEntities(raw, false));
}

TDVRawByteString TDVLabelItemInfo::AsText(
    int, TCustomDVData*, const TDVRawByteString&, const QString&, bool, bool Unicode) const
{
    // Without Unicode the text is converted to the system's ANSI code page, which can lose
    // characters that page lacks.
    return Unicode ? DVUWideToRaw(Text) : DVUnicodeTo8Bit(Text, false, CP_ACP);
}

void TDVLabelItemInfo::Execute(TCustomDVData* DVData)
{
    const TDVStyle* style = DVData ? DVData->GetDVStyle() : nullptr;
    // The jump number is the document's first number plus the label's own: 10 and JumpID 2 give
    // 12. Unformatted data is skipped.
    if (style && DVData->IsFormattedData() && style->TextStyles()[TextStyleNo].Jump)
        DVData->DoJump(DVData->FFirstJumpNo + JumpID);
}

// Returns true only when the label set a cursor of its own; the base class's result is not used.
bool TDVLabelItemInfo::MouseMove(Qt::KeyboardModifiers Shift, int X, int Y, int ItemNo, TCustomDVData* DVData)
{
    TDVRectItemInfo::MouseMove(Shift, X, Y, ItemNo, DVData);
    if (Cursor == 0 || !DVData)
        return false;
    DVData->SetCursor(Cursor);
    return true;
}

void TDVLabelItemInfo::MarkStylesInUse(TDVDeleteUnusedStylesData& Data)
{
    TDVRectItemInfo::MarkStylesInUse(Data);
    TDVDeleteUnusedStylesData::Mark(Data.UsedTextStyles(), TextStyleNo);
}

// Runs after MarkStylesInUse has recorded this label's style: the number is then replaced by the
// one the style has once unused styles are gone.
void TDVLabelItemInfo::UpdateStyles(TDVDeleteUnusedStylesData& Data)
{
    TDVRectItemInfo::UpdateStyles(Data);
    if (Data.TextStyles())
        TextStyleNo = TDVDeleteUnusedStylesData::Renumbered(Data.UsedTextStyles(), TextStyleNo);
}

void TDVLabelItemInfo::ApplyStyleConversion(TCustomDVData* DVData, int ItemNo, int UserData)
{
    if (ProtectTextStyleNo || !DVData)
        return;
    DVData->DoCurrentTextStyleConversion(TextStyleNo, ParaNo, ItemNo, UserData, false);
    // The conversion may have put another style in TextStyleNo, so the old size can no longer be
    // relied on.
    FUpdated = false;
}

// An item coming back from the undo list is tied to the document it returns to, so that Style()
// finds that document's style sheet.
void TDVLabelItemInfo::MovingFromUndoList(int ItemNo, TCustomDVData* DVData)
{
    TDVRectItemInfo::MovingFromUndoList(ItemNo, DVData);
    if (DVData)
        WriteParentDVData(DVData);
}
