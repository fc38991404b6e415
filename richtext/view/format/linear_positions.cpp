/*
 * Converts between a position in a tree of documents (document, item, offset) and one flat
 * character index, and reads text and selections by that index. Walk adds up lengths until it
 * meets a position, Find uses an index up until it reaches one, and AppendText writes out the
 * characters being counted. They all descend through TextSubDocuments in the same order, so a
 * change to what an item counts as has to be made in each of them and in DVGetLinearItemLength.
 * Walk and the length functions count the break before the first item; the indices callers see do
 * not.
 */
#include "richtext/view/format/linear_positions.h"

#include "richtext/model/items/custom_item_info.h"
#include "richtext/model/text/unicode_text.h"
#include "richtext/view/format/formatted_data.h"

#include <algorithm>
#include <climits>
#include <vector>

namespace {

// The documents inside an item that are counted as text: only laid-out ones, which can hold a
// selection (the documents of notes are not, and their item counts as one non-text character).
std::vector<TCustomDVData*> TextSubDocuments(TCustomDVItemInfo& Item)
{
    std::vector<TCustomDVData*> result;
    if (Item.StyleNo >= 0)
        return result;
    std::unique_ptr<TDVStoreSubDVData> state;
    for (TCustomDVData* sub = Item.GetSubDVData(state, dvdFirst); sub; sub = Item.GetSubDVData(state, dvdNext)) {
        // One document that is not laid out also discards those already collected, so the item
        // falls back to a single character as a whole.
        if (!sub->IsFormattedData())
            return {};
        result.push_back(sub);
    }
    return result;
}

// DVLinearBreakChars is read on each call, so an index taken while it was 1 no longer fits the
// same document once it is 2.
int BreakBefore(TCustomDVData& DVData, int ItemNo)
{
    return DVData.IsFromNewLine(ItemNo) ? DVLinearBreakChars : 0;
}

// False means that the full length of DVData was added to Pos, which lets the caller carry on with
// the next sub-document.
bool Walk(TCustomDVData& DVData, TCustomDVData* Target, int ItemNo, int Offs, int& Pos)
{
    if (&DVData == Target) {
        for (int i = 0; i < ItemNo; ++i)
            Pos += DVGetLinearItemLength(DVData, i);
        // Text offsets start at 1, so offset 1 adds nothing beyond the break. A non-text item has
        // only two sides: an offset above 0 adds its whole length, nested text included.
        if (DVData.GetItem(ItemNo)->StyleNo >= 0)
            Pos += BreakBefore(DVData, ItemNo) + Offs - 1;
        else if (Offs > 0)
            Pos += DVGetLinearItemLength(DVData, ItemNo);
        else
            Pos += BreakBefore(DVData, ItemNo);
        return true;
    }
    for (int i = 0; i < DVData.ItemCount(); ++i) {
        const std::vector<TCustomDVData*> subs = TextSubDocuments(*DVData.GetItem(i));
        if (subs.empty()) {
            Pos += DVGetLinearItemLength(DVData, i);
            continue;
        }
        Pos += BreakBefore(DVData, i);
        for (TCustomDVData* sub : subs)
            if (Walk(*sub, Target, ItemNo, Offs, Pos))
                return true;
        Pos += DVLinearBreakChars;
    }
    return false;
}

// Pos excludes the break of the first item: the root's is not counted, and the loop over
// sub-documents takes off a nested one's before descending. On false, Pos has been reduced by the
// length of the document, ready for what follows it.
bool Find(TCustomDVData& DVData, int& Pos, int& Offs, int& ItemNo, TCustomDVData*& FoundDVData)
{
    for (int i = 0; i < DVData.ItemCount(); ++i) {
        const std::vector<TCustomDVData*> subs = TextSubDocuments(*DVData.GetItem(i));
        if (!subs.empty()) {
            if (i > 0)
                Pos -= BreakBefore(DVData, i);
            if (Pos <= 0) {
                FoundDVData = &DVData;
                ItemNo = i;
                Offs = 0;
                return true;
            }
            for (TCustomDVData* sub : subs) {
                Pos -= DVLinearBreakChars;
                if (Find(*sub, Pos, Offs, ItemNo, FoundDVData))
                    return true;
            }
            Pos -= DVLinearBreakChars;
            // Only the closing break separates the contents from the far side of the item, so an
            // index it uses up lands behind the item.
            if (Pos <= 0) {
                FoundDVData = &DVData;
                ItemNo = i;
                Offs = 1;
                return true;
            }
            continue;
        }
        const int length = DVGetLinearItemLength(DVData, i) - (i == 0 ? BreakBefore(DVData, i) : 0);
        // Strict, so an index on the boundary stays at the end of the earlier item. With
        // paragraphs "abc" and "def" and one-character breaks, 3 gives offset 4 of the first; 4
        // leaves 1, which the break uses up, giving offset 1 of the second.
        if (length < Pos) {
            Pos -= length;
            continue;
        }
        if (i > 0)
            Pos -= BreakBefore(DVData, i);
        const int offs = DVData.GetItem(i)->StyleNo >= 0 ? Pos + 1 : Pos;
        FoundDVData = &DVData;
        ItemNo = i;
        // With two-character breaks an index between CR and LF arrives here with Pos -1; the clamp
        // moves it to the start of the item.
        Offs = std::clamp(offs, DVData.GetOffsBeforeItem(i), DVData.GetOffsAfterItem(i));
        return true;
    }
    return false;
}

// Appends the text of a document until Text holds Limit characters.
bool AppendText(TCustomDVData& DVData, QString& Text, int Limit)
{
    const QString lineBreak = DVLinearBreakChars == 2 ? QStringLiteral("\r\n") : QStringLiteral("\r");
    for (int i = 0; i < DVData.ItemCount(); ++i) {
        // Checked only between items, so Text can run past Limit by the rest of an item; the
        // caller cuts it to size.
        if (Text.size() >= Limit)
            return false;
        TCustomDVItemInfo* item = DVData.GetItem(i);
        if (DVData.IsFromNewLine(i))
            Text += lineBreak;
        const std::vector<TCustomDVData*> subs = TextSubDocuments(*item);
        if (!subs.empty()) {
            for (TCustomDVData* sub : subs)
                if (!AppendText(*sub, Text, Limit))
                    return false;
            Text += lineBreak;
        } else if (item->StyleNo == dvsTab) {
            // Tabs and other non-text items without text inside add exactly one character,
            // matching the 1 in DVGetLinearItemLength; otherwise later indices would shift.
            Text += QLatin1Char('\t');
        } else if (item->StyleNo < 0) {
            Text += DVLinearNonTextChar;
        } else {
            Text += DVData.GetItemTextW(i);
        }
    }
    return true;
}

// The innermost chosen document, which holds the selection the user sees.
TCustomDVFormattedData& Innermost(TCustomDVFormattedData& Root)
{
    TCustomDVFormattedData* data = &Root;
    while (auto* chosen = dynamic_cast<TCustomDVFormattedData*>(data->GetChosenDVData()))
        data = chosen;
    return *data;
}

} // namespace

