/*
 * Blends 32-bit images, draws, measures, wraps and shortens text on a canvas, works out the strips
 * affected by a moving drag image, and sorts node pointers. The functions share no state; they
 * change just the image, canvas, rectangle or vector passed in. Wrapping rests on measuring: each
 * trial line goes through MeasuredWidth and MeasureTextRect to the canvas's DrawText, and the
 * width written back decides whether it fits.
 */
#include "treegrid/tree_routines.h"

#include "treegrid/base_lazy_tree.h"

#include <QStringList>
#include <QVector>

#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace {

// QRect's own right() is x + width - 1; these give the exclusive edge, 30 for x 10 and width 20.
int RightOf(const QRect& r) { return r.x() + r.width(); }
int BottomOf(const QRect& r) { return r.y() + r.height(); }

// Works byte by byte, alpha included. Values s 200, d 100, a 128 and bias 10 give (100 * 128 +
// 25600) >> 8 = 150, then 160 with the bias. For a within 0..256 the sum stays within 0..65280, so
// the 16-bit cast loses nothing.
std::uint32_t blendPixel(std::uint32_t s, std::uint32_t d, int a, int bias)
{
    std::uint32_t out = 0;
    for (int k = 0; k < 4; ++k) {
        const int sc = static_cast<int>((s >> (8 * k)) & 0xFF);
        const int dc = static_cast<int>((d >> (8 * k)) & 0xFF);
        // 16-bit lanes: ((S - D) * a + 256 * D) mod 65536, shifted right by 8.
        int t = static_cast<int>(static_cast<std::uint16_t>((sc - dc) * a + 256 * dc)) >> 8;
        t -= 128;
        t = std::clamp(t + bias, -32768, 32767);
        t += 128;
        out |= static_cast<std::uint32_t>(std::clamp(t, 0, 255)) << (8 * k);
    }
    return out;
}

// The weights add up to 256: d 100, c 200 and a 64 give (100 * 192 + 200 * 64) >> 8 = 125.
std::uint32_t tintPixel(std::uint32_t d, std::uint32_t c, int a)
{
    std::uint32_t out = 0;
    for (int k = 0; k < 4; ++k) {
        const int dc = static_cast<int>((d >> (8 * k)) & 0xFF);
        const int cc = static_cast<int>((c >> (8 * k)) & 0xFF);
        const int t = (dc * (256 - a) + cc * a) >> 8;
        out |= static_cast<std::uint32_t>(std::clamp(t, 0, 255)) << (8 * k);
    }
    return out;
}

} // namespace

void BlendBitmapRect(const QImage* source, QImage* destination, const QRect& r, QPoint target,
                     TBlendRowMode mode, int constantAlpha, int bias)
{
    if (r.isEmpty() || !destination || destination->isNull() || destination->depth() != 32)
        return;
    // Tinting reads the destination alone, so it comes before the source check and accepts a null
    // source; target is ignored.
    if (mode == brmTint) {
        // The colour's red, green and blue go to the pixel's red, green and blue bytes.
        const auto c = static_cast<std::uint32_t>(bias);
        const std::uint32_t tint = ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
        const QRect area = r & destination->rect();
        for (int y = area.top(); y <= area.bottom(); ++y) {
            auto* row = reinterpret_cast<std::uint32_t*>(destination->scanLine(y));
            for (int x = area.left(); x <= area.right(); ++x)
                row[x] = tintPixel(row[x], tint, constantAlpha);
        }
        return;
    }
    if (!source || source->isNull() || source->depth() != 32)
        return;
    for (int y = 0; y < r.height(); ++y) {
        const int sy = r.top() + y;
        const int dy = target.y() + y;
        // Source and target positions advance together, so a part outside either image is skipped
        // without shifting the rest.
        if (sy < 0 || sy >= source->height() || dy < 0 || dy >= destination->height())
            continue;
        const auto* in = reinterpret_cast<const std::uint32_t*>(source->constScanLine(sy));
        auto* out = reinterpret_cast<std::uint32_t*>(destination->scanLine(dy));
        for (int x = 0; x < r.width(); ++x) {
            const int sx = r.left() + x;
            const int dx = target.x() + x;
            if (sx < 0 || sx >= source->width() || dx < 0 || dx >= destination->width())
                continue;
            const std::uint32_t s = in[sx];
            // Kept as it is for brmConstant. For brmMaster it is scaled by the source pixel's top
            // byte: 128 with 255 gives 127.
            int a = constantAlpha;
            if (mode == brmPerPixel)
                a = static_cast<int>(s >> 24);
            else if (mode == brmMaster)
                a = (constantAlpha * static_cast<int>(s >> 24)) >> 8;
            out[dx] = blendPixel(s, out[dx], a, bias);
        }
    }
}

