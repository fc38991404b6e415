// The table in HTML, with attributes or with CSS: the table element, rows, cells with spans, sizes, colours, borders and backgrounds, and the cells' documents.
#include "richtext/model/export/html_text.h"
#include "richtext/model/styles/style_sheet.h"
#include "richtext/model/text/text_routines.h"
#include "richtext/tables/table_item_impl.h"

#include <QDir>

#include <cmath>

namespace {

const char* const LineEnd = "\r\n";

// The wide parameter lets callers negate the smallest int without overflow.
QByteArray HtmlNumber(long long Value)
{
    return QByteArray::number(Value);
}

// A length value: empty for 0, the pixels, or the percentage in double quotes.
QByteArray LengthValue(int Value, TDVSaveOptions Options)
{
    // An empty result makes Attr leave the attribute out, so a size of 0 means that none is given.
    // A negative value is a percentage: -50 gives "50%" with its quotes.
    if (Value == 0)
        return {};
    if (Value > 0)
        return DVHTMLIntAttrValue(Value, Options);
    return "\"" + HtmlNumber(-(long long)Value) + "%\"";
}

// The value is written as it comes: the caller has already quoted or escaped it as the options
// require.
void Attr(QByteArray& Out, const char* Name, const QByteArray& Value)
{
    if (!Value.isEmpty())
        Out += QByteArray(" ") + Name + "=" + Value;
}

// The text must carry no quotes of its own: it goes straight into style attributes that are
// double-quoted, and through DVHTMLStrAttrValue when it is an attribute value.
QByteArray Color(TColor Color)
{
    return DVGetHTMLRGBStr(Color, false);
}

// A location for a CSS url('...') inside a double-quoted attribute: the quote and the backslash
// escaped for CSS, then the attribute's own characters.
QString CSSUrl(const QString& Location)
{
    QString s = Location;
    // Backslashes are doubled first; done later, this would also double the ones added by the next
    // replacements. So a\b becomes a\\b and it's becomes it\'s.
    s.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
    s.replace(QLatin1Char('\''), QLatin1String("\\'"));
    // The space after the hexadecimal code ends the CSS escape, so a following letter such as "b"
    // is not read as one more digit.
    s.replace(QLatin1Char('\n'), QLatin1String("\\a "));
    s.replace(QLatin1Char('\r'), QLatin1String("\\d "));
    return DVEscapeHTMLAttrValue(s);
}

// Holds the arguments of one save and writes one table. The table, its data and the picture
// counter are kept by reference, so an object must not outlive the call that made it. Style text
// is gathered by the const methods, while Write sends the output in document order.
class THTMLWriter
{
public:
    THTMLWriter(TDVTableItemInfo& Table, TCustomDVData* DVData, const QString& Path, const QString& Prefix, int& ImgSaveNo,
        TDVSaveOptions Options, bool UseCSS, TDVHTMLBulletList* Bullets)
        : T(Table), I(Table.Impl()), D(DVData), FPath(Path), FPrefix(Prefix), FImgSaveNo(ImgSaveNo), O(Options),
          FUseCSS(UseCSS), FCSS(UseCSS || Options.Contains(dvsoForceNonTextCSS)), FBullets(Bullets)
    {
        // Without a document or a style sheet the code page stays 0. Text() hands it to the
        // conversion together with the save options.
        const TDVStyle* style = D ? D->GetDVStyle() : nullptr;
        FCodePage = style ? int(style->DefCodePage) : 0;
    }

    void Write(QIODevice& Stream);

private:
    // Where a background picture is saved; empty when it is not.
    QString SaveBackground(const TDVGraphic* Image, const QString& FileName, TColor Color);
    QByteArray Text(const QString& s) const { return DVWideToHTMLStr(s, O, FCodePage); }
    QByteArray TableStyle(const QString& Background) const;
    QByteArray CellBorderStyle(TColor Dark, TColor Light) const;
    QByteArray CellStyle(const TDVTableCellData& Cell, const QString& Background) const;

