// A tree used as a flat list over a query: its node events, and the load that fills it from the query.
#pragma once

#include "app/windows/lists/db_columns.h"

#include <QVariant>

class TBaseLazyTree;
class TCustomLazyStringTree;
class TDataQuery;

class TDBListBinding
{
public:
    // Sets the tree's node data, initialisation, text, comparison and free-node events.
    TDBListBinding(TCustomLazyStringTree* tree, TDataQuery& query, const TLTDBColumns& columns,
                   TDataColumn keyColumn);

    // Fills the list from the refreshed query: one node per row, sorted by the header's sort
    // column and direction with every node initialised in index order; then the row whose key
    // is wantedKey (or the first row) is focused and selected alone.
    void Load(const QVariant& wantedKey);
    // The key of the focused row, or of the first selected one (invalid: none).
    QVariant FocusedKey() const;
    const TLTDBColumns& Columns() const { return FColumns; }

private:
    TCustomLazyStringTree* FTree;
    TDataQuery& FQuery;
    const TLTDBColumns& FColumns;
    TDataColumn FKeyColumn;
    QVariant FActiveKey;
    PLazyNode FActiveNode = nullptr;
};
