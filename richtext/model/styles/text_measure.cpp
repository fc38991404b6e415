/*
 * Measures text for layout and turns a laid-out run into character positions, cluster widths and
 * partial drawing of mixed-direction text. Raw item text is first converted to Unicode, by the
 * item option or by the charset of the canvas font, so the font must be set before any call.
 * DVUGetCharPlacement is the base of the second half: it maps display positions to characters, and
 * the functions after it read that map. They report an unusable placement by returning false.
 */
#include "richtext/model/styles/text_measure.h"

#include "richtext/model/text/charsets.h"
#include "richtext/model/text/unicode_text.h"

#include <climits>
#include <cstdlib>

namespace {

// Zero-width space and word joiner. A font may still give them a width, which the functions below
// take out again.
bool IsZeroWidth(QChar c)
{
    return c.unicode() == 0x200B || c.unicode() == 0x2060;
}

QString TextOfRaw(const TCanvas& Canvas, const TDVRawByteString& s, TDVItemOptions Options)
{
    return Options.Contains(dvioUnicode) ? DVURawToWide(s)
                                         : DVUItemTextToWide(s, false, DVUCharsetToCodePage(Canvas.Font.Charset()));
}

} // namespace

int DVUZeroWidthSpaceWidth(const TCanvas& Canvas)
{
    return Canvas.TextWidth(QString(QChar(0x200B)));
}

int DVUWordJoinerWidth(const TCanvas& Canvas)
{
    return Canvas.TextWidth(QString(QChar(0x2060)));
}

QSize DVUGetTextExtentW(const TCanvas& Canvas, QStringView Text)
{
    QSize size = Canvas.TextExtent(Text.toString());
    // Measured at the first occurrence and reused; -1 means not measured yet, which keeps a width
    // of 0 distinct.
    int zwsp = -1, joiner = -1;
    for (QChar c : Text) {
        if (c.unicode() == 0x200B) {
            if (zwsp < 0)
                zwsp = DVUZeroWidthSpaceWidth(Canvas);
            size.rwidth() -= zwsp;
        } else if (c.unicode() == 0x2060) {
            if (joiner < 0)
                joiner = DVUWordJoinerWidth(Canvas);
            size.rwidth() -= joiner;
        }
    }
    return size;
}

QSize DVUGetTextExtentEx(const TCanvas& Canvas, QStringView Text, QVector<int>* Extents, int& Fit, int MaxExtent)
{
    return DVUGetTextExtentEx(Canvas, Text.toString(), Extents, Fit, MaxExtent);
}

QSize DVUGetTextExtentEx(const TCanvas& Canvas, const QString& Text, QVector<int>* Extents, int& Fit, int MaxExtent)
{
    const qsizetype n = Text.size();
    // Empty text sets Fit to 0 and leaves Extents untouched.
    if (n == 0) {
        Fit = 0;
        return {};
    }
    bool zeroWidth = false;
    for (QChar c : Text)
        zeroWidth = zeroWidth || IsZeroWidth(c);
    QVector<int> own;
    // The correction needs the extents even if the caller did not ask for them, hence the local
    // vector. Without zero-width characters none is needed.
    QVector<int>* extents = Extents ? Extents : (zeroWidth ? &own : nullptr);
    const QSize size = Canvas.TextExtentEx(Text, MaxExtent, &Fit, extents);
    if (!zeroWidth)
        return size;
    bool corrected = false;
    for (qsizetype j = 0; j < n; ++j) {
        if (!IsZeroWidth(Text[j]))
            continue;
        // Extents are cumulative, so a character's width is the difference from its predecessor,
        // and removing it lowers every extent from there on. With 10, 14, 24 and a zero-width
        // character at index 1, w is 4 and the result is 10, 10, 20.
        const int w = (*extents)[j] - (j > 0 ? (*extents)[j - 1] : 0);
        if (w == 0)
            continue;
        for (qsizetype k = j; k < n; ++k)
            (*extents)[k] -= w;
        corrected = true;
    }
    // Lower extents may let more characters in. In the example above with a MaxExtent of 20, Fit
    // rises from 2 to 3.
    if (corrected)
        while (Fit < n && (*extents)[Fit] <= MaxExtent)
            ++Fit;
    return size;
}

QSize DVUGetTextExtentExRaw(const TCanvas& Canvas, const TDVRawByteString& s, int MaxExtent, TDVItemOptions Options,
    QVector<int>* Extents, int& Fit)
{
    if (!Options.Contains(dvioUnicode)) {
        // ANSI text measures its characters as they are, zero-width characters included.
        return Canvas.TextExtentEx(TextOfRaw(Canvas, s, Options), MaxExtent, &Fit, Extents);
    }
    return DVUGetTextExtentEx(Canvas, TextOfRaw(Canvas, s, Options), Extents, Fit, MaxExtent);
}

