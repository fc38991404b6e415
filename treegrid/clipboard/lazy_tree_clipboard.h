// What a tree keeps for the clipboard: its registry number and the names of the formats it offers.
#pragma once

#include "treegrid/clipboard/clipboard_formats.h"
#include "treegrid/clipboard/tree_registry.h"

class TLazyTreeClipboard
{
public:
    explicit TLazyTreeClipboard(TBaseLazyTree& tree) : FRegistration(&tree), FFormats(tree) {}
    int Id() const { return FRegistration.Id(); }
    TClipboardFormats& Formats() { return FFormats; }

private:
    TTreeRegistration FRegistration;
    TClipboardFormats FFormats;
};
