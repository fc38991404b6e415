/*
 * Builds a style sheet with its default styles and carries out the drawing that depends on a style
 * number. The entry points for text, paragraph backgrounds, checkpoints and page breaks first
 * offer the work to an event handler, and where there is a default they go on to it only while
 * doDefault stays true. Some of them also leave the item and document in fields of the sheet for
 * the handler to read, so these hold the values of the latest such event. Style numbers index the
 * collections directly and are not checked here.
 */
#include "richtext/model/styles/style_sheet.h"

#include "platform/cursors.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPixmap>
#include <QPolygon>

namespace {

// The hand over jumps and the arrow for selecting lines, registered once a GUI application runs.
void RegisterSheetCursors()
{
    // The flag is set only once a GUI application exists, because cursors and pixmaps need one. A
    // sheet created earlier registers nothing and leaves the work to the next sheet created.
    static bool registered = false;
    if (registered || !qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return;
    registered = true;
    RegisterCursor(crJump, QCursor(Qt::PointingHandCursor));
    // The arrow for selecting whole lines points to the right: the standard arrow mirrored.
    QImage arrow(16, 16, QImage::Format_ARGB32);
    // A new QImage has undefined pixels, so it must be cleared before the polygon is drawn.
    arrow.fill(Qt::transparent);
    QPainter p(&arrow);
    p.setPen(Qt::white);
    p.setBrush(Qt::black);
    p.drawPolygon(QPolygon({QPoint(15, 0), QPoint(15, 13), QPoint(12, 10), QPoint(9, 15), QPoint(7, 14),
        QPoint(10, 9), QPoint(5, 9)}));
    // Painting has to end before the image is converted to a pixmap.
    p.end();
    // The hot spot (15, 0) is the tip of the arrow, the first point of the polygon.
    RegisterCursor(crDVFlipArrow, QCursor(QPixmap::fromImage(arrow), 15, 0));
}

// The picture shown in place of one that cannot be read: a red cross in a grey frame.
QImage BadPicture()
{
    QImage image(24, 24, QImage::Format_RGB32);
    image.fill(QColor(255, 255, 255));
    QPainter p(&image);
    p.setPen(QColor(128, 128, 128));
    // A one pixel pen draws a rectangle of width 23 over columns 0 to 23, which just fills the 24
    // pixel image.
    p.drawRect(0, 0, 23, 23);
    p.setPen(QPen(QColor(255, 0, 0), 2));
    p.drawLine(6, 6, 17, 17);
    p.drawLine(17, 6, 6, 17);
    return image;
}

// An empty factory stands for the standard class, so a descendant sheet can replace just one of
// the three.
TCustomDVInfos::TItemFactory OrDefault(TCustomDVInfos::TItemFactory Factory, TCustomDVInfos::TItemFactory Default)
{
    return Factory ? std::move(Factory) : std::move(Default);
}

} // namespace

TDVStyle::TDVStyle(const TDVStyleClasses& Classes)
{
    RegisterSheetCursors();
    FClasses.TextStyle = OrDefault(Classes.TextStyle, [](TCustomDVInfos* c) { return std::make_unique<TFontInfo>(c); });
    FClasses.ParaStyle = OrDefault(Classes.ParaStyle, [](TCustomDVInfos* c) { return std::make_unique<TParaInfo>(c); });
    FClasses.ListStyle
        = OrDefault(Classes.ListStyle, [](TCustomDVInfos* c) { return std::make_unique<TDVListInfo>(c); });
    // The factories must be settled in FClasses before the collections are made, and the
    // collections must exist before the reset calls at the end fill them.
    FTextStyles = std::make_unique<TFontInfos>(this, FClasses.TextStyle);
    FParaStyles = std::make_unique<TParaInfos>(this, FClasses.ParaStyle);
    FListStyles = std::make_unique<TDVListInfos>(this, FClasses.ListStyle);
    FStyleTemplates = std::make_unique<TDVStyleTemplateCollection>(this);
    ResetParaStyles();
    ResetTextStyles();
}

TDVStyle::~TDVStyle()
{
    emit Freeing(this);
    // Templates unlink from each other before the collections they refer to go.
    FStyleTemplates.reset();
}

void TDVStyle::SetStyleTemplates(const TDVStyleTemplateCollection& Value)
{
    FStyleTemplates->Assign(Value);
}

const QImage& TDVStyle::InvalidPicture() const
{
    // A null image means "not made yet", which is why setting a null one brings the red cross
    // back.
    if (FInvalidPicture.isNull())
        FInvalidPicture = BadPicture();
    return FInvalidPicture;
}

void TDVStyle::SetInvalidPicture(const QImage& Value)
{
    FInvalidPicture = Value;
}

// Leaves six styles, numbered 0 to 5 in the order added here. LoadFromINI assumes the same number
// when a section has no FontsCount.
void TDVStyle::ResetTextStyles()
{
    TFontInfos& styles = TextStyles();
    styles.Clear();
    styles.Add().SetStyleName(QStringLiteral("Normal text"));
    const auto add = [&](const char* name, TFontStyles style, TColor color) -> TFontInfo& {
        TFontInfo& f = styles.Add();
        f.SetStyleName(QString::fromLatin1(name));
        f.Style = style;
        f.Color = color;
        return f;
    };
    add("Heading", TFontStyle::fsBold, clBlue);
    add("Subheading", TFontStyle::fsBold, clNavy);
    add("Keywords", TFontStyle::fsItalic, clMaroon);
    for (const char* name : {"Jump 1", "Jump 2"}) {
        TFontInfo& jump = add(name, TFontStyle::fsUnderline, clGreen);
        jump.Jump = true;
        // The cursor is copied now; a later change of the sheet's JumpCursor does not reach these
        // styles.
        jump.JumpCursor = JumpCursor;
    }
}

// Leaves two styles, a plain one at 0 and the centred one at 1, matching the count LoadFromINI
// assumes without ParasCount.
void TDVStyle::ResetParaStyles()
{
    TParaInfos& styles = ParaStyles();
    styles.Clear();
    styles.Add();
    TParaInfo& centered = styles.Add();
    centered.SetStyleName(QStringLiteral("Centered"));
    centered.Alignment = dvaCenter;
}

int TDVStyle::AddTextStyle()
{
    TextStyles().Add();
    return TextStyles().Count() - 1;
}

void TDVStyle::DeleteTextStyle(int Index)
{
    TextStyles().Delete(Index);
}

TDVStyleCounts TDVStyle::Counts() const
{
    return {TextStyles().Count(), ParaStyles().Count(), ListStyles().Count()};
}

void TDVStyle::TrimTo(const TDVStyleCounts& Counts)
{
    // Deleting from the end keeps the remaining indexes valid: with 8 styles and Counts.Text 6,
    // styles 7 and 6 go. A count at or above the present one deletes nothing.
    for (int i = TextStyles().Count() - 1; i >= Counts.Text; --i)
        TextStyles().Delete(i);
    for (int i = ParaStyles().Count() - 1; i >= Counts.Para; --i)
        ParaStyles().Delete(i);
    for (int i = ListStyles().Count() - 1; i >= Counts.List; --i)
        ListStyles().Delete(i);
}

TColor TDVStyle::GetHoverColor(int StyleNo) const
{
    return GetHoverColorOf(TextStyles()[StyleNo].HoverColor);
}

void TDVStyle::ApplyStyle(TCanvas& Canvas, int StyleNo, TDVBiDiMode DefBiDiMode, bool CanUseCustomPPI,
    const int* SubSuperScriptHeight, bool IgnoreSubSuperScript)
{
    bool doDefault = true;
    if (OnApplyStyle)
        OnApplyStyle(*this, Canvas, StyleNo, doDefault);
    // A handler that takes over the work also suppresses OnAfterApplyStyle.
    if (!doDefault)
        return;
    TextStyles()[StyleNo].Apply(Canvas, DefBiDiMode, CanUseCustomPPI, SubSuperScriptHeight, IgnoreSubSuperScript);
    if (OnAfterApplyStyle)
        OnAfterApplyStyle(*this, Canvas, StyleNo);
}

void TDVStyle::ApplyStyleColor(
    TCanvas& Canvas, int StyleNo, TDVTextDrawStates DrawState, bool Printing, TDVColorMode ColorMode)
{
    bool doDefault = true;
    if (OnApplyStyleColor)
        OnApplyStyleColor(*this, Canvas, StyleNo, DrawState, doDefault);
    if (doDefault)
        TextStyles()[StyleNo].ApplyColor(Canvas, this, DrawState, Printing, ColorMode);
}

void TDVStyle::DrawStyleText(const TDVRawByteString& s, TCanvas& Canvas, int ItemNo, int OffsetInItem, int StyleNo,
    const IDVStyleDocument* DVData, int SpaceBefore, int Left, int Top, int Width, int Height, int BaseLine,
    TDVTextDrawStates DrawState, bool Printing, bool PreviewCorrection, TDVColorMode ColorMode,
    TDVBiDiMode DefBiDiMode, TCanvas* RefCanvas)
{
    bool doDefault = true;
    if (OnDrawStyleText) {
        // The parameters hide the fields of the same name, hence this->. The fields are set only
        // when there is a handler and are not reset afterwards.
        this->ItemNo = ItemNo;
        this->OffsetInItem = OffsetInItem;
        this->DVData = DVData;
        OnDrawStyleText(*this, s, Canvas, StyleNo, SpaceBefore, Left, Top, Width, Height, DrawState, doDefault);
    }
    if (doDefault)
        TextStyles()[StyleNo].Draw(s, Canvas, StyleNo, SpaceBefore, Left, Top, Width, Height, BaseLine, this,
            DrawState, Printing, PreviewCorrection, ColorMode, DefBiDiMode, RefCanvas);
}

bool TDVStyle::StyleHoverSensitive(int StyleNo)
{
    const TFontInfo& f = TextStyles()[StyleNo];
    // A style reacts to the mouse when some hover attribute would change its look. The hover
    // background is compared with the normal one rather than with clNone, so two equal colours do
    // not count. The handler has the last word.
    bool sensitive = GetHoverColor(StyleNo) != clNone || f.HoverBackColor != f.BackColor
        || f.HoverUnderlineColor != clNone || !f.HoverEffects.Empty();
    if (OnStyleHoverSensitive)
        OnStyleHoverSensitive(*this, StyleNo, sensitive);
    return sensitive;
}

void TDVStyle::DrawTextBack(TCanvas& Canvas, int ItemNo, int StyleNo, const IDVStyleDocument* DVData, int Left,
    int Top, int Width, int Height, TDVTextDrawStates DrawState)
{
    if (!OnDrawTextBack)
        return;
    this->ItemNo = ItemNo;
    this->DVData = DVData;
    bool doDefault = true;
    // No default drawing follows, so what the handler leaves in doDefault has no effect.
    OnDrawTextBack(*this, Canvas, StyleNo, Left, Top, Width, Height, DrawState, doDefault);
}

void TDVStyle::DrawCheckpoint(TCanvas& Canvas, int X, int Y, int Left, int Width, const IDVStyleDocument* DVData,
    int ItemNo, int XShift, bool RaiseEvent, QObject* Control)
{
    bool doDefault = true;
    if (OnDrawCheckpoint) {
        this->DVData = DVData;
        this->ItemNo = ItemNo;
        OnDrawCheckpoint(*this, Canvas, X, Y, ItemNo, XShift, RaiseEvent, Control, doDefault);
    }
    if (!doDefault)
        return;
    Canvas.Pen.Width = 1;
    Canvas.Pen.Color = RaiseEvent ? CheckpointEvColor : CheckpointColor;
    Canvas.Brush.Style = TBrushStyle::bsClear;
    // With ItemNo -1 only the dotted line is drawn, without the circle at X, Y.
    if (ItemNo != -1) {
        Canvas.Pen.Style = TPenStyle::psSolid;
        Canvas.Ellipse(QRect(X - 2, Y - 2, 4, 4));
    }
    Canvas.Pen.Style = TPenStyle::psDot;
    // The line moves with horizontal scrolling: Left 10, Width 300 and XShift 40 give a line from
    // -30 to 270. X is used as passed, without the shift.
    Canvas.MoveTo(Left - XShift, Y);
    Canvas.LineTo(Left + Width - XShift, Y);
    // Puts the pen back to solid so that the dots do not carry over into what is drawn next.
    Canvas.Pen.Style = TPenStyle::psSolid;
    Canvas.Brush.Style = TBrushStyle::bsClear;
}

void TDVStyle::DrawPageBreak(TCanvas& Canvas, int Y, int XShift, TDVPageBreakType PageBreakType, QObject* Control,
    const IDVStyleDocument* DVData, int ItemNo)
{
    bool doDefault = true;
    if (OnDrawPageBreak) {
        this->DVData = DVData;
        this->ItemNo = ItemNo;
        OnDrawPageBreak(*this, Canvas, Y, XShift, PageBreakType, Control, doDefault);
    }
    if (!doDefault)
        return;
    Canvas.Pen.Width = 1;
    Canvas.Pen.Style = TPenStyle::psSolid;
    Canvas.Pen.Color = PageBreakType == dvpbPageBreak ? PageBreakColor : SoftPageBreakColor;
    // The right edge after scrolling: width 600 and XShift 50 give 550, so the line runs from -50
    // to 542 and the folded corner fills 542 to 550. Without a document the width counts as 0.
    const int w = (DVData ? DVData->GetWidth() : 0) - XShift;
    Canvas.MoveTo(-XShift, Y);
    Canvas.LineTo(w - 8, Y);
    Canvas.Brush.Style = TBrushStyle::bsSolid;
    Canvas.Brush.Color = clWindow;
    Canvas.Polygon(QPolygon({QPoint(w - 8, Y), QPoint(w, Y + 8), QPoint(w - 8, Y + 8)}));
    Canvas.Pen.Style = TPenStyle::psSolid;
    Canvas.Brush.Style = TBrushStyle::bsClear;
}

void TDVStyle::DrawParaBack(TCanvas& Canvas, int ParaNo, const QRect& Rect, TDVColorMode ColorMode, bool)
{
    bool doDefault = true;
    if (OnDrawParaBack)
        OnDrawParaBack(*this, Canvas, ParaNo, Rect, doDefault);
    if (doDefault)
        ParaStyles()[ParaNo].Background.Draw(Rect, Canvas, ColorMode);
}

bool TDVStyle::DrawsParaBack(int ParaNo) const
{
    const TParaInfo& para = ParaStyles()[ParaNo];
    // A handler may draw for any style, so its presence alone counts as drawing.
    return OnDrawParaBack || para.Border.Style != dvbNone || para.Background.Color != clNone;
}

bool TDVStyle::DrawsAnyParaBack() const
{
    if (OnDrawParaBack)
        return true;
    for (int i = 0; i < ParaStyles().Count(); ++i)
        if (DrawsParaBack(i))
            return true;
    return false;
}

// Works with distances from the left margin: d is the current place and e the indent that acts as
// an extra stop. The first candidate beyond d wins, in the order of custom tabs and indent, then
// the grid of default tabs. The margin is added back to each result.
TDVNextTab TDVStyle::GetNextTab(int ParaNo, int X, int RightIndent, int WrappedIndent, TDVBiDiMode BiDiMode,
    const TDVScreenAndDevice& sad) const
{
    const TParaInfo& para = ParaStyles()[ParaNo];
    const bool rtl = (BiDiMode != dvbdUnspecified ? BiDiMode : para.BiDiMode) == dvbdRightToLeft;
    int d = X - sad.LeftMargin;
    int e = WrappedIndent;
    if (rtl) {
        // For right-to-left text the two indents swap roles. With no margin, X 100, RightIndent 20
        // and WrappedIndent 30, d becomes 90 and e 20; the same difference of 10 is added back to
        // the position at the end.
        d = d + RightIndent - WrappedIndent;
        e = RightIndent;
    }
    TDVNextTab result;
    const auto indentStop = [&] {
        result.Position = e + sad.LeftMargin;
        result.Align = dvtaLeft;
        result.Leader.clear();
    };
    bool found = false;
    int lastTab = 0;
    // The search stops at the first tab beyond d, so it relies on the tabs being in ascending
    // order.
    for (int i = 0; i < para.Tabs.Count() && !found; ++i) {
        const TDVTabInfo& tab = para.Tabs[i];
        // A tab position read from a file may be as large as an int goes.
        const int p = DVClampLength(DVXToDevice(DVClampLength(tab.Position()), sad));
        lastTab = p;
        // The indent lies between the current place and this tab, so it comes first: d 20, e 40
        // and a tab at 60 stop at 40.
        if (d < e && e < p) {
            indentStop();
            found = true;
        } else if (d < p) {
            result.Position = p + sad.LeftMargin;
            result.Align = tab.Align;
            result.Leader = tab.Leader;
            found = true;
        }
    }
    if (!found) {
        if (d < e && (para.Tabs.Count() == 0 || lastTab < e)) {
            indentStop();
        } else {
            // Default tabs form a grid, and the next stop is strictly beyond d: with t 48, d 100
            // gives 144, and d 96 also gives 144. The lower bound of 1 keeps a small or
            // scaled-down width from dividing by zero.
            const int t = std::max(1, DVXToDevice(DefTabWidth <= 0 ? 1 : DefTabWidth, sad));
            result.Position = ((d + t) / t) * t + sad.LeftMargin;
        }
    }
    if (rtl)
        result.Position = result.Position - RightIndent + WrappedIndent;
    return result;
}

void TDVStyle::Loaded()
{
    StyleTemplates().Loading = false;
    StyleTemplates().UpdateParentReferences();
}
