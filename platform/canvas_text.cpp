// Text measuring and drawing of the canvas, with the text-in-rectangle layout.
#include "platform/canvas.h"

#include <QChar>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>
#include <algorithm>
#include <climits>
#include <numeric>

namespace {

bool IsLowSurrogate(QChar c) { return c.isLowSurrogate(); }

// A text ready to draw; PrefixIndex counts in Text, not in the source with its '&' marks, and is
// -1 when nothing is underlined.
struct TPreparedText
{
    QString Text;
    int PrefixIndex = -1; // the character after a single '&', underlined
};

// Without DT_NOPREFIX "&&" shows one '&' and "&x" shows an underlined x.
TPreparedText StripPrefixes(const QString& text, unsigned flags)
{
    // "Save && &Open" becomes "Save & Open" with PrefixIndex 7. With several single marks the last
    // one counts, and a lone '&' at the end is dropped.
    TPreparedText out;
    if (flags & DT_NOPREFIX) {
        out.Text = text;
        return out;
    }
    out.Text.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == QLatin1Char('&')) {
            if (i + 1 >= text.size())
                break;
            ++i;
            if (text[i] != QLatin1Char('&'))
                out.PrefixIndex = static_cast<int>(out.Text.size());
        }
        out.Text.append(text[i]);
    }
    return out;
}

} // namespace

void TCanvas::AddCharacterExtra(const QString& text, int extra, QVector<int>& advances)
{
    if (extra == 0)
        return;
    for (qsizetype i = 0; i < advances.size() && i < text.size(); ++i)
        if (!IsLowSurrogate(text[i])) {
            // Summed in 64 bits so that a large extra cannot overflow. The lower bound is 0, or
            // the advance itself if that is negative: 5 with an extra of -8 gives 0, and -2 with
            // -3 stays -2.
            const long long spaced = (long long)advances[i] + extra;
            advances[i] = int(std::clamp<long long>(spaced, std::min(0, advances[i]), INT_MAX));
        }
}

// The one source of advances for measuring, line breaking and text drawn with a character extra,
// so that these agree.
QVector<int> TCanvas::UnitAdvances(const QString& text) const
{
    QVector<int> adv;
    TextBackend().Advances(Font, text, adv);
    AddCharacterExtra(text, TextCharacterExtra, adv);
    return adv;
}

TTextMetrics TCanvas::TextMetrics() const
{
    return TextBackend().Metrics(Font);
}

QSize TCanvas::TextExtent(const QString& text) const
{
    // The height is that of one line of the font, whatever the text holds; an empty text has it
    // too.
    const QVector<int> adv = UnitAdvances(text);
    return QSize(std::accumulate(adv.begin(), adv.end(), 0), TextMetrics().Height);
}

int TCanvas::TextWidth(const QString& text) const
{
    return TextExtent(text).width();
}

int TCanvas::TextHeight(const QString& text) const
{
    return TextExtent(text).height();
}

QSize TCanvas::TextExtentEx(const QString& text, int maxExtent, int* fit, QVector<int>* extents) const
{
    return QSize(CumulativeExtents(UnitAdvances(text), maxExtent, fit, extents), TextMetrics().Height);
}

void TCanvas::TextOut(int x, int y, const QString& text)
{
    ExtTextOut(x, y, 0, nullptr, text);
}

void TCanvas::ExtTextOut(int x, int y, unsigned options, const QRect* rect, const QString& text,
                         std::span<const int> advances)
{
    // Checked before the painter, so that a wrong count is reported on a canvas that only measures
    // as well.
    CheckAdvanceCount(advances, text.size());
    if (!FPainter)
        return;
    // Must live until LayoutRun has read the span that points into it. Advances given by the
    // caller are taken as they are, without the character extra.
    QVector<int> own;
    if (advances.empty() && TextCharacterExtra != 0) {
        own = UnitAdvances(text);
        advances = std::span<const int>(own.constData(), static_cast<std::size_t>(own.size()));
    }
    const TTextDirection direction = (TextAlign & TA_RTLREADING) || (options & ETO_RTLREADING)
        ? TTextDirection::tdRightToLeft
        : TTextDirection::tdLeftToRight;
    TTextBackend& backend = TextBackend();
    const TTextRunLayout run = text.isEmpty() ? TTextRunLayout() : backend.LayoutRun(Font, text, direction, advances);
    const int width = run.Width;
    const TTextMetrics m = TextMetrics();
    int left = x;
    // TA_CENTER contains the bit of TA_RIGHT, so it is compared whole and tested first, and
    // TA_BASELINE with TA_BOTTOM likewise below. With x at 100 and a width of 50, centred text
    // starts at 75 and right-aligned text at 50.
    if ((TextAlign & TA_CENTER) == TA_CENTER)
        left = x - width / 2;
    else if (TextAlign & TA_RIGHT)
        left = x - width;
    int top = y;
    if ((TextAlign & TA_BASELINE) == TA_BASELINE)
        top = y - m.Ascent;
    else if (TextAlign & TA_BOTTOM)
        top = y - m.Height;

    const bool clipped = rect && (options & ETO_CLIPPED);
    if (clipped) {
        FPainter->save();
        IntersectClipRect(*rect);
    }
    // An opaque rectangle takes the place of the text's cell and is painted even with a clear
    // brush. Both fills use the plain brush colour, also when the brush has a pattern.
    if (rect && (options & ETO_OPAQUE))
        FPainter->fillRect(rect->normalized(), ToQColor(Brush.Color));
    else if (Brush.Style != TBrushStyle::bsClear)
        FPainter->fillRect(QRect(left, top, width, m.Height), ToQColor(Brush.Color));
    if (!text.isEmpty()) {
        backend.DrawLayout(*FPainter, Font, ToQColor(Font.Color()), QPoint(left, top), run);
        DrawTextLines(QPoint(left, top), width, m);
    }
    if (clipped)
        FPainter->restore();
}

