// Random paragraphs laid out as the line-breaking rules lay them out, written here again on their
// own for characters of one width: left, right, centred and justified paragraphs, from left to right
// and from right to left, with runs of spaces, items that begin and end in spaces, empty items, line
// breaks and hyphens, in Unicode and 8-bit text, on lines narrower than a character and wider than
// the paragraph, with the trimmed layout and without.
#include "format_fixture.h"

#include "richtext/model/styles/line_break.h"

#include <QRandomGenerator>

#include <algorithm>
#include <string>
#include <vector>

namespace {

constexpr int CharWidth = 10;
constexpr int Margin = 5;

struct TRulesItem
{
    QString Text;
    int ParaNo = 0;
    // Starts a paragraph; otherwise continues it, on the same line unless Break.
    bool ParaStart = false;
    bool Break = false;
    // 8-bit text, which breaks at spaces only.
    bool Ansi = false;
};

// Found by an item's ParaNo, which numbers the sheet's paragraph styles too, so both lists must
// hold the same paragraph at the same index.
struct TRulesPara
{
    TDVAlignment Alignment = dvaLeft;
    TDVBiDiMode BiDiMode = dvbdUnspecified;
};

// A draw item as the rules place it.
struct TRulesPiece
{
    int ItemNo = 0;
    // Counted from 1: the piece's first character is Text[Offs - 1] and its last Text[Offs +
    // Length - 2]. In "aa bb" the piece "bb" has Offs 4 and covers indexes 3 and 4.
    int Offs = 0;
    int Length = 0;
    int Left = 0;
    // The characters' width, plus the piece's share of the free space on a justified line.
    int Width = 0;
    bool FromNewLine = false;
};

// The rules' layout of a document of text items, no indents or spacing.
class TRulesLayout
{
public:
    TRulesLayout(const std::vector<TRulesItem>& Items, const std::vector<TRulesPara>& Paras, bool Trim, int TextWidth)
        : Items(Items)
        , Paras(Paras)
        , Trim(Trim)
        , TextWidth(TextWidth)
    {
    }

    // Places the items in order; each new line finishes the one before it, so the last line is
    // finished here. The state is not reset, so an object serves for one run.
    std::vector<TRulesPiece> Run()
    {
        for (int i = 0; i < int(Items.size()); ++i) {
            const int length = int(Items[size_t(i)].Text.size());
            if (Paras[size_t(Items[size_t(i)].ParaNo)].Alignment == dvaJustify && length > 0) {
                // Words, each with the space before it.
                const QString& text = Items[size_t(i)].Text;
                // A run of spaces gives pieces of its own: "a  b" is placed as "a", " " and " b".
                for (int start = 0, end = 0; start < length; start = end) {
                    end = start + (text[start] == u' ' ? 1 : 0);
                    while (end < length && text[end] != u' ')
                        ++end;
                    Place(i, start, end - start);
                }
            } else {
                Place(i, 0, length);
            }
        }
        Finish(true);
        return Pieces;
    }

private:
    bool Continues(int ItemNo) const { return !Items[size_t(ItemNo)].ParaStart && !Items[size_t(ItemNo)].Break; }
    bool IsSpace(int ItemNo, int Index) const { return Items[size_t(ItemNo)].Text[Index] == u' '; }

    // Takes one space off the end of the line being left. A line's first piece is exempt, so the
    // line keeps at least that piece. SpaceConsumed then stops the next line from dropping a
    // leading space for the same break.
    void TrailingSpaceRule()
    {
        if (Pieces.empty() || SpaceConsumed)
            return;
        TRulesPiece& last = Pieces.back();
        if (last.Length == 0 || last.FromNewLine || !IsSpace(last.ItemNo, last.Offs + last.Length - 2))
            return;
        // A lone space goes altogether when its item has another piece before it; otherwise it
        // stays as a piece of no characters, so that the item still has a piece.
        if (last.Length == 1 && Pieces.size() >= 2 && Pieces[Pieces.size() - 2].ItemNo == last.ItemNo) {
            Pieces.pop_back();
        } else {
            --last.Length;
            last.Width -= CharWidth;
        }
        SpaceConsumed = true;
    }

