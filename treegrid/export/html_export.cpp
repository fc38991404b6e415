// The string tree's content as an HTML table in UTF-8.
#include "treegrid/export/lazy_tree_exporter.h"

#include "platform/colors.h"

#include <QFrame>

#include <algorithm>

namespace {
// Every line break in the markup is a carriage return and line feed pair, the same line end the
// text export writes.
const QByteArray kNewLine = "\r\n";

// Escaping comes before the encoding. Angle brackets, ampersands and double quotes become
// entities, so the result can stand as element text and also inside a double-quoted attribute such
// as the caption.
QByteArray Html(const QString& text)
{
    return text.toHtmlEscaped().toUtf8();
}

// ColorToRGB runs first, so that a system colour such as clBtnFace is resolved before its
// components are taken apart. Each component is padded to two hex digits: red 255, green 128 and
// blue 0 give #FF8000.
QByteArray HexColor(TColor color)
{
    const TColor rgb = ColorToRGB(color);
    return QStringLiteral("#%1%2%3")
        .arg(GetRValue(rgb), 2, 16, QLatin1Char('0'))
        .arg(GetGValue(rgb), 2, 16, QLatin1Char('0'))
        .arg(GetBValue(rgb), 2, 16, QLatin1Char('0'))
        .toUpper()
        .toLatin1();
}

QByteArray Number(long long value)
{
    return QByteArray::number(value);
}

// A font as a style rule Name, or as a style attribute without a name (the face then in single quotes, so the
// attribute stays one value).
QByteArray FontStyle(const QString& name, const TFont& font)
{
    QByteArray out = name.isEmpty() ? QByteArray(" style=\"{font:") : "." + Html(name) + "{font:";
    if (font.Style().Contains(TFontStyle::fsUnderline))
        out += " underline";
    if (font.Style().Contains(TFontStyle::fsItalic))
        out += " italic";
    if (font.Style().Contains(TFontStyle::fsBold))
        out += " bold";
    const QByteArray quote = name.isEmpty() ? "'" : "\"";
    // Only a positive height is written in pixels. Zero or a negative height falls through to the
    // size in points: a height of 16 gives 16px, one of -11 gives the font's point size.
    if (font.Height() > 0)
        out += " " + Number(font.Height()) + "px " + quote + Html(font.Name()) + quote + ";";
    else
        out += " " + Number(font.Size()) + "pt " + quote + Html(font.Name()) + quote + ";";
    out += "color:" + HexColor(font.Color()) + ";}";
    if (name.isEmpty())
        out += "\"";
    return out;
}

// The leading space lets the attribute be appended straight behind what the tag already holds. A
// value outside the three cases also ends up left-aligned.
const char* AlignAttribute(TAlignment alignment)
{
    switch (alignment) {
    case taRightJustify:
        return " align=right";
    case taCenter:
        return " align=center";
    case taLeftJustify:
        break;
    }
    return " align=left";
}
} // namespace

