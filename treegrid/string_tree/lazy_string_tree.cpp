/*
 * Fetches cell texts from the application on demand, then measures, shortens and paints them, and
 * hands edited texts back. GetNodeText initialises the node and runs the get-text event; painting,
 * measuring, tooltips and search go through it. Main-column widths are cached in a slot inside
 * each node, where 0 means not measured, and font, margin, main-column and node changes reset
 * them. PaintNodeText leads to DrawCellText and DrawStaticText, which set font and colours before
 * the paint-text event so that a handler can change them. FFontChanged is shared scratch state,
 * cleared before each watched paint-text call and read right after it.
 */
#include "treegrid/string_tree/lazy_string_tree.h"
#include "treegrid/string_tree/string_edit_link.h"

#include "platform/event_guard.h"
#include "treegrid/paint/row_background.h"
#include "treegrid/tree_routines.h"

#include <QEvent>

#include <algorithm>
#include <climits>
#include <cstring>

namespace {

unsigned AlignmentFlag(TAlignment a)
{
    switch (a) {
    case taLeftJustify: return DT_LEFT;
    case taRightJustify: return DT_RIGHT;
    case taCenter: return DT_CENTER;
    }
    return DT_LEFT;
}

} // namespace

void TCustomStringTreeOptions::SetStringOptions(TLTStringOptions value)
{
    if (value == FStringOptions)
        return;
    FStringOptions = value;
    // Options without an owning tree just keep the value.
    if (Owner())
        Owner()->Invalidate();
}

void TCustomStringTreeOptions::AssignTo(TCustomLazyTreeOptions& dest) const
{
    TCustomLazyTreeOptions::AssignTo(dest);
    // A destination that is not a string option set receives the base part only. The setter is
    // used so that the destination's own tree repaints when the value differs.
    if (auto* strings = dynamic_cast<TCustomStringTreeOptions*>(&dest))
        strings->SetStringOptions(FStringOptions);
}

TCustomLazyStringTree::TCustomLazyStringTree(QWidget* parent) : TBaseLazyTree(parent)
{
    // Asks the base for four bytes of room in the nodes; the offset it returns is what CachedWidth
    // adds to a node's address.
    FInternalDataOffset = ReserveInternalDataArea(static_cast<int>(sizeof(std::uint32_t)));
}

TCustomLazyStringTree::~TCustomLazyStringTree()
{
    // A running edit ends as losing the focus would end it: its text is written back once, or dropped.
    if (IsEditing()) {
        // This has to happen in this destructor: once its body is left, virtual calls no longer
        // reach the overrides of this class.
        if (StringTreeOptions().StringOptions().Contains(toAutoAcceptEditChange))
            EndEditNode();
        else
            CancelEditNode();
    }
    // The application's free-node handler still sees a string tree.
    DestroyNodes();
}

std::unique_ptr<TCustomLazyTreeOptions> TCustomLazyStringTree::CreateOptions()
{
    return std::make_unique<TCustomStringTreeOptions>(this);
}

TCustomStringTreeOptions& TCustomLazyStringTree::StringTreeOptions()
{
    // The unchecked cast relies on CreateOptions, so a descendant that overrides it must still
    // return a TCustomStringTreeOptions or a class derived from it.
    return static_cast<TCustomStringTreeOptions&>(TreeOptions());
}

void TCustomLazyStringTree::SetDefaultText(const QString& value)
{
    if (value == FDefaultText)
        return;
    FDefaultText = value;
    Invalidate();
}

// Gives the address of the node's width slot, or null for no node and for the root, so callers
// that may hold either must test the result.
std::uint32_t* TCustomLazyStringTree::CachedWidth(PLazyNode node) const
{
    if (!node || node == RootNode())
        return nullptr;
    return reinterpret_cast<std::uint32_t*>(reinterpret_cast<char*>(node) + FInternalDataOffset);
}