    // Closes the current line and opens the next. The trailing space has to go before Finish,
    // which reads the line's end to work out the free space, and LineStart is taken after it
    // because the rule may remove a piece.
    void NewLine(bool Rule)
    {
        if (Rule)
            TrailingSpaceRule();
        if (!SkipFinish)
            Finish(NewPara);
        SkipFinish = false;
        LineStart = Pieces.size();
        CurX = 0;
        CharsOnLine = 0;
    }

    void Add(int ItemNo, int Start, int Length)
    {
        Pieces.push_back({ItemNo, Start + 1, Length, Margin + CurX, Length * CharWidth, Pieces.size() == LineStart});
        CurX += Length * CharWidth;
        CharsOnLine += Length;
    }

    // Lays out Count characters of an item from index Start, wrapping as often as needed. A wrap
    // sets needNewLine and goes round the loop again, so the line is opened just before something
    // is put on it.
    void Place(int ItemNo, int Start, int Count)
    {
        const bool continues = Continues(ItemNo);
        // Later words of a justified item have Start above 0 and must not open the paragraph
        // again. A line break counts as a new paragraph here, which leaves the line before it
        // unjustified.
        if (!continues && Start == 0) {
            NewPara = true;
            SpaceConsumed = false;
        }
        bool needNewLine = !continues && Start == 0;
        // An empty item still gets a piece, but CharsOnLine stays as it was, so a line of empty
        // items counts as fresh for the next word.
        if (Count == 0) {
            if (needNewLine)
                NewLine(false);
            Add(ItemNo, Start, 0);
            NewPara = false;
            return;
        }
        int pos = Start;
        int remaining = Count;
        while (remaining > 0) {
            if (needNewLine) {
                NewLine(!NewPara);
                // One break drops one space at most, and an item's last remaining character is
                // kept even if it is a space.
                if (Trim && !SpaceConsumed && !NewPara && remaining > 1 && IsSpace(ItemNo, pos)) {
                    ++pos;
                    --remaining;
                }
                SpaceConsumed = false;
                needNewLine = false;
            }
            // A character forced onto too narrow a line leaves CurX beyond TextWidth. Without the
            // clamp, width 0 and CurX 10 would give a fit of -1, which the test for 0 below
            // misses.
            int fit = std::min(remaining, std::max(0, TextWidth - CurX) / CharWidth);
            if (fit == 0) {
                if (CharsOnLine > 0) {
                    NewPara = false;
                    needNewLine = true;
                    continue;
                }
                // A fresh line takes one character even if it does not fit, or the loop would not
                // end.
                fit = 1;
            }
            int piece = fit;
            bool consumed = false;
            // The break index counts from pos. With "aaaa bbbb" on 40 pixels fit is 4 and the
            // space at index 4 is the break: trimmed, the piece is "aaaa" and the next line starts
            // at "bbbb"; untrimmed, the space stays and hangs over the edge.
            if (fit < remaining) {
                const QStringView text = QStringView(Items[size_t(ItemNo)].Text).mid(pos, remaining);
                int brk = -1;
                if (!Items[size_t(ItemNo)].Ansi)
                    brk = DVUFindLineBreakIndex(text, fit, fit + 1 == remaining);
                else
                    for (int i = fit + 1 == remaining ? fit - 1 : fit; i >= 0 && brk < 0; --i)
                        brk = text[i] == u' ' ? i : -1;
                const bool lastOfLine = ItemNo + 1 == int(Items.size()) || !Continues(ItemNo + 1);
                // With no other break found, a space just past the edge serves as one, so the word
                // before it stays whole. The exception is a space that ends the line's last item:
                // it is left over for a line of its own.
                if (Trim && brk < 0 && !(fit + 1 == remaining && lastOfLine) && text[fit] == u' ')
                    brk = fit++;
                if (brk >= 0) {
                    // A space at index 0 is kept, as swallowing it would leave a piece of no
                    // characters.
                    consumed = Trim && text[brk] == u' ' && brk > 0;
                    piece = consumed ? brk : brk + 1;
                } else if (CharsOnLine > 0) {
                    // The word moves whole to the next line. There CharsOnLine is 0, so a word
                    // that still does not fit is cut at fit instead of moving again.
                    NewPara = false;
                    needNewLine = true;
                    continue;
                }
            }
            Add(ItemNo, pos, piece);
            pos += piece;
            remaining -= piece;
            // The swallowed space may be the item's last character. The flag then outlives this
            // call, and the next item wraps without losing a space as well.
            if (consumed) {
                ++pos;
                --remaining;
                SpaceConsumed = true;
            }
            needNewLine = true;
            NewPara = false;
        }
    }

