/*
 * Lets a document held by an item act as part of the document around it: the parent is found
 * through the list, and rectangles, cursor and URLs are passed on to the root. With no parent the
 * document is its own root.
 */
#include "richtext/view/format/item_formatted_data.h"

#include "richtext/model/support/doc_view_error.h"
#include "richtext/model/document/sub_data.h"

TDVItemFormattedData::TDVItemFormattedData(TDVDataList* AList)
    : FList(AList)
{
}

TCustomDVData* TDVItemFormattedData::GetParentData()
{
    return FList ? FList->GetParentDVData() : nullptr;
}

TCustomDVData* TDVItemFormattedData::GetAbsoluteParentData()
{
    return GetParentData();
}

TCustomDVData* TDVItemFormattedData::GetRootData()
{
    TCustomDVData* parent = GetParentData();
    return parent ? parent->GetRootData() : this;
}

TCustomDVData* TDVItemFormattedData::GetAbsoluteRootData()
{
    TCustomDVData* parent = GetAbsoluteParentData();
    return parent ? parent->GetAbsoluteRootData() : this;
}

// Reads the list's flags on each call, so a change there takes effect at once; without a list the
// flags for subdocuments apply.
TDVFlags TDVItemFormattedData::GetFlags() const
{
    return FList ? FList->Flags : TDVSubData::SubDocumentFlags;
}

void TDVItemFormattedData::SetFlags(TDVFlags)
{
    throw EDocViewError(DVErrNotForItemFormattedData);
}

void TDVItemFormattedData::ShowRectangle(int Left, int Top, int Width, int Height)
{
    auto* root = dynamic_cast<TCustomDVFormattedData*>(GetRootData());
    // Being its own root, the document would otherwise call itself here without end.
    if (!root || root == this)
        return;
    int x = 0, y = 0;
    GetOrigin(x, y);
    root->ShowRectangle(Left + x, Top + y, Width, Height);
}

int TDVItemFormattedData::GetNormalCursor() const
{
    auto* root = dynamic_cast<TCustomDVFormattedData*>(const_cast<TDVItemFormattedData*>(this)->GetRootData());
    return root && root != this ? root->GetNormalCursor() : 0;
}

QString TDVItemFormattedData::GetURL(int id)
{
    TCustomDVData* root = GetRootData();
    return root && root != this ? root->GetURL(id) : QString();
}