void TCustomLazyStringTree::ClearCachedWidths()
{
    // The NoInit walk keeps clearing from initialising nodes. The result of CachedWidth is used
    // untested, which relies on the walk not yielding the root.
    for (PLazyNode node = GetFirstNoInit(); node; node = GetNextNoInit(node))
        *CachedWidth(node) = 0;
}

void TCustomLazyStringTree::FontChanged()
{
    TCanvas& canvas = MeasureCanvas();
    FTextHeight = canvas.TextMetrics().Height;
    FEllipsisWidth = canvas.TextWidth(QStringLiteral("..."));
    // The cached widths are pixels in the old font.
    ClearCachedWidths();
}

void TCustomLazyStringTree::changeEvent(QEvent* event)
{
    TBaseLazyTree::changeEvent(event);
    Guarded("String tree font change", [&] {
        if (event->type() == QEvent::FontChange)
            FontChanged();
    });
}

// ---------------------------------------------------------------- texts

void TCustomLazyStringTree::DoGetText(PLazyNode node, TColumnIndex column, TLSTTextType textType, QString& text)
{
    if (OnGetText)
        OnGetText(this, node, column, textType, text);
}

QString TCustomLazyStringTree::GetNodeText(PLazyNode node, TColumnIndex column)
{
    // Initialising comes first, so that the get-text handler meets a node that has been set up.
    // The root and a null node skip this step but still reach the event.
    if (node && node != RootNode() && !node->States.Contains(vsInitialized))
        InitNode(node);
    // A handler that leaves the text alone, or no handler, yields the default text.
    QString text = FDefaultText;
    DoGetText(node, column, ttNormal, text);
    return text;
}

void TCustomLazyStringTree::DoNewText(PLazyNode node, TColumnIndex column, const QString& text)
{
    if (OnNewText)
        OnNewText(this, node, column, text);
    // Skipped inside an update block, so that setting many texts does not recompute the scroll
    // range for each one.
    if (UpdateCount() == 0)
        UpdateHorizontalScrollBar(false);
}

void TCustomLazyStringTree::SetNodeText(PLazyNode node, TColumnIndex column, const QString& text)
{
    // The application takes the new text before the node is invalidated; the invalidation zeroes
    // the cached width, so a later measurement asks for the text again and gets the new one.
    DoNewText(node, column, text);
    InvalidateNode(node);
}

void TCustomLazyStringTree::DoPaintText(PLazyNode node, TCanvas& canvas, TColumnIndex column, TLSTTextType textType)
{
    if (OnPaintText)
        OnPaintText(this, canvas, node, column, textType);
}

// Climbs from the node to the top level and puts each text in front of the result. For c below b
// below a and the delimiter '/', the result grows as "c/", "b/c/", "a/b/c/"; the root or a null
// node gives just "/".
QString TCustomLazyStringTree::Path(PLazyNode node, TColumnIndex column, TLSTTextType textType, QChar delimiter)
{
    if (!node || node == RootNode())
        return QString(delimiter);
    QString result;
    QString text;
    for (; node && node != RootNode(); node = node->Parent) {
        DoGetText(node, column, textType, text);
        result = text + delimiter + result;
    }
    return result;
}

QRect TCustomLazyStringTree::InvalidateNode(PLazyNode node)
{
    const QRect r = TBaseLazyTree::InvalidateNode(node);
    // CachedWidth also screens out null and the root, so the node is touched only when it is a
    // real one. Dropping vsHeightMeasured lets the height follow a changed text too.
    if (std::uint32_t* width = CachedWidth(node)) {
        *width = 0;
        node->States -= TLazyNodeStates(vsHeightMeasured);
    }
    return r;
}

void TCustomLazyStringTree::ReinitNode(PLazyNode node, bool recursive)
{
    TBaseLazyTree::ReinitNode(node, recursive);
    // A reinitialised node may show another text, so its width is measured afresh.
    if (std::uint32_t* width = CachedWidth(node))
        *width = 0;
}

