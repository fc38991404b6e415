// Caret stops of a screen line, measured on the format canvas as the layout measured the text.
#include "richtext/edit/caret/caret_line.h"

#include "richtext/edit/char_positions.h"
#include "richtext/model/text/display_text.h"
#include "richtext/model/items/custom_item_info.h"
#include "richtext/model/styles/style_sheet.h"
#include "richtext/model/styles/text_measure.h"
#include "richtext/model/text/unicode_text.h"
#include "richtext/view/format/formatted_data.h"

#include "platform/canvas.h"
#include "platform/text/text_backend.h"

#include <climits>
#include <vector>

namespace {

class TLineStops
{
public:
    TLineStops(TCustomDVFormattedData& Data, int CaretNo, int T, TDVCharPosCollection& Stops)
        : D(Data), FCaretNo(CaretNo), FT(T), FStops(Stops)
    {
    }

    // Text of an explicit direction, or holding right-to-left characters (drawn out of their
    // order), takes its stops from the placement of its characters.
    void AddDrawItem(int DrawItemNo, bool LineStart)
    {
        const TDVDrawLineInfo& d = *D.DrawItems()[DrawItemNo];
        const TCustomDVItemInfo& item = *D.GetItem(d.ItemNo);
        bool placed = item.StyleNo >= 0 && D.GetItemBiDiMode(d.ItemNo) != dvbdUnspecified;
        if (!placed && item.StyleNo >= 0 && d.Length > 0) {
            TCanvas& canvas = *D.GetFormatCanvas();
            placed = DVUHasRightToLeftChars(canvas, ShownText(d, canvas), item.ItemOptions);
        }
        if (!placed || !AddBiDi(DrawItemNo, LineStart))
            AddSimple(DrawItemNo, LineStart);
    }

    int Caret() const { return FCaret; }

private:
    TCustomDVFormattedData& D;
    int FCaretNo;
    int FT;
    TDVCharPosCollection& FStops;
    int FCaret = -1;

    void Add(int X, int DrawItemNo, int Offset, int MoveRightTo, bool IsCaret)
    {
        TDVCharPos* stop = FStops.Add();
        stop->X = X;
        stop->DrawItemNo = DrawItemNo;
        stop->Offset = Offset;
        stop->MoveRightTo = MoveRightTo;
        if (IsCaret && FCaret < 0)
            FCaret = FStops.Count() - 1;
    }

    bool IsText(int DrawItemNo) const { return D.GetItem(D.DrawItems()[DrawItemNo]->ItemNo)->StyleNo >= 0; }

    // The caret stands at the start of draw item DrawItemNo: before a non-text item, or at a text
    // draw item's first offset.
    bool CaretAtStartOf(int DrawItemNo) const
    {
        return FCaretNo == DrawItemNo && (IsText(DrawItemNo) ? FT < 0 : FT <= -2);
    }

    // The text of a draw item as painted, with its item's style applied to the format canvas.
    TDVRawByteString ShownText(const TDVDrawLineInfo& d, TCanvas& Canvas) const
    {
        const TCustomDVItemInfo& item = *D.GetItem(d.ItemNo);
        TDVStyle& style = *D.GetDVStyle();
        const int styleNo = D.GetActualStyle(item);
        style.ApplyStyle(Canvas, styleNo, D.GetParaBiDiMode(item.ParaNo), D.GetFlags().Contains(dvflCanUseCustomPPI),
            nullptr, false);
        const TDVRawByteString raw = DVUCopy(D.GetItemTextR(d.ItemNo), d.Offs, d.Length, item.ItemOptions);
        TDVRawByteString shown;
        DVUGetDisplayTextSimple(raw, style.TextStyles()[styleNo], false, shown, false, false);
        return shown;
    }

