/*
 * Parts enter the document's list when constructed and leave it when destroyed.
 */
#include "richtext/edit/edit_part.h"

#include "richtext/edit/edit_dv_data_impl.h"

#include <algorithm>

TDVEditPart::TDVEditPart(TDVEditDVData& Data)
    : FData(Data)
{
    Data.Impl().Parts.push_back(this);
}

TDVEditPart::~TDVEditPart()
{
    // The document's list must outlive the part.
    auto& parts = FData.Impl().Parts;
    parts.erase(std::remove(parts.begin(), parts.end(), this), parts.end());
}
