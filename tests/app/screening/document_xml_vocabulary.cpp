/*
 * Checks a finished conclusion's XML against the elements, attributes and values listed here and
 * returns the faults as sentences, or an empty list when it finds none. DocumentXmlFaults runs one
 * TChecker over the raw text first, for what a parser hides, and then over the parsed tree: style
 * section, items, tables, and items again within cells. The attribute tables map each name to a
 * form, and IsValueOfForm judges a value by it. The style section is read before the items,
 * because the number of styles found there limits the style numbers that items may use.
 */
#include "tests/app/screening/document_xml_vocabulary.h"

#include <QDomDocument>
#include <QDomElement>
#include <QDomNamedNodeMap>
#include <QDomNode>
#include <QMap>
#include <QRegularExpression>
#include <QSet>

#include <initializer_list>

namespace {

// What an attribute may hold: "text", "bool", "int", "colour", "charset",
// "textstyle" and "parastyle" (style numbers of the style section), or
// "enum:" followed by the allowed values separated by "|".
using TAttributes = QMap<QString, QString>;

// A name found in more than one part takes the form given by the last of them, as insert
// overwrites.
TAttributes Merge(std::initializer_list<TAttributes> Parts)
{
    TAttributes all;
    for (const TAttributes& part : Parts)
        for (auto it = part.begin(); it != part.end(); ++it)
            all.insert(it.key(), it.value());
    return all;
}

TAttributes Same(const QStringList& Names, const QString& Form)
{
    TAttributes attributes;
    for (const QString& name : Names)
        attributes.insert(name, Form);
    return attributes;
}

// Like the tables below, this one is built at the first call and kept for the rest of the run.
// Being local to a function, it does not depend on the order in which globals are set up, which
// matters where one table is merged into another.
const TAttributes& StyleAttributes()
{
    static const TAttributes a = {{"inactiveselcolor", "colour"}, {"inactiveseltextcolor", "colour"}};
    return a;
}

const TAttributes& FontAttributes()
{
    static const TAttributes a = Merge({
        {{"name", "text"}, {"fontname", "text"}, {"size", "int"}, {"charset", "charset"}, {"color", "colour"},
         {"backcolor", "colour"}, {"charscale", "int"}, {"charspacing", "int"}, {"vshift", "int"},
         {"subsuperscripttype", "enum:normal|sub|super"}, {"bidimode", "enum:none|ltr|rtl"},
         {"hoverbackcolor", "colour"}, {"hovercolor", "colour"}, {"nextstyleno", "int"}},
        Same({"bold", "italic", "underline", "strikeout", "overline", "allcaps", "jump", "hoverunderline", "unicode",
              "standard", "rtfcode", "htmlcode", "stylechangeprotect", "stylesplitprotect", "texteditingprotect",
              "textdeleteprotect", "textconcateprotect", "styleautoswitchprotect", "parastartprotect", "sticking",
              "sticking2", "sticking3", "sticktotop", "sticktobottom"},
             "bool"),
    });
    return a;
}

// "enum:%|spacebetween" allows a bare "%" as a value. Indents and spacings are plain ints, and the
// int form accepts a minus sign, so a negative firstindent passes.
const TAttributes& ParaAttributes()
{
    static const TAttributes a = Merge({
        {{"name", "text"}, {"align", "enum:left|right|center|justify"}, {"bidimode", "enum:none|ltr|rtl"},
         {"linespacingtype", "enum:%|spacebetween"}, {"backcolor", "colour"}, {"bordercolor", "colour"},
         {"borderstyle", "enum:none|single|double|triple|thickinside|thickoutside"}},
        Same({"firstindent", "leftindent", "rightindent", "spacebefore", "spaceafter", "linespacing",
              "backleftoffset", "backrightoffset", "backtopoffset", "backbottomoffset", "borderwidth",
              "borderintwidth", "borderleftoffset", "borderrightoffset", "bordertopoffset", "borderbottomoffset",
              "nextparano"},
             "int"),
        Same({"borderleftvisible", "borderrightvisible", "bordertopvisible", "borderbottomvisible", "wrap", "readonly",
              "styleprotect", "ignoreenter", "keeplinestogether", "keepwithnext", "standard"},
             "bool"),
    });
    return a;
}

// Shared by text, image and table items. A style given by number in parastyleno is checked against
// the count of paragraph styles, while one given by name in parastyle passes whatever it says,
// since its form is text.
const TAttributes& CommonItemAttributes()
{
    static const TAttributes a = {{"tag", "text"},         {"tagnumber", "int"},        {"hint", "text"},
                                  {"br", "bool"},          {"newpara", "bool"},         {"parastyleno", "parastyle"},
                                  {"parastyle", "text"}};
    return a;
}

const TAttributes& TextAttributes()
{
    static const TAttributes a =
        Merge({CommonItemAttributes(), {{"textstyleno", "textstyle"}, {"textstyle", "text"}}});
    return a;
}

const TAttributes& ImageAttributes()
{
    static const TAttributes a = Merge({
        CommonItemAttributes(),
        {{"deleteprotect", "bool"}, {"valign", "enum:baseline|middle|abstop|absbottom|absmiddle"}, {"vshift", "int"},
         {"vshiftabs", "bool"}, {"spacing", "int"}, {"class", "text"}, {"img", "text"}, {"imgsource", "text"},
         {"width", "int"}, {"height", "int"}, {"minheighonpage", "int"}, {"htmlimagesize", "bool"}, {"alt", "text"},
         {"imagefilename", "text"}, {"resizable", "int"}, {"interval", "int"}, {"transparent", "bool"},
         {"transparentmode", "enum:auto|fixed"}, {"transparentcolor", "colour"}},
    });
    return a;
}

// This settles what form rows and cols have when they are there; that they must be there, and
// agree with the rows and cells that follow, is checked in CheckTable.
const TAttributes& TableAttributes()
{
    static const TAttributes a = Merge({
        CommonItemAttributes(),
        {{"deleteprotect", "bool"}, {"borderstyle", "enum:raised|lowered|color|raisedcolor|loweredcolor"},
         {"cellborderstyle", "enum:raised|lowered|color|raisedcolor|loweredcolor"}, {"textsavecolsep", "text"},
         {"textsaverowsep", "text"}, {"imagefilename", "text"}, {"backstyle", "enum:color|stretch|tile|center"},
         {"backimgclass", "text"}, {"backimg", "text"}, {"backimgsource", "text"}},
        Same({"rows", "cols", "width", "borderwidth", "borderhspacing", "bordervspacing", "cellborderwidth",
              "cellhspacing", "cellvspacing", "cellpadding", "hrulewidth", "vrulewidth", "headerrowcount"},
             "int"),
        Same({"color", "bordercolor", "borderlightcolor", "cellbordercolor", "cellborderlightcolor", "hrulecolor",
              "vrulecolor"},
             "colour"),
        Same({"houtermostrule", "voutermostrule", "editing", "rowsizing", "colsizing", "rowselect", "colselect",
              "cellselect", "rtfsavecellwidth", "rtfallowautofit", "hidegridlines", "overlappingcorners",
              "cellbelowborder", "ignorecontentwidth", "ignorecontentheight", "printhalftoneborders",
              "printsplitrows", "printwhiteback", "leftbordervisible", "rightbordervisible", "topbordervisible",
              "bottombordervisible"},
             "bool"),
    });
    return a;
}

const TAttributes& RowAttributes()
{
    static const TAttributes a = {{"valign", "enum:top|middle|bottom|default"}, {"pagebreakbefore", "bool"}};
    return a;
}

const TAttributes& CellAttributes()
{
    static const TAttributes a = Merge({
        {{"hint", "text"}, {"valign", "enum:top|middle|bottom|default"}, {"backstyle", "enum:color|stretch|tile|center"},
         {"imagefilename", "text"}, {"backimgclass", "text"}, {"backimg", "text"}, {"backimgsource", "text"}},
        Same({"rowspan", "colspan", "height", "width"}, "int"),
        Same({"color", "bordercolor", "borderlightcolor"}, "colour"),
        Same({"leftbordervisible", "rightbordervisible", "topbordervisible", "bottombordervisible"}, "bool"),
    });
    return a;
}

// Item kinds whose elements the reader knows but conclusions do not use: accepted by name.
const QSet<QString>& OtherItemElements()
{
    static const QSet<QString> names = {"check",  "hotimage", "break",  "bullet", "hotspot", "control", "marker",
                                        "tab",    "label",    "seq",    "default", "pagebreak", "linebreak"};
    return names;
}

bool IsColour(const QString& Value)
{
    static const QSet<QString> names = {
        "clBlack", "clMaroon", "clGreen", "clOlive", "clNavy", "clPurple", "clTeal", "clGray", "clSilver", "clRed",
        "clLime", "clYellow", "clBlue", "clFuchsia", "clAqua", "clWhite", "clMoneyGreen", "clSkyBlue", "clCream",
        "clMedGray", "clNone", "clDefault", "clScrollBar", "clBackground", "clActiveCaption", "clInactiveCaption",
        "clMenu", "clWindow", "clWindowFrame", "clMenuText", "clWindowText", "clCaptionText", "clActiveBorder",
        "clInactiveBorder", "clAppWorkSpace", "clHighlight", "clHighlightText", "clBtnFace", "clBtnShadow",
        "clGrayText", "clBtnText", "clInactiveCaptionText", "clBtnHighlight", "cl3DDkShadow", "cl3DLight",
        "clInfoText", "clInfoBk", "clHotLight", "clGradientActiveCaption", "clGradientInactiveCaption",
        "clMenuHighlight", "clMenuBar"};
    // A dollar sign needs exactly eight hex digits after it, in capitals, and a decimal may be
    // negative: "$00FF8000" and "-1" pass, "$FF8000" and "$00ff8000" do not. The names above are
    // compared with case too.
    static const QRegularExpression number("^(\\$[0-9A-F]{8}|-?[0-9]+)$");
    return names.contains(Value) || number.match(Value).hasMatch();
}

bool IsCharset(const QString& Value)
{
    static const QSet<QString> names = {
        "ANSI_CHARSET",      "DEFAULT_CHARSET", "SYMBOL_CHARSET",  "MAC_CHARSET",        "SHIFTJIS_CHARSET",
        "HANGEUL_CHARSET",   "JOHAB_CHARSET",   "GB2312_CHARSET",  "CHINESEBIG5_CHARSET", "GREEK_CHARSET",
        "TURKISH_CHARSET",   "HEBREW_CHARSET",  "ARABIC_CHARSET",  "BALTIC_CHARSET",     "RUSSIAN_CHARSET",
        "THAI_CHARSET",      "EASTEUROPE_CHARSET", "OEM_CHARSET"};
    return names.contains(Value);
}

// Gathers the faults of both passes into one list and mostly carries on after a fault, so that one
// run shows as many as it can. Faults and style counts are kept between calls, so each document
// needs a checker of its own.
class TChecker
{
public:
    QStringList Faults;

