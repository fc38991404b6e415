/*
 * Walks the tree for an export and answers what a format writer asks on the way: which nodes and
 * columns take part, which font and alignment a cell has, and when the export events run. Text and
 * Custom are complete exports built on these helpers, and the HTML and RTF writers call the same
 * ones. Nodes are gathered into a list before they are written, which lets a writer measure the
 * deepest level first. The before-node event is raised either while gathering or by the writer's
 * own loop; doing both would raise it twice for a node.
 */
#include "treegrid/export/lazy_tree_exporter.h"

#include "platform/canvas.h"

// The lambda answers the first node of the source when given null and the following one otherwise,
// so one loop serves all sources. The list holds bare node pointers, so the nodes must stay in the
// tree until the export is through.
std::vector<PLazyNode> TLazyTreeExporter::Nodes(TLSTTextSourceType source, bool filtered, TLTExportType type,
                                                bool ask)
{
    std::vector<PLazyNode> nodes;
    PLazyNode node = nullptr;
    const auto next = [&](PLazyNode n) -> PLazyNode {
        switch (source) {
        case tstInitialized:
            return n ? FTree.GetNextInitialized(n) : FTree.GetFirstInitialized();
        case tstSelected:
            return n ? FTree.GetNextSelected(n) : FTree.GetFirstSelected();
        case tstCutCopySet:
            return n ? FTree.GetNextCutCopy(n) : FTree.GetFirstCutCopy();
        case tstVisible:
            return n ? FTree.GetNextVisible(n) : FTree.GetFirstVisible(nullptr, true);
        case tstAll:
            break;
        }
        return n ? FTree.GetNext(n) : FTree.GetFirst();
    };
    for (node = next(nullptr); node; node = next(node)) {
        // The export mode is tested first, so the event is not asked about a node the mode already
        // rules out.
        if (filtered && !MatchesExportMode(node))
            continue;
        if (ask && FTree.OnBeforeNodeExport && !FTree.OnBeforeNodeExport(&FTree, type, node))
            continue;
        nodes.push_back(node);
    }
    return nodes;
}

// Only the two normal states count: a node in any other check state matches neither emChecked nor
// emUnchecked and is exported with emAll alone.
bool TLazyTreeExporter::MatchesExportMode(PLazyNode node) const
{
    switch (FTree.TreeOptions().ExportMode()) {
    case emChecked:
        return node->CheckState == csCheckedNormal;
    case emUnchecked:
        return node->CheckState == csUncheckedNormal;
    case emAll:
        break;
    }
    return true;
}

std::vector<TColumnIndex> TLazyTreeExporter::Columns() const
{
    std::vector<TColumnIndex> columns;
    // The walk goes by position and yields indexes, so columns that were moved are exported in the
    // order they are shown, while the index still finds the right column.
    TLazyTreeColumns& all = FTree.Header()->Columns();
    for (TColumnIndex index : all.PositionToIndex())
        if (all[index]->Options().Contains(coVisible))
            columns.push_back(index);
    return columns;
}

TFont TLazyTreeExporter::TreeFont() const
{
    return TFont::FromQFont(FTree.font(), FTree.logicalDpiY());
}

// Runs the paint-text event on a canvas of its own that starts with the tree's font. The font is
// copied beforehand because the handler changes it in place, and the comparison needs the earlier
// value.
TFont TLazyTreeExporter::CellFont(PLazyNode node, TColumnIndex column, bool& changed)
{
    TCanvas canvas;
    canvas.Font = TreeFont();
    const TFont before = canvas.Font;
    FTree.DoPaintText(node, canvas, column, ttNormal);
    changed = !(canvas.Font == before);
    return canvas.Font;
}

// A real column's settings replace those of the tree; for NoColumn the tree's own apply. The
// reading order is settled first, since it decides whether the alignment is mirrored.
TAlignment TLazyTreeExporter::CellAlignment(TColumnIndex column, bool caption, bool& rightToLeft) const
{
    TAlignment alignment = FTree.Alignment();
    TBiDiMode bidi = FTree.BiDiMode();
    if (column >= 0) {
        const TLazyTreeColumn* c = FTree.Header()->Columns()[column];
        alignment = caption ? c->CaptionAlignment() : c->Alignment();
        bidi = c->BiDiMode();
    }
    rightToLeft = bidi != bdLeftToRight;
    return rightToLeft ? MirroredAlignment(alignment) : alignment;
}

void TLazyTreeExporter::Before(TLTExportType type, bool header)
{
    const auto& event = header ? FTree.OnBeforeHeaderExport : FTree.OnBeforeTreeExport;
    if (event)
        event(&FTree, type);
}