    TDVTableItemInfo& T;
    TDVTableItemInfo::TImpl& I;
    TCustomDVData* D;
    QString FPath;
    QString FPrefix;
    // A reference to the caller's counter, so background pictures and the pictures in the cells'
    // documents draw on the same numbering.
    int& FImgSaveNo;
    TDVSaveOptions O;
    bool FUseCSS;
    // True whenever FUseCSS is, and also when CSS is forced for non-text properties in attribute
    // output. In that mixed case both attributes and a style are written, so the style methods
    // test FUseCSS for what an attribute already says.
    bool FCSS;
    TDVHTMLBulletList* FBullets;
    int FCodePage = 0;
};

// Asks the document's HTMLSaveImage first, which can supply the location and clear doDefault.
// Otherwise a known file name is used, if the options ask for it, and failing that the picture is
// saved as a new file. The result is in HTML path form and still unescaped.
QString THTMLWriter::SaveBackground(const TDVGraphic* Image, const QString& FileName, TColor Color)
{
    if (!Image || Image->Empty() || !D)
        return {};
    QString location;
    bool doDefault = true;
    D->HTMLSaveImage(D, -1, FPath, Color, location, doDefault);
    if (doDefault) {
        // The existing file is referred to by a path relative to the output folder, and no copy is
        // saved.
        if (O.Contains(dvsoUseItemImageFileNames) && !FileName.isEmpty())
            location = QDir(FPath).relativeFilePath(FileName);
        else
            location = D->DoSavePicture(dvsfHTML, FPrefix, FPath, FImgSaveNo, O.Contains(dvsoOverrideImages), Color, *Image);
    }
    return DVGetHTMLPath(location);
}

QByteArray THTMLWriter::TableStyle(const QString& Background) const
{
    QByteArray style;
    const auto add = [&style](const QByteArray& s) { DVAddStrSpace(style, s); };
    // Needed because Write may give the border attribute 1 for a table without a border of its
    // own; the zero width then hides the frame around the table but leaves the cells' borders.
    if (I.BorderWidth <= 0) {
        add("border-width: 0px;");
    } else {
        switch (I.BorderStyle) {
        case dvtbLowered: add("border-style: inset;"); break;
        case dvtbColor:
            // Without full CSS the bordercolor attribute written by Write carries this colour.
            if (FUseCSS)
                add("border-color: " + Color(I.BorderColor) + "; border-style: solid;");
            break;
        case dvtbRaisedColor:
            // CSS takes four colours as top, right, bottom, left, so the light colour falls on the
            // top and left sides and the dark one on the right and bottom. The lowered case below
            // swaps them.
            add("border-color: " + Color(I.BorderLightColor) + " " + Color(I.BorderColor) + " " + Color(I.BorderColor) + " "
                + Color(I.BorderLightColor) + "; border-style: solid;");
            break;
        case dvtbLoweredColor:
            add("border-color: " + Color(I.BorderColor) + " " + Color(I.BorderLightColor) + " " + Color(I.BorderLightColor)
                + " " + Color(I.BorderColor) + "; border-style: solid;");
            break;
        default: break;
        }
    }
    const TDVItemBackgroundStyle backStyle = T.BackgroundStyle();
    // A stretched picture is written like a centred one: shown once, in the middle.
    if (backStyle == dvbsStretched || backStyle == dvbsCentered)
        add("background-position: center center; background-repeat: no-repeat;");
    // In attribute output the picture is named by the background attribute, so it is left out of
    // the style there.
    if (FUseCSS && !Background.isEmpty())
        add("background-image: url('" + Text(CSSUrl(Background)) + "');");
    if (I.Color != clNone)
        add("background-color: " + Color(I.Color) + ";");
    // This is the rounded mean that Write uses for cellspacing. Halves go to the even number in
    // the default rounding mode: spacings of -1 and -1 give -1 and collapse the borders, while -1
    // and 0 give -0.5, which rounds to 0 and does not.
    if (int(std::nearbyint((I.CellVSpacing + I.CellHSpacing) / 2.0)) < 0)
        add("border-collapse: collapse;");
    // The hidden sides must follow the border style above: a later border-style would set all four
    // sides again and bring them back.
    if (I.BorderWidth > 0) {
        if (!I.VisibleBorders.Top)
            add("border-top: none;");
        if (!I.VisibleBorders.Right)
            add("border-right: none;");
        if (!I.VisibleBorders.Bottom)
            add("border-bottom: none;");
        if (!I.VisibleBorders.Left)
            add("border-left: none;");
    }
    return style;
}

QByteArray THTMLWriter::CellBorderStyle(TColor Dark, TColor Light) const
{
    QByteArray style;
    const auto add = [&style](const QByteArray& s) { DVAddStrSpace(style, s); };
    // The width is left out where the table's border attribute already gives the cells the right
    // one. Table 1 with cell 1, or table 3 with cell 1, writes nothing; table 2 with cell 2 writes
    // 2px, and table 0 with cell 1 writes 1px.
    if (!((I.BorderWidth == I.CellBorderWidth && I.BorderWidth <= 1) || (I.CellBorderWidth == 1 && I.BorderWidth > 1)))
        add("border-width : " + HtmlNumber(I.CellBorderWidth) + "px;");
    if (I.CellBorderWidth > 0) {
        switch (I.CellBorderStyle) {
        case dvtbRaised: add("border-style: outset;"); break;
        case dvtbLowered: add("border-style: inset;"); break;
        case dvtbColor: add("border-color: " + Color(Dark) + "; border-style: solid;"); break;
        case dvtbRaisedColor:
            add("border-color : " + Color(Light) + " " + Color(Dark) + " " + Color(Dark) + " " + Color(Light)
                + "; border-style: solid;");
            break;
        case dvtbLoweredColor:
            add("border-color : " + Color(Dark) + " " + Color(Light) + " " + Color(Light) + " " + Color(Dark)
                + "; border-style: solid;");
            break;
        }
    }
    return style;
}

QByteArray THTMLWriter::CellStyle(const TDVTableCellData& Cell, const QString& Background) const
{
    QByteArray style;
    const auto add = [&style](const QByteArray& s) { DVAddStrSpace(style, s); };
    // A cell colour of clNone means the cell has none of its own, and the table's cell border
    // colour takes its place. Each of the two colours is chosen separately.
    add(CellBorderStyle(Cell.BorderColor() != clNone ? Cell.BorderColor() : I.CellBorderColor,
        Cell.BorderLightColor() != clNone ? Cell.BorderLightColor() : I.CellBorderLightColor));
    if (!Background.isEmpty()) {
        // The cell's own style is tested first. A cell that neither stretches nor centres its
        // picture gets explicit tiling from the top left when the table's picture is stretched or
        // centred.
        if (Cell.BackgroundStyle() == dvbsStretched || Cell.BackgroundStyle() == dvbsCentered)
            add("background-position: center center; background-repeat: no-repeat;");
        else if (T.BackgroundStyle() == dvbsStretched || T.BackgroundStyle() == dvbsCentered)
            add("background-position: left top; background-repeat: repeat;");
        if (FUseCSS)
            add("background-image: url('" + Text(CSSUrl(Background)) + "');");
    }
    // As in TableStyle, hidden sides come after the general border style so that they override it.
    if (I.CellBorderWidth > 0) {
        const TDVBooleanRect& sides = Cell.VisibleBorders();
        if (!sides.Top)
            add("border-top: none;");
        if (!sides.Right)
            add("border-right: none;");
        if (!sides.Bottom)
            add("border-bottom: none;");
        if (!sides.Left)
            add("border-left: none;");
    }
    if (Cell.Color() != I.Color)
        add("background-color: " + DVGetCSSColorStr(Cell.Color()) + ";");
    // The counterpart of the width and height attributes in Write, which are left out under
    // exactly this condition, so a size is never given twice. A best width of 120 gives 120px and
    // -30 gives 30%.
    if (FUseCSS && O.Contains(dvsoXHTML)) {
        const auto css = [](int v) -> QByteArray { return v > 0 ? HtmlNumber(v) + "px" : HtmlNumber(-(long long)v) + "%"; };
        if (Cell.BestWidth() != 0)
            add("width: " + css(Cell.BestWidth()) + ";");
        if (Cell.BestHeight() != 0)
            add("height: " + css(Cell.BestHeight()) + ";");
    }
    return style;
}

void THTMLWriter::Write(QIODevice& Stream)
{
    TDVSaveOptions cellOptions = O;
    // The options are changed in a copy, because O still governs the table's own tags. The cells'
    // documents are saved as middle parts, since they stand inside a page that the outer document
    // begins and ends.
    cellOptions.Exclude(dvsoFirstOnly).Exclude(dvsoLastOnly).Include(dvsoMiddleOnly);
    // HTML has one cellspacing for both directions, so the mean is used: 2 and 3 give 2.5 and
    // round to the even 2, while 3 and 4 give 4.
    const int s = int(std::nearbyint((I.CellVSpacing + I.CellHSpacing) / 2.0));
    // Saved before the table tag is put together, because its location goes into that tag, as an
    // attribute or in the style.
    const QString background = I.Background && I.Background->Visible()
        ? SaveBackground(I.Background->Bitmap(), I.BackgroundImageFileName, I.Color)
        : QString();
    QByteArray table = "<table";
    Attr(table, "width", LengthValue(I.BestWidth, O));
    // With border 0 a browser draws no cell borders from the attribute, so a table without a frame
    // but with bordered cells gets 1 here, and TableStyle then sets the frame's own width to 0px.
    const int border = FCSS && I.BorderWidth <= 0 && I.CellBorderWidth != 0 ? 1 : I.BorderWidth;
    table += " border=" + DVHTMLIntAttrValue(border, O);
    Attr(table, "cellpadding", DVHTMLIntAttrValue(I.CellVPadding, O));
    if (!FUseCSS) {
        if (I.BorderStyle == dvtbColor) {
            Attr(table, "bordercolor", DVHTMLStrAttrValue(Color(I.BorderColor), O));
        } else if (I.BorderStyle == dvtbRaisedColor) {
            Attr(table, "bordercolorlight", DVHTMLStrAttrValue(Color(I.BorderLightColor), O));
            Attr(table, "bordercolordark", DVHTMLStrAttrValue(Color(I.BorderColor), O));
        } else if (I.BorderStyle == dvtbLoweredColor) {
            // A lowered border is a raised one with light and dark exchanged, matching the colour
            // order in TableStyle.
            Attr(table, "bordercolorlight", DVHTMLStrAttrValue(Color(I.BorderColor), O));
            Attr(table, "bordercolordark", DVHTMLStrAttrValue(Color(I.BorderLightColor), O));
        }
    }
    Attr(table, "cellspacing", DVHTMLIntAttrValue(s, O));
    if (!FUseCSS) {
        Attr(table, "bgcolor", DVHTMLStrAttrValue(Color(I.Color), O));
        if (!background.isEmpty())
            table += " background=\"" + Text(DVEscapeHTMLAttrValue(background)) + "\"";
    }
    if (FCSS) {
        const QByteArray style = TableStyle(background);
        if (!style.isEmpty())
            table += " style=\"" + style + "\"";
    }
    Stream.write(table + ">" + LineEnd);
    // Indexed by the alignment's enum value, so the order here must follow the enum's. The default
    // alignment has no entry, which is why each use tests for dvcVDefault first.
    static const char* const valigns[] = {"top", "middle", "bottom"};
    for (int r = 0; r < T.RowCount(); ++r) {
        const TDVTableRow* row = T.Rows().Row(r);
        QByteArray tr = "<tr";
        if (row->VAlign != dvcVDefault)
            Attr(tr, "valign", DVHTMLStrAttrValue(valigns[row->VAlign], O));
        Stream.write(tr + ">" + LineEnd);
        for (int c = 0; c < T.ColCount(); ++c) {
            TDVTableCellData* cell = row->Cell(c);
            // A place without a cell writes no td: in HTML the colspan or rowspan of the cell
            // covering it already takes up that place.
            if (!cell)
                continue;
            QByteArray td = "<td";
            if (cell->ColSpan() != 1)
                Attr(td, "colspan", DVHTMLIntAttrValue(cell->ColSpan(), O));
            if (cell->RowSpan() != 1)
                Attr(td, "rowspan", DVHTMLIntAttrValue(cell->RowSpan(), O));
            if (!(FUseCSS && O.Contains(dvsoXHTML))) {
                Attr(td, "width", LengthValue(cell->BestWidth(), O));
                Attr(td, "height", LengthValue(cell->BestHeight(), O));
            }
            if (cell->VAlign() != dvcVDefault)
                Attr(td, "valign", DVHTMLStrAttrValue(valigns[cell->VAlign()], O));
            // The colour passed along is the cell's effective background, so it stands behind the
            // picture when that is saved.
            const QString cellBackground = cell->GetBackground() && cell->GetBackground()->Visible()
                ? SaveBackground(cell->BackgroundImage(), cell->BackgroundImageFileName(), T.GetCellBackColor(*cell))
                : QString();
            if (!FUseCSS) {
                if (cell->Color() != I.Color && cell->Color() != clNone)
                    Attr(td, "bgcolor", DVHTMLStrAttrValue(Color(cell->Color()), O));
                if (!cellBackground.isEmpty())
                    td += " background=\"" + Text(DVEscapeHTMLAttrValue(cellBackground)) + "\"";
            }
            if (FCSS) {
                const QByteArray style = CellStyle(*cell, cellBackground);
                if (!style.isEmpty())
                    td += " style=\"" + style + "\"";
            }
            Stream.write(td + ">");
            if (!cell->HasData(true)) {
                // An empty td has no line to give it height, and some browsers draw no borders
                // around it; a line break gives it content.
                Stream.write("<br" + DVHTMLEmptyTagEnd(O) + ">" + LineEnd);
            } else {
                TCustomDVData* content = cell->GetDVData();
                const TColor back = T.GetCellBackColor(*cell);
                if (FUseCSS) {
                    // A fresh copy for each cell, so each cell's document starts from that cell's
                    // own background colour, whatever the previous one left.
                    TColor current = back;
                    content->SaveHTMLToStreamEx(Stream, FPath, QString(), FPrefix, QString(), QString(), QString(),
                        cellOptions, back, current, FImgSaveNo, 0, 0, 0, 0, nullptr, FBullets);
                } else {
                    content->SaveHTMLToStream(
                        Stream, FPath, QString(), FPrefix, cellOptions, back, FImgSaveNo, 0, 0, 0, 0, nullptr, FBullets);
                }
            }
            Stream.write(QByteArray("</td>") + LineEnd);
        }
        Stream.write(QByteArray("</tr>") + LineEnd);
    }
    Stream.write(QByteArray("</table>") + LineEnd);
}

} // namespace

// The unnamed parameters are not used: the table takes its colours from its own data and from its
// cells.
void TDVTableItemInfo::SaveToHTML(QIODevice& Stream, TCustomDVData* DVData, int, const TDVRawByteString&,
    const QString& Path, const QString& imgSavePrefix, int& imgSaveNo, TColor, TDVSaveOptions SaveOptions, bool UseCSS,
    TDVHTMLBulletList* Bullets)
{
    THTMLWriter(*this, DVData, Path, imgSavePrefix, imgSaveNo, SaveOptions, UseCSS, Bullets).Write(Stream);
}