void TCustomLazyStringTree::MainColumnChanged()
{
    TBaseLazyTree::MainColumnChanged();
    // The slots hold widths of the main column only, so they mean nothing for the new one.
    ClearCachedWidths();
}

// ---------------------------------------------------------------- measuring

int TCustomLazyStringTree::DoTextMeasuring(TCanvas& canvas, PLazyNode node, TColumnIndex column, const QString& text)
{
    int width = canvas.TextWidth(text);
    if (node && node->States.Contains(vsMultiline)) {
        unsigned format = DT_NOPREFIX | DT_CALCRECT | DT_WORDBREAK | DT_END_ELLIPSIS | DT_EDITCONTROL
                          | AlignmentFlag(Alignment());
        if (BiDiMode() != bdLeftToRight)
            format |= DT_RTLREADING;
        // The unwrapped width is the limit for wrapping, and DT_CALCRECT writes the needed box
        // back into the rectangle without drawing. Half of INT_MAX leaves the height practically
        // unlimited, with headroom for coordinate arithmetic.
        QRect r(0, 0, width, INT_MAX / 2);
        canvas.DrawText(text, r, format);
        width = r.width();
    }
    // The handler receives the width by reference and has the last word on it.
    if (OnMeasureTextWidth)
        OnMeasureTextWidth(this, canvas, node, column, text, width);
    return width;
}

int TCustomLazyStringTree::GetTextWidth(TCanvas& canvas, PLazyNode node, TColumnIndex column, const QString& text)
{
    // An empty text takes just its two margins and does not run the paint-text event.
    if (text.isEmpty())
        return 2 * TextMargin();
    // The canvas may still carry a font from an earlier handler, so it starts from the tree's
    // font. The paint-text event then picks the font the text will be drawn in, which must happen
    // before measuring. With a margin of 4, a text of 30 pixels gives 38.
    canvas.Font = TFont::FromQFont(font(), logicalDpiY());
    DoPaintText(node, canvas, column, ttNormal);
    return 2 * TextMargin() + DoTextMeasuring(canvas, node, column, text);
}

int TCustomLazyStringTree::DoGetNodeWidth(PLazyNode node, TColumnIndex column)
{
    TLTHeader* header = Header();
    // Wrapped text fills its column, so the column's width is the answer and no text is fetched.
    if (column >= 0 && node && node->States.Contains(vsMultiline) && header->IsValidColumn(column))
        return header->Columns().Items(column)->Width();
    TCanvas& canvas = MeasureCanvas();
    if (column == header->MainColumn()) {
        std::uint32_t* cached = CachedWidth(node);
        if (!cached)
            return 0;
        // Cached widths include the margin twice, so a changed margin outdates all of them at
        // once.
        if (FCachedWidthsMargin != TextMargin()) {
            ClearCachedWidths();
            FCachedWidthsMargin = TextMargin();
        }
        // Zero marks an unmeasured slot. With a text margin of 0 an empty text also measures 0 and
        // is simply measured again next time.
        if (*cached == 0)
            *cached = static_cast<std::uint32_t>(GetTextWidth(canvas, node, column, GetNodeText(node, column)));
        return static_cast<int>(*cached);
    }
    // Other columns have no slot and are measured on every call.
    return GetTextWidth(canvas, node, column, GetNodeText(node, column));
}

QString TCustomLazyStringTree::DoShortenString(TCanvas& canvas, PLazyNode node, TColumnIndex column, const QString& s,
                                               int width, int ellipsisWidth)
{
    bool done = false;
    QString result;
    if (OnShortenString)
        OnShortenString(this, canvas, node, column, s, width, result, done);
    // The handler's result counts only if it also sets done; otherwise the default shortening runs
    // on the full text.
    if (done)
        return result;
    return FitTextWithEllipsis(canvas, s, width, ellipsisWidth);
}