void TLazyTreeExporter::After(TLTExportType type, bool header)
{
    const auto& event = header ? FTree.OnAfterHeaderExport : FTree.OnAfterTreeExport;
    if (event)
        event(&FTree, type);
}

// A negative stage means before the column, zero the column itself and a positive one after it.
// The column must be a real index, because it is looked up in the header as soon as a handler is
// set.
void TLazyTreeExporter::Column(TLTExportType type, TColumnIndex column, int stage)
{
    const auto& event =
        stage < 0 ? FTree.OnBeforeColumnExport : stage == 0 ? FTree.OnColumnExport : FTree.OnAfterColumnExport;
    if (event)
        event(&FTree, type, FTree.Header()->Columns()[column]);
}

void TLazyTreeExporter::AfterNode(TLTExportType type, PLazyNode node)
{
    if (FTree.OnAfterNodeExport)
        FTree.OnAfterNodeExport(&FTree, type, node);
}

// Writes no data itself: the output is whatever the handlers make of the calls. The tree events
// enclose everything, and the header events, which need a visible header as well as columns, come
// before the nodes.
void TLazyTreeExporter::Custom(TLSTTextSourceType source)
{
    Before(etCustom, false);
    TLTHeader* header = FTree.Header();
    if (header->UseColumns() && header->Options().Contains(hoVisible)) {
        Before(etCustom, true);
        for (TColumnIndex column : Columns())
            for (int stage : {-1, 0, 1})
                Column(etCustom, column, stage);
        After(etCustom, true);
    }
    for (PLazyNode node : Nodes(source, true, etCustom, false)) {
        // The answer of the event is not looked at here, so the node's own event and the one after
        // it follow in any case.
        if (FTree.OnBeforeNodeExport)
            FTree.OnBeforeNodeExport(&FTree, etCustom, node);
        if (FTree.OnNodeExport)
            FTree.OnNodeExport(&FTree, etCustom, node);
        AfterNode(etCustom, node);
    }
    After(etCustom, false);
}

QString QuotedField(const QString& text, const QString& separator)
{
    // The empty separator is tested apart because every text contains the empty string, which
    // would quote each field. As an example, a"b comes out as "a""b".
    if ((separator.isEmpty() || !text.contains(separator)) && !text.contains('"') && !text.contains('\n') &&
        !text.contains('\r'))
        return text;
    QString quoted = text;
    quoted.replace(QStringLiteral("\""), QStringLiteral("\"\""));
    return '"' + quoted + '"';
}

QString TLazyTreeExporter::Text(TLSTTextSourceType source, const QString& separator, bool filtered)
{
    unsigned maxLevel = 0;
    // The depth is taken from the unfiltered source and without asking the event, so this first
    // pass has no effect on the handlers. It can be greater than the level of any node written.
    for (PLazyNode node : Nodes(source, false, etText, false))
        maxLevel = std::max(maxLevel, FTree.GetNodeLevel(node));
    const auto indent = [&](unsigned levels) { return separator.repeated(static_cast<qsizetype>(levels)); };
    const QString newLine = QStringLiteral("\r\n");
    const std::vector<TColumnIndex> columns = Columns();
    const bool useColumns = FTree.Header()->UseColumns();
    const TColumnIndex mainColumn = FTree.Header()->MainColumn();
    QString out;
    if (useColumns) {
        for (std::size_t i = 0; i < columns.size(); ++i) {
            out += QuotedField(FTree.Header()->Columns()[columns[i]]->Text(), separator);
            // The main column's caption is followed by as many extra separators as there are
            // levels, which keeps the captions after it above their cells.
            if (i + 1 < columns.size())
                out += columns[i] == mainColumn ? indent(maxLevel) + separator : separator;
        }
        out += newLine;
    }
    for (PLazyNode node : Nodes(source, filtered, etText, filtered)) {
        const unsigned level = FTree.GetNodeLevel(node);
        if (!useColumns) {
            out += indent(level) + QuotedField(FTree.GetNodeText(node, NoColumn), separator) + newLine;
        } else {
            for (std::size_t i = 0; i < columns.size(); ++i) {
                const QString text = QuotedField(FTree.GetNodeText(node, columns[i]), separator);
                // Separators before and after the text always add up to maxLevel. With a deepest
                // level of 3, a node at level 1 gets one before its text and two behind it, so the
                // next column starts at the same field in each row.
                out += columns[i] == mainColumn ? indent(level) + text + indent(maxLevel - level) : text;
                if (i + 1 < columns.size())
                    out += separator;
            }
            out += newLine;
        }
        if (filtered)
            AfterNode(etText, node);
    }
    return out;
}