// Recurses through DVGetLinearTextLength. With one-character breaks, an item on a new line holding
// "ab" and "c" in two documents, each starting on a new line, counts 1 + 1 + 3 + 2 = 7.
int DVGetLinearItemLength(TCustomDVData& DVData, int ItemNo)
{
    TCustomDVItemInfo* item = DVData.GetItem(ItemNo);
    const int before = BreakBefore(DVData, ItemNo);
    if (item->StyleNo >= 0)
        return before + DVULength(DVData.GetItemTextR(ItemNo), item->ItemOptions);
    const std::vector<TCustomDVData*> subs = TextSubDocuments(*item);
    if (subs.empty())
        return before + 1;
    int length = before + DVLinearBreakChars;
    for (TCustomDVData* sub : subs)
        length += DVGetLinearTextLength(*sub);
    return length;
}

int DVGetLinearTextLength(TCustomDVData& DVData)
{
    int length = 0;
    for (int i = 0; i < DVData.ItemCount(); ++i)
        length += DVGetLinearItemLength(DVData, i);
    return length;
}

bool DocViewToLinear(TCustomDVData& RootDVData, TCustomDVData* TargetDVData, int ItemNo, int Offs, int& Pos)
{
    // Walk passes ItemNo to GetItem without checking it, so the range is enforced here.
    if (!TargetDVData || ItemNo < 0 || ItemNo >= TargetDVData->ItemCount())
        return false;
    return Walk(RootDVData, TargetDVData, ItemNo, Offs, Pos);
}