bool DVUGetCharPlacement(const TCanvas& Canvas, const TDVRawByteString& s, TDVItemOptions Options,
    int ExpectedWidth, TDVCharPlacement& Placement)
{
    Placement = TDVCharPlacement();
    Placement.Text = TextOfRaw(Canvas, s, Options);
    const QString& text = Placement.Text;
    const qsizetype n = text.size();
    QVector<int> advances = Canvas.TextAdvances(text);
    // Set to zero before the layout, so the run's width and positions already leave these
    // characters out. Non-Unicode text keeps the advances as measured.
    if (Options.Contains(dvioUnicode))
        for (qsizetype i = 0; i < n; ++i)
            if (IsZeroWidth(text[i]))
                advances[i] = 0;
    const TTextDirection direction
        = (Canvas.TextAlign & TA_RTLREADING) ? TTextDirection::tdRightToLeft : TTextDirection::tdLeftToRight;
    Placement.Run = n == 0 ? TTextRunLayout()
                           : Canvas.TextBackend().LayoutRun(Canvas.Font, text, direction,
                               std::span<const int>(advances.constData(), size_t(advances.size())));
    // Indexed by character, while DisplayToChar and Advances are indexed by display position.
    // Mixing the two goes unnoticed in left-to-right text and fails in mixed text.
    Placement.RightToLeft.assign(size_t(n), false);
    // Every unit of a cluster takes a display position of its own; the first carries the advance.
    for (const TGlyphCluster& c : Placement.Run.Clusters) {
        for (int k = 0; k < c.Length; ++k) {
            Placement.DisplayToChar.push_back(c.Start + k);
            Placement.Advances.push_back(k == 0 ? c.Width : 0);
            Placement.RightToLeft[size_t(c.Start + k)] = c.RightToLeft;
        }
    }
    Placement.Width = Placement.Run.Width;
    Placement.Height = Canvas.TextMetrics().Height;
    // The placement is filled in even when the result is false. A negative ExpectedWidth turns the
    // width check off; otherwise one pixel of rounding is accepted, so 120 matches 119 to 121.
    return Placement.Height > 0 && (ExpectedWidth < 0 || std::abs(Placement.Width - ExpectedWidth) <= 1);
}

bool DVUHasRightToLeftChars(const TCanvas& Canvas, const TDVRawByteString& s, TDVItemOptions Options)
{
    const QString text = TextOfRaw(Canvas, s, Options);
    for (qsizetype i = 0; i < text.size(); ++i) {
        // A surrogate pair is joined into one code point, because the direction of half a pair
        // says nothing about the character.
        const uint code = text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()
            ? QChar::surrogateToUcs4(text[i], text[i + 1])
            : text[i].unicode();
        const QChar::Direction direction = QChar::direction(code);
        // Right-to-left and Arabic letters count, as do the right-to-left embedding, override and
        // isolate controls. Arabic digits alone do not.
        if (direction == QChar::DirR || direction == QChar::DirAL || direction == QChar::DirRLE
            || direction == QChar::DirRLO || direction == QChar::DirRLI)
            return true;
    }
    return false;
}

bool DVUGetCharPositions(const TCanvas& Canvas, const TDVRawByteString& s, std::vector<int>& Positions,
    int ExpectedWidth, TDVItemOptions Options)
{
    TDVCharPlacement placement;
    // A negative width is replaced by a large negative one, which still turns the width check off.
    const bool usable = DVUGetCharPlacement(Canvas, s, Options, ExpectedWidth < 0 ? INT_MIN / 2 : ExpectedWidth,
        placement);
    const size_t n = size_t(placement.Text.size());
    // Entry 0 is the leading edge of the first character and entry i + 1 the trailing edge of
    // character i. If the placement is unusable, all entries stay -1.
    Positions.assign(n + 1, -1);
    if (!usable)
        return false;
    int x = 0;
    for (size_t j = 0; j < placement.DisplayToChar.size(); ++j) {
        const int c = placement.DisplayToChar[j];
        const int dx = placement.Advances[j];
        // A right-to-left character ends at its left side, so its trailing edge is x. Otherwise
        // the edge is x + dx + 1: two left-to-right characters of widths 10 and 8 give 0, 11, 19.
        if (placement.RightToLeft[size_t(c)]) {
            Positions[size_t(c) + 1] = x;
            if (c == 0)
                Positions[0] = x + dx;
        } else {
            Positions[size_t(c) + 1] = x + dx + 1;
            if (c == 0)
                Positions[0] = x;
        }
        x += dx;
    }
    // A character that no cluster covered takes the position before it, so no -1 is left in a
    // successful result.
    for (size_t i = 0; i <= n; ++i)
        if (Positions[i] < 0)
            Positions[i] = i == 0 ? 0 : Positions[i - 1];
    return true;
}

