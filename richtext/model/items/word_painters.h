// Marks drawn over words of a text item (misspellings found by the live spelling checker).
#pragma once

#include "richtext/model/support/dv_list.h"

#include <QRect>

class TCanvas;
class TDVDrawLineInfo;
class TCustomDVData;
class TDVStyle;

class TDVWordPainter
{
public:
    TDVWordPainter(int AStartOffs, int ALength) : StartOffs(AStartOffs), Length(ALength) { }
    virtual ~TDVWordPainter() = default;
    // 1-based character position of the word, and its length in characters.
    int StartOffs;
    int Length;
    // r is the rectangle of the marked characters within the draw item.
    virtual void Draw(TCanvas& Canvas, TDVDrawLineInfo* ditem, const TDVStyle& Style, const QRect& r, int Index) = 0;
};

class TDVWordMisspellPainter : public TDVWordPainter
{
public:
    using TDVWordPainter::TDVWordPainter;
    // A zigzag underline in the style sheet's live-spelling colour.
    void Draw(TCanvas& Canvas, TDVDrawLineInfo* ditem, const TDVStyle& Style, const QRect& r, int Index) override;
};

class TDVWordPainterList : public TDVList<TDVWordPainter>
{
public:
    TDVWordPainter* Get(int Index) const { return Items(Index); }
};