bool LinearToDocView(TCustomDVData& DVData, int& Pos, int& Offs, int& ItemNo, TCustomDVData*& FoundDVData)
{
    FoundDVData = nullptr;
    ItemNo = -1;
    return Find(DVData, Pos, Offs, ItemNo, FoundDVData);
}

void DVGetLinearSelection(TCustomDVFormattedData& Root, int& Start, int& Length)
{
    Start = Length = 0;
    TCustomDVFormattedData& data = Innermost(Root);
    int sNo, sOffs, eNo, eOffs;
    data.GetSelectionBounds(sNo, sOffs, eNo, eOffs, false);
    if (sNo < 0)
        return;
    int start = 0, end = 0;
    if (!DocViewToLinear(Root, &data, sNo, sOffs, start) || !DocViewToLinear(Root, &data, eNo, eOffs, end))
        return;
    // Both ends include the first break, so it cancels out in Length and is taken off Start alone.
    Start = start - DVLinearBreakChars;
    Length = end - start;
}

void DVSetLinearSelection(TCustomDVFormattedData& Root, int Start, int Length)
{
    int pos1 = Start, offs1 = 0, no1 = -1;
    // Summed in 64 bits, as Start + Length can overflow an int.
    int pos2 = int(std::clamp<long long>((long long)Start + Length, INT_MIN, INT_MAX)), offs2 = 0, no2 = -1;
    TCustomDVData* d1 = nullptr;
    TCustomDVData* d2 = nullptr;
    // A negative index lies before the text: nothing is selected and nothing changes.
    if (pos1 < 0 || pos2 < 0)
        return;
    // Each end needs its own index variable because the search consumes it. Ends in different
    // documents leave the selection alone, and Edit() is not reached.
    if (!LinearToDocView(Root, pos1, offs1, no1, d1) || !LinearToDocView(Root, pos2, offs2, no2, d2) || d1 != d2)
        return;
    auto* target = dynamic_cast<TCustomDVFormattedData*>(d1->Edit());
    if (!target)
        return;
    target->SetSelectionBounds(no1, offs1, no2, offs2);
    target->Invalidate();
}

QString DVGetLinearTextRange(TCustomDVData& Root, int Start, int Length)
{
    if (Length == 0 || Start < 0)
        return {};
    // The leading break is collected first and removed afterwards, hence the extra room. For "abc"
    // and "def" as above, Start 2 and Length 3 give a limit of 6 and the result "c", CR, "d".
    const long long limit = Length < 0 ? INT_MAX : std::min<long long>(INT_MAX, (long long)Start + Length + DVLinearBreakChars);
    QString text;
    AppendText(Root, text, int(limit));
    // The first item's break is not counted.
    text.remove(0, Root.ItemCount() > 0 && Root.IsFromNewLine(0) ? DVLinearBreakChars : 0);
    return text.mid(Start, Length < 0 ? -1 : Length);
}

void DVGetLinearSelectionBounds(TCustomDVFormattedData& Root, int& Lower, int& Upper)
{
    int start = 0, length = 0;
    DVGetLinearSelection(Root, start, length);
    // A backward selection with start 5 and length -3 becomes 2 and 5.
    Lower = length < 0 ? start + length : start;
    Upper = length < 0 ? start : start + length;
}

void DVSetLinearSelectionBounds(TCustomDVFormattedData& Root, int Start, int End)
{
    // These pairs must be caught first: DVSetLinearSelection ignores a negative index and would do
    // nothing for either.
    if (Start == -1)
        Root.Deselect(nullptr, true);
    else if (Start == 0 && End == -1)
        Root.SelectAll();
    else
        DVSetLinearSelection(Root, Start, int(std::clamp<long long>((long long)End - Start, INT_MIN, INT_MAX)));
}
