// The string tree's content as HTML, RTF and text, and through the export events: the nodes of a source in
// tree order, filtered by the export mode, with the cell texts and fonts painting uses.
#pragma once

#include "treegrid/string_tree/lazy_string_tree.h"

#include <QByteArray>
#include <QString>

#include <vector>

class TLazyTreeExporter
{
public:
    explicit TLazyTreeExporter(TCustomLazyStringTree& tree) : FTree(tree) {}

    QByteArray HTML(TLSTTextSourceType source, const QString& caption);
    QByteArray RTF(TLSTTextSourceType source);
    QString Text(TLSTTextSourceType source, const QString& separator, bool filtered);
    void Custom(TLSTTextSourceType source);

private:
    // The nodes of a source in tree order, all of them or only those the export mode and (with Ask) the
    // before-node event let through.
    std::vector<PLazyNode> Nodes(TLSTTextSourceType source, bool filtered, TLTExportType type, bool ask);
    bool MatchesExportMode(PLazyNode node) const;
    // The visible columns in position order (empty without columns).
    std::vector<TColumnIndex> Columns() const;
    // The font of a cell as the paint-text event leaves it; Changed tells whether the event changed it.
    TFont CellFont(PLazyNode node, TColumnIndex column, bool& changed);
    TFont TreeFont() const;
    // The alignment of a cell and whether it reads right to left (the alignment then swapped).
    TAlignment CellAlignment(TColumnIndex column, bool caption, bool& rightToLeft) const;
    void Before(TLTExportType type, bool header);
    void After(TLTExportType type, bool header);
    void Column(TLTExportType type, TColumnIndex column, int stage);
    void AfterNode(TLTExportType type, PLazyNode node);

    TCustomLazyStringTree& FTree;
};

// A text as a CSV field: quoted, with inner quotes doubled, when it holds the separator, a quote or a line break.
QString QuotedField(const QString& text, const QString& separator);