bool DVUGetRangeCoords(const TCanvas& Canvas, const TDVRawByteString& s, int First, int& Left, int& Right,
    int ExpectedWidth, TDVItemOptions Options, int Count)
{
    std::vector<int> positions;
    if (!DVUGetCharPositions(Canvas, s, positions, ExpectedWidth, Options))
        return false;
    const int last = int(positions.size()) - 1;
    // First counts from 1: First 3 and Count 2 read entries 2 and 4, the edges around the third
    // and fourth characters. Clamping keeps a range beyond the text at its ends.
    Left = positions[size_t(std::clamp(First - 1, 0, last))];
    Right = positions[size_t(std::clamp(First + Count - 1, 0, last))];
    // In right-to-left text the end of the range lies to the left of its start.
    if (Right < Left)
        std::swap(Left, Right);
    return true;
}

bool DVUGetGlyphPlacement(const TCanvas& Canvas, const TDVRawByteString& s, std::vector<int>& Advances,
    int& GlyphCount, int ExpectedWidth, TDVItemOptions Options)
{
    TDVCharPlacement placement;
    const bool usable = DVUGetCharPlacement(Canvas, s, Options, ExpectedWidth, placement);
    Advances.clear();
    // One width for each cluster, in the order of the run. The outputs are filled even when the
    // function returns false.
    for (const TGlyphCluster& c : placement.Run.Clusters)
        Advances.push_back(c.Width);
    GlyphCount = int(placement.Run.Clusters.size());
    return usable;
}

bool DVUDrawCharRangeBiDi(int X, int Y, int ExpectedWidth, TDVItemOptions Options, int First, int Last,
    const TCanvas& MeasureCanvas, TCanvas& DrawCanvas, const TDVRawByteString& s, int Height)
{
    TDVCharPlacement placement;
    // Returns before drawing anything, so the caller can still draw the text another way.
    if (!DVUGetCharPlacement(MeasureCanvas, s, Options, ExpectedWidth, placement))
        return false;
    const QString& text = placement.Text;
    const int n = int(text.size());
    // Advances in logical order, for drawing the whole text each time.
    std::vector<int> logical(size_t(n), 0);
    // ExtTextOut takes its widths in character order, so the display-order advances are put back
    // to their characters.
    for (size_t j = 0; j < placement.DisplayToChar.size(); ++j)
        logical[size_t(placement.DisplayToChar[j])] = placement.Advances[j];
    std::vector<bool> toDraw(size_t(n), false);
    // First and Last count from 1 and are both included: 2 to 4 marks the characters at indexes 1
    // to 3. Values outside the text are cut off.
    for (int c = std::max(First, 1) - 1; c < std::min(Last, n); ++c)
        toDraw[size_t(c)] = true;
    const size_t displayCount = placement.DisplayToChar.size();
    // Each pass draws one run, unmarks its characters and starts again from the left to rebuild x.
    // A pass that finds nothing marked ends the loop.
    for (;;) {
        int x = 0;
        bool drew = false;
        for (size_t j = 0; j < displayCount && !drew; ++j) {
            const int c = placement.DisplayToChar[j];
            if (!toDraw[size_t(c)]) {
                x += placement.Advances[j];
                continue;
            }
            // The run: consecutive display positions holding consecutive characters in one order.
            size_t end = j + 1;
            int step = 0;
            while (end < displayCount) {
                const int next = placement.DisplayToChar[end];
                const int d = next - placement.DisplayToChar[end - 1];
                // A run goes on while the character index moves by one in the same direction and
                // the character is marked. The display order 0 1 2 5 4 3 gives two runs, 0 1 2 and
                // 5 4 3.
                if ((d != 1 && d != -1) || (step != 0 && d != step) || !toDraw[size_t(next)])
                    break;
                step = d;
                ++end;
            }
            int right = x;
            for (size_t k = j; k < end; ++k) {
                toDraw[size_t(placement.DisplayToChar[k])] = false;
                right += placement.Advances[k];
            }
            // The whole text is output each time, clipped to the run, so characters keep the
            // shapes and places they have in the full text. The opaque background is limited to
            // the same rectangle.
            const QRect clip(X + x, Y, right - x, Height);
            DrawCanvas.ExtTextOut(X, Y, ETO_OPAQUE | ETO_CLIPPED, &clip, text, logical);
            drew = true;
        }
        if (!drew)
            return true;
    }
}

bool DVUDrawTextBiDi(int X, int Y, int ExpectedWidth, bool Use, TDVItemOptions Options, int First, int Last,
    const TCanvas& MeasureCanvas, TCanvas& DrawCanvas, const TDVRawByteString& s, int Height)
{
    // False means that nothing was drawn, either because Use is off or because the placement did
    // not fit.
    return Use && DVUDrawCharRangeBiDi(X, Y, ExpectedWidth, Options, First, Last, MeasureCanvas, DrawCanvas, s, Height);
}
