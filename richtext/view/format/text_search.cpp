// Finds a string in a laid-out document and selects it, and answers the word under a point.
#include "richtext/view/format/formatted_data_impl.h"

#include "richtext/model/text/unicode_text.h"

#include <algorithm>
#include <climits>

namespace {

// Upper case one code unit at a time, so that positions in the text stay positions in the item.
QString UpperUnits(QString s)
{
    for (QChar& c : s)
        c = c.toUpper();
    return s;
}

// Searches Pattern in Text for a match that starts at From or later and ends by Limit (indexes
// from 0): the first one going down, the last one going up. Each search resumes after the end of
// the occurrence before it. Whole words must have a delimiter (or the text's end) on both sides.
int FindInText(const TCustomDVData& D, const QString& Text, const QString& Pattern, int From, int Limit, bool Down,
    bool WholeWord)
{
    const int length = int(Pattern.size());
    int found = -1;
    int pos = std::max(From, 0);
    while (pos + length <= Limit) {
        const int i = int(Text.indexOf(Pattern, pos));
        if (i < 0 || i + length > Limit)
            break;
        const bool whole = !WholeWord
            || ((i == 0 || D.IsDelimiterW(Text[i - 1]))
                && (i + length == Text.size() || D.IsDelimiterW(Text[i + length])));
        if (whole) {
            found = i;
            if (Down)
                break;
        }
        pos = i + length;
    }
    return found;
}

} // namespace

void TCustomDVFormattedData::SrchStart(bool Down, bool FromStart, int& strt, int& offs)
{
    const TDVDrawSelection sel = F->Sel;
    const bool selected = sel.StartNo >= 0 && sel.EndNo >= 0 && sel.EndNo < F->DrawItems.Count()
        && (sel.StartNo != sel.EndNo || sel.StartOffs != sel.EndOffs);
    strt = -1;
    offs = 0;
    if (FromStart) {
        strt = Down ? 0 : ItemCount() - 1;
        if (strt >= 0)
            offs = Down ? GetOffsBeforeItem(strt) : GetOffsAfterItem(strt) + 1;
    } else if (selected) {
        // From the moving end: a search goes on from the end of the match before in its direction.
        DrawItem2Item(sel.EndNo, sel.EndOffs, strt, offs);
    } else {
        strt = Down ? GetFirstItemVisible() : GetLastItemVisible();
        if (strt >= 0 && strt < ItemCount())
            offs = Down ? GetOffsBeforeItem(strt) : GetOffsAfterItem(strt) + 1;
    }
    if (strt < 0)
        strt = 0;
}

void TCustomDVFormattedData::SrchSelectIt(int strt, int offs, int len, bool Invert)
{
    LiveSpellingCheckCurrentItem();
    DeselectPartiallySelectedItem(nullptr);
    // The found text is the selection now, not that of a sub-document chosen before.
    if (GetChosenItem())
        UnassignChosenDVData(GetChosenDVData());
    TDVDrawSelection sel;
    Item2DrawItem(strt, Invert ? offs + len : offs, sel.StartNo, sel.StartOffs);
    Item2DrawItem(strt, Invert ? offs : offs + len, sel.EndNo, sel.EndOffs);
    if (sel.StartNo < 0 || sel.EndNo < 0)
        return;
    F->Sel = sel;
    const TDVDrawLineInfo* dli = F->DrawItems[sel.StartNo];
    ShowRectangle(dli->Left, dli->Top, dli->Width, dli->Height);
    Invalidate();
    DoOnSelection(true);
    DoSelect();
}

