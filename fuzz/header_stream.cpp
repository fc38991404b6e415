// Fuzzes loading a tree header from its stream: a stream is either refused with a read error and the header
// unchanged, or loaded into a header whose columns are consistent and whose saved stream reads back the same.
#include "fuzz/tree_fuzz.h"

#include "treegrid/stream/stream_errors.h"

#include <QBuffer>

namespace {
QByteArray SavedHeader(TBaseLazyTree& tree)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    tree.Header()->SaveToStream(buffer);
    return bytes;
}

void LoadHeader(TBaseLazyTree& tree, const QByteArray& bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    tree.Header()->LoadFromStream(buffer);
}

void CheckColumns(TLTHeader& header)
{
    TLazyTreeColumns& columns = header.Columns();
    const auto& order = columns.PositionToIndex();
    FuzzCheck(static_cast<int>(order.size()) == columns.Count(), "one position per column");
    std::vector<bool> seen(order.size(), false);
    for (std::size_t p = 0; p < order.size(); ++p) {
        FuzzCheck(order[p] >= 0 && order[p] < columns.Count() && !seen[static_cast<std::size_t>(order[p])],
                  "positions are a permutation");
        seen[static_cast<std::size_t>(order[p])] = true;
        FuzzCheck(columns[order[p]]->Position() == p, "a column knows its position");
    }
    for (int i = 0; i < columns.Count(); ++i)
        FuzzCheck(columns[i]->MinWidth() <= columns[i]->Width() && columns[i]->Width() <= columns[i]->MaxWidth(),
                  "widths within their limits");
    // Edges grow from left to right and stay within the extent, however wide the columns are.
    int previous = 0;
    for (TColumnIndex index : order) {
        int left = 0, right = 0;
        columns[index]->GetUnscrolledBounds(left, right);
        FuzzCheck(left >= previous && left <= MaxColumnsExtent && columns[index]->Width() <= MaxColumnWidth,
                  "column edges in order and in range");
        previous = left;
    }
    FuzzCheck(columns.TotalWidth() >= 0 && columns.TotalWidth() <= MaxColumnsExtent, "total width in range");
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    EnsureFuzzApplication();
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    static TFuzzTree& t = *new TFuzzTree;
    static TFuzzTree& again = *new TFuzzTree;
    t.Reset();
    t.Tree->Header()->Columns().Add()->SetText(QStringLiteral("before"));
    const QByteArray before = SavedHeader(*t.Tree);
    try {
        LoadHeader(*t.Tree, bytes);
    } catch (const EReadError&) {
        FuzzCheck(SavedHeader(*t.Tree) == before, "a refused stream leaves the header as it was");
        return 0;
    }
    CheckColumns(*t.Tree->Header());
    FuzzCheck(!t.Tree->Header()->States().Contains(hsLoading), "loading ends");
    // Setters may settle what a stream left open (a main column without columns); once saved, a header
    // reads back to the same bytes.
    again.Reset();
    LoadHeader(*again.Tree, SavedHeader(*t.Tree));
    CheckColumns(*again.Tree->Header());
    const QByteArray saved = SavedHeader(*again.Tree);
    LoadHeader(*again.Tree, saved);
    FuzzCheck(SavedHeader(*again.Tree) == saved, "a saved header loads and saves to the same bytes");
    return 0;
}