void TCanvas::DrawTextLines(QPoint topLeft, int width, const TTextMetrics& metrics)
{
    const TFontStyles style = Font.Style();
    if (width <= 0 || !style.Intersects({TFontStyle::fsUnderline, TFontStyle::fsStrikeOut}))
        return;
    const QColor color = ToQColor(Font.Color());
    const int baseline = topLeft.y() + metrics.Ascent;
    // Positions count upward from the baseline, so a negative one lies below it. With the baseline
    // at 12, a position of 4 and a size of 3, the line covers rows 7 to 9. The size is at least 1
    // so that the line cannot vanish.
    auto line = [&](int centreAboveBaseline, int size) {
        size = std::max(1, size);
        FPainter->fillRect(QRect(topLeft.x(), baseline - centreAboveBaseline - size / 2, width, size), color);
    };
    if (style.Contains(TFontStyle::fsUnderline))
        line(metrics.UnderlinePosition, metrics.UnderlineSize);
    if (style.Contains(TFontStyle::fsStrikeOut))
        line(metrics.StrikeoutPosition, metrics.StrikeoutSize);
}

void TCanvas::TextRect(const QRect& r, int x, int y, const QString& text)
{
    if (!FPainter)
        return;
    FPainter->save();
    IntersectClipRect(r);
    FillWithBrush(r);
    const TBrushStyle saved = Brush.Style;
    // The rectangle already has its background, pattern included; a clear brush keeps ExtTextOut
    // from painting a plain cell over it.
    Brush.Style = TBrushStyle::bsClear;
    ExtTextOut(x, y, 0, nullptr, text);
    Brush.Style = saved;
    FPainter->restore();
}

