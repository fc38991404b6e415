// The string tree's content as an RTF table.
#include "treegrid/export/lazy_tree_exporter.h"

#include "platform/colors.h"
#include "platform/system_metrics.h"

#include <QStringList>

#include <cmath>

namespace {
// Builds the body while it collects the fonts and colours the tables at the front list.
class TRtfBody
{
public:
    // RTF appends the row and cell words here directly, between the calls of Text.
    QByteArray Body;
    // A font's place in the list is its number in the font table. Names are only appended, so
    // numbers already written into the body stay right.
    QStringList Fonts;
    // Holds resolved RGB values, so two colour constants that resolve to the same value share one
    // entry.
    std::vector<TColor> Colors;

    // A text with its font: style switches, font, colour and size where they change, then the characters.
    void Text(const QString& text, const TFont& font)
    {
        // Nothing is written or remembered for an empty text, so FFont, FColor and FSize keep
        // describing what the body really contains.
        if (text.isEmpty())
            return;
        const bool underline = font.Style().Contains(TFontStyle::fsUnderline);
        const bool italic = font.Style().Contains(TFontStyle::fsItalic);
        const bool bold = font.Style().Contains(TFontStyle::fsBold);
        if (underline)
            Body += "\\ul";
        if (italic)
            Body += "\\i";
        if (bold)
            Body += "\\b";
        int fontIndex = static_cast<int>(Fonts.indexOf(font.Name()));
        if (fontIndex < 0) {
            Fonts << font.Name();
            fontIndex = static_cast<int>(Fonts.size()) - 1;
        }
        // Font, colour and size stay in force in RTF until they are changed, and \pard resets only
        // the paragraph. That is why they are remembered from cell to cell and written on a change
        // alone.
        if (fontIndex != FFont) {
            Body += "\\f" + QByteArray::number(fontIndex);
            FFont = fontIndex;
        }
        const TColor rgb = ColorToRGB(font.Color());
        auto found = std::find(Colors.begin(), Colors.end(), rgb);
        if (found == Colors.end()) {
            Colors.push_back(rgb);
            found = Colors.end() - 1;
        }
        const int colorIndex = static_cast<int>(found - Colors.begin());
        if (colorIndex != FColor) {
            // Entry 0 of the colour table is the automatic colour, so the first collected colour
            // is \cf1.
            Body += "\\cf" + QByteArray::number(colorIndex + 1);
            FColor = colorIndex;
        }
        if (font.Size() != FSize) {
            // \fs counts half points: a size of 10 is written as \fs20.
            Body += "\\fs" + QByteArray::number(2 * font.Size());
            FSize = font.Size();
        }
        Body += " " + Characters(text);
        // Styles, unlike the font, are switched off after each text, so the next one starts plain
        // and has to switch on only its own.
        if (underline)
            Body += "\\ul0";
        if (italic)
            Body += "\\i0";
        if (bold)
            Body += "\\b0";
    }

    // Every character as its code (a signed 16-bit number) with '?' for readers without Unicode; line feeds
    // become paragraph marks and carriage returns go.
    static QByteArray Characters(const QString& text)
    {
        QByteArray out;
        for (QChar c : text) {
            if (c == '\n')
                out += "{\\par}";
            else if (c != '\r')
                out += "\\u" + QByteArray::number(static_cast<std::int16_t>(c.unicode())) + "\\'3f";
        }
        return out;
    }

private:
    // No list index is -1, so the first text writes its font and colour even though both are
    // number 0 in their lists.
    int FFont = -1;
    int FColor = -1;
    int FSize = -1;
};

// A font name in the font table: plain ASCII as it is, anything else as a Unicode escape.
QByteArray FontName(const QString& name)
{
    QByteArray out;
    for (QChar c : name) {
        const char16_t u = c.unicode();
        // A semicolon would end the entry in the font table, and the backslash and braces are RTF
        // syntax, so they are escaped although they are ASCII.
        if (u >= 0x20 && u < 0x7F && u != '\\' && u != '{' && u != '}' && u != ';')
            out += static_cast<char>(u);
        else
            out += "\\u" + QByteArray::number(static_cast<std::int16_t>(u)) + "\\'3f";
    }
    return out;
}

// Pixels as twips at the screen's resolution, halves rounded to even.
QByteArray Twips(long long pixels)
{
    // An inch has 1440 twips: at 96 pixels per inch, 100 pixels are 1500. At 192 pixels per inch
    // one pixel is 7.5 and becomes 8, three are 22.5 and become 22.
    return QByteArray::number(
        static_cast<long long>(std::nearbyint(pixels * 1440.0 / SystemMetrics().ScreenPixelsPerInch)));
}

// Left needs no word, as the \pard written ahead of each cell's alignment, or of the header row,
// has reset the paragraph to it.
QByteArray AlignWord(TAlignment alignment)
{
    return alignment == taRightJustify ? "\\qr" : alignment == taCenter ? "\\qc" : "";
}
} // namespace