bool CpuHasMMX()
{
    return true;
}

// Splits the text at line breaks itself and handles one line at a time. Measuring draws nothing
// and sets r's bottom, and with adjustRight its width; drawing leaves r unchanged.
void EmulatedDrawText(TCanvas& canvas, const QString& text, int count, QRect& r, unsigned format,
                      bool adjustRight)
{
    const QString chars = count < 0 ? text : text.left(count);
    const int lineHeight = canvas.TextMetrics().Height;
    const bool measuring = format & DT_CALCRECT;
    const int rLeft = r.x();
    const int rRight = RightOf(r);
    const int rBottom = BottomOf(r);
    QRect line = (format & DT_SINGLELINE) ? r : QRect(rLeft, r.y(), r.width(), lineHeight);

    // The alignment belongs to the caller's canvas and is put back at the end. The anchor must
    // match it: left edge, right edge or middle.
    const unsigned savedAlign = canvas.TextAlign;
    int anchor = rLeft;
    if (format & DT_RIGHT) {
        anchor = rRight;
        canvas.TextAlign = TA_RIGHT | TA_TOP;
    } else if (format & DT_CENTER) {
        anchor = (rLeft + rRight) / 2;
        canvas.TextAlign = TA_CENTER | TA_TOP;
    } else {
        canvas.TextAlign = TA_LEFT | TA_TOP;
    }
    if (format & DT_RTLREADING)
        canvas.TextAlign |= TA_RTLREADING;
    const unsigned outOptions = (format & DT_NOCLIP) ? 0 : ETO_CLIPPED;
    int widest = 0;

    auto put = [&](const QString& piece, int y) {
        if (measuring)
            widest = std::max(widest, std::max(0, canvas.TextWidth(piece)));
        else
            canvas.ExtTextOut(anchor, y, outOptions, &line, piece);
    };

    if (format & DT_SINGLELINE) {
        const int y = (format & DT_VCENTER) ? (r.y() + rBottom - lineHeight) / 2 : r.y();
        put(chars, y);
        line.translate(0, lineHeight);
    } else {
        qsizetype start = 0;
        const qsizetype n = chars.size();
        while (start < n) {
            // Drawing stops at the first line starting at or below the bottom edge. Measuring must
            // go on, since r's height is what it has to find.
            if (!measuring && line.y() >= rBottom)
                break;
            qsizetype end = start;
            while (end < n && chars[end] != QLatin1Char('\r') && chars[end] != QLatin1Char('\n')
                   && chars[end] != QChar(0))
                ++end;
            put(chars.mid(start, end - start), line.y());
            line.translate(0, lineHeight);
            if (end >= n || chars[end] == QChar(0))
                break;
            // CR LF counts as one break. A break at the very end adds no empty line, because start
            // then equals n.
            if (chars[end] == QLatin1Char('\r') && end + 1 < n && chars[end + 1] == QLatin1Char('\n'))
                ++end;
            start = end + 1;
        }
    }
    canvas.TextAlign = savedAlign;
    if (measuring) {
        // QRect's bottom is inclusive: two lines of 13 from y 0 leave line at 26, so bottom is 25
        // and the height 26.
        r.setBottom(line.y() - 1);
        if (adjustRight)
            r.setWidth(widest);
    }
}

void MeasureTextRect(TCanvas& canvas, const QString& text, QRect& r, unsigned format)
{
    r.setWidth(1);
    r.setHeight(1);
    canvas.DrawText(text, r, format | DT_CALCRECT);
}

namespace {

int MeasuredWidth(TCanvas& canvas, const QString& text, unsigned format)
{
    QRect r(0, 0, 1, 1);
    MeasureTextRect(canvas, text, r, format);
    return r.width();
}

} // namespace