int TCanvas::DrawText(const QString& source, QRect& r, unsigned flags)
{
    // The text is stripped of its marks, split into lines, cut and measured before anything is
    // drawn, so DT_CALCRECT and a canvas without a painter take the same path as drawing and get
    // the same height.
    const TPreparedText prepared = StripPrefixes(source, flags);
    const QString& text = prepared.Text;
    const TTextMetrics m = TextMetrics();
    const int lineHeight = m.Height;
    const int width = r.width();
    const QString ellipsis = QStringLiteral("...");
    const QLatin1Char space(' ');

    struct Line
    {
        QString Text;
        int Start; // index of its first character in text
    };
    QVector<Line> lines;
    auto skipSpaces = [&](const QString& para, qsizetype i) {
        while (i < para.size() && para[i] == space)
            ++i;
        return i;
    };
    // Greedy filling of one paragraph: a line takes words while it is not wider than the
    // rectangle; the spaces at a break belong to neither line.
    auto addBroken = [&](const QString& para, int start) {
        // An empty paragraph still adds a line, so blank lines take up height.
        if (!(flags & DT_WORDBREAK) || para.isEmpty()) {
            lines.append({para, start});
            return;
        }
        const qsizetype n = para.size();
        qsizetype pos = 0;
        while (pos < n) {
            qsizetype lineEnd = pos; // end of the last word that fits
            qsizetype i = pos;       // start of the next word
            while (i < n) {
                qsizetype wordEnd = i;
                while (wordEnd < n && para[wordEnd] != space)
                    ++wordEnd;
                // The line is measured whole from its start, spaces between words included. With
                // room for five equal characters, "aa bb cc" gives "aa bb" and then "cc" with
                // Start 6. An empty word, met at leading spaces, is accepted at any width so that
                // the scan moves past them.
                if (TextWidth(para.mid(pos, wordEnd - pos)) <= width || wordEnd == i) {
                    lineEnd = wordEnd;
                    i = skipSpaces(para, wordEnd);
                    continue;
                }
                if (lineEnd == pos) {
                    // A word alone wider than the line: broken by characters in edit-control
                    // mode (a surrogate pair stays whole), else left whole.
                    lineEnd = wordEnd;
                    if (flags & DT_EDITCONTROL) {
                        int fit = 0;
                        TextExtentEx(para.mid(pos, wordEnd - pos), width, &fit, nullptr);
                        // At least one unit is taken even when none fits; otherwise pos would
                        // stand still and the loop would not end.
                        lineEnd = pos + std::max(fit, 1);
                        if (lineEnd < n && para[lineEnd].isLowSurrogate())
                            ++lineEnd;
                    }
                }
                break;
            }
            lines.append({para.mid(pos, lineEnd - pos), start + static_cast<int>(pos)});
            pos = skipSpaces(para, lineEnd);
        }
    };

    // A single line is neither wrapped nor split, and line breaks stay in its text.
    if (flags & DT_SINGLELINE) {
        lines.append({text, 0});
    } else {
        qsizetype start = 0;
        // Running to the size itself closes the last paragraph: an empty text gives one empty
        // line, and a text ending in a break gives an empty last line. "\r\n" counts as one break,
        // so "ab\r\ncd" has paragraphs at 0 and 4.
        for (qsizetype i = 0; i <= text.size(); ++i) {
            if (i == text.size() || text[i] == QLatin1Char('\r') || text[i] == QLatin1Char('\n')) {
                addBroken(text.mid(start, i - start), static_cast<int>(start));
                if (i < text.size() && text[i] == QLatin1Char('\r') && i + 1 < text.size()
                    && text[i + 1] == QLatin1Char('\n'))
                    ++i;
                start = i + 1;
            }
        }
    }

    // The line cut to its longest prefix that fits in the rectangle together with "...".
    const int ellipsisWidth = TextWidth(ellipsis);
    auto withEllipsis = [&](Line& line) {
        int fit = 0;
        // When the rectangle is narrower than the dots themselves the room is 0, not negative, and
        // the dots are what remains to be clipped.
        TextExtentEx(line.Text, std::max(0, width - ellipsisWidth), &fit, nullptr);
        line.Text = line.Text.left(fit) + ellipsis;
    };
    // End ellipsis: every line wider than the rectangle is cut.
    if (flags & DT_END_ELLIPSIS) {
        for (Line& line : lines)
            if (TextWidth(line.Text) > width)
                withEllipsis(line);
    }

    int widest = 0;
    for (const Line& line : lines)
        widest = std::max(widest, TextWidth(line.Text));
    const int height = static_cast<int>(lines.size()) * lineHeight;

    if (flags & DT_CALCRECT) {
        // QRect's right and bottom are the last pixels inside, hence the -1: left 10 and a widest
        // line of 30 give right 39. The top left corner stays, whatever the alignment flags.
        r.setRight(r.left() + widest - 1);
        r.setBottom(r.top() + height - 1);
        return height;
    }
    if (!FPainter)
        return height;

    // Like a multi-line edit box, only whole lines are shown (the first one always); with an end
    // ellipsis the last line shown ends in "..." when lines are left out.
    if ((flags & DT_EDITCONTROL) && !(flags & DT_SINGLELINE) && lineHeight > 0) {
        // A height of 50 with lines of 16 shows 3. The height answered was taken before and still
        // counts the lines left out.
        const qsizetype shown = std::max(1, r.height() / lineHeight);
        if (shown < lines.size()) {
            lines.resize(shown);
            if (flags & DT_END_ELLIPSIS)
                withEllipsis(lines.back());
        }
    }

    int y = r.top();
    if (flags & DT_SINGLELINE) {
        // Vertical placement applies to a single line only: in a height of 20, a line of 16 starts
        // 2 below the top.
        if (flags & DT_VCENTER)
            y = r.top() + (r.height() - lineHeight) / 2;
        else if (flags & DT_BOTTOM)
            y = r.bottom() + 1 - lineHeight;
    }
    FPainter->save();
    if (!(flags & DT_NOCLIP))
        IntersectClipRect(r);
    const unsigned savedAlign = TextAlign;
    // ExtTextOut reads the canvas's alignment, and the x and y worked out here are top left
    // corners, so the caller's setting is put aside until the end.
    TextAlign = TA_LEFT | TA_TOP | ((flags & DT_RTLREADING) ? TA_RTLREADING : 0);
    for (const Line& line : lines) {
        const int w = TextWidth(line.Text);
        int x = r.left();
        if (flags & DT_CENTER)
            x = r.left() + (r.width() - w) / 2;
        else if (flags & DT_RIGHT)
            x = r.right() + 1 - w;
        ExtTextOut(x, y, 0, nullptr, line.Text);
        // The marked character's place within this line: PrefixIndex 7 in a line starting at 6
        // gives 1. A negative k, or one past the line's end, draws no underline here.
        const int k = prepared.PrefixIndex - line.Start;
        if (prepared.PrefixIndex >= 0 && k >= 0 && k < line.Text.size()) {
            const int ux = x + TextWidth(line.Text.left(k));
            const int uw = TextWidth(line.Text.mid(k, 1));
            FPainter->fillRect(QRect(ux, y + m.Ascent + 1, uw, 1), ToQColor(Font.Color()));
        }
        y += lineHeight;
        // The next line would start below the rectangle, where the clip hides it and all that
        // follow.
        if (!(flags & DT_NOCLIP) && y >= r.bottom() + 1 && !(flags & DT_SINGLELINE))
            break;
    }
    TextAlign = savedAlign;
    FPainter->restore();
    return height;
}
