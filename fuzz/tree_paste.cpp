// Fuzzes pasting tree data from the clipboard or a drop: the data is either refused with the tree's error and
// the tree unchanged, or inserted in order at the target, leaving a consistent tree.
#include "fuzz/tree_fuzz.h"

#include "treegrid/clipboard/clipboard_formats.h"

#include <QMimeData>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    EnsureFuzzApplication();
    QMimeData dataObject;
    dataObject.setData(TClipboardFormatList::Instance().FindFormat(TreeDataFormat)->MimeType,
                       QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)));
    static TFuzzTree& t = *new TFuzzTree;
    static TFuzzTree& again = *new TFuzzTree;
    for (TLTNodeAttachMode mode : {amAddChildLast, amInsertAfter, amAddChildFirst}) {
        t.Reset();
        PLazyNode first = t.Tree->AddChild(nullptr);
        t.Tree->AddChild(first);
        t.Tree->AddChild(nullptr);
        const QByteArray before = t.Saved();
        try {
            FuzzCheck(t.Tree->ProcessOLEData(nullptr, &dataObject, first, mode, false), "accepted data is inserted");
        } catch (const ELazyTreeError&) {
            FuzzCheck(t.Saved() == before, "refused data leaves the tree as it was");
            FuzzCheck(t.Tree->UpdateCount() == 0, "update bracket closed");
            continue;
        }
        CheckTreeConsistent(*t.Tree);
        again.Reset();
        again.Load(t.Saved());
        FuzzCheck(again.Saved() == t.Saved(), "the tree saves and loads to the same bytes");
    }
    return 0;
}
