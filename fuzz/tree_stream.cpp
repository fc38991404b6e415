// Fuzzes loading a tree from a node stream: a stream is either refused with the tree's error and the tree
// unchanged, or loaded into a consistent tree that saves and loads again to the same bytes.
#include "fuzz/tree_fuzz.h"

#include "treegrid/lazy_node.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    EnsureFuzzApplication();
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    static TFuzzTree& t = *new TFuzzTree;
    static TFuzzTree& again = *new TFuzzTree;
    for (bool multiSelect : {false, true}) {
        t.Reset();
        if (multiSelect)
            t.Tree->TreeOptions().SetSelectionOptions({toMultiSelect});
        t.Tree->AddChild(nullptr);
        const QByteArray before = t.Saved();
        try {
            t.Load(bytes);
        } catch (const ELazyTreeError&) {
            FuzzCheck(t.Saved() == before, "a refused stream leaves the tree as it was");
            FuzzCheck(t.Tree->UpdateCount() == 0, "update bracket closed");
            continue;
        }
        CheckTreeConsistent(*t.Tree);
        const QByteArray saved = t.Saved();
        again.Reset();
        again.Tree->TreeOptions().SetSelectionOptions(t.Tree->TreeOptions().SelectionOptions());
        again.Load(saved);
        CheckTreeConsistent(*again.Tree);
        FuzzCheck(again.Saved() == saved, "a loaded tree saves and loads to the same bytes");
    }
    return 0;
}