    // Spaces and hyphens have no strong direction and take the default.
    TDVBiDiMode Direction(QChar c, TDVBiDiMode Default) const
    {
        const QChar::Direction d = c.direction();
        if (d == QChar::DirL)
            return dvbdLeftToRight;
        return d == QChar::DirR || d == QChar::DirAL ? dvbdRightToLeft : Default;
    }

    // Aligns the pieces from LineStart on and then puts them in visual order. ParaEnd keeps a
    // justified line at its natural width.
    void Finish(bool ParaEnd)
    {
        const int first = int(LineStart), last = int(Pieces.size()) - 1;
        if (last < first)
            return;
        const TRulesPara& para = Paras[size_t(Items[size_t(Pieces[size_t(last)].ItemNo)].ParaNo)];
        TDVAlignment align = para.Alignment;
        // Free space is spread only where the direction is unspecified; with a direction set, a
        // justified paragraph is aligned to its starting side.
        if (align == dvaJustify && para.BiDiMode != dvbdUnspecified)
            align = para.BiDiMode == dvbdLeftToRight ? dvaLeft : dvaRight;
        int shift = 0;
        if (align != dvaLeft && !(align == dvaJustify && ParaEnd)) {
            // Negative when the line is too wide: right alignment then moves it left past the
            // margin, while a centred line stays put.
            const int free = Margin + TextWidth - (Pieces[size_t(last)].Left + Pieces[size_t(last)].Width);
            shift = align == dvaCenter ? std::max(0, free / 2) : free;
        }
        const auto spaceLed = [&](const TRulesPiece& p) { return p.Length > 0 && IsSpace(p.ItemNo, p.Offs - 1); };
        if (align != dvaJustify || ParaEnd) {
            for (int i = first; i <= last; ++i)
                Pieces[size_t(i)].Left += shift;
        } else {
            // The line's first piece gets no share, since its left edge is fixed. Dividing what is
            // left by the gaps left gives the remainder to the later ones: 11 pixels over two gaps
            // become 5 and 6.
            int n = int(std::count_if(Pieces.begin() + first + 1, Pieces.end(), spaceLed));
            for (int i = first + 1; i <= last; ++i) {
                TRulesPiece& p = Pieces[size_t(i)];
                if (spaceLed(p)) {
                    const int share = shift / n;
                    p.Width += share;
                    shift -= share;
                    --n;
                }
                p.Left = Pieces[size_t(i - 1)].Left + Pieces[size_t(i - 1)].Width;
            }
        }
        if (para.BiDiMode == dvbdUnspecified || first == last)
            return;
        // Visual order of the line's pieces by the directions of their first and last characters.
        const int n = last - first + 1;
        std::vector<TDVBiDiMode> starts, ends;
        for (int k = 0; k < n; ++k) {
            const TRulesPiece& p = Pieces[size_t(first + k)];
            const QString& text = Items[size_t(p.ItemNo)].Text;
            starts.push_back(p.Length > 0 ? Direction(text[p.Offs - 1], para.BiDiMode) : para.BiDiMode);
            ends.push_back(p.Length > 0 ? Direction(text[p.Offs + p.Length - 2], para.BiDiMode) : para.BiDiMode);
        }
        std::vector<int> order;
        TDVBiDiMode prevEnd = para.BiDiMode;
        int at = 0;
        // A piece joins the run before it if its first character has the direction in which that
        // one ended; otherwise it falls back to the paragraph's. From left to right, "abc", two
        // Hebrew pieces and "xyz" give the order 0, 2, 1, 3: the second Hebrew piece goes in at
        // the same place as the first and pushes it right.
        for (int k = 0; k < n; ++k) {
            const TDVBiDiMode run = prevEnd == starts[size_t(k)] ? prevEnd : para.BiDiMode;
            prevEnd = ends[size_t(k)];
            if (run == dvbdLeftToRight) {
                if (para.BiDiMode == dvbdLeftToRight)
                    at = int(order.size());
                else if (at < int(order.size()))
                    ++at;
            } else if (para.BiDiMode == dvbdRightToLeft) {
                at = 0;
            }
            order.insert(order.begin() + at, k);
        }
        std::vector<int> gaps(size_t(n), 0);
        for (int k = 1; k < n; ++k)
            gaps[size_t(k)] = Pieces[size_t(first + k)].Left
                - (Pieces[size_t(first + k - 1)].Left + Pieces[size_t(first + k - 1)].Width);
        // Taken before the loop overwrites the positions: the logically first piece still marks
        // the line's left edge.
        int x = Pieces[size_t(first)].Left;
        for (const int k : order) {
            Pieces[size_t(first + k)].Left = x;
            x += Pieces[size_t(first + k)].Width + gaps[size_t(k)];
        }
    }