// Writes the style rules, then a header row if columns are used, then a row for each node that is
// let through. Levels become empty cells ahead of the main column's text, so that column takes up
// maxLevel + 1 table columns, in the header as well as in the rows; the colspan values below have
// to keep to that sum.
QByteArray TLazyTreeExporter::HTML(TLSTTextSourceType source, const QString& caption)
{
    const TCustomLazyTreeOptions& options = FTree.TreeOptions();
    const bool horzLines = options.PaintOptions().Contains(toShowHorzGridLines);
    const bool vertLines = options.PaintOptions().Contains(toShowVertGridLines);
    const QByteArray padding = "padding-left:" + Number(FTree.Margin()) + "px;padding-right:" +
                               Number(FTree.Margin()) + "px;";
    const QByteArray lineStyle = FTree.LineStyle() == lsSolid ? "solid;" : "dotted;";
    TLTHeader* header = FTree.Header();

    QByteArray out = "<META http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\">";
    out += "<style type=\"text/css\">" + kNewLine;
    out += FontStyle("default", TreeFont()) + kNewLine;
    out += FontStyle("header", header->Font()) + kNewLine;
    if (horzLines)
        out += ".noborder{border-style:" + lineStyle + " border-bottom:1;border-left:0;border-right:0; border-top:0;";
    else
        out += ".noborder{border-style:none;";
    out += padding + "}" + kNewLine;
    out += ".normalborder {border-top:none; border-left:none; vertical-align:top;";
    out += vertLines ? "border-right:1 " + lineStyle : QByteArray("border-right:none;");
    out += horzLines ? "border-bottom:1 " + lineStyle : QByteArray("border-bottom:none;");
    out += padding + "}";
    out += "</style>" + kNewLine;

    out += "<table class=\"default\" bgcolor=" + HexColor(FTree.Color()) + " ";
    if (!caption.isEmpty())
        out += "caption=\"" + Html(caption) + "\"";
    if (FTree.frameShape() != QFrame::NoFrame)
        out += " border=\"1\" frame=box";
    out += " cellspacing=\"0\" cellpadding=" + Number(FTree.Margin()) + ">" + kNewLine;

    // The before-node event is not asked here but in the row loop, so it comes right before the
    // node's own row. The deepest level therefore also counts nodes that are refused later: the
    // table's layout has to be fixed before the first row.
    const std::vector<PLazyNode> nodes = Nodes(source, true, etHTML, false);
    unsigned maxLevel = 0;
    for (PLazyNode node : nodes)
        maxLevel = std::max(maxLevel, FTree.GetNodeLevel(node));
    const std::vector<TColumnIndex> columns = Columns();
    const bool useColumns = header->UseColumns();
    const TColumnIndex mainColumn = header->MainColumn();

    if (useColumns) {
        Before(etHTML, true);
        out += "<tr class=\"header\" style=\"" + padding + "\">" + kNewLine;
        for (TColumnIndex index : columns) {
            const TLazyTreeColumn* column = header->Columns()[index];
            // The column events bracket the header cell, stage -1 before it and stage 1 after it.
            // Stage 0 is not raised for HTML.
            Column(etHTML, index, -1);
            out += "<th height=\"" + Number(header->Height()) + "px\"";
            bool rightToLeft = false;
            const TAlignment alignment = CellAlignment(index, true, rightToLeft);
            if (rightToLeft)
                out += " dir=\"rtl\"";
            out += AlignAttribute(alignment);
            // With a deepest level of 2 the caption spans 3 table columns, two for the indentation
            // and one for the text.
            if (index == mainColumn && maxLevel > 0)
                out += " colspan=\"" + Number(maxLevel + 1) + "\"";
            out += " bgcolor=" + HexColor(clBtnFace);
            out += " width=\"" + Number(column->Width()) + "px\">";
            out += Html(column->Text());
            out += "</th>";
            Column(etHTML, index, 1);
        }
        out += "</tr>" + kNewLine;
        After(etHTML, true);
    }

    // Without columns the list holds just NoColumn, which gives one cell per node. NoColumn must
    // not be looked up in the header's columns, hence the test of the index and the null column
    // below.
    const std::vector<TColumnIndex> cells = useColumns ? columns : std::vector<TColumnIndex>{NoColumn};
    for (PLazyNode node : nodes) {
        // A refused node gets neither a row nor an after-node event, as the loop goes on before
        // either. Without a handler nothing is refused.
        if (FTree.OnBeforeNodeExport && !FTree.OnBeforeNodeExport(&FTree, etHTML, node))
            continue;
        const unsigned level = FTree.GetNodeLevel(node);
        const QByteArray height = Number(node->NodeHeight);
        out += " <tr class=\"default\">" + kNewLine;
        for (TColumnIndex index : cells) {
            const TLazyTreeColumn* column = index >= 0 ? header->Columns()[index] : nullptr;
            // A column with a colour of its own writes it into its cells, the indentation
            // included. In other columns the background of the table shows through.
            const bool ownColor = column && !column->Options().Contains(coParentColor);
            const bool isMain = index == mainColumn;
            if (isMain) {
                // One empty cell per level: a node at level 2 gets two, a node at level 0 none.
                // The non-breaking space gives the cell content, since browsers may leave out the
                // borders and background of an empty one.
                for (unsigned l = 0; l < level; ++l) {
                    if (ownColor)
                        out += "<td class=\"noborder\" width=\"" + Number(FTree.Indent()) + "\" height=\"" + height +
                               "px\" bgcolor=" + HexColor(column->Color()) + ">&nbsp;</td>";
                    else if (l == 0)
                        out += " <td height=\"" + height + "px\">&nbsp;</td>";
                    else
                        out += " <td>&nbsp;</td>";
                }
            }
            bool fontChanged = false;
            // The paint-text event decides the font. An inline style is written only where the
            // event changed it; the other cells take the font of the row's default class.
            const TFont font = CellFont(node, index, fontChanged);
            if (fontChanged)
                out += " <td class=\"normalborder\" " + FontStyle(QString(), font) + " height=\"" + height + "px\"";
            else
                out += " <td class=\"normalborder\"  height=\"" + height + "px\"";
            bool rightToLeft = false;
            const TAlignment alignment = CellAlignment(index, false, rightToLeft);
            if (rightToLeft)
                out += " dir=\"rtl\"";
            out += AlignAttribute(alignment);
            // The text cell takes the levels the node leaves unused. With a deepest level of 3, a
            // node at level 1 has one empty cell and a colspan of 3, four table columns in all; a
            // node at level 3 has three empty cells and needs no colspan.
            if (isMain && maxLevel > 0 && level < maxLevel)
                out += " colspan=\"" + Number(maxLevel - level + 1) + "\"";
            if (ownColor)
                out += " bgcolor=" + HexColor(column->Color());
            out += ">" + Html(FTree.GetNodeText(node, index)) + "</td>";
        }
        AfterNode(etHTML, node);
        out += " </tr>" + kNewLine;
    }
    out += "</table>";
    return out;
}