// Lays the text out in a rectangle as wide as the cell's text area and returns the height it wraps
// to. No font is set here, so the one on the canvas decides the result.
int TCustomLazyStringTree::ComputeNodeHeight(TCanvas* canvas, PLazyNode node, TColumnIndex column, QString s)
{
    TCanvas& c = canvas ? *canvas : MeasureCanvas();
    if (s.isEmpty())
        s = GetNodeText(node, column);
    TLTHeader* header = Header();
    const bool useColumn = column >= 0 && header->IsValidColumn(column);
    TLTPaintInfo info;
    info.Node = node;
    info.Column = column;
    info.BidiMode = useColumn ? header->Columns().Items(column)->BiDiMode() : BiDiMode();
    info.CellRect = QRect(0, 0, 0, 0);
    // Without a usable column the text may take the whole client width.
    if (!useColumn) {
        SetRectRight(info.CellRect, ClientWidth());
    } else {
        const TLTPaintOptions paintOptions = TreeOptions().PaintOptions();
        int left = TextMargin() + Margin();
        if (column == header->MainColumn()) {
            int levels = static_cast<int>(GetNodeLevel(node)) + (paintOptions.Contains(toShowRoot) ? 1 : 0);
            if (paintOptions.Contains(toFixedIndent))
                levels = 1;
            // With text margin 4, Margin() 4, Indent() 18 and a level 2 node under toShowRoot,
            // left is 4 + 4 + 18 * 3 = 62. A column 200 wide then ends at 196, which leaves 134
            // pixels for wrapping. toFixedIndent counts one level at any depth.
            left += Indent() * levels;
        }
        info.CellRect = RectLTRB(left, 0, header->Columns().Items(column)->Width() - TextMargin(), 0);
        // Called for its effect on CellRect: spanning over empty neighbours widens it, and the
        // text wraps later.
        GetNextPaintColumn(info);
    }
    unsigned format = DT_TOP | DT_NOPREFIX | DT_CALCRECT | DT_WORDBREAK;
    if (info.BidiMode != bdLeftToRight)
        format |= DT_RTLREADING | DT_RIGHT;
    QRect r = info.CellRect;
    c.DrawText(s, r, format);
    return r.height();
}

void TCustomLazyStringTree::GetTextInfo(PLazyNode node, TColumnIndex column, QFont& font, QRect& r, QString& text)
{
    r = QRect();
    text.clear();
    font = this->font();
    TCanvas& canvas = MeasureCanvas();
    FFontChanged = false;
    const TFont before = canvas.Font;
    {
        // The hook reports font changes only while it lives, so it is scoped to the event alone.
        // The comparison with the saved font below is a second test for a change.
        TFontChangeRedirect hook(canvas.Font, [this] { FFontChanged = true; });
        DoPaintText(node, canvas, column, ttNormal);
    }
    // FTextHeight is 0 until FontChanged has run, and the canvas is asked instead.
    int textHeight = FTextHeight > 0 ? FTextHeight : canvas.TextMetrics().Height;
    if (FFontChanged || !(canvas.Font == before)) {
        font = canvas.Font.ToQFont();
        textHeight = canvas.TextMetrics().Height;
    }
    text = GetNodeText(node, column);
    r = GetDisplayRect(node, column, true, !(node && node->States.Contains(vsMultiline)));
    if (TreeOptions().PaintOptions().Contains(toShowHorzGridLines))
        SetRectBottom(r, RectBottom(r) - 1);
    // Makes the rectangle about as high as the text, around the same middle. Text of 20 in a
    // height of 16 grows each side by 2; in a height of 30 grow is -5 and each side shrinks by 5.
    const int grow = (textHeight - r.height()) / 2;
    r.adjust(0, -grow, 0, grow);
}

// ---------------------------------------------------------------- painting

