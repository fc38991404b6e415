// Paints a laid-out document on a canvas: paragraph backgrounds, page breaks, checkpoints, items, text with its selection, paragraph marks and word marks.
#pragma once

#include "richtext/model/items/item_options.h"
#include "richtext/model/styles/style_types.h"

#include <QRect>
#include <QRegion>
#include <QString>

class TCanvas;
class TCustomDVFormattedData;
class TCustomDVItemInfo;
class TDVDrawLineInfo;
class TDVStyle;

// What one paint pass is asked for.
struct TDVPaintRequest
{
    QRect ClipRect;
    bool StrictTop = false;
    bool StrictBottom = false;
    bool InplaceOnMainCanvas = false;
    bool PrintMode = false;
    int ExtraXOffs = 0;
    int ExtraYOffs = 0;
};

// One pass of painting; made for each call of PaintTo.
class TDVDocumentPainter
{
public:
    TDVDocumentPainter(TCustomDVFormattedData& Data, TCanvas& Canvas, const TDVPaintRequest& Request);
    void Run();

private:
    // The line rectangle that the selection style by lines fills.
    struct TLineBand
    {
        bool InForce = false;
        int Top = 0;
        int Bottom = 0;
    };

    bool IsFirstDrawItemOfItem(int n) const;
    bool IsLastDrawItemOfItem(int n) const;
    bool BeginsBorderItem(int n) const;
    int ScreenLineTop(int n) const;
    void FindFirst();
    void PaintParagraphs();
    void PaintParagraphSection(int First, int Last);
    void PaintTextBacks();
    void PaintSoftPageBreaks();
    void PaintItems();
    void ComputeLineBand(int n);
    void PaintNonTextItem(int n, const TDVDrawLineInfo& d, TCustomDVItemInfo& Item);
    void PaintTextItem(int n, TDVDrawLineInfo& d, const TCustomDVItemInfo& Item);
    // Draws characters from offset S of a draw item at x with width w ("whole": all of it).
    void PaintTextPiece(TDVDrawLineInfo& d, const TCustomDVItemInfo& Item, const TDVRawByteString& Text, int S,
        int x, int w, bool Whole, bool Selected);
    // The display text of characters First .. First + Count - 1 of draw item n.
    TDVRawByteString DisplayText(int n, int First, int Count, bool LineEnd) const;
    int TextWidth(const TCanvas& Canvas, const TDVRawByteString& Display, const TCustomDVItemInfo& Item) const;
    // Whether parts of text draw item n are found by the placement of its characters: text of an
    // explicit direction, or holding right-to-left characters (drawn out of their order).
    bool PlacedByCharacters(int n) const;
    // Where selected pieces are measured: the formatting canvas for a cell drawn on its table's canvas.
    TCanvas& MeasureCanvas() const;
    bool WrappedLineEnd(int n) const;
    bool IsHover(const TCustomDVItemInfo& Item, bool Jump) const;
    void PaintParagraphMark(int n, const TDVDrawLineInfo& d);
    // Whether draw item d of Item, with the room its glyphs and a paragraph mark may take beyond its
    // box (its height) on every side, lies wholly outside what is painted: beside the clip, or
    // outside the canvas's clip region.
    bool OutsideThePainted(const TDVDrawLineInfo& d, const TCustomDVItemInfo& Item) const;
    void PaintWordPainters();
    // Applies a text style unless it is applied already for a paragraph of the same direction.
    void ApplyTextStyle(TCanvas& Canvas, int StyleNo, TDVBiDiMode ParaBiDiMode);
    void ForgetStyle() { FLastStyle = -1; }

    TCustomDVFormattedData& D;
    TCanvas& FCanvas;
    TDVPaintRequest R;
    TDVStyle* FStyle = nullptr;
    TCanvas* FFormatCanvas = nullptr;
    QRect FDocClip;
    int FHShift = 0;
    int FVShift = 0;
    int FStartNo = -1;
    int FEndNo = -1;
    int FStartOffs = 0;
    int FEndOffs = 0;
    bool FCompletely = false;
    bool FSpecial = false;
    bool FFocused = false;
    bool FSelectionExists = false;
    // Items outside what is painted are passed over: a screen's paint without custom text painting.
    bool FCullSideways = false;
    // The canvas's clip region in document coordinates, when it has one.
    QRegion FDocRegion;
    int FFirst = 0;
    int FLast = -1;
    int FLastStyle = -1;
    TDVBiDiMode FLastBiDiMode = dvbdUnspecified;
    TLineBand FBand;
};
