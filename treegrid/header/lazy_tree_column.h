// One header column of a tree: caption, width with its limits, alignment, colour, glyph, check box and options.
#pragma once

#include "platform/colors.h"
#include "platform/flag_set.h"
#include "treegrid/lazy_node.h"

#include <QRect>
#include <QString>
#include <cstdint>

class TLazyTreeColumns;
class TLTHeader;
class TBaseLazyTree;
class TCanvas;

using TColumnPosition = std::uint32_t;

// The widest a column can be (no window is wider) and the farthest right a column's left edge
// lies: the edges of a header of any number of columns, an edge plus a width and an edge plus a
// client width all stay within int.
inline constexpr int MaxColumnWidth = 1 << 24;
inline constexpr int MaxColumnsExtent = 1 << 30;

enum TLTColumnOption : unsigned {
    coAllowClick, coDraggable, coEnabled, coParentBidiMode, coParentColor, coResizable, coShowDropMark,
    coVisible, coAutoSpring, coFixed, coSmartResize, coAllowFocus, coDisableAnimatedResize, coWrapCaption,
    coUseCaptionAlignment
};
using TLTColumnOptions = TFlagSet<TLTColumnOption>;
inline constexpr std::uint64_t DefaultColumnOptions = 2303;

enum TLazyTreeColumnStyle { vsText, vsOwnerDraw };
enum TLTHeaderColumnLayout { blGlyphLeft, blGlyphRight, blGlyphTop, blGlyphBottom };
enum TAlignment { taLeftJustify, taRightJustify, taCenter };
// The alignment a cell read right to left shows: left and right swap, centred stays.
inline TAlignment MirroredAlignment(TAlignment alignment)
{
    return alignment == taLeftJustify ? taRightJustify : alignment == taRightJustify ? taLeftJustify : taCenter;
}
// The toolkit's horizontal alignment flag for an alignment.
inline Qt::Alignment ToQtAlignment(TAlignment alignment)
{
    return alignment == taRightJustify ? Qt::AlignRight : alignment == taCenter ? Qt::AlignHCenter : Qt::AlignLeft;
}
enum TBiDiMode { bdLeftToRight, bdRightToLeft, bdRightToLeftNoAlign, bdRightToLeftReadingOnly };

class TLazyTreeColumn
{
public:
    // Joins the collection at the end: last position, the collection's default width.
    explicit TLazyTreeColumn(TLazyTreeColumns* owner);
    virtual ~TLazyTreeColumn();
    TLazyTreeColumn(const TLazyTreeColumn&) = delete;
    TLazyTreeColumn& operator=(const TLazyTreeColumn&) = delete;

    // Copies the properties (not the check box) through their setters, then the options.
    virtual void Assign(const TLazyTreeColumn& source);
    bool Equals(const TLazyTreeColumn& other) const;
    // The caption when it is all Latin-1, else "Column <index>".
    QString DisplayName() const;

    TLazyTreeColumns* Owner() const { return FOwner; }
    int Index() const;

    // The column's rectangle in header coordinates before horizontal scrolling.
    virtual QRect GetRect() const;
    void GetUnscrolledBounds(int& left, int& right) const;
    // The left edge as shown: scrolled unless the column is visible and fixed.
    int Left() const;
    void RestoreLastWidth();
    bool UseRightToLeftReading() const { return FBiDiMode != bdLeftToRight; }
    void ParentBiDiModeChanged();
    void ParentColorChanged();

    TAlignment Alignment() const { return FAlignment; }
    void SetAlignment(TAlignment value);
    TBiDiMode BiDiMode() const { return FBiDiMode; }
    void SetBiDiMode(TBiDiMode value);
    // Answers Alignment unless coUseCaptionAlignment is on.
    TAlignment CaptionAlignment() const;
    void SetCaptionAlignment(TAlignment value);
    const QString& CaptionText() const { return FCaptionText; }
    bool CheckBox() const { return FCheckBox; }
    void SetCheckBox(bool value);
    TCheckState CheckState() const { return FCheckState; }
    void SetCheckState(TCheckState value);
    TCheckType CheckType() const { return FCheckType; }
    void SetCheckType(TCheckType value);
    TColor Color() const { return FColor; }
    void SetColor(TColor value);
    const QString& Hint() const { return FHint; }
    void SetHint(const QString& value) { FHint = value; }
    int ImageIndex() const { return FImageIndex; }
    void SetImageIndex(int value);
    TLTHeaderColumnLayout Layout() const { return FLayout; }
    void SetLayout(TLTHeaderColumnLayout value);
    int Margin() const { return FMargin; }
    void SetMargin(int value);
    int MaxWidth() const { return FMaxWidth; }
    // At most MaxColumnWidth.
    void SetMaxWidth(int value);
    int MinWidth() const { return FMinWidth; }
    void SetMinWidth(int value);
    TLTColumnOptions Options() const { return FOptions; }
    void SetOptions(TLTColumnOptions value);
    TColumnPosition Position() const { return FPosition; }
    void SetPosition(TColumnPosition value);
    int Spacing() const { return FSpacing; }
    void SetSpacing(int value);
    TLazyTreeColumnStyle Style() const { return FStyle; }
    void SetStyle(TLazyTreeColumnStyle value);
    int Tag() const { return FTag; }
    void SetTag(int value) { FTag = value; }
    const QString& Text() const { return FText; }
    void SetText(const QString& value);
    int Width() const { return FWidth; }
    void SetWidth(int value);
    int LastWidth() const { return FLastWidth; }
    bool BonusPixel() const { return FBonusPixel; }
    float SpringRest() const { return FSpringRest; }
    QRect ImageRect() const { return FImageRect; }
    void SetImageRect(const QRect& r) { FImageRect = r; }
    bool HasImage() const { return FHasImage; }
    void SetHasImage(bool value) { FHasImage = value; }

    // Places the header glyph, the sort glyph and the caption in a header cell's client rectangle (the
    // wrapped caption is kept in CaptionText).
    void ComputeCaptionLayout(TCanvas& canvas, const QRect& client, bool useHeaderGlyph, bool useSortGlyph,
                              QPoint& glyphPos, QPoint& sortGlyphPos, QRect& textBounds, unsigned drawFormat);

    // Reports a change to the collection (at once, or at the end of its update bracket).
    void Changed();

private:
    friend class TLazyTreeColumns;
    friend class TLTHeader;
    TLTHeader* Header() const;
    TBaseLazyTree* Tree() const;

    TLazyTreeColumns* FOwner;
    QString FText;
    QString FHint;
    int FLeft = 0;
    int FWidth = 50;
    TColumnPosition FPosition = 0;
    int FMinWidth = 10;
    int FMaxWidth = 10000;
    TLazyTreeColumnStyle FStyle = vsText;
    int FImageIndex = -1;
    TBiDiMode FBiDiMode = bdLeftToRight;
    TLTHeaderColumnLayout FLayout = blGlyphLeft;
    int FMargin = 4;
    int FSpacing = 4;
    TLTColumnOptions FOptions = TLTColumnOptions::FromBits(DefaultColumnOptions);
    int FTag = 0;
    TAlignment FAlignment = taLeftJustify;
    TAlignment FCaptionAlignment = taLeftJustify;
    int FLastWidth = 50;
    TColor FColor = clWindow;
    bool FBonusPixel = false;
    float FSpringRest = 0;
    QString FCaptionText;
    bool FCheckBox = false;
    TCheckType FCheckType = ctCheckBox;
    TCheckState FCheckState = csUncheckedNormal;
    QRect FImageRect;
    bool FHasImage = false;
};
