// The state a formatted document keeps, shared by its layout collaborators (not part of the public interface).
#pragma once

#include "richtext/view/format/font_info_cache.h"
#include "richtext/view/format/formatted_data.h"
#include "richtext/view/format/soft_page_breaks.h"

#include "platform/canvas.h"

#include <algorithm>
#include <unordered_map>
#include <utility>
#include <vector>

struct TCustomDVFormattedData::TImpl
{
    TDVDrawLines DrawItems;
    TDVJumpList Jumps;
    int nJmps = 0;
    int LastItemFormatted = -1;
    int LastJumpMovedAbove = -1;
    int LastDIMovedAbove = -1;
    int LastJumpDowned = -1;
    TCustomDVFormattedData* LastDVDataMovedAbove = nullptr;
    TCustomDVItemInfo* CaptureMouseItem = nullptr;
    TCustomDVItemInfo* PartialSelectedItem = nullptr;
    TCustomDVItemInfo* ActiveItem = nullptr;
    std::unique_ptr<TDVSelectingInfo> SelectingInfo;
    bool AlreadyFormatted = false;
    int ClickedDrawItemNo = -1;
    int DocumentWidth = -1;
    int DocumentHeight = 0;
    int TextWidth = -1;
    // The narrowest widths of the document and of its lines at the window's size of the last pass
    // over the whole document, which its passes flag their draw items against (-1 before one).
    int NarrowestDocumentWidth = -1;
    int NarrowestTextWidth = -1;
    // For the pass about to run: the first items of the sections it lays out that set the width,
    // in order, with their widths.
    std::vector<std::pair<int, int>> WidthSettingSections;
    int FocusedItemNo = -1;
    TDVDrawSelection Sel;
    // The measuring canvas of a document without a window.
    std::unique_ptr<TCanvas> OwnCanvas;
    // The font metric cache of a root document, shared by the passes of its documents.
    std::unique_ptr<TDVFontInfoCache> FontCache;
    int FontCacheUsers = 0;
    // Caches put aside, with their users, while a pass on another canvas runs inside their passes.
    std::vector<std::pair<std::unique_ptr<TDVFontInfoCache>, int>> SuspendedFontCaches;
    // Mouse selection: the rubber drawing that follows the mouse and the soft page breaks.
    const void* XorOwner = nullptr;
    TCustomDVFormattedData::TDVXorDrawingEvent XorDrawing;
    TCustomDVFormattedData::TDVXorPaintEvent XorPaint;
    bool XorImageDrawn = false;
    int MouseX = 0;
    int MouseY = 0;
    std::unique_ptr<TDVSoftPageBreakList> SoftPageBreaks;
    // The checkpoint the checkpoint-visible event named last (none after clearing).
    TCheckpointData LastRaisedCP = nullptr;
    // On paper, the width the content of each paragraph with indents needs (by its first item),
    // measured by the last whole pass: its indents leave that much room.
    std::unordered_map<int, int> PaperNeeds;
    // Layout passes of this document in progress, and what documents inside it raised meanwhile.
    int LayoutPasses = 0;
    std::vector<std::function<void()>> HeldEvents;
};

// The paragraph start of the line builder's text pieces, drawn items' text as measured.
class TDVLineBuilder
{
public:
    explicit TDVLineBuilder(TCustomDVFormattedData& Data);
    // Lays out the items from FirstItemNo (0: a full pass) on Canvas; answers the finishing's extra
    // space of the last line and leaves Baseline and Descent for the document height.
    void Run(int FirstItemNo, TCanvas& Canvas, const TDVScreenAndDevice& sad, bool NoCaching, bool Reformatting,
        int StartBaseline, int& Baseline, int& Descent, int& ExtraSpace);
    // Lays out items FirstItemNo..LastItemNo as a new paragraph at StartBaseline, their draw items
    // going from index StartCount on (into slots marked for reuse first); the last line is finished
    // as a paragraph end when ParaEnd.
    void RunRange(int FirstItemNo, int LastItemNo, int StartCount, bool ParaEnd, TCanvas& Canvas,
        const TDVScreenAndDevice& sad, bool NoCaching, bool Reformatting, int StartBaseline, int& Baseline,
        int& Descent, int& ExtraSpace);

    struct TState;

private:
    TCustomDVFormattedData& D;
};

// How wide a document is laid out at the window's size now: at least Narrowest (its text area, or
// its minimum text width), wider when a section of it needs more; its lines as wide as TextWidthFor
// answers for the width of the document.
struct TDVWidthRule
{
    int Narrowest = 0;
    bool ClientTextWidth = false;
    int MaxTextWidth = 0;

    int TextWidthFor(int DocumentWidth) const
    {
        if (ClientTextWidth)
            return Narrowest;
        return MaxTextWidth < 1 ? DocumentWidth : std::min(MaxTextWidth, DocumentWidth);
    }
    int NarrowestTextWidth() const { return TextWidthFor(Narrowest); }
};
// The rule of D for margins in device units (sad).
TDVWidthRule DVWidthRule(const TCustomDVFormattedData& D, const TDVScreenAndDevice& sad);

// The widest minimum width of the sections of items FirstItemNo..LastItemNo (whole sections, in
// device units when sad differs from the screen); with Wider, the first items and the widths of
// those wider than Narrowest are appended to it.
int DVSectionsMinWidth(TCustomDVFormattedData& D, int FirstItemNo, int LastItemNo, const TDVScreenAndDevice* sad,
    TCanvas* Canvas, int Narrowest = 0, std::vector<std::pair<int, int>>* Wider = nullptr);
// The width the content of the paragraph of ItemNo needs on a line, without its indents: its
// widest word or item where it wraps, its widest line where it does not (device units of sad).
int DVParagraphContentWidth(TCustomDVFormattedData& D, int ItemNo, const TDVScreenAndDevice* sad, TCanvas& Canvas);

class TDVLineFinisher
{
public:
    // Finishes the line that ends with draw item Count - 1; answers the space to add above the next.
    static int FinishLine(TCustomDVFormattedData& D, const TDVScreenAndDevice& sad, int RightEdge, TCanvas& Canvas,
        bool HasAbsAligned, bool ParaEnd, int LHDescent, int LHAscent, int Baseline, int Count);
};