    // Works on the characters, because a parsed document no longer shows which quotes an attribute
    // had or how a character was escaped.
    void CheckRawText(const QString& Text)
    {
        if (!Text.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"))
            Faults << "the text does not start with the UTF-8 declaration";
        // The outer declaration is counted too, so one is the right number; a template fragment
        // inserted with its own makes two.
        if (Text.count("<?xml") != 1)
            Faults << "a fragment carries its own XML declaration";
        for (const char* construct : {"<![CDATA[", "<!DOCTYPE"})
            if (Text.contains(construct, Qt::CaseInsensitive))
                Faults << QString("%1 is not read as document content").arg(construct);
        // Tags end at the first ">" outside double quotes; text runs lie between tags.
        bool inTag = false;
        bool inQuotes = false;
        QString run;
        QChar previous;
        for (const QChar c : Text) {
            if (!inTag) {
                if (c == '<') {
                    CheckTextRun(run);
                    run.clear();
                    inTag = true;
                } else {
                    run += c;
                }
            } else if (inQuotes) {
                // Within double quotes a ">" belongs to the value, so in b="x>y" it does not end
                // the tag; the closing quote has to come first.
                inQuotes = c != '"';
            } else if (c == '"') {
                inQuotes = true;
            } else if (c == '\'' && previous == '=') {
                Faults << "an attribute value in single quotes";
            } else if (c == '>') {
                inTag = false;
            }
            // Skipping white space keeps "=" as the previous character in = 'x', so a single quote
            // after a gap is still noticed.
            if (!c.isSpace())
                previous = c;
        }
        // The text after the last tag has no "<" to end it, so it is checked here.
        CheckTextRun(run);
    }

    void CheckDocument(const QDomElement& Root)
    {
        if (Root.tagName() != "dvxml")
            Faults << "the root element is \"" + Root.tagName() + "\", not \"dvxml\"";
        CheckAttributes(Root, {});
        const QDomElement style = Root.firstChildElement("style");
        if (!style.isNull()) {
            // A style section replaces the default counts, so counting starts from zero. With five
            // font elements the text style numbers -1 to 4 are valid; a section without fonts
            // leaves just -1.
            FTextStyles = 0;
            FParaStyles = 0;
            CheckAttributes(style, StyleAttributes());
            for (QDomElement e = style.firstChildElement(); !e.isNull(); e = e.nextSiblingElement()) {
                if (e.tagName() == "font") {
                    ++FTextStyles;
                    CheckAttributes(e, FontAttributes());
                } else if (e.tagName() == "para") {
                    ++FParaStyles;
                    CheckAttributes(e, ParaAttributes());
                } else if (e.tagName() != "list") {
                    Faults << "\"" + e.tagName() + "\" in the style section";
                }
            }
        }
        for (QDomElement e = Root.firstChildElement(); !e.isNull(); e = e.nextSiblingElement())
            if (!QStringList({"meta", "style", "bullets", "print", "document"}).contains(e.tagName()))
                Faults << "\"" + e.tagName() + "\" is not a section of the root";
        const QDomElement document = Root.firstChildElement("document");
        if (document.isNull())
            Faults << "no \"document\" section";
        else
            CheckItems(document);
    }

private:
    // The results window's own style sheet, used when a document brings none.
    int FTextStyles = 6;
    int FParaStyles = 2;

    // Receives the text between tags, so the entity stays allowed inside attribute values. The
    // parsed tree could not show it, since the parser has turned it into a quote by then.
    void CheckTextRun(const QString& Run)
    {
        if (Run.contains("&quot;"))
            Faults << "\"&quot;\" in element text, which the reader keeps as it stands: " + Run;
    }

    void CheckItems(const QDomElement& Parent)
    {
        // Goes through the nodes and not just the elements, in order to find stray text; white
        // space used for indenting is let through.
        for (QDomNode n = Parent.firstChild(); !n.isNull(); n = n.nextSibling()) {
            if (n.isText() && !n.nodeValue().trimmed().isEmpty())
                Faults << "text outside an item in \"" + Parent.tagName() + "\": " + n.nodeValue().trimmed();
            if (!n.isElement())
                continue;
            const QDomElement e = n.toElement();
            const QString name = e.tagName();
            if (name == "utext" || name == "text") {
                CheckAttributes(e, TextAttributes());
                if (!e.firstChildElement().isNull())
                    Faults << "an element inside the text item \"" + e.text() + "\"";
            } else if (name == "image") {
                CheckAttributes(e, ImageAttributes());
                // A picture comes either from a file named in imgsource or from data in img
                // together with a class. img merely has to be present, so an empty one passes
                // here.
                if (e.attribute("imgsource").isEmpty() && (e.attribute("class").isEmpty() || !e.hasAttribute("img")))
                    Faults << "a picture without \"imgsource\" or \"class\" and \"img\"";
            } else if (name == "table") {
                CheckTable(e);
            } else if (!OtherItemElements().contains(name)) {
                Faults << "\"" + name + "\" is not an item element";
            }
        }
    }

    void CheckTable(const QDomElement& Table)
    {
        CheckAttributes(Table, TableAttributes());
        // toInt gives 0 for an absent or non-numeric value, so both end in the fault below. The
        // return then avoids further faults from comparing rows and cells with a meaningless size.
        const int rows = Table.attribute("rows").toInt();
        const int cols = Table.attribute("cols").toInt();
        if (rows <= 0 || cols <= 0) {
            Faults << "a table without its \"rows\" and \"cols\"";
            return;
        }
        int r = 0;
        // r is advanced in the loop header, so a wrong element skipped with continue is counted as
        // well. With rows="2", one row and one stray element give the fault for the stray element
        // and no second one about the number of rows.
        for (QDomElement row = Table.firstChildElement(); !row.isNull(); row = row.nextSiblingElement(), ++r) {
            if (row.tagName() != "row") {
                Faults << "\"" + row.tagName() + "\" among the rows of a table";
                continue;
            }
            CheckAttributes(row, RowAttributes());
            int c = 0;
            for (QDomElement cell = row.firstChildElement(); !cell.isNull(); cell = cell.nextSiblingElement(), ++c) {
                if (cell.tagName() != "cell") {
                    Faults << "\"" + cell.tagName() + "\" among the cells of a row";
                    continue;
                }
                CheckAttributes(cell, CellAttributes());
                // A cell holds items of the same kinds as the document section, so a table within
                // a cell is checked by the same code.
                CheckItems(cell);
            }
            // Spans are not taken into account: each row needs as many cell elements as cols says.
            // r counts from 0, so a second row with 3 cells where 4 are due is reported as "row 1
            // of a table has 3 cells, not 4".
            if (c != cols)
                Faults << QString("row %1 of a table has %2 cells, not %3").arg(r).arg(c).arg(cols);
        }
        if (r != rows)
            Faults << QString("a table has %1 rows, not %2").arg(r).arg(rows);
    }

    void CheckAttributes(const QDomElement& Element, const TAttributes& Allowed)
    {
        const QDomNamedNodeMap attributes = Element.attributes();
        for (int i = 0; i < attributes.size(); ++i) {
            const QString name = attributes.item(i).nodeName();
            const QString value = attributes.item(i).nodeValue();
            const QString where = "\"" + name + "\" of \"" + Element.tagName() + "\"";
            if (!Allowed.contains(name)) {
                Faults << where + " is not an attribute of that element";
                continue;
            }
            if (!IsValueOfForm(value, Allowed.value(name)))
                Faults << where + " holds \"" + value + "\", not a " + Allowed.value(name);
        }
    }

    bool IsValueOfForm(const QString& Value, const QString& Form) const
    {
        static const QRegularExpression integer("^-?[0-9]+$");
        if (Form == "text")
            return true;
        if (Form == "bool")
            return Value == "0" || Value == "1";
        if (Form == "int")
            return integer.match(Value).hasMatch();
        if (Form == "colour")
            return IsColour(Value);
        if (Form == "charset")
            return IsCharset(Value);
        if (Form == "textstyle" || Form == "parastyle") {
            const int count = Form == "textstyle" ? FTextStyles : FParaStyles;
            // -1 is accepted besides the numbers of existing styles: with two paragraph styles,
            // -1, 0 and 1 pass and 2 does not.
            return integer.match(Value).hasMatch() && Value.toInt() >= -1 && Value.toInt() < count;
        }
        // What remains is an enum. mid(5) drops "enum:", so "enum:none|ltr|rtl" leaves none, ltr
        // and rtl, compared with case. A new form needs a branch above, or it would be taken apart
        // here.
        return Form.mid(5).split('|').contains(Value);
    }
};

} // namespace

QStringList DocumentXmlFaults(const QString& Text)
{
    TChecker checker;
    // Runs before parsing, so its faults are reported even for a text that does not parse; in that
    // case the tree checks are left out, as there is no tree to walk.
    checker.CheckRawText(Text);
    QDomDocument doc;
    QString error;
    int line = 0;
    int column = 0;
    if (!doc.setContent(Text, &error, &line, &column)) {
        checker.Faults << QString("not well-formed: %1 at %2:%3").arg(error).arg(line).arg(column);
        return checker.Faults;
    }
    checker.CheckDocument(doc.documentElement());
    return checker.Faults;
}