// Fills each line with as many words as fit. With room for nine characters of equal width, "one
// two three" becomes "one two" and "three" left to right, but "two three" and "one" right to left.
// Each round takes a word, shortens one or closes a line, so the loop ends however narrow the
// bounds are.
QString WrapTextToWidth(TCanvas& canvas, const QString& text, const QRect& bounds, bool rightToLeft,
                        unsigned format)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return QString();
    QStringList words = trimmed.split(QLatin1Char(' '));
    const int width = bounds.width();
    QStringList lines;
    QString line;
    // Counted separately because a run of spaces yields empty words, so line can be empty and yet
    // hold a word.
    int wordsInLine = 0;
    auto fits = [&](const QString& s) { return MeasuredWidth(canvas, s, format) <= width; };

    // Left to right the words are taken from the front and a word too wide alone is cut after its
    // start; right to left they are taken from the back and such a word keeps its end.
    const qsizetype step = rightToLeft ? -1 : 1;
    auto joined = [&](const QString& word) {
        return rightToLeft ? word + QLatin1Char(' ') + line : line + QLatin1Char(' ') + word;
    };
    auto piece = [&](const QString& word, qsizetype n) { return rightToLeft ? word.right(n) : word.left(n); };
    auto rest = [&](const QString& word, qsizetype n) {
        return rightToLeft ? word.left(word.size() - n) : word.mid(n);
    };
    for (qsizetype i = rightToLeft ? words.size() - 1 : 0; i >= 0 && i < words.size();) {
        const QString& word = words[i];
        const QString candidate = wordsInLine == 0 ? word : joined(word);
        if (fits(candidate)) {
            line = candidate;
            ++wordsInLine;
            i += step;
            continue;
        }
        if (wordsInLine == 0) {
            // Alone too wide: its longest fitting piece of two or more characters, else one. A
            // cut never falls inside a surrogate pair.
            auto splitsPair = [&](qsizetype n) {
                const qsizetype cut = rightToLeft ? word.size() - n : n;
                return cut > 0 && cut < word.size() && word[cut - 1].isHighSurrogate() && word[cut].isLowSurrogate();
            };
            // The whole word is known not to fit. If four characters of "abcdef" fit, left to
            // right "abcd" becomes a line and "ef" goes back into the list for the next round.
            qsizetype n = word.size() - 1;
            while (n >= 2 && (splitsPair(n) || !fits(piece(word, n))))
                --n;
            // Something is taken even when it does not fit, otherwise the word would not shrink
            // and the loop would not end.
            if (n < 2)
                n = splitsPair(1) ? 2 : 1;
            lines << piece(word, n);
            const QString remaining = rest(word, n);
            if (remaining.isEmpty())
                i += step;
            else
                words[i] = remaining;
            continue;
        }
        // The index stays put, so the word that did not fit opens the next line.
        lines << line;
        line.clear();
        wordsInLine = 0;
    }
    if (wordsInLine > 0)
        lines << line;
    return lines.join(QLatin1Char('\n'));
}

// Binary search over prefixes of at most size - 1 characters, so the result does not hold the
// whole of s. It is empty when the ellipsis alone fills the width.
QString FitTextWithEllipsis(const TCanvas& canvas, const QString& s, int width, int ellipsisWidth)
{
    if (s.isEmpty() || width <= 0)
        return QString();
    if (ellipsisWidth == 0)
        ellipsisWidth = canvas.TextWidth(QStringLiteral("..."));
    if (ellipsisWidth >= width)
        return QString();
    QVector<int> extents;
    canvas.TextExtentEx(s, 1 << 30, nullptr, &extents);
    int low = 0;
    int high = static_cast<int>(s.size()) - 1;
    while (low < high) {
        // Rounding up keeps low moving when low and high are neighbours. With extents 10, 20, 30,
        // 40, width 35 and ellipsis 12, n 2 gives 32 and fits, n 3 gives 42 and does not: two
        // characters stay.
        const int n = (low + high + 1) / 2;
        if (extents[n - 1] + ellipsisWidth <= width)
            low = n;
        else
            high = n - 1;
    }
    // A surrogate pair is kept whole.
    if (low > 0 && s[low - 1].isHighSurrogate())
        --low;
    return s.left(low) + QStringLiteral("...");
}

