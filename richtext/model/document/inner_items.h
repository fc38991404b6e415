// Walks over the documents inside an item (a table's cells) and over their items, at any depth.
#pragma once

#include "richtext/model/document/custom_dv_data.h"
#include "richtext/model/items/custom_item_info.h"

#include <memory>

// Calls Visit for the documents inside an item, first to last, while it answers true; false when
// it stopped the walk.
template <typename TVisit> bool ForEachSubDocument(TCustomDVItemInfo& Item, TVisit Visit)
{
    std::unique_ptr<TDVStoreSubDVData> state;
    for (TCustomDVData* sub = Item.GetSubDVData(state, dvdFirst); sub; sub = Item.GetSubDVData(state, dvdNext))
        if (!Visit(*sub))
            return false;
    return true;
}

// Calls Visit(document, item number) for every item of the documents inside Item, at any depth,
// in document order.
template <typename TVisit> void ForEachInnerItem(TCustomDVItemInfo& Item, const TVisit& Visit)
{
    ForEachSubDocument(Item, [&](TCustomDVData& Sub) {
        for (int i = 0; i < Sub.ItemCount(); ++i) {
            Visit(Sub, i);
            ForEachInnerItem(*Sub.GetItem(i), Visit);
        }
        return true;
    });
}