    void AddSimple(int a, bool LineStart)
    {
        const TDVDrawLineInfo& d = *D.DrawItems()[a];
        const TCustomDVItemInfo& item = *D.GetItem(d.ItemNo);
        const bool text = item.StyleNo >= 0;
        const bool mirrored = !text && D.GetParaBiDiMode(item.ParaNo) == dvbdRightToLeft;
        if (LineStart && (!text || !D.GetItemTextR(d.ItemNo).isEmpty())) {
            if (mirrored)
                Add(d.Left + d.Width, a, 0, 2, CaretAtStartOf(a));
            else
                Add(d.Left, a, text ? 1 : 0, 1, CaretAtStartOf(a));
        }
        // The caret behind the last inner stop stands at the end stop.
        int lastInner = -2;
        if (text && d.Length > 0) {
            TCanvas& canvas = *D.GetFormatCanvas();
            const TDVRawByteString shown = ShownText(d, canvas);
            QVector<int> extents;
            int fit = 0;
            DVUGetTextExtentExRaw(canvas, shown, 10 * std::max(1, d.Width), item.ItemOptions, &extents, fit);
            const int x0 = d.Left + d.GetSpaceBefore();
            const bool onA = FCaretNo == a;
            if (item.ItemOptions.Contains(dvioUnicode)) {
                // A stop after every character with its marks, never inside one: a caret inside
                // a character goes to its end.
                const QString wide = DVURawToWide(shown);
                const int n = std::min(int(wide.size()), int(extents.size()));
                for (int s = 0; s < n;) {
                    const int e = std::min(n, s + int(ClusterLength(wide, s)));
                    if (e >= n) {
                        lastInner = s - 1;
                        break;
                    }
                    Add(x0 + extents[e - 1], a, e + 1, 1, onA && FT >= s && FT < e);
                    s = e;
                }
            } else {
                const int n = std::min(fit, int(extents.size()));
                for (int i = 0; i + 1 < n; ++i)
                    Add(x0 + extents[i], a, i + 2, 1, onA && FT == i);
                lastInner = n - 2;
            }
        }
        const int offs = D.GetOffsAfterDrawItem(a);
        const bool caret = (a + 1 < D.DrawItems().Count() && CaretAtStartOf(a + 1)) || (FCaretNo == a && FT > lastInner);
        if (mirrored)
            Add(d.Left, a, offs, 1, caret);
        else
            Add(d.Left + d.Width, a, offs, text ? 1 : 2, caret);
    }

    // Stops at the character boundaries the bidirectional placement gives; false when it fails.
    bool AddBiDi(int a, bool LineStart)
    {
        const TDVDrawLineInfo& d = *D.DrawItems()[a];
        const TCustomDVItemInfo& item = *D.GetItem(d.ItemNo);
        TCanvas& canvas = *D.GetFormatCanvas();
        const TDVRawByteString shown = ShownText(d, canvas);
        std::vector<int> positions;
        if (!DVUGetCharPositions(canvas, shown, positions, d.Width - d.GetSpaceBefore(), item.ItemOptions))
            return false;
        const int length = std::min(d.Length, int(positions.size()) - 1);
        if (length < 0)
            return false;
        const bool unicode = item.ItemOptions.Contains(dvioUnicode);
        const QString wide = unicode ? DVURawToWide(shown) : QString();
        // Boundaries at character starts only: position p stands after p units.
        std::vector<bool> boundary(size_t(length + 1), true);
        if (unicode)
            for (int s = 0; s < length;) {
                const int e = std::min(length, s + int(ClusterLength(wide, s)));
                for (int i = s + 1; i < e; ++i)
                    boundary[size_t(i)] = false;
                s = e;
            }
        const bool onA = FCaretNo == a;
        const bool atEnd = (a + 1 < D.DrawItems().Count() && CaretAtStartOf(a + 1)) || (onA && FT > length - 2);
        const int target = onA ? std::max(0, FT + 1) : -1;
        const int x0 = d.Left + d.GetSpaceBefore();
        for (int p = LineStart ? 0 : 1; p <= length; ++p) {
            if (!boundary[size_t(p)])
                continue;
            // A caret inside a character sequence stands at the stop before it.
            int next = p + 1;
            while (next <= length && !boundary[size_t(next)])
                ++next;
            const bool caret = atEnd ? p == length : (target >= p && target < next);
            Add(x0 + positions[size_t(p)], a, p + 1, 0, caret);
        }
        return true;
    }
};

} // namespace

int DVBuildCaretStops(TCustomDVFormattedData& Data, int& CaretDrawItemNo, int T, TDVCharPosCollection& Stops)
{
    Stops.Clear();
    const int count = Data.DrawItems().Count();
    if (CaretDrawItemNo < 0 || CaretDrawItemNo >= count)
        return -1;
    int first = 0, last = 0;
    Data.GetScreenLineBounds(CaretDrawItemNo, first, last);
    if (Data.GetItem(Data.DrawItems()[first]->ItemNo)->StyleNo == dvsListMarker && first + 1 < count) {
        if (CaretDrawItemNo == first) {
            CaretDrawItemNo = first + 1;
            T = Data.GetOffsBeforeDrawItem(CaretDrawItemNo) - 2;
            // The text after a marker wrapped to the next line: that line holds the caret.
            if (first + 1 > last)
                return DVBuildCaretStops(Data, CaretDrawItemNo, T, Stops);
        }
        ++first;
    }
    TLineStops line(Data, CaretDrawItemNo, T, Stops);
    for (int a = first; a <= last; ++a)
        line.AddDrawItem(a, a == first);
    return line.Caret();
}