// Samp strips lie along the edges the image moves towards, Draw strips along those it leaves. For
// 100 x 50 with dx 10 and dy -5 it moves left and down: Samp1 is the left 10 columns, Samp2 the
// bottom 5 rows from x 10, Draw1 the top 5 rows up to x 90, Draw2 the right 10 columns. The
// offsets must be smaller than the image, or sizes turn negative.
TDragStripRects ComputeDragStripRects(int w, int h, int dx, int dy)
{
    TDragStripRects out;
    out.Clip = QRect(0, 0, w, h);
    auto xywh = [](int x, int y, int cw, int ch) { return std::optional<QRect>(QRect(x, y, cw, ch)); };
    if (dx > 0) {
        out.Samp1 = xywh(0, 0, dx, h);
        out.Draw2 = xywh(w - dx, 0, dx, h);
        // A purely sideways move fills Samp1 and Draw1, a purely vertical one Samp2 and Draw2, so
        // each optional needs testing before use.
        if (dy == 0) {
            out.Scroll = {0, 0, w - dx, h};
            out.Draw1 = out.Draw2;
            out.Draw2.reset();
        } else if (dy < 0) {
            out.Scroll = {0, -dy, w - dx, h};
            out.Samp2 = xywh(dx, h + dy, w - dx, -dy);
            out.Draw1 = xywh(0, 0, w - dx, -dy);
        } else {
            out.Scroll = {0, 0, w - dx, h - dy};
            out.Samp2 = xywh(dx, 0, w - dx, dy);
            out.Draw1 = xywh(0, h - dy, w - dx, dy);
        }
    } else if (dx < 0) {
        out.Draw1 = xywh(0, 0, -dx, h);
        if (dy == 0) {
            out.Scroll = {-dx, 0, w, h};
            out.Samp1 = xywh(w + dx, 0, -dx, h);
        } else if (dy < 0) {
            out.Scroll = {-dx, -dy, w, h};
            out.Samp1 = xywh(0, h + dy, w + dx, -dy);
            out.Samp2 = xywh(w + dx, 0, -dx, h);
            out.Draw2 = xywh(-dx, 0, w + dx, -dy);
        } else {
            out.Scroll = {-dx, 0, w, h};
            out.Samp1 = xywh(0, 0, w + dx, dy);
            out.Samp2 = xywh(w + dx, 0, -dx, h);
            out.Draw2 = xywh(-dx, h - dy, w + dx, dy);
        }
    } else if (dy < 0) {
        out.Scroll = {0, -dy, w, h};
        out.Samp2 = xywh(0, h + dy, w, -dy);
        out.Draw2 = xywh(0, 0, w, -dy);
    } else {
        out.Scroll = {0, 0, w, h - dy};
        out.Samp2 = xywh(0, 0, w, dy);
        out.Draw2 = xywh(0, h - dy, w, dy);
    }
    return out;
}

TLTRect SortRectCorners(const TLTRect& r)
{
    return {std::min(r.Left, r.Right), std::min(r.Top, r.Bottom), std::max(r.Left, r.Right),
            std::max(r.Top, r.Bottom)};
}

TBaseLazyTree* OwnerTreeOfNode(PLazyNode node)
{
    return node ? TBaseLazyTree::TreeFromNode(node) : nullptr;
}

// Quicksort in place: recursion sorts the left part, the outer loop goes on with the right. A
// range with l >= r, such as 0 to -1, is left alone.
void SortNodeArray(std::vector<PLazyNode>& nodes, int l, int r)
{
    // Compared as integers because < on pointers to unrelated objects has no specified result.
    auto key = [](PLazyNode n) { return reinterpret_cast<std::uintptr_t>(n); };
    while (l < r) {
        int i = l;
        int j = r;
        // Kept as a value, since the swaps may move the element it came from.
        const std::uintptr_t pivot = key(nodes[static_cast<std::size_t>((l + r) / 2)]);
        do {
            while (key(nodes[static_cast<std::size_t>(i)]) < pivot)
                ++i;
            while (key(nodes[static_cast<std::size_t>(j)]) > pivot)
                --j;
            if (i <= j) {
                std::swap(nodes[static_cast<std::size_t>(i)], nodes[static_cast<std::size_t>(j)]);
                ++i;
                --j;
            }
        } while (i <= j);
        if (l < j)
            SortNodeArray(nodes, l, j);
        l = i;
    }
}

void RaiseTreeError(const char* message, int helpContext)
{
    throw ELazyTreeError(message, helpContext);
}

void StretchBitmapToCanvas(TCanvas& canvas, const QRect& r, const QImage& bitmap)
{
    if (bitmap.isNull())
        return;
    canvas.CopyRect(r, bitmap, bitmap.rect());
}
