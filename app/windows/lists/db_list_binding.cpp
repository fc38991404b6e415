/*
 * Feeds a tree from a query through the tree's events. Load creates one node per row; the sort
 * makes OnInitNode read the rows into records, and OnInitNode also notes the node with the wanted
 * key in FActiveNode, which Load then focuses.
 */
#include "app/windows/lists/db_list_binding.h"

#include "app/data/data_query.h"
#include "platform/event_guard.h"
#include "treegrid/string_tree/lazy_string_tree.h"

TDBListBinding::TDBListBinding(TCustomLazyStringTree* tree, TDataQuery& query, const TLTDBColumns& columns,
                               TDataColumn keyColumn)
    : FTree(tree), FQuery(query), FColumns(columns), FKeyColumn(std::move(keyColumn))
{
    FTree->SetNodeDataSize(sizeof(TRecord*));
    // Captures this and uses the query and columns by reference, so all three must live as long as
    // the tree may initialise nodes.
    FTree->OnInitNode = [this](TBaseLazyTree* sender, PLazyNode, PLazyNode node, TLazyNodeInitStates&) {
        if (LoadDBNode(sender, FQuery, FColumns, node, FActiveKey, FKeyColumn))
            FActiveNode = node;
    };
    FTree->OnGetText = [](TBaseLazyTree* sender, PLazyNode node, TColumnIndex column, TLSTTextType, QString& text) {
        text.clear();
        GetDBNodeText(sender, node, column, text);
    };
    FTree->OnCompareNodes = [](TBaseLazyTree* sender, PLazyNode a, PLazyNode b, TColumnIndex column, int& result) {
        CompareDBNodes(sender, a, b, column, result);
    };
    FTree->OnFreeNode = [](TBaseLazyTree* sender, PLazyNode node) { FreeDBNode(sender, node); };
}

void TDBListBinding::Load(const QVariant& wantedKey)
{
    FTree->BeginUpdate();
    auto done = OnScopeExit([this] {
        FActiveKey = QVariant();
        FActiveNode = nullptr;
        FTree->EndUpdate();
    });
    FTree->Clear();
    // Has to be set before the sort, during which the nodes are loaded and compared with it.
    FActiveKey = wantedKey;
    FActiveNode = nullptr;
    FTree->SetNodeDataSize(sizeof(TRecord*));
    FTree->SetRootNodeCount(static_cast<std::uint32_t>(FQuery.RecordCount()));
    // LoadDBNode reads from the current row on, so the query is rewound before the first node
    // loads.
    FQuery.First();
    TLTHeader* header = FTree->Header();
    FTree->SortTree(header->SortColumn(), header->SortDirection(), true);
    FTree->ClearSelection();
    PLazyNode node = FActiveNode ? FActiveNode : FTree->GetFirst();
    if (node) {
        FTree->SetFocusedNode(node);
        FTree->SetSelected(node, true);
    }
}

QVariant TDBListBinding::FocusedKey() const
{
    return GetFocusedKey(FTree);
}