bool TCustomDVFormattedData::SearchTextR(
    bool Down, bool MatchCase, bool WholeWord, bool FromStart, bool Unicode, const TDVRawByteString& s)
{
    if (s.isEmpty() || ItemCount() == 0)
        return false;
    QString pattern = Unicode ? DVURawToWide(s) : DVUItemTextToWide(s, false, GetDefaultCodePage());
    if (pattern.isEmpty())
        return false;
    if (!MatchCase)
        pattern = UpperUnits(pattern);
    const int step = Down ? 1 : -1;

    // The documents inside item ItemNo from Position on; a note's document is not laid out and
    // cannot hold a selection, so it is passed over.
    const auto searchInside = [&](int ItemNo, TDVSubDVDataPos Position) {
        TCustomDVItemInfo* item = GetItem(ItemNo);
        std::unique_ptr<TDVStoreSubDVData> store;
        for (TCustomDVData* sub = item->GetSubDVData(store, Position); sub;
             sub = item->GetSubDVData(store, Down ? dvdNext : dvdPrev)) {
            // The document that stands for the sub-document (a cell's open editor holds its text).
            auto* formatted = dynamic_cast<TCustomDVFormattedData*>(sub->GetDVData());
            if (!formatted || formatted->DrawItems().Count() == 0)
                continue;
            if (formatted->SearchTextR(Down, MatchCase, WholeWord, FromStart, Unicode, s)) {
                item->ChooseSubDVData(store.get());
                return true;
            }
        }
        return false;
    };
    // A match in the text of item ItemNo among the characters from First to Last (1-based item
    // offsets, inclusive); selected when found.
    const auto searchText = [&](int ItemNo, int First, int Last) {
        const TCustomDVItemInfo* item = GetItem(ItemNo);
        const TDVRawByteString& raw = GetItemTextR(ItemNo);
        const bool unicode = item->ItemOptions.Contains(dvioUnicode);
        const int codePage = unicode ? 0 : GetItemCodePage(ItemNo);
        const QString text = unicode ? DVURawToWide(raw) : DVUItemTextToWide(raw, false, codePage);
        const int length = DVULength(raw, item->ItemOptions);
        First = std::clamp(First, 1, length + 1);
        Last = std::clamp(Last, 0, length);
        // Item offsets and text positions differ only for 8-bit text in a multi-byte code page.
        const auto toText = [&](int ItemChars) {
            return unicode ? ItemChars : int(DVUItemTextToWide(raw.left(ItemChars), false, codePage).size());
        };
        const auto toItem = [&](int From, int Count) {
            return unicode ? Count : int(DVUWideToItemText(text.mid(From, Count), false, codePage).size());
        };
        const int p = FindInText(*this, MatchCase ? text : UpperUnits(text), pattern, toText(First - 1), toText(Last),
            Down, WholeWord);
        if (p < 0)
            return false;
        SrchSelectIt(ItemNo, toItem(0, p) + 1, toItem(p, int(pattern.size())), !Down);
        return true;
    };

    int searched = -1;
    if (!FromStart) {
        TCustomDVItemInfo* owner = GetChosenItem();
        if (!owner)
            owner = PartialSelectedItem();
        if (owner) {
            searched = GetItemNo(owner);
            if (searched >= 0 && searchInside(searched, Down ? dvdChosenDown : dvdChosenUp))
                return true;
        }
    }
    int strt = 0, offs = 0;
    SrchStart(Down, FromStart, strt, offs);
    if (strt >= 0 && strt < ItemCount()) {
        const TCustomDVItemInfo* item = GetItem(strt);
        if (strt == searched) {
            strt += step;
        } else if (item->StyleNo >= 0) {
            if (Down ? searchText(strt, offs, INT_MAX) : searchText(strt, 1, offs - 1))
                return true;
            strt += step;
        } else if (Down ? offs >= 1 : offs <= 0) {
            // The search already stands past this item (a tab found before): it is not found again.
            strt += step;
        }
    }
    for (; strt >= 0 && strt < ItemCount(); strt += step) {
        const TCustomDVItemInfo* item = GetItem(strt);
        if (item->StyleNo >= 0) {
            if (searchText(strt, 1, INT_MAX))
                return true;
        } else if (item->StyleNo == dvsTab) {
            if (pattern == QStringLiteral("\t")) {
                SrchSelectIt(strt, 0, 1, !Down);
                return true;
            }
        } else if (searchInside(strt, Down ? dvdFirst : dvdLast)) {
            return true;
        }
    }
    return false;
}

bool TCustomDVFormattedData::FindWordAtR(TDVRawByteString& Word, int X, int Y, int& StyleNo, int& ItemNo, int& Offs,
    TCustomDVFormattedData*& DVData, bool ClientCoords)
{
    if (ClientCoords) {
        int left = 0, top = 0;
        GetOrigin(left, top);
        X += GetHOffs() - left;
        Y += GetVOffs() - top;
    }
    DVData = this;
    int no = -1, drawOffs = 0;
    FindDrawItemAtPos(X, Y, no, drawOffs, true);
    if (no < 0 || no >= F->DrawItems.Count())
        return false;
    DrawItem2Item(no, drawOffs, ItemNo, Offs);
    if (ItemNo < 0 || ItemNo >= ItemCount())
        return false;
    const TCustomDVItemInfo* item = GetItem(ItemNo);
    const int first = item->DrawItemNo >= 0 && item->DrawItemNo < F->DrawItems.Count() ? item->DrawItemNo : no;
    const TDVDrawLineInfo* dli = F->DrawItems[first];
    if (auto* sub = dynamic_cast<TCustomDVFormattedData*>(item->GetSubDVDataAt(X - dli->Left, Y - dli->Top))) {
        int left = 0, top = 0, subLeft = 0, subTop = 0;
        GetOriginEx(left, top);
        sub->GetOriginEx(subLeft, subTop);
        return sub->FindWordAtR(Word, X + left - subLeft, Y + top - subTop, StyleNo, ItemNo, Offs, DVData, false);
    }
    Word = GetItemTextR(ItemNo);
    StyleNo = item->StyleNo;
    if (StyleNo < 0)
        return true;
    const TDVItemOptions options = item->ItemOptions;
    const int codePage = GetItemCodePage(ItemNo);
    const auto delimiter = [&](int Pos) { return IsDelimiterAtPos(Word, Pos, codePage, options); };
    if (delimiter(Offs)) {
        Word.clear();
        return true;
    }
    while (Offs > 1 && !delimiter(Offs - 1))
        --Offs;
    const int length = DVULength(Word, options);
    int end = Offs;
    while (end <= length && !delimiter(end))
        ++end;
    Word = DVUCopy(Word, Offs, end - Offs, options);
    return true;
}

void TCustomDVFormattedData::SelectWordAt(int X, int Y)
{
    if (!GetOptions().Contains(dvoAllowSelection))
        return;
    TDVRawByteString word;
    int styleNo = 0, itemNo = -1, offs = 0;
    TCustomDVFormattedData* data = nullptr;
    if (!FindWordAtR(word, X, Y, styleNo, itemNo, offs, data, true) || !data)
        return;
    if (styleNo < 0)
        data->SetSelectionBounds(itemNo, 0, itemNo, 1);
    else
        data->SetSelectionBounds(itemNo, offs, itemNo, offs + DVULength(word, data->GetItem(itemNo)->ItemOptions));
    data->Invalidate();
}

void TCustomDVFormattedData::GetWordAtR(
    int X, int Y, TCustomDVFormattedData*& DVData, int& ItemNo, TDVRawByteString& Word)
{
    int styleNo = 0, offs = 0;
    if (!FindWordAtR(Word, X, Y, styleNo, ItemNo, offs, DVData, true)) {
        ItemNo = -1;
        Word.clear();
    }
}