QByteArray TLazyTreeExporter::RTF(TLSTTextSourceType source)
{
    TLTHeader* header = FTree.Header();
    const std::vector<TColumnIndex> columns = Columns();
    const bool useColumns = header->UseColumns();
    TRtfBody rtf;
    rtf.Body = "\\uc1\\trowd\\trgaph70";
    if (useColumns) {
        long long sum = 0;
        for (TColumnIndex index : columns) {
            // \cellx takes the right edge of a cell, not its width, so the widths are summed:
            // columns of 100 and 50 pixels end at 100 and 150.
            sum += header->Columns()[index]->Width();
            rtf.Body += "\\cellx" + Twips(sum);
        }
        Before(etRTF, true);
        rtf.Body += "\\pard\\intbl";
        for (TColumnIndex index : columns) {
            Column(etRTF, index, -1);
            bool rightToLeft = false;
            rtf.Body += AlignWord(CellAlignment(index, true, rightToLeft));
            rtf.Text(header->Columns()[index]->Text(), header->Font());
            rtf.Body += "\\cell";
            Column(etRTF, index, 1);
        }
        rtf.Body += "\\row";
        After(etRTF, true);
    } else {
        rtf.Body += "\\cellx" + Twips(FTree.viewport()->width());
    }
    const std::vector<TColumnIndex> cells = useColumns ? columns : std::vector<TColumnIndex>{NoColumn};
    const TColumnIndex mainColumn = header->MainColumn();
    // The indentation is rebuilt only when the level changes. Level 0 and the empty string fit
    // together as the start.
    unsigned lastLevel = 0;
    QByteArray indentation;
    // Here the event is asked while the list is gathered, so refused nodes never reach the loop
    // and every node in it gets a row and an after-node event.
    for (PLazyNode node : Nodes(source, true, etRTF, true)) {
        for (TColumnIndex index : cells) {
            const QString text = FTree.GetNodeText(node, index);
            rtf.Body += "\\pard\\intbl";
            bool rightToLeft = false;
            rtf.Body += AlignWord(CellAlignment(index, false, rightToLeft));
            bool changed = false;
            // The changed flag is not needed, because Text compares each font with what it wrote
            // last.
            const TFont font = CellFont(node, index, changed);
            if (index == mainColumn) {
                const unsigned level = FTree.GetNodeLevel(node);
                if (level != lastLevel) {
                    lastLevel = level;
                    indentation = QByteArray("\\tab").repeated(static_cast<qsizetype>(level));
                }
                if (level >= 1)
                    rtf.Body += indentation + " ";
            }
            rtf.Text(text, font);
            rtf.Body += "\\cell";
        }
        rtf.Body += "\\row";
        AfterNode(etRTF, node);
    }
    // A paragraph without \intbl ends the table.
    rtf.Body += "\\pard\\par";

    // The font and colour tables must precede the text in RTF, but their entries are known only
    // once the body is complete, so the parts are joined at the end.
    QByteArray out = "{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1043{\\fonttbl";
    for (int i = 0; i < rtf.Fonts.size(); ++i)
        out += "{\\f" + QByteArray::number(i) + " " + FontName(rtf.Fonts[i]) + ";}";
    out += "}{\\colortbl;";
    for (TColor rgb : rtf.Colors)
        out += "\\red" + QByteArray::number(GetRValue(rgb)) + "\\green" + QByteArray::number(GetGValue(rgb)) +
               "\\blue" + QByteArray::number(GetBValue(rgb)) + ";";
    out += "}" + rtf.Body + "}";
    return out;
}