void TCustomLazyStringTree::ApplyTextColors(const TLTPaintInfo& paintInfo)
{
    TCanvas& canvas = *paintInfo.Canvas;
    canvas.Font = TFont::FromQFont(font(), logicalDpiY());
    const TLTPaintOptions paintOptions = TreeOptions().PaintOptions();
    const TLTSelectionOptions selOptions = TreeOptions().SelectionOptions();
    PLazyNode node = paintInfo.Node;
    const bool explorer = ThemesInUse() && paintOptions.Contains(toUseExplorerTheme);
    if (paintOptions.Contains(toHotTrack) && node == HotNode()) {
        if (!explorer)
            canvas.Font.SetStyle(canvas.Font.Style() + TFontStyles(TFontStyle::fsUnderline));
        canvas.Font.SetColor(Colors().Color(TLTColors::HotColor));
    }
    // The selection colour applies only where a selection is drawn in this cell: in the focused
    // column, or in any column with full-row selection. It is set after the hot colour and so
    // replaces it.
    if (!paintInfo.PaintOptions.Contains(poDrawSelection)
        || !(paintInfo.Column == FocusedColumn() || selOptions.Contains(toFullRowSelect)))
        return;
    const bool focused = Window().Focused() || paintOptions.Contains(toPopupMode);
    const bool selected = node->States.Contains(vsSelected);
    bool highlight = false;
    // On the drop target, dropping onto the node highlights even under the explorer theme, while
    // mere selection does not. Elsewhere the node must be selected, the theme off, and the tree
    // focused or in popup mode.
    if (node == DropTargetNode())
        highlight = LastDropMode() == dmOnNode || (selected && !explorer);
    else
        highlight = selected && focused && !explorer;
    if (highlight)
        canvas.Font.SetColor(clHighlightText);
}

void TCustomLazyStringTree::DoTextDrawing(TLTPaintInfo& paintInfo, const QString& text, QRect cellRect,
                                          unsigned drawFormat)
{
    bool defaultDraw = true;
    // A handler that has drawn the text itself clears defaultDraw to suppress the standard
    // drawing.
    if (OnDrawText)
        OnDrawText(this, *paintInfo.Canvas, paintInfo.Node, paintInfo.Column, text, cellRect, defaultDraw);
    if (defaultDraw)
        paintInfo.Canvas->DrawText(text, cellRect, drawFormat);
}

void TCustomLazyStringTree::DrawCellText(TLTPaintInfo& paintInfo, QString text)
{
    TCanvas& canvas = *paintInfo.Canvas;
    PLazyNode node = paintInfo.Node;
    ApplyTextColors(paintInfo);
    // Texts are drawn over the cell as it is painted, unless a paint-text handler gives them a brush.
    canvas.Brush.Style = TBrushStyle::bsClear;
    QRect r = paintInfo.ContentRect;
    const bool rtl = paintInfo.BidiMode != bdLeftToRight;
    const bool disabled = node->States.Contains(vsDisabled) || !isEnabled();
    unsigned format = 0;
    r = RectLTRB(r.left() + TextMargin(), r.top(), RectRight(r) - TextMargin(), RectBottom(r));
    if (node->States.Contains(vsMultiline)) {
        // Wrapped text is not shortened here, so a font change needs no tracking in this branch.
        DoPaintText(node, canvas, paintInfo.Column, ttNormal);
        if (disabled)
            canvas.Font.SetColor(Colors().Color(TLTColors::DisabledColor));
        format = AlignmentFlag(paintInfo.Alignment) | DT_NOPREFIX | DT_WORDBREAK | DT_END_ELLIPSIS | DT_EDITCONTROL;
        if (rtl)
            format |= DT_RTLREADING;
    } else {
        FFontChanged = false;
        int ellipsisWidth = FEllipsisWidth;
        {
            TFontChangeRedirect hook(canvas.Font, [this] { FFontChanged = true; });
            DoPaintText(node, canvas, paintInfo.Column, ttNormal);
        }
        if (FFontChanged) {
            // The stored ellipsis width belongs to the tree's font and is void once the handler
            // touched the font. NodeWidth is remeasured because the fit test below and the offset
            // in DrawStaticText both read it.
            ellipsisWidth = 0;
            paintInfo.NodeWidth = canvas.TextWidth(text) + 2 * TextMargin();
        }
        // Set after the event, so the disabled colour wins over a handler's colour.
        if (disabled)
            canvas.Font.SetColor(Colors().Color(TLTColors::DisabledColor));
        format = DT_NOPREFIX | DT_VCENTER | DT_SINGLELINE;
        if (rtl)
            format |= DT_RTLREADING;
        if (paintInfo.Column < 0) {
            format |= AlignmentFlag(paintInfo.Alignment);
        } else if (paintInfo.NodeWidth - 2 * TextMargin() > r.width()) {
            text = DoShortenString(canvas, node, paintInfo.Column, text, r.width(), ellipsisWidth);
            // Shortened text keeps only right alignment; centred text that does not fit starts at
            // the left.
            if (paintInfo.Alignment == taRightJustify)
                format |= DT_RIGHT;
        } else {
            format |= AlignmentFlag(paintInfo.Alignment);
        }
    }
    DoTextDrawing(paintInfo, text, r, format);
}

