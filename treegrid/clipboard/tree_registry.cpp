#include "treegrid/clipboard/tree_registry.h"

#include <unordered_map>

namespace {
// Trees live on the user-interface thread only, as do the data objects that look them up.
std::unordered_map<int, TBaseLazyTree*>& Trees()
{
    static std::unordered_map<int, TBaseLazyTree*> trees;
    return trees;
}
int NextId = 1;
} // namespace

TTreeRegistration::TTreeRegistration(TBaseLazyTree* tree) : FId(NextId++)
{
    Trees()[FId] = tree;
}

TTreeRegistration::~TTreeRegistration()
{
    Trees().erase(FId);
}

TBaseLazyTree* FindRegisteredTree(int id)
{
    const auto found = Trees().find(id);
    return found == Trees().end() ? nullptr : found->second;
}
