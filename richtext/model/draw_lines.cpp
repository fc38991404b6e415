#include "richtext/model/draw_lines.h"

#include "richtext/model/doc_view_error.h"
#include "richtext/model/dv_list.h"
#include "richtext/model/unicode_text.h"

#include <algorithm>
#include <utility>

namespace {
void AcceptOnlyZero(int Value)
{
    if (Value != 0)
        throw EDocViewError(DVErrUndefinedProperty);
}
} // namespace

void TDVDrawLineInfo::SetSpaceBefore(int Value)
{
    AcceptOnlyZero(Value);
}
void TDVDrawLineInfo::SetExtraSpaceAbove(int Value)
{
    AcceptOnlyZero(Value);
}
void TDVDrawLineInfo::SetExtraSpaceBelow(int Value)
{
    AcceptOnlyZero(Value);
}

void TDVDrawLineInfo::SetData(int ALeft, int ATop, int AItemNo, bool AFromNewLine)
{
    Left = ALeft;
    Top = ATop;
    ItemNo = AItemNo;
    FromNewLine = AFromNewLine;
}

void TDVDrawLineInfo::SetSize(int AWidth, int AHeight)
{
    Width = AWidth;
    Height = AHeight;
}

bool TDVDrawLineInfo::InitSplit(const TDVScreenAndDevice&)
{
    return false;
}

bool TDVDrawLineInfo::CanSplitFirst(int, const TDVScreenAndDevice&, bool, bool, bool)
{
    return false;
}

bool TDVDrawLineInfo::SplitAt(int, const TDVScreenAndDevice&, bool, TDVFootnoteRefList*&, int&, bool)
{
    return false;
}

TDVDrawLineInfo* TDVDrawLines::Items(int Index) const
{
    if (Index < 0 || Index >= Count())
        throw EListError(Index);
    return FItems[size_t(Index)].get();
}

int TDVDrawLines::Add(std::unique_ptr<TDVDrawLineInfo> Item)
{
    FItems.push_back(std::move(Item));
    return Count() - 1;
}

void TDVDrawLines::Clear()
{
    FItems.clear();
    FStartDeletedIndex = -1;
    FDeletedCount = 0;
}

void TDVDrawLines::MarkForDelete(int Index1, int Index2)
{
    if (Index2 >= Index1) {
        if (Index1 < 0 || Index2 >= Count())
            throw EListError(Index1 < 0 ? Index1 : Index2);
        for (int i = Index1; i <= Index2; ++i)
            FItems[size_t(i)].reset();
    }
    FStartDeletedIndex = Index1;
    FDeletedCount = std::max(Index2 - Index1 + 1, 0);
}

void TDVDrawLines::Insert(int Index, std::unique_ptr<TDVDrawLineInfo> Item)
{
    if (FDeletedCount != 0) {
        if (Index < 0 || Index >= Count())
            throw EListError(Index);
        FItems[size_t(Index)] = std::move(Item);
        ++FStartDeletedIndex;
        --FDeletedCount;
        return;
    }
    if (Index < 0 || Index > Count())
        throw EListError(Index);
    FItems.insert(FItems.begin() + Index, std::move(Item));
}

void TDVDrawLines::Delete(int Index)
{
    if (Index < 0 || Index >= Count())
        throw EListError(Index);
    FItems[size_t(Index)].reset();
    if (FDeletedCount != 0) {
        --FStartDeletedIndex;
        ++FDeletedCount;
        return;
    }
    FItems.erase(FItems.begin() + Index);
}

void TDVDrawLines::DeleteMarked()
{
    if (FDeletedCount == 0)
        return;
    const auto first = FItems.begin() + FStartDeletedIndex;
    FItems.erase(first, first + FDeletedCount);
    FDeletedCount = 0;
}

TDVRawByteString TDVDrawLines::GetString(
    int Index, const TDVRawByteString& ItemText, TDVItemOptions Options) const
{
    const TDVDrawLineInfo* d = Items(Index);
    return DVUCopy(ItemText, d->Offs, d->Length, Options);
}

TDVRawByteString TDVDrawLines::GetRightString(
    int Index, const TDVRawByteString& ItemText, TDVItemOptions Options, int startIndex) const
{
    const TDVDrawLineInfo* d = Items(Index);
    return DVUCopy(ItemText, d->Offs + startIndex - 1, d->Length - startIndex + 1, Options);
}

TDVRawByteString TDVDrawLines::GetSubString(
    int Index, const TDVRawByteString& ItemText, TDVItemOptions Options, int startIndex, int length) const
{
    const TDVDrawLineInfo* d = Items(Index);
    if (startIndex + length - 1 > d->Length)
        length = d->Length - startIndex + 1;
    return DVUCopy(ItemText, d->Offs + startIndex - 1, length, Options);
}