void TCustomLazyStringTree::DrawStaticText(const TLTPaintInfo& paintInfo, const QString& text)
{
    TCanvas& canvas = *paintInfo.Canvas;
    PLazyNode node = paintInfo.Node;
    // The event for the normal text may have changed the font, so the static text starts again
    // from the tree's own.
    canvas.Font = TFont::FromQFont(font(), logicalDpiY());
    // Beside the cell text the selection colour is needed only when the selection covers the full
    // row.
    if (TreeOptions().SelectionOptions().Contains(toFullRowSelect)) {
        const bool selected = node->States.Contains(vsSelected);
        bool highlight = false;
        if (node == DropTargetNode())
            highlight = LastDropMode() == dmOnNode || selected;
        else
            highlight = selected && (Window().Focused() || TreeOptions().PaintOptions().Contains(toPopupMode));
        if (highlight)
            canvas.Font.SetColor(clHighlightText);
    }
    canvas.Brush.Style = TBrushStyle::bsClear;
    DoPaintText(node, canvas, paintInfo.Column, ttStatic);
    if (node->States.Contains(vsDisabled) || !isEnabled())
        canvas.Font.SetColor(Colors().Color(TLTColors::DisabledColor));
    QRect r = paintInfo.ContentRect;
    // Clears the side the cell text occupies. A NodeWidth of 58 with margin 4 moves the static
    // text 62 pixels in, from the right edge for right-aligned cells and from the left otherwise.
    const int skip = paintInfo.NodeWidth + TextMargin();
    if (paintInfo.Alignment == taRightJustify)
        SetRectRight(r, RectRight(r) - skip);
    else
        SetRectLeft(r, r.left() + skip);
    canvas.DrawText(text, r, DT_SINGLELINE | DT_NOPREFIX | DT_VCENTER);
}

void TCustomLazyStringTree::PaintNodeText(TLTPaintInfo& paintInfo)
{
    TCanvas& canvas = *paintInfo.Canvas;
    // Handlers may leave any font behind, so the caller's font is put back at the end.
    const TFont saved = canvas.Font;
    const QString text = GetNodeText(paintInfo.Node, paintInfo.Column);
    if (!text.isEmpty())
        DrawCellText(paintInfo, text);
    if (Alignment() != taCenter && !paintInfo.Node->States.Contains(vsMultiline)
        && StringTreeOptions().StringOptions().Contains(toShowStaticText)) {
        // Starts empty instead of with the default text, so nothing extra is drawn unless a
        // handler supplies a static text.
        QString staticText;
        DoGetText(paintInfo.Node, paintInfo.Column, ttStatic, staticText);
        if (!staticText.isEmpty())
            DrawStaticText(paintInfo, staticText);
    }
    canvas.Font = saved;
}