    // References to the caller's vectors, which must outlive this object.
    const std::vector<TRulesItem>& Items;
    const std::vector<TRulesPara>& Paras;
    const bool Trim;
    const int TextWidth;
    std::vector<TRulesPiece> Pieces;
    size_t LineStart = 0;
    // Pixels used on the line, without the margin or any alignment.
    int CurX = 0;
    int CharsOnLine = 0;
    // True until something is placed or wrapped after a paragraph start or line break; NewLine
    // passes it to Finish as the end of the paragraph before.
    bool NewPara = true;
    bool SpaceConsumed = false;
    // Nothing precedes the first line, so the first NewLine has no line to finish. That call must
    // come from an item that starts a paragraph.
    bool SkipFinish = true;
};

// "[item offs len x w]" each, "|" before every line but the first.
std::string Pieces(const std::vector<TRulesPiece>& Pieces)
{
    std::string s;
    for (const TRulesPiece& p : Pieces)
        s += std::string(p.FromNewLine && &p != &Pieces.front() ? "|" : "") + "[" + std::to_string(p.ItemNo) + " "
            + std::to_string(p.Offs) + " " + std::to_string(p.Length) + " " + std::to_string(p.Left) + " "
            + std::to_string(p.Width) + "]";
    return s;
}

// Puts the document's draw items into the rules' form, so that both sides are printed by the same
// code. Vertical positions are left out.
std::string Pieces(const TCustomDVFormattedData& Doc)
{
    std::vector<TRulesPiece> pieces;
    for (int i = 0; i < Doc.DrawItems().Count(); ++i) {
        const TDVDrawLineInfo* d = Doc.DrawItems()[i];
        pieces.push_back({d->ItemNo, d->Offs, d->Length, d->Left, d->Width, d->FromNewLine});
    }
    return Pieces(pieces);
}

} // namespace