// ---------------------------------------------------------------- cells, hints, search

TColumnIndex TCustomLazyStringTree::GetNextPaintColumn(TLTPaintInfo& paintInfo)
{
    TLTHeader* header = Header();
    // Spanning is worked out here only for left-to-right cells in a tree with columns; the base
    // decides otherwise.
    if (!TreeOptions().AutoOptions().Contains(toAutoSpanColumns) || !header->UseColumns()
        || paintInfo.BidiMode != bdLeftToRight)
        return TBaseLazyTree::GetNextPaintColumn(paintInfo);
    TLazyTreeColumns& columns = header->Columns();
    TColumnIndex next = columns.GetNextVisibleColumn(paintInfo.Column);
    // Widens the cell over each following visible column that is empty and left-to-right, and
    // returns the first one not covered. A cell ending at 100 followed by empty columns of 50 and
    // 60 ends at 210. A negative index means no column is left.
    while (next >= 0 && columns.Items(next)->BiDiMode() == bdLeftToRight && DoGetCellIsEmpty(paintInfo.Node, next)) {
        // Never past the right end of the farthest column: many wide empty cells add up past int.
        const long long right = static_cast<long long>(RectRight(paintInfo.CellRect)) + columns.Items(next)->Width();
        SetRectRight(paintInfo.CellRect, static_cast<int>(std::min<long long>(right, MaxColumnsExtent + MaxColumnWidth)));
        next = columns.GetNextVisibleColumn(next);
    }
    return next;
}

bool TCustomLazyStringTree::DoGetCellIsEmpty(PLazyNode node, TColumnIndex column)
{
    // The base is asked only when the text is empty, and it can still declare the cell occupied.
    return GetNodeText(node, column).isEmpty() && TBaseLazyTree::DoGetCellIsEmpty(node, column);
}

QString TCustomLazyStringTree::DoGetNodeHint(PLazyNode node, TColumnIndex column,
                                            TLTTooltipLineBreakStyle& lineBreakStyle)
{
    QString hint = TBaseLazyTree::DoGetNodeHint(node, column, lineBreakStyle);
    // The handler starts from the base's hint and may keep or replace it.
    if (OnGetHint)
        OnGetHint(this, node, column, lineBreakStyle, hint);
    return hint;
}

QString TCustomLazyStringTree::DoGetNodeTooltip(PLazyNode node, TColumnIndex column,
                                               TLTTooltipLineBreakStyle& lineBreakStyle)
{
    QString hint = TBaseLazyTree::DoGetNodeTooltip(node, column, lineBreakStyle);
    if (OnGetHint)
        OnGetHint(this, node, column, lineBreakStyle, hint);
    else
        hint = GetNodeText(node, column);
    return hint;
}

int TCustomLazyStringTree::DoIncrementalSearch(PLazyNode node, const QString& searchText)
{
    if (OnIncrementalSearch)
        return TBaseLazyTree::DoIncrementalSearch(node, searchText);
    // 0 means a match. Case counts, so "ab" does not find "Abc".
    return GetNodeText(node, FocusedColumn()).startsWith(searchText, Qt::CaseSensitive) ? 0 : 1;
}

// ---------------------------------------------------------------- editing

std::shared_ptr<ILTEditLink> TCustomLazyStringTree::DoCreateEditor(PLazyNode node, TColumnIndex column)
{
    // A link from the base takes precedence; the plain string editor is the fallback.
    std::shared_ptr<ILTEditLink> link = TBaseLazyTree::DoCreateEditor(node, column);
    if (!link)
        link = std::make_shared<TStringEditLink>();
    return link;
}