TEST_F(FormatTest, RandomParagraphsAreLaidOutByTheLineBreakingRules)
{
    // Text style 1: style 0 in 8-bit text.
    ASSERT_GE(Sheet.TextStyles().Count(), 2);
    // The same font on both styles keeps the characters at one width, which the rules rely on.
    Sheet.TextStyles()[1].Assign(Sheet.TextStyles()[0]);
    Sheet.TextStyles()[1].Unicode = false;
    std::vector<TRulesPara> paras(size_t(Sheet.ParaStyles().Count()));
    const int firstParaNo = Sheet.ParaStyles().Count();
    for (const TDVBiDiMode bidi : {dvbdUnspecified, dvbdLeftToRight, dvbdRightToLeft})
        for (const TDVAlignment alignment : {dvaLeft, dvaRight, dvaCenter, dvaJustify}) {
            TParaInfo& para = Sheet.ParaStyles().Add();
            para.Alignment = alignment;
            para.BiDiMode = bidi;
            // Grown along with the sheet, so that back() has the new style's index. The sheet's
            // earlier styles keep default entries, which the rounds do not pick.
            paras.resize(size_t(Sheet.ParaStyles().Count()));
            paras.back() = {alignment, bidi};
        }
    // The fixed seed makes a failing round repeatable; adding or removing a draw changes all the
    // cases after it.
    QRandomGenerator random(132);
    const auto pick = [&](int Count) { return int(random.bounded(Count)); };
    // Words of letters (a right-to-left one now and then in Unicode text) and hyphens, parted by
    // runs of spaces.
    const auto text = [&](bool Ansi) {
        QString s;
        if (pick(3) == 0)
            s += QString(1 + pick(3), u' ');
        const int words = pick(5);
        for (int w = 0; w < words; ++w) {
            if (w > 0)
                s += QString(pick(4) == 0 ? 2 + pick(2) : 1, u' ');
            // The draw for a Hebrew letter comes before the check for 8-bit text, which cannot
            // hold one.
            for (int n = 1 + pick(7); n > 0; --n)
                s += pick(12) == 0 ? QChar(u'-') : pick(20) == 0 && !Ansi ? QChar(0x05D0) : QChar(u'a' + pick(3));
        }
        if (pick(3) == 0)
            s += QString(1 + pick(3), u' ');
        return s;
    };
    for (int round = 0; round < 3000; ++round) {
        std::vector<TRulesItem> items;
        const int paraCount = 1 + pick(3);
        for (int p = 0; p < paraCount; ++p) {
            const int paraNo = firstParaNo + pick(int(paras.size()) - firstParaNo);
            for (int k = 0, count = 1 + pick(4); k < count; ++k) {
                const bool ansi = pick(4) == 0;
                items.push_back({text(ansi), paraNo, k == 0, k > 0 && pick(5) == 0, ansi});
            }
        }
        TTestDocument doc(&Sheet);
        doc.SetBackend(Doc.Backend);
        const bool trim = pick(4) != 0;
        if (!trim)
            doc.Flags.Exclude(dvflTrim);
        // Lines as narrow as no character, or a few, or wider than the paragraphs.
        doc.AreaWidth = 2 * Margin + (pick(3) == 0 ? pick(CharWidth) : pick(20 * CharWidth));
        // Lines narrower than the widest word too.
        if (pick(2) == 0)
            doc.Options.Include(dvoClientTextWidth);
        // The widest word within a single item: "ab" and "cd" in adjoining items count as 20
        // pixels, not 40, and a hyphen does not part a word.
        int widest = 0;
        for (const TRulesItem& item : items) {
            doc.AddNL(item.Text, item.Ansi ? 1 : 0, item.ParaStart ? item.ParaNo : -1);
            if (item.Break)
                doc.GetItem(doc.ItemCount() - 1)->SetBR(true);
            for (const QString& word : item.Text.split(u' ', Qt::SkipEmptyParts))
                widest = std::max(widest, int(word.size()) * CharWidth);
        }
        doc.Format(false);
        // Without dvoClientTextWidth the text area widens to the widest word, so words are cut
        // only with the option set.
        const int textWidth = doc.Options.Contains(dvoClientTextWidth) ? doc.AreaWidth - 2 * Margin
                                                                       : std::max(doc.AreaWidth - 2 * Margin, widest);
        // Checked first, as layouts of different widths could not be compared.
        ASSERT_EQ(doc.TextWidth(), textWidth) << "round " << round;
        const std::string laid = Pieces(doc);
        const std::string rules = Pieces(TRulesLayout(items, paras, trim, textWidth).Run());
        if (laid != rules) {
            std::string what;
            for (const TRulesItem& item : items)
                what += std::string(item.ParaStart ? "\n  para " + std::to_string(item.ParaNo) + ": " : item.Break ? " BR " : " ")
                    + "\"" + item.Text.toStdString() + "\"";
            FAIL() << "round " << round << ", trim " << trim << ", text width " << textWidth << what << "\n laid  " << laid
                   << "\n rules " << rules;
        }
    }
}
