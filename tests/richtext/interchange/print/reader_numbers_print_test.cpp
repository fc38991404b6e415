// Every number each reader takes (document XML, DVF, RTF), each at its least, its greatest, -1, 0
// and a large value: a value is refused with an error that names it, or the document holding it
// is laid out on screen with every line inside the document and in order, printed to a real PDF
// file on A5 whose words pdftotext reads back all and in the document's order, and written and
// read back to the same document. The values of a reader and a value share one document, each in
// an element of its own with words of its own around it, so that a few small files are printed;
// paragraphs stand at a document's top level and first in a cell, pictures on a line of their own
// and between words, and the numbers that place a first line also open a document of their own.
#include "xml_pdf_print_fixture.h"

#include "richtext/docxml/doc_view_xml.h"
#include "richtext/interchange/print/main_printable_data.h"
#include "richtext/interchange/rtf/import/dv_rtf_reader_properties.h"
#include "richtext/interchange/rtf/rtf_keywords.h"
#include "richtext/interchange/xml/doc_xml_types.h"
#include "richtext/interchange/xml/xml_text.h"
#include "richtext/model/document/root_data.h"
#include "richtext/model/graphics/bmp_codec.h"
#include "richtext/model/graphics/graphic.h"
#include "richtext/model/graphics/jpeg_codec.h"
#include "richtext/model/graphics/shared_image_list.h"
#include "richtext/model/items/picture_items.h"
#include "richtext/model/items/text_items.h"
#include "richtext/model/numbering/label_item.h"
#include "richtext/model/numbering/marker_item.h"
#include "richtext/model/numbering/seq_item.h"
#include "richtext/model/storage/dvf_routines.h"
#include "richtext/model/styles/list_info.h"
#include "richtext/tables/storage/component_stream.h"
#include "richtext/tables/table_cell.h"
#include "richtext/tables/table_item.h"
#include "richtext/view/control/doc_view_dv_data.h"
#include "support/seed_range.h"

#include <QBuffer>
#include <QDirIterator>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QtEndian>

#include <climits>
#include <cstdlib>
#include <functional>
#include <map>
#include <numeric>
#include <random>
#include <vector>

namespace {

// The words of a document being built, in the order it prints them: "n" and a number.
class TNumberWords
{
public:
    QByteArray Next()
    {
        FOrder.push_back(Made());
        return FOrder.back();
    }
    // A word printed after all those of Next (an endnote's).
    QByteArray Last()
    {
        FLast.push_back(Made());
        return FLast.back();
    }
    std::vector<QByteArray> Order() const
    {
        std::vector<QByteArray> order = FOrder;
        order.insert(order.end(), FLast.begin(), FLast.end());
        return order;
    }

private:
    QByteArray Made() { return "n" + QByteArray::number(1000 + FMade++); }

    int FMade = 0;
    std::vector<QByteArray> FOrder, FLast;
};

// The words "n<number>" of a PDF file in the order its pages hold them; none when pdftotext is missing.
// A word of Expected printed cut across two lines, as a line narrower than the word with the space
// before it cuts it (its first part ending its line, the rest, all digits, on the next), is one word
// again.
std::vector<QByteArray> PrintedNumberWords(const QString& File, const std::vector<QByteArray>& Expected)
{
    QProcess process;
    process.start(QStringLiteral("pdftotext"), {QStringLiteral("-raw"), File, QStringLiteral("-")});
    process.waitForFinished(120000);
    // A word spaced out letter by letter reads as letters: a run of them is one word again.
    QStringList tokens;
    std::vector<int> lineOf;
    bool letters = false;
    int lineNo = 0;
    for (const QString& line : QString::fromUtf8(process.readAllStandardOutput()).split(u'\n')) {
        for (const QString& t : line.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts)) {
            if (t.size() == 1 && letters && !tokens.isEmpty() && !(t == QLatin1String("n"))) {
                tokens.back() += t;
            } else {
                tokens << t;
                lineOf.push_back(lineNo);
            }
            letters = t.size() == 1;
        }
        ++lineNo;
    }
    static const QRegularExpression word(QStringLiteral("^n[0-9]+$"));
    static const QRegularExpression digits(QStringLiteral("^[0-9]+$"));
    const auto expected = [&](const QString& W) {
        return std::find(Expected.begin(), Expected.end(), W.toLatin1()) != Expected.end();
    };
    for (qsizetype i = 0; i < tokens.size(); ++i) {
        if (expected(tokens[i]) || !tokens[i].startsWith(u'n'))
            continue;
        for (qsizetype j = i + 1; j < tokens.size() && lineOf[size_t(j)] <= lineOf[size_t(i)] + 1; ++j)
            if (lineOf[size_t(j)] == lineOf[size_t(i)] + 1 && digits.match(tokens[j]).hasMatch()
                && expected(tokens[i] + tokens[j]) && !tokens.contains(tokens[i] + tokens[j])) {
                tokens[i] += tokens[j];
                tokens.removeAt(j);
                lineOf.erase(lineOf.begin() + j);
                break;
            }
    }
    std::vector<QByteArray> words;
    for (const QString& w : tokens)
        if (word.match(w).hasMatch())
            words.push_back(w.toLatin1());
    return words;
}

// The values a number is tried at: its least, its greatest, -1, 0 and a large one.
std::vector<QByteArray> TriedValues(long long Least, long long Greatest, long long Large)
{
    return {QByteArray::number(Least), QByteArray::number(Greatest), "-1", "0", QByteArray::number(Large)};
}

// ---- document XML ----

// What the numbers of one document add to it: styles (after the first font and paragraph style,
// and the first list, which every document has) and items.
struct TXmlParts
{
    QByteArray Fonts, Paras, Lists, Items;
    int FontCount = 1, ParaCount = 1, ListCount = 1;
};

using TXmlMaker = std::function<void(TXmlParts&, const QByteArray& Value, TNumberWords&)>;

struct TXmlNumber
{
    const char* Element;
    const char* Attribute;
    long long Least, Greatest;
    TXmlMaker Make;
};

QByteArray SmallBitmapHex()
{
    QImage image(2, 2, QImage::Format_RGB32);
    image.fill(Qt::darkGreen);
    return DVFBytesToHex(DVWriteBMP(image));
}

// A table of 2 x 2 cells with Attributes, two words in cells (0, 0) and (1, 1) (which no span of
// cell (0, 0) covers), and the attributes CellAttributes on cell (0, 0); a word before and after.
void XmlTable(TXmlParts& P, TNumberWords& W, const QByteArray& Attributes, const QByteArray& CellAttributes)
{
    P.Items += "<utext>" + W.Next() + "</utext><table rows=\"2\" cols=\"2\" " + Attributes + "><row><cell " + CellAttributes
        + "><utext>";
    P.Items += W.Next() + " ";
    P.Items += W.Next() + "</utext></cell><cell /></row><row><cell /><cell><utext>";
    P.Items += W.Next() + "</utext></cell></row></table><utext>";
    P.Items += W.Next() + "</utext>";
}

// Two paragraphs in a paragraph style of their own, and one in the first style after them.
void XmlParagraphs(TXmlParts& P, TNumberWords& W, const QByteArray& Para, const QByteArray& Between = QByteArray())
{
    const QByteArray no = QByteArray::number(P.ParaCount++);
    P.Paras += Para;
    P.Items += "<utext parastyleno=\"" + no + "\">" + W.Next() + " ";
    P.Items += W.Next() + "</utext>" + Between + "<utext br=\"0\"> ";
    P.Items += W.Next() + "</utext><utext parastyleno=\"" + no + "\">";
    P.Items += W.Next() + "</utext><utext>";
    P.Items += W.Next() + "</utext>";
}

// Whether text of Size points makes a line taller than an A5 page's text: it prints cut at the
// page's end (on paper large enough for it, whole: see the test of bad values), so its word is not
// counted on paper.
bool TallerThanAPage(long long Size)
{
    return std::abs(Size) > 360;
}

// A paragraph in a text style of its own between two of the first style; with Uncounted its word
// is not counted on paper.
void XmlText(TXmlParts& P, TNumberWords& W, const QByteArray& Font, bool Uncounted = false)
{
    const QByteArray no = QByteArray::number(P.FontCount++);
    P.Fonts += Font;
    P.Items += "<utext>" + W.Next() + "</utext><utext textstyleno=\"" + no + "\">";
    P.Items += (Uncounted ? QByteArray("big") : W.Next()) + "</utext><utext>";
    P.Items += W.Next() + "</utext>";
}

// A list paragraph of a list of its own, and a paragraph after it.
void XmlListParagraph(TXmlParts& P, TNumberWords& W, const QByteArray& List)
{
    const QByteArray no = QByteArray::number(P.ListCount++);
    P.Lists += List;
    P.Items += "<marker styleno=\"" + no + "\" /><utext br=\"0\"> " + W.Next() + " ";
    P.Items += W.Next() + "</utext><utext>";
    P.Items += W.Next() + "</utext>";
}

// An item between words of its line, and a paragraph after it.
void XmlItem(TXmlParts& P, TNumberWords& W, const QByteArray& Item)
{
    P.Items += "<utext>" + W.Next() + " </utext>" + Item + "<utext br=\"0\"> ";
    P.Items += W.Next() + "</utext><utext>";
    P.Items += W.Next() + "</utext>";
}

// A picture (its attributes after the element's name) on a line of its own between two
// paragraphs, and one between words of its line.
void XmlPicture(TXmlParts& P, TNumberWords& W, const QByteArray& Attributes)
{
    P.Items += "<utext>" + W.Next() + "</utext><image " + Attributes + " /><utext>";
    P.Items += W.Next() + "</utext>";
    XmlItem(P, W, "<image br=\"0\" " + Attributes + " />");
}

// The paragraphs of XmlParagraphs first in the cell of a table, between two paragraphs.
void XmlCellParagraphs(TXmlParts& P, TNumberWords& W, const QByteArray& Para)
{
    P.Items += "<utext>" + W.Next() + "</utext><table rows=\"1\" cols=\"1\"><row><cell>";
    XmlParagraphs(P, W, Para);
    P.Items += "</cell></row></table><utext>";
    P.Items += W.Next() + "</utext>";
}

// A paragraph in a paragraph style of its own first in a footnote (its page ends after the
// footnote's line, so that the footnote prints after the words before it) and first in an endnote
// (printed after all the text); the notes' marks stand apart from the words before them.
void XmlNoteParagraphs(TXmlParts& P, TNumberWords& W, const QByteArray& Para)
{
    const QByteArray no = QByteArray::number(P.ParaCount++);
    P.Paras += Para;
    P.Items += "<utext>" + W.Next() + " </utext><footnote br=\"0\"><utext parastyleno=\"" + no + "\">";
    P.Items += W.Next() + " ";
    P.Items += W.Next() + "</utext><utext>";
    P.Items += W.Next() + "</utext></footnote><pagebreak /><utext>";
    P.Items += W.Next() + " </utext><endnote br=\"0\"><utext parastyleno=\"" + no + "\">";
    P.Items += W.Last() + " ";
    P.Items += W.Last() + "</utext><utext>";
    P.Items += W.Last() + "</utext></endnote>";
}

// A paragraph of Count words and two more in a paragraph style of its own, a footnote after its
// second word (with Note), and a paragraph after it; with Note they have a page of their own, so
// that the footnote prints after them (a page holds them at a word a line with a Count of 30).
void XmlLongParagraph(TXmlParts& P, TNumberWords& W, const QByteArray& Para, bool Note, int Count = 40)
{
    const QByteArray no = QByteArray::number(P.ParaCount++);
    P.Paras += Para;
    QByteArray first = "<utext parastyleno=\"" + no + "\">" + W.Next() + " ";
    first += W.Next() + " </utext>";
    QByteArray rest;
    for (int i = 0; i < Count; ++i)
        rest += " " + W.Next();
    const QByteArray after = "<utext>" + W.Next() + "</utext>";
    // The footnote prints after the words of its page.
    const QByteArray note = Note ? "<footnote br=\"0\"><utext>" + W.Next() + "</utext></footnote>" : QByteArray();
    P.Items += (Note ? "<pagebreak />" : "") + first + note + "<utext br=\"0\">" + rest + "</utext>" + after
        + (Note ? "<pagebreak />" : "");
}

// The numbers of the paper's corners: a note's first paragraph, a right-to-left paragraph whose
// first line hangs to the right, list pictures far larger than a page, and justified lines with a
// footnote numbered on its page under any first, left or right indent.
std::vector<TXmlNumber> XmlPaperNumbers()
{
    constexpr long long L = 32767;
    std::vector<TXmlNumber> numbers;
    const auto attr = [](const char* Name, const QByteArray& V) { return QByteArray(Name) + "=\"" + V + "\""; };
    numbers.push_back({"para", "spacebefore", -L, L, [=](TXmlParts& P, const QByteArray& V, TNumberWords& W) {
                           XmlNoteParagraphs(P, W, "<para " + attr("spacebefore", V) + " linespacingtype=\"exact\" linespacing=\"700\" />");
                       }});
    for (const char* type : {"atleast", "exactly"})
        numbers.push_back({"para", "linespacing", -L, L, [=](TXmlParts& P, const QByteArray& V, TNumberWords& W) {
                               XmlNoteParagraphs(P, W, "<para spacebefore=\"500\" " + attr("linespacing", V) + " " + attr("linespacingtype", type) + " />");
                           }});
    numbers.push_back({"para", "firstindent", -L, L, [=](TXmlParts& P, const QByteArray& V, TNumberWords& W) {
                           XmlLongParagraph(P, W,
                               "<para " + attr("firstindent", V) + " leftindent=\"100\" rightindent=\"20\" bidimode=\"rtl\" />", false);
                       }});
    for (const QByteArray& picture : {"class=\"TMetafile\" img=\"" + MetafileHex(32767, 1) + "\"",
             "class=\"TBitmap\" img=\"" + BitmapHex(2000, 3, true) + "\""})
        for (const char* name : {"leftindent", "firstindent", "markerindent"})
            numbers.push_back({"marker", name, -L, L, [=](TXmlParts& P, const QByteArray& V, TNumberWords& W) {
                                   XmlListParagraph(P, W, "<list><marker type=\"picture\" " + picture + " " + attr(name, V) + " /></list>");
                               }});
    for (const char* name : {"firstindent", "leftindent", "rightindent"})
        numbers.push_back({"para", name, -L, L, [=](TXmlParts& P, const QByteArray& V, TNumberWords& W) {
                               XmlLongParagraph(P, W, "<para align=\"justify\" " + attr(name, V) + " />", true, 30);
                           }});
    return numbers;
}

std::vector<TXmlNumber> XmlNumbers()
{
    constexpr long long L = 32767, I = INT_MAX;
    std::vector<TXmlNumber> numbers = XmlPaperNumbers();
    const auto attr = [](const char* Name, const QByteArray& V) { return QByteArray(Name) + "=\"" + V + "\""; };
    for (const char* name : {"width", "borderwidth", "borderhspacing", "bordervspacing", "cellborderwidth", "cellhspacing",
             "cellvspacing", "cellpadding", "cellhpadding", "cellvpadding", "hrulewidth", "vrulewidth"})
        numbers.push_back({"table", name, -L, L, [=](TXmlParts& P, const QByteArray& V, TNumberWords& W) {
                               // Rules are drawn only where the cells leave a gap.
                               XmlTable(P, W, attr(name, V) + " cellhspacing=\"4\" cellvspacing=\"4\" hrulecolor=\"clRed\"", "");
                           }});
    numbers.push_back({"table", "headerrowcount", -I - 1, I,
        [=](TXmlParts& P, const QByteArray& V, TNumberWords& W) { XmlTable(P, W, attr("headerrowcount", V), ""); }});
    for (const char* name : {"rows", "cols"})
        numbers.push_back({"table", name, -I - 1, I, [=](TXmlParts& P, const QByteArray& V, TNumberWords& W) {
                               // Rows and columns beyond those given stay empty; none at all is no table.
                               const bool none = V == "0";
                               P.Items += "<utext>" + W.Next() + "</utext><table " + attr(name, V) + " "
                                   + attr(name[0] == 'r' ? "cols" : "rows", "2") + "><row><cell><utext>";
                               P.Items += (none ? QByteArray("x") : W.Next()) + "</utext></cell></row></table><utext>";
                               P.Items += W.Next() + "</utext>";
                           }});
    for (const char* name : {"rowspan", "colspan"})
        numbers.push_back({"cell", name, -I - 1, I,
            [=](TXmlParts& P, const QByteArray& V, TNumberWords& W) { XmlTable(P, W, "", attr(name, V)); }});
    for (const char* name : {"width", "height"})
        numbers.push_back({"cell", name, -L, L,
            [=](TXmlParts& P, const QByteArray& V, TNumberWords& W) { XmlTable(P, W, "", attr(name, V)); }});

    for (const char* name : {"firstindent", "leftindent", "rightindent", "spacebefore", "spaceafter", "borderwidth",
             "borderintwidth", "borderleftoffset", "borderrightoffset", "bordertopoffset", "borderbottomoffset",
             "backleftoffset", "backrightoffset", "backtopoffset", "backbottomoffset"})
        numbers.push_back({"para", name, -L, L, [=](TXmlParts& P, const QByteArray& V, TNumberWords& W) {
                               const QByteArray para = "<para " + attr(name, V) + " borderstyle=\"single\" backcolor=\"clYellow\" />";
                               XmlParagraphs(P, W, para);
                               XmlCellParagraphs(P, W, para);
                           }});
    // First lines of right-to-left paragraphs move by their first indent.
    numbers.push_back({"para", "firstindent", -L, L, [=](TXmlParts& P, const QByteArray& V, TNumberWords& W) {
                           const QByteArray para = "<para " + attr("firstindent", V) + " bidimode=\"rtl\" align=\"right\" />";
                           XmlParagraphs(P, W, para);
                           XmlCellParagraphs(P, W, para);
                       }});
    for (const char* type : {"percent", "space", "atleast", "exactly"})
        numbers.push_back({"para", "linespacing", -L, L, [=](TXmlParts& P, const QByteArray& V, TNumberWords& W) {
                               const QByteArray para = "<para " + attr("linespacing", V) + " " + attr("linespacingtype", type) + " />";
                               XmlParagraphs(P, W, para);
                               XmlCellParagraphs(P, W, para);
                           }});
    for (const char* name : {"nextparano", "defstyleno", "modifiedproperties1", "modifiedproperties2"})
        numbers.push_back({"para", name, -I - 1, I, [=](TXmlParts& P, const QByteArray& V, TNumberWords& W) {
                               XmlParagraphs(P, W, "<para " + attr(name, V) + " />");
                           }});
    numbers.push_back({"tab", "position", -L, L, [=](TXmlParts& P, const QByteArray& V, TNumberWords& W) {
                           XmlParagraphs(P, W, "<para><tab " + attr("position", V) + " /></para>", "<tab br=\"0\" />");
                       }});

    const QByteArray font = "fontname=\"DejaVu Sans\" unicode=\"1\" ";
    numbers.push_back({"font", "size", -720, 720, [=](TXmlParts& P, const QByteArray& V, TNumberWords& W) {
                           XmlText(P, W, "<font " + font + attr("size", V) + " />", TallerThanAPage(V.toLongLong()));
                       }});
    for (const char* name : {"charscale", "charspacing", "vshift"})
        numbers.push_back({"font", name, -L, L, [=](TXmlParts& P, const QByteArray& V, TNumberWords& W) {
                               XmlText(P, W, "<font " + font + "size=\"10\" " + attr(name, V) + " />");
                           }});
    for (const char* name : {"nextstyleno", "jumpcursor", "modifiedproperties", "basestyleno", "styletemplateid", "charset"})
        numbers.push_back({"font", name, -I - 1, I, [=](TXmlParts& P, const QByteArray& V, TNumberWords& W) {
                               XmlText(P, W, "<font " + font + "size=\"10\" " + attr(name, V) + " />");
                           }});

    const QByteArray level = "type=\"decimal\" formatstr=\"%0:s.\" ";
    for (const char* name : {"leftindent", "firstindent", "markerindent", "fontppi", "fontsize", "fontheight", "fontstretch"})
        numbers.push_back({"marker", name, -L, L, [=](TXmlParts& P, const QByteArray& V, TNumberWords& W) {
                               XmlListParagraph(P, W, "<list><marker " + level + attr(name, V) + " /></list>");
                           }});
    for (const char* name : {"startfrom", "fontpitch", "fontcharset"})
        numbers.push_back({"marker", name, -I - 1, I, [=](TXmlParts& P, const QByteArray& V, TNumberWords& W) {
                               XmlListParagraph(P, W, "<list><marker " + level + attr(name, V) + " /></list>");
                           }});
    numbers.push_back({"list", "listid", -I - 1, I, [=](TXmlParts& P, const QByteArray& V, TNumberWords& W) {
                           XmlListParagraph(P, W, "<list " + attr("listid", V) + "><marker " + level + " /></list>");
                       }});

    const QByteArray bitmap = SmallBitmapHex();
    for (const char* name : {"width", "height", "vshift", "spacing", "minheighonpage"})
        numbers.push_back({"image", name, -L, L, [=](TXmlParts& P, const QByteArray& V, TNumberWords& W) {
                               XmlPicture(P, W, "class=\"TBitmap\" img=\"" + bitmap + "\" " + attr(name, V));
                           }});
    for (const char* name : {"resizable", "interval"})
        numbers.push_back({"image", name, -I - 1, I, [=](TXmlParts& P, const QByteArray& V, TNumberWords& W) {
                               XmlPicture(P, W, "class=\"TBitmap\" img=\"" + bitmap + "\" " + attr(name, V));
                           }});
    numbers.push_back({"utext", "tagnumber", -I - 1, I, [=](TXmlParts& P, const QByteArray& V, TNumberWords& W) {
                           P.Items += "<utext " + attr("tagnumber", V) + ">" + W.Next() + "</utext>";
                       }});
    for (const char* name : {"textstyleno", "parastyleno"})
        numbers.push_back({"utext", name, -I - 1, I, [=](TXmlParts& P, const QByteArray& V, TNumberWords& W) {
                               P.Items += "<utext>" + W.Next() + "</utext><utext br=\"0\" " + attr(name, V) + "> ";
                               P.Items += W.Next() + "</utext><utext>";
                               P.Items += W.Next() + "</utext>";
                           }});
    numbers.push_back({"check", "tagnumber", -I - 1, I, [=](TXmlParts& P, const QByteArray& V, TNumberWords& W) {
                           P.Items += "<utext>" + W.Next() + "</utext><check " + attr("tagnumber", V) + ">cp</check>";
                       }});
    numbers.push_back({"break", "width", -I - 1, I, [=](TXmlParts& P, const QByteArray& V, TNumberWords& W) {
                           P.Items += "<utext>" + W.Next() + "</utext><break " + attr("width", V) + " /><utext>";
                           P.Items += W.Next() + "</utext>";
                       }});
    for (const char* name : {"breakwidth", "textstyleno", "parastyleno"})
        numbers.push_back({"default", name, -I - 1, I, [=](TXmlParts& P, const QByteArray& V, TNumberWords& W) {
                               // What follows takes the defaults, up to the defaults given again.
                               P.Items += "<default " + attr(name, V) + " /><utext>" + W.Next() + "</utext><break /><default "
                                   + "breakwidth=\"1\" textstyleno=\"0\" parastyleno=\"0\" />";
                           }});
    for (const char* name : {"styleno", "level", "start"})
        numbers.push_back({"marker", name, -I - 1, I, [=](TXmlParts& P, const QByteArray& V, TNumberWords& W) {
                               P.Items += "<marker " + QByteArray(name == QByteArray("styleno") ? "" : "styleno=\"0\" ")
                                   + attr(name, V) + " /><utext br=\"0\"> " + W.Next() + "</utext><utext>";
                               P.Items += W.Next() + "</utext>";
                           }});
    numbers.push_back({"label", "minwidth", -L, L, [=](TXmlParts& P, const QByteArray& V, TNumberWords& W) {
                           XmlItem(P, W, "<label br=\"0\" text=\"L\" " + attr("minwidth", V) + " />");
                       }});
    numbers.push_back({"seq", "startfrom", -I - 1, I, [=](TXmlParts& P, const QByteArray& V, TNumberWords& W) {
                           XmlItem(P, W, "<seq br=\"0\" seqname=\"s\" " + attr("startfrom", V) + " />");
                       }});
    numbers.push_back({"bullet", "img", -I - 1, I, [=](TXmlParts& P, const QByteArray& V, TNumberWords& W) {
                           XmlItem(P, W, "<bullet br=\"0\" " + attr("img", V) + " />");
                       }});
    for (const char* name : {"resizable", "visible"})
        numbers.push_back({"control", name, -I - 1, I, [=](TXmlParts& P, const QByteArray& V, TNumberWords& W) {
                               XmlItem(P, W, "<control br=\"0\" " + attr(name, V) + " />");
                           }});
    return numbers;
}

QByteArray XmlDocument(const TXmlParts& P, const QByteArray& DocumentAttributes = QByteArray())
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<dvxml><style><font fontname=\"DejaVu Sans\" size=\"10\" "
           "unicode=\"1\" />"
        + P.Fonts + "<para />" + P.Paras + "<list><marker type=\"decimal\" formatstr=\"%0:s.\" /></list>" + P.Lists
        + "</style><bullets><img>" + SmallBitmapHex() + "</img></bullets><document " + DocumentAttributes
        + "><default breakwidth=\"1\" textstyleno=\"0\" parastyleno=\"0\" />" + P.Items + "</document></dvxml>";
}

// ---- DVF ----

// A number of the table's stream, written through a table whose property holds a small value of
// its own that the stream then gets in place of it (the setters keep a table within what it shows).
struct TStreamPatch
{
    QByteArray Property;
    int Placeholder;
    long long Value;
};

using TDvfMaker = std::function<void(TDVStyle&, TCustomDVData&, long long Value, TNumberWords&, std::vector<TStreamPatch>&)>;

struct TDvfNumber
{
    const char* Name;
    long long Least, Greatest, Large;
    TDvfMaker Make;
};

// The component stream bytes of a property Name holding Value.
QByteArray StreamProperty(const QByteArray& Name, long long Value)
{
    TDVComponentWriter w;
    w.WriteStr(Name);
    if (Value >= INT_MIN && Value <= INT_MAX) {
        w.WriteInteger(std::int32_t(Value));
    } else {
        w.WriteValueType(vaInt64);
        char bytes[8];
        qToLittleEndian(qint64(Value), bytes);
        return w.Bytes() + QByteArray(bytes, 8);
    }
    return w.Bytes();
}

void DvfParagraph(TCustomDVData& Doc, TNumberWords& W, int Words, int StyleNo, int ParaNo)
{
    // Blanks around the words part them from a list marker or a label beside them.
    QByteArray text;
    for (int i = 0; i < Words; ++i)
        text += " " + W.Next();
    Doc.AddNL(QString::fromLatin1(text + " "), StyleNo, ParaNo);
}

// A 2 x 2 table with words in cells (0, 0) and (1, 1) between two paragraphs; Set changes it.
void DvfTable(TCustomDVData& Doc, TNumberWords& W, const std::function<void(TDVTableItemInfo&)>& Set)
{
    DvfParagraph(Doc, W, 1, 0, 0);
    auto table = std::make_unique<TDVTableItemInfo>(2, 2, &Doc);
    for (const auto& [r, c] : {std::pair{0, 0}, std::pair{1, 1}}) {
        table->Cells(r, c)->Clear();
        const QByteArray first = W.Next();
        table->Cells(r, c)->AddNL(QString::fromLatin1(first + " " + W.Next()), 0, 0);
    }
    table->WriteCellHSpacing(4);
    table->WriteCellVSpacing(4);
    table->WriteHRuleColor(clRed);
    Set(*table);
    Doc.AddItem(QString(), std::move(table));
    DvfParagraph(Doc, W, 1, 0, 0);
}

// Two paragraphs in a paragraph style of their own and one in the first after them.
void DvfParagraphs(TDVStyle& Sheet, TCustomDVData& Doc, TNumberWords& W, const std::function<void(TParaInfo&)>& Set)
{
    TParaInfo& para = Sheet.ParaStyles().Add();
    para.Border.Style = dvbSingle;
    para.Background.Color = clYellow;
    Set(para);
    const int no = Sheet.ParaStyles().Count() - 1;
    DvfParagraph(Doc, W, 3, 0, no);
    DvfParagraph(Doc, W, 1, 0, no);
    DvfParagraph(Doc, W, 1, 0, 0);
}

std::vector<TDvfNumber> DvfNumbers()
{
    constexpr long long L = 32767, I = INT_MAX;
    std::vector<TDvfNumber> numbers;
    int placeholder = 5;
    for (const char* name : {"BestWidth", "BorderWidth", "BorderVSpacing", "BorderHSpacing", "CellBorderWidth",
             "CellHPadding", "CellVPadding", "CellPadding", "VRuleWidth", "HRuleWidth", "CellVSpacing", "CellHSpacing",
             "HeadingRowCount"}) {
        const int held = placeholder++;
        const bool count = QByteArray(name) == "HeadingRowCount";
        numbers.push_back({name, count ? -I - 1 : -L, count ? I : L, count ? 100000 : 40000,
            [=](TDVStyle&, TCustomDVData& Doc, long long V, TNumberWords& W, std::vector<TStreamPatch>& Patches) {
                DvfTable(Doc, W, [&](TDVTableItemInfo& T) {
                    if (QByteArray(name) == "CellPadding")
                        T.WriteCellPadding(held);
                    else
                        T.SetIntProperty(QString::fromLatin1(name), held);
                });
                Patches.push_back({"T." + QByteArray(name), held, V});
            }});
    }
    for (const char* name : {"BestWidth", "BestHeight"}) {
        const int held = placeholder++;
        numbers.push_back({name, -L, L, 40000,
            [=](TDVStyle&, TCustomDVData& Doc, long long V, TNumberWords& W, std::vector<TStreamPatch>& Patches) {
                DvfTable(Doc, W, [&](TDVTableItemInfo& T) {
                    if (QByteArray(name) == "BestWidth")
                        T.Cells(0, 0)->SetBestWidth(held);
                    else
                        T.Cells(0, 0)->SetBestHeight(held);
                });
                Patches.push_back({"C." + QByteArray(name), held, V});
            }});
    }
    const auto para = [&](const char* Name, std::function<void(TParaInfo&, int)> Set) {
        numbers.push_back({Name, -I - 1, I, 1000000,
            [=](TDVStyle& Sheet, TCustomDVData& Doc, long long V, TNumberWords& W, std::vector<TStreamPatch>&) {
                DvfParagraphs(Sheet, Doc, W, [&](TParaInfo& P) { Set(P, int(V)); });
            }});
    };
    para("FirstIndent", [](TParaInfo& P, int V) { P.FirstIndent = V; });
    para("LeftIndent", [](TParaInfo& P, int V) { P.LeftIndent = V; });
    para("RightIndent", [](TParaInfo& P, int V) { P.RightIndent = V; });
    para("SpaceBefore", [](TParaInfo& P, int V) { P.SpaceBefore = V; });
    para("SpaceAfter", [](TParaInfo& P, int V) { P.SpaceAfter = V; });
    for (const TDVLineSpacingType type : {dvlsPercent, dvlsSpaceBetween, dvlsLineHeightAtLeast, dvlsLineHeightExact})
        para("LineSpacing", [=](TParaInfo& P, int V) {
            P.LineSpacingType = type;
            P.LineSpacing = V;
        });
    para("BorderWidth", [](TParaInfo& P, int V) { P.Border.Width = V; });
    para("BorderInternalWidth", [](TParaInfo& P, int V) { P.Border.InternalWidth = V; });
    para("BorderOffsetLeft", [](TParaInfo& P, int V) { P.Border.BorderOffsets.Left = V; });
    para("BorderOffsetTop", [](TParaInfo& P, int V) { P.Border.BorderOffsets.Top = V; });
    para("BorderOffsetRight", [](TParaInfo& P, int V) { P.Border.BorderOffsets.Right = V; });
    para("BorderOffsetBottom", [](TParaInfo& P, int V) { P.Border.BorderOffsets.Bottom = V; });
    para("BackgroundOffsetLeft", [](TParaInfo& P, int V) { P.Background.BorderOffsets.Left = V; });
    para("BackgroundOffsetBottom", [](TParaInfo& P, int V) { P.Background.BorderOffsets.Bottom = V; });
    para("NextParaNo", [](TParaInfo& P, int V) { P.NextParaNo = V; });
    para("DefStyleNo", [](TParaInfo& P, int V) { P.DefStyleNo = V; });
    para("Tabs.Position", [](TParaInfo& P, int V) { P.Tabs.Add().SetPosition(V); });

    const auto text = [&](const char* Name, long long Least, long long Greatest, std::function<void(TFontInfo&, int)> Set) {
        numbers.push_back({Name, Least, Greatest, 1000000,
            [=](TDVStyle& Sheet, TCustomDVData& Doc, long long V, TNumberWords& W, std::vector<TStreamPatch>&) {
                TFontInfo& font = Sheet.TextStyles().Add();
                font.Assign(Sheet.TextStyles()[0]);
                Set(font, int(V));
                DvfParagraph(Doc, W, 1, 0, 0);
                if (QByteArray(Name) == "Size" && TallerThanAPage(V))
                    Doc.AddNL(QStringLiteral("big"), Sheet.TextStyles().Count() - 1, 0);
                else
                    DvfParagraph(Doc, W, 1, Sheet.TextStyles().Count() - 1, 0);
                DvfParagraph(Doc, W, 1, 0, 0);
            }});
    };
    text("Size", -I - 1, I, [](TFontInfo& F, int V) { F.Size = V; });
    text("VShift", -I - 1, I, [](TFontInfo& F, int V) { F.VShift = V; });
    text("CharScale", -I - 1, I, [](TFontInfo& F, int V) { F.CharScale = V; });
    text("CharSpacing", -I - 1, I, [](TFontInfo& F, int V) { F.CharSpacing = V; });
    text("JumpCursor", -I - 1, I, [](TFontInfo& F, int V) { F.JumpCursor = V; });
    text("NextStyleNo", -I - 1, I, [](TFontInfo& F, int V) { F.NextStyleNo = V; });
    text("Charset", -I - 1, I, [](TFontInfo& F, int V) { F.Charset = V; });
    text("BaseStyleNo", -I - 1, I, [](TFontInfo& F, int V) { F.SetBaseStyleNo(V); });

    const auto level = [&](const char* Name, std::function<void(TDVListLevel&, int)> Set) {
        numbers.push_back({Name, -I - 1, I, 1000000,
            [=](TDVStyle& Sheet, TCustomDVData& Doc, long long V, TNumberWords& W, std::vector<TStreamPatch>&) {
                TDVListLevel& l = Sheet.ListStyles().Add().Levels.Add();
                l.ListType = dvlstDecimal;
                l.FormatString = QStringLiteral("%0:s.");
                Set(l, int(V));
                DvfParagraph(Doc, W, 2, 0, 0);
                Doc.SetListMarkerInfo(Doc.ItemCount() - 1, Sheet.ListStyles().Count() - 1, 0, 1, 0, false);
                DvfParagraph(Doc, W, 1, 0, 0);
            }});
    };
    level("Levels.LeftIndent", [](TDVListLevel& L, int V) { L.LeftIndent = V; });
    level("Levels.FirstIndent", [](TDVListLevel& L, int V) { L.FirstIndent = V; });
    level("Levels.MarkerIndent", [](TDVListLevel& L, int V) { L.MarkerIndent = V; });
    level("Levels.StartFrom", [](TDVListLevel& L, int V) { L.StartFrom = V; });
    level("Levels.Font.Stretch", [](TDVListLevel& L, int V) { L.Font().SetStretch(V); });

    const auto picture = [&](const char* Name, std::function<void(TDVGraphicItemInfo&, int)> Set) {
        numbers.push_back({Name, -I - 1, I, 1000000,
            [=](TDVStyle&, TCustomDVData& Doc, long long V, TNumberWords& W, std::vector<TStreamPatch>&) {
                // On a line of its own, as in the document XML test.
                DvfParagraph(Doc, W, 1, 0, 0);
                QImage image(2, 2, QImage::Format_RGB32);
                image.fill(Qt::darkGreen);
                Doc.AddPictureExTag("picture", std::make_unique<TDVBitmapGraphic>(image), 0, dvvaBaseline, 0);
                Set(static_cast<TDVGraphicItemInfo&>(*Doc.GetItem(Doc.ItemCount() - 1)), int(V));
                DvfParagraph(Doc, W, 1, 0, 0);
            }});
    };
    picture("ImageWidth", [](TDVGraphicItemInfo& P, int V) { P.ImageWidth = V; });
    picture("ImageHeight", [](TDVGraphicItemInfo& P, int V) { P.ImageHeight = V; });
    picture("VShift", [](TDVGraphicItemInfo& P, int V) { P.VShift = V; });
    picture("Spacing", [](TDVGraphicItemInfo& P, int V) { P.Spacing = V; });
    picture("MinHeightOnPage", [](TDVGraphicItemInfo& P, int V) { P.SetMinHeightOnPage(V); });
    picture("Tag", [](TDVGraphicItemInfo& P, int V) { P.Tag = V; });
    numbers.push_back({"Label.MinWidth", -I - 1, I, 1000000,
        [](TDVStyle&, TCustomDVData& Doc, long long V, TNumberWords& W, std::vector<TStreamPatch>&) {
            DvfParagraph(Doc, W, 1, 0, 0);
            auto label = std::make_unique<TDVLabelItemInfo>(&Doc);
            label->Text = QStringLiteral("L");
            label->SetMinWidth(int(V));
            label->ParaNo = -1;
            label->SetSameAsPrev(true);
            Doc.AddItem(QString(), std::move(label));
            Doc.AddNL(QString::fromLatin1(" " + W.Next()), 0, -1);
        }});
    numbers.push_back({"Seq.StartFrom", -I - 1, I, 1000000,
        [](TDVStyle&, TCustomDVData& Doc, long long V, TNumberWords& W, std::vector<TStreamPatch>&) {
            DvfParagraph(Doc, W, 1, 0, 0);
            auto seq = std::make_unique<TDVSeqItemInfo>(&Doc, QStringLiteral("s"), dvseqDecimal, 0, int(V), true);
            seq->ParaNo = -1;
            seq->SetSameAsPrev(true);
            Doc.AddItem(QString(), std::move(seq));
            Doc.AddNL(QString::fromLatin1(" " + W.Next()), 0, -1);
        }});
    return numbers;
}

// The DVF of Doc with its styles, every placeholder of the table streams replaced by its value.
QByteArray DvfWithNumbers(TCustomDVData& Doc, const std::vector<TStreamPatch>& Patches)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    Doc.SaveDVFToStream(buffer, false, clNone, nullptr, nullptr);
    QByteArray dvf = buffer.data();
    for (const TStreamPatch& p : Patches) {
        const QByteArray held = DVFBytesToHex(StreamProperty(p.Property, p.Placeholder));
        qsizetype at = dvf.indexOf(held);
        while (at >= 0 && (at - dvf.lastIndexOf('\n', at) - 1) % 2 != 0)
            at = dvf.indexOf(held, at + 1);
        EXPECT_GE(at, 0) << p.Property.toStdString();
        if (at >= 0)
            dvf.replace(at, held.size(), DVFBytesToHex(StreamProperty(p.Property, p.Value)));
    }
    return dvf;
}

// ---- RTF ----

// Every control word that changes a property, in each place such a word may stand: a paragraph, a
// row definition and a cell, and a group around a word.
QByteArray RtfFragment(const QByteArray& Keyword, TNumberWords& W)
{
    // Blanks after each word part what it puts in (a character, a note's number) from the word:
    // the first ends the word, the next is the one character a Unicode character's stand-in skips.
    const QByteArray blanks = "   ";
    QByteArray rtf = "\\pard\\plain" + Keyword + blanks + W.Next() + "\\par\\trowd" + Keyword
        + "\\cellx2000\\cellx4000\\pard\\intbl" + Keyword + blanks;
    rtf += W.Next() + "\\cell" + blanks;
    rtf += W.Next() + "\\cell\\row\\pard\\plain{" + Keyword + blanks;
    rtf += W.Next() + "}\\par\\sectd\\pard\\plain ";
    return rtf;
}

QByteArray RtfDocument(const QByteArray& Body)
{
    return "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 DejaVu Sans;}}\\fs20 " + Body + "}";
}

} // namespace

class ReaderNumbersTest : public XmlPdfPrintTest
{
protected:
    bool PdfTextReadable() const { return !QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty(); }

    QByteArray ViewXml()
    {
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        Xml.SaveToStream(buffer);
        return buffer.data();
    }
    void LoadXml(const QByteArray& Text)
    {
        QBuffer buffer;
        buffer.setData(Text);
        buffer.open(QIODevice::ReadOnly);
        Xml.LoadFromStream(buffer);
    }

    // What is wrong with the lines of a laid out document and of the documents in its cells: one
    // outside it, or above the one before it.
    static void LineProblems(const TCustomDVFormattedData& D, const std::string& Where, std::vector<std::string>& Problems, int Depth = 0)
    {
        const TDVDrawLines& lines = D.DrawItems();
        const int height = D.DocumentHeight();
        for (int i = 0; i < lines.Count(); ++i) {
            const TDVDrawLineInfo* d = lines[i];
            // A line may reach above or below by less than its half (a line of an exact height
            // lower than its text); its middle lies inside.
            const long long middle = (long long)d->Top + d->Height / 2;
            if (middle < 0 || d->Height < 0 || d->Left < 0 || middle > height
                || (i > 0 && d->FromNewLine && d->Top < lines[i - 1]->Top))
                Problems.push_back(Where + ": line " + std::to_string(i) + " at " + std::to_string(d->Left) + ", "
                    + std::to_string(d->Top) + " of height " + std::to_string(d->Height) + " in a document of height "
                    + std::to_string(height));
        }
        if (Depth > 2)
            return;
        for (int i = 0; i < D.ItemCount(); ++i)
            if (auto* table = dynamic_cast<TDVTableItemInfo*>(D.GetItem(i)))
                table->Rows().ForEachCell([&](int, int, TDVTableCellData& Cell) {
                    LineProblems(Cell, Where + " in a cell", Problems, Depth + 1);
                });
    }

    // What is wrong with the viewer's document laid out on screen and printed into Name.pdf: lines
    // outside it or out of order, words of Words not printed, or printed out of their order.
    std::vector<std::string> PrintProblems(const TNumberWords& Words, const QString& Name)
    {
        std::vector<std::string> problems;
        View->Format();
        LineProblems(*View->DVData(), "screen", problems);
        PrintTo(Name);
        if (!PdfTextReadable())
            return problems;
        const std::vector<QByteArray> printed = PrintedNumberWords(File(Name), Words.Order());
        std::string missing;
        for (const QByteArray& word : Words.Order())
            if (std::find(printed.begin(), printed.end(), word) == printed.end())
                missing += " " + word.toStdString();
        if (!missing.empty())
            problems.push_back("not printed:" + missing.substr(0, 200));
        else if (printed != Words.Order())
            problems.push_back("printed out of order or more than once");
        return problems;
    }

    // Checks the document Load makes of the numbers at the indexes it is given, all of them first:
    // laid out and printed whole, and written and read back the same (WriteBack answers what
    // differs). When it is not, each number is checked alone, so that the failures name the
    // numbers that cause them.
    void ExpectSound(int Count, const std::function<TNumberWords(const std::vector<int>&)>& Load,
        const std::function<std::string(int)>& Name, const std::function<std::string()>& WriteBack, const QString& File)
    {
        const auto problems = [&](const std::vector<int>& Indexes) {
            const TNumberWords words = Load(Indexes);
            std::vector<std::string> found = PrintProblems(words, File);
            if (const std::string differs = WriteBack(); !differs.empty())
                found.push_back(differs);
            return found;
        };
        std::vector<int> all(static_cast<size_t>(Count));
        std::iota(all.begin(), all.end(), 0);
        const std::vector<std::string> shared = problems(all);
        if (shared.empty())
            return;
        bool named = false;
        for (int i = 0; i < Count; ++i)
            for (const std::string& problem : problems({i})) {
                ADD_FAILURE() << Name(i) << ": " << problem;
                named = true;
            }
        if (!named)
            for (const std::string& problem : shared)
                ADD_FAILURE() << "all together: " << problem;
    }

    // The DVF of a document of the numbers Cases, each at its value.
    static QByteArray DvfOf(const std::vector<std::pair<const TDvfNumber*, long long>>& Cases, TNumberWords& Words)
    {
        TDVStyle sheet;
        sheet.TextStyles()[0].FontName = QStringLiteral("DejaVu Sans");
        sheet.TextStyles()[0].Size = 10;
        TDVRootData doc(&sheet);
        doc.DVFOptions = DvfOptions;
        std::vector<TStreamPatch> patches;
        for (const auto& [n, value] : Cases)
            n->Make(sheet, doc, value, Words, patches);
        return DvfWithNumbers(doc, patches);
    }
    bool LoadDvf(const QByteArray& Dvf)
    {
        QBuffer buffer;
        buffer.setData(Dvf);
        buffer.open(QIODevice::ReadOnly);
        return View->LoadDVFFromStream(buffer);
    }
    // The viewer's document read from Rtf: the reader's result. With FreshStyles it is read into the
    // styles of a new sheet (a read may add styles to those the viewer has).
    TDVRTFErrorCode LoadRtf(const QByteArray& Rtf, bool FreshStyles = false)
    {
        View->Clear();
        if (FreshStyles) {
            TDVStyle fresh;
            fresh.TextStyles()[0].FontName = QStringLiteral("DejaVu Sans");
            Sheet.SetTextStyles(fresh.TextStyles());
            Sheet.SetParaStyles(fresh.ParaStyles());
            Sheet.SetListStyles(fresh.ListStyles());
        }
        QBuffer buffer;
        buffer.setData(Rtf);
        buffer.open(QIODevice::ReadOnly);
        return View->DVData()->LoadRTFFromStream(buffer);
    }
    QByteArray ViewRtf() const
    {
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        View->SaveRTFToStream(buffer, false);
        return buffer.data();
    }
    // Every control word that changes a property (but those that hide words or skip characters).
    static std::vector<QByteArray> RtfPropertyWords()
    {
        const QList<QByteArray> hiding{"v", "uc"};
        std::vector<QByteArray> keywords;
        for (int i = 0; i < RTFKeywordCount; ++i) {
            const TDVRTFsymbol& k = RTFKeyword(i);
            const QByteArray name(k.Keyword.data(), qsizetype(k.Keyword.size()));
            if (k.Kwd == rtf_kwd_Prop && !hiding.contains(name))
                keywords.push_back(name);
        }
        return keywords;
    }
    // The RTF of the control words Words (each with its value), each in every place it may stand.
    static QByteArray RtfOf(const std::vector<QByteArray>& Words, TNumberWords& Numbers)
    {
        QByteArray body;
        for (const QByteArray& word : Words)
            body += RtfFragment(word, Numbers);
        return RtfDocument(body);
    }

    // The text of a document and of the documents in its cells, in order, paragraphs and items
    // other than text apart, each word "n<number>" marked with its paragraph's reading direction.
    static void DocumentText(TCustomDVData& D, QString& Text)
    {
        for (int i = 0; i < D.ItemCount(); ++i) {
            TCustomDVItemInfo* item = D.GetItem(i);
            if (!item->SameAsPrev())
                Text += u' ';
            if (item->StyleNo >= 0) {
                const TDVBiDiMode direction = D.GetParaBiDiMode(item->ParaNo);
                const QString mark = direction == dvbdRightToLeft ? QStringLiteral("<")
                    : direction == dvbdLeftToRight                ? QStringLiteral(">")
                                                                  : QString();
                static const QRegularExpression word(QStringLiteral("(n[0-9]+)"));
                Text += QString(D.GetItemTextW(i)).replace(word, QStringLiteral("\\1") + mark);
                continue;
            }
            Text += u' ';
            if (auto* table = dynamic_cast<TDVTableItemInfo*>(item))
                for (int r = 0; r < table->RowCount(); ++r)
                    for (int c = 0; c < table->ColCount(); ++c)
                        if (TDVTableCellData* cell = table->Cells(r, c)) {
                            DocumentText(*cell, Text);
                            Text += u' ';
                        }
        }
    }
    // The words "n<number>" of the viewer's document, each followed by the reading direction of its
    // paragraph ("<" right to left, ">" left to right, nothing when it has none).
    QStringList ViewWords() const
    {
        QString text;
        DocumentText(*View->DVData(), text);
        static const QRegularExpression word(QStringLiteral("^n[0-9]+[<>]?$"));
        return text.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts).filter(word);
    }

    // What is wrong with the viewer's document written by each writer (document XML, DVF, RTF) and
    // read back by its reader: refused, or read with other words, or (document XML and DVF)
    // written again otherwise. The viewer keeps its document.
    std::vector<std::string> WriteBackProblems()
    {
        std::vector<std::string> problems;
        const QByteArray dvf = ViewDVF();
        const QStringList words = ViewWords();
        const auto words_differ = [&](const char* Writer) {
            const QStringList read = ViewWords();
            if (read == words)
                return false;
            qsizetype at = 0;
            while (at < read.size() && at < words.size() && read[at] == words[at])
                ++at;
            problems.push_back(std::string(Writer) + " read back with other words: " + std::to_string(read.size())
                + " instead of " + std::to_string(words.size()) + ", from word " + std::to_string(at) + " \""
                + read.value(at).left(60).toStdString() + "\" instead of \"" + words.value(at).left(60).toStdString() + "\"");
            return true;
        };
        const QByteArray xml = ViewXml();
        try {
            LoadXml(xml);
            if (!words_differ("document XML") && ViewXml() != xml)
                problems.push_back("document XML written again differs");
        } catch (const std::exception& e) {
            problems.push_back(std::string("document XML written is refused: ") + e.what());
        }
        if (!LoadDvf(dvf))
            problems.push_back("DVF written is refused");
        else if (!words_differ("DVF") && ViewDVF() != dvf)
            problems.push_back("DVF written again differs");
        EXPECT_TRUE(LoadDvf(dvf));
        const QByteArray rtf = ViewRtf();
        if (const TDVRTFErrorCode code = LoadRtf(rtf); code != rtf_ec_OK)
            problems.push_back("RTF written is refused with code " + std::to_string(int(code)));
        else
            words_differ("RTF");
        EXPECT_TRUE(LoadDvf(dvf));
        return problems;
    }

    // Adds to the viewer's document what a document a reader takes may also hold: paragraph styles
    // of either reading direction (so that right-to-left paragraphs hold text, pictures on lines
    // of their own and tables), a list level that numbers with an image list, with a marker, and
    // sequence fields and labels without a text style. What names the additions.
    void AddReadersKinds(std::mt19937& Random, std::string& What)
    {
        const auto pick = [&](int Count) { return int(Random() % unsigned(Count)); };
        TParaInfos& paras = Sheet.ParaStyles();
        for (int i = 0; i < paras.Count(); ++i)
            if (const int k = pick(4); k > 0) {
                paras[i].BiDiMode = k == 1 ? dvbdLeftToRight : dvbdRightToLeft;
                What += " para " + std::to_string(i) + (k == 1 ? " ltr" : " rtl");
            }
        TCustomDVData& doc = *View->DVData();
        const int word = 90000 + pick(1000);
        if (pick(2) == 0) {
            QImage green(8, 8, QImage::Format_RGB32), red(8, 8, QImage::Format_RGB32);
            green.fill(qRgb(0, 100, 0));
            red.fill(qRgb(200, 0, 0));
            TDVListLevel& level = Sheet.ListStyles().Add().Levels.Add();
            level.ListType = pick(2) == 0 ? dvlstImageList : dvlstImageListCounter;
            level.ImageList = DVSharedImageList({green, red}, false, pick(3));
            level.ImageIndex = pick(2);
            doc.AddItem(QString(), std::make_unique<TDVMarkerItemInfo>(&doc, Sheet.ListStyles().Count() - 1, 0, 1, false));
            doc.AddNL(QStringLiteral(" n%1").arg(word), 0, -1);
            What += " image list level";
        }
        if (pick(2) == 0) {
            doc.AddNL(QStringLiteral("n%1 ").arg(word + 1), 0, 0);
            auto seq = std::make_unique<TDVSeqItemInfo>(&doc, QStringLiteral("w"), dvseqDecimal, -1, 1, false);
            seq->ParaNo = -1;
            doc.AddItem(QString(), std::move(seq));
            auto label = std::make_unique<TDVLabelItemInfo>(&doc, -1, QStringLiteral("L"));
            label->ParaNo = -1;
            doc.AddItem(QString(), std::move(label));
            doc.AddNL(QStringLiteral(" n%1").arg(word + 2), 0, -1);
            What += " fields without a text style";
        }
    }

    static constexpr TDVFOptions DvfOptions{dvfoSaveTextStyles, dvfoSaveParaStyles, dvfoSavePicturesBody};
};

// Document XML: each number alone is read or refused naming its attribute, element and value;
// those read share a document, printed and written back.
TEST_F(ReaderNumbersTest, DocumentXmlNumbersPrintEveryWordOrAreRefusedByName)
{
    // Footnotes numbered on their pages in roman numbers print narrower than measured.
    Sheet.FootnoteNumbering = dvseqLowerRoman;
    const std::vector<TXmlNumber> numbers = XmlNumbers();
    for (int v = 0; v < 5; ++v) {
        SCOPED_TRACE("value " + std::to_string(v));
        std::vector<std::pair<const TXmlNumber*, QByteArray>> accepted;
        for (const TXmlNumber& n : numbers) {
            const QByteArray value = TriedValues(n.Least, n.Greatest, 2147483648LL)[size_t(v)];
            TXmlParts alone;
            TNumberWords words;
            n.Make(alone, value, words);
            try {
                LoadXml(XmlDocument(alone));
            } catch (const std::exception& e) {
                const std::string message = e.what();
                const bool named = message.find("\"" + std::string(n.Attribute) + "\"") != std::string::npos
                    && message.find("\"" + std::string(n.Element) + "\"") != std::string::npos
                    && (message.find(value.toStdString()) != std::string::npos || message.find(" cells") != std::string::npos);
                EXPECT_TRUE(named) << n.Element << " " << n.Attribute << "=" << value.toStdString() << ": " << message;
                continue;
            }
            accepted.emplace_back(&n, value);
        }
        const auto load = [&](const std::vector<int>& Indexes) {
            TXmlParts parts;
            TNumberWords words;
            for (int i : Indexes)
                accepted[size_t(i)].first->Make(parts, accepted[size_t(i)].second, words);
            LoadXml(XmlDocument(parts));
            return words;
        };
        const auto name = [&](int i) {
            return std::string(accepted[size_t(i)].first->Element) + " " + accepted[size_t(i)].first->Attribute + "="
                + accepted[size_t(i)].second.toStdString();
        };
        const auto writeBack = [&] {
            const QByteArray written = ViewXml(), dvf = ViewDVF();
            LoadXml(written);
            return ViewDVF() == dvf && ViewXml() == written ? std::string() : std::string("read back otherwise");
        };
        ExpectSound(int(accepted.size()), load, name, writeBack, QStringLiteral("xml_%1").arg(v));
        // The space before, line height and first indent of a paragraph decide where the first line
        // of a document stands: each of those numbers also begins a document of its own.
        for (int i = 0; i < int(accepted.size()); ++i) {
            const TXmlNumber& n = *accepted[size_t(i)].first;
            if (QByteArray(n.Element) != "para" || !QByteArrayList{"spacebefore", "linespacing", "firstindent"}.contains(n.Attribute))
                continue;
            ExpectSound(
                1, [&](const std::vector<int>&) { return load({i}); }, [&](int) { return name(i) + " first"; }, writeBack,
                QStringLiteral("xml_first_%1").arg(v));
        }
    }
}

// Document XML with pictures that cannot be decoded: bitmaps and JPEG pictures cut short, with
// bytes changed, with a header that promises more, or other bytes altogether, given as data or as
// files, in each place a document holds a picture, between words. The document is read whole,
// with a message naming the place for each picture the decoder refuses; laid out and printed with
// every word in order, and written and read back the same by every writer.
// PELMAR_DAMAGED_PICTURE_SEEDS=first:count makes other documents.
TEST_F(ReaderNumbersTest, DocumentXmlPicturesThatCannotBeDecodedLeaveEveryWordPrintedAndWrittenBack)
{
    View->DVFOptions = DvfOptions;
    Xml.BaseFilePath = Tmp.Path() + u'/';
    QImage image(6, 4, QImage::Format_RGB32);
    image.fill(Qt::darkRed);
    const QByteArray bmp = DVWriteBMP(image), jpeg = DVEncodeJPEG(image);
    const auto decodes = [](const QString& Class, const QByteArray& Bytes) {
        const std::unique_ptr<TDVGraphic> graphic = DVCreateGraphic(Class);
        try {
            DVLoadGraphicFromBytes(*graphic, Bytes);
            return true;
        } catch (const EInvalidGraphic&) {
            return false;
        }
    };
    const std::vector<unsigned> seeds = SeedRange("PELMAR_DAMAGED_PICTURE_SEEDS", 40);
    size_t refused = 0;
    for (const unsigned seed : seeds) {
        const std::string what = "seed " + std::to_string(seed);
        SCOPED_TRACE(what);
        std::mt19937 random(seed);
        const auto pick = [&](qsizetype Count) { return int(random() % unsigned(Count)); };
        // A picture damaged one way or another (never empty).
        const auto damage = [&](QByteArray Bytes) {
            switch (pick(4)) {
            case 0:
                Bytes.truncate(1 + pick(Bytes.size() - 1));
                break;
            case 1:
                for (int i = 0, n = 1 + pick(8); i < n; ++i)
                    Bytes[pick(Bytes.size())] = char(random());
                break;
            case 2:
                if (Bytes.startsWith("BM")) {
                    qToLittleEndian(std::int32_t(1 + pick(70000)), Bytes.data() + 18);
                    qToLittleEndian(std::int32_t(1 + pick(70000)), Bytes.data() + 22);
                } else {
                    Bytes.truncate(Bytes.size() / 2);
                }
                break;
            default:
                Bytes = QByteArray(1 + pick(64), Qt::Uninitialized);
                for (char& c : Bytes)
                    c = char(random());
            }
            return Bytes;
        };
        TXmlParts parts;
        TNumberWords words;
        QByteArray bullets, documentAttributes;
        int bulletCount = 1, undecodable = 0;
        for (int i = 0; i < 6; ++i) {
            const bool asJpeg = pick(2) == 0;
            const int kinds = documentAttributes.isEmpty() ? 0 : 1;
            const int kind = pick(9 - kinds);
            // Hotspots, bullets, picture lists and the document's background hold bitmaps.
            const bool bitmapOnly = kind == 2 || kind == 3 || kind == 5 || kind == 8;
            const bool jpegData = asJpeg && !bitmapOnly;
            const QByteArray className = jpegData ? "TJPEGImage" : "TBitmap";
            const QByteArray bytes = damage(jpegData ? jpeg : bmp);
            const QByteArray hex = DVFBytesToHex(bytes);
            const QByteArray file = "damaged_" + QByteArray::number(seed) + "_" + QByteArray::number(i) + (jpegData ? ".jpg" : ".bmp");
            QFile out(Tmp.Path() + u'/' + QString::fromLatin1(file));
            ASSERT_TRUE(out.open(QIODevice::WriteOnly));
            out.write(bytes);
            out.close();
            undecodable += !decodes(QString::fromLatin1(className), bytes);
            switch (kind) {
            case 0: XmlItem(parts, words, "<image br=\"0\" class=\"" + className + "\" img=\"" + hex + "\" />"); break;
            case 1: XmlItem(parts, words, "<image br=\"0\" imgsource=\"" + file + "\" />"); break;
            case 2: XmlItem(parts, words, "<hotspot br=\"0\" img=\"" + hex + "\" />"); break;
            case 3:
                bullets += "<img>" + hex + "</img>";
                XmlItem(parts, words, "<bullet br=\"0\" img=\"" + QByteArray::number(bulletCount++) + "\" />");
                break;
            case 4:
                XmlListParagraph(parts, words, "<list><marker type=\"picture\" class=\"" + className + "\" img=\"" + hex + "\" /></list>");
                break;
            case 5: XmlListParagraph(parts, words, "<list><marker type=\"imglist\"><img>" + hex + "</img></marker></list>"); break;
            case 6:
                XmlTable(parts, words, "backimgclass=\"" + className + "\" backimg=\"" + hex + "\" backstyle=\"tile\"", "");
                break;
            case 7: XmlTable(parts, words, "", "backimgsource=\"" + file + "\" backstyle=\"stretch\""); break;
            default: documentAttributes = "backimg=\"" + hex + "\" backstyle=\"tile\"";
            }
        }
        QByteArray text = XmlDocument(parts, documentAttributes);
        text.replace("</bullets>", bullets + "</bullets>");
        ASSERT_NO_THROW(LoadXml(text));
        EXPECT_EQ(Xml.Messages.size(), undecodable) << Xml.Messages.join(u'\n').toStdString();
        refused += size_t(undecodable);
        static const QRegularExpression place(QStringLiteral(" at line \\d+, column \\d+ shows as the invalid picture: "));
        for (const QString& message : Xml.Messages)
            EXPECT_TRUE(message.contains(place)) << message.toStdString();
        for (const std::string& problem : PrintProblems(words, QStringLiteral("damaged_pictures_%1").arg(seed)))
            ADD_FAILURE() << problem;
        for (const std::string& problem : WriteBackProblems())
            ADD_FAILURE() << problem;
    }
    // Most pictures are damaged past decoding.
    EXPECT_GT(refused, 2 * seeds.size());
}

// DVF: each number alone is read or the file refused with the document as it was; those read
// share a document, printed and written back.
TEST_F(ReaderNumbersTest, DvfNumbersPrintEveryWordOrTheFileIsRefused)
{
    const std::vector<TDvfNumber> numbers = DvfNumbers();
    View->DVFOptions = DvfOptions;
    for (int v = 0; v < 5; ++v) {
        SCOPED_TRACE("value " + std::to_string(v));
        std::vector<std::pair<const TDvfNumber*, long long>> accepted;
        for (const TDvfNumber& n : numbers) {
            const long long value = TriedValues(n.Least, n.Greatest, n.Large)[size_t(v)].toLongLong();
            TNumberWords words;
            const QByteArray before = ViewDVF();
            if (!LoadDvf(DvfOf({{&n, value}}, words))) {
                EXPECT_EQ(ViewDVF(), before) << n.Name << "=" << value << " refused, the document changed";
                continue;
            }
            accepted.emplace_back(&n, value);
        }
        ExpectSound(
            int(accepted.size()),
            [&](const std::vector<int>& Indexes) {
                std::vector<std::pair<const TDvfNumber*, long long>> cases;
                for (int i : Indexes)
                    cases.push_back(accepted[size_t(i)]);
                TNumberWords words;
                EXPECT_TRUE(LoadDvf(DvfOf(cases, words)));
                return words;
            },
            [&](int i) { return std::string(accepted[size_t(i)].first->Name) + "=" + std::to_string(accepted[size_t(i)].second); },
            [&] {
                const QByteArray dvf = ViewDVF();
                return LoadDvf(dvf) && ViewDVF() == dvf ? std::string() : std::string("read back otherwise");
            },
            QStringLiteral("dvf_%1").arg(v));
    }
}

// RTF: every control word that changes a property, in every place it may stand, at each value: the
// document is read (or refused by the reader, as some words at some values are) and printed whole,
// and written and read back the same.
TEST_F(ReaderNumbersTest, RtfNumbersPrintEveryWordOrAreRefused)
{
    View->DVFOptions = DvfOptions;
    const std::vector<QByteArray> keywords = RtfPropertyWords();
    const auto load = [&](const std::vector<QByteArray>& Words, TNumberWords& Numbers) {
        return LoadRtf(RtfOf(Words, Numbers)) == rtf_ec_OK;
    };
    for (int v = 0; v < 5; ++v) {
        const QByteArray value = TriedValues(INT_MIN, INT_MAX, 32767)[size_t(v)];
        SCOPED_TRACE("value " + value.toStdString());
        std::vector<QByteArray> accepted;
        for (const QByteArray& keyword : keywords) {
            TNumberWords numbers;
            if (load({"\\" + keyword + value}, numbers))
                accepted.push_back("\\" + keyword + value);
        }
        ExpectSound(
            int(accepted.size()),
            [&](const std::vector<int>& Indexes) {
                std::vector<QByteArray> words;
                for (int i : Indexes)
                    words.push_back(accepted[size_t(i)]);
                TNumberWords numbers;
                EXPECT_TRUE(load(words, numbers));
                return numbers;
            },
            [&](int i) { return accepted[size_t(i)].toStdString(); },
            [&] {
                const QByteArray dvf = ViewDVF();
                QBuffer again;
                again.setData(dvf);
                again.open(QIODevice::ReadOnly);
                return View->LoadDVFFromStream(again) && ViewDVF() == dvf ? std::string() : std::string("read back otherwise");
            },
            QStringLiteral("rtf_%1").arg(v));
    }
}

// Every writer writes only what its reader takes: documents of random numbers of each reader, each
// number at one of the values tried above or at any value it may have, with paragraphs of either
// reading direction, a list level that numbers with an image list and fields without a text style
// added, and the RTF inputs of the fuzzing seeds, read with their styles added as needed, written
// as document XML, DVF and RTF and read back by each writer's reader, with the same words in
// paragraphs of the same direction (and document XML and DVF written again the same).
// PELMAR_WRITER_SEEDS=first:count makes other documents.
TEST_F(ReaderNumbersTest, EveryWriterWritesWhatItsReaderTakes)
{
    View->DVFOptions = DvfOptions;
    auto& reading = dynamic_cast<TDVRTFReaderProperties&>(*View->RTFReadProperties());
    reading.TextStyleMode = dvrsAddIfNeeded;
    reading.ParaStyleMode = dvrsAddIfNeeded;
    const auto expectSound = [&](const std::string& What) {
        for (const std::string& problem : WriteBackProblems())
            ADD_FAILURE() << What << ": " << problem;
    };
    const std::vector<TXmlNumber> xmlNumbers = XmlNumbers();
    const std::vector<TDvfNumber> dvfNumbers = DvfNumbers();
    const std::vector<QByteArray> rtfWords = RtfPropertyWords();
    constexpr int NumbersPerDocument = 12;
    for (const unsigned seed : SeedRange("PELMAR_WRITER_SEEDS", 90)) {
        std::mt19937 random(seed);
        // Each document is read into a viewer of its own scroll step: a document read from DVF is
        // not laid out, and would keep the step the last one was laid out with.
        View->SetVSmallStep(10);
        const auto pick = [&](size_t Count) { return size_t(random() % Count); };
        // One of the values tried, or any within the number's range.
        const auto value = [&](long long Least, long long Greatest, long long Large) {
            const size_t k = pick(6);
            if (k < 5)
                return TriedValues(Least, Greatest, Large)[k].toLongLong();
            return std::uniform_int_distribution<long long>(Least, Greatest)(random);
        };
        std::string what = "seed " + std::to_string(seed) + ",";
        switch (seed % 3) {
        case 0: {
            // Numbers refused alone are left out.
            std::vector<std::pair<const TXmlNumber*, QByteArray>> cases;
            for (int i = 0; i < NumbersPerDocument; ++i) {
                const TXmlNumber& n = xmlNumbers[pick(xmlNumbers.size())];
                const QByteArray v = QByteArray::number(value(n.Least, n.Greatest, 2147483648LL));
                TXmlParts alone;
                TNumberWords words;
                n.Make(alone, v, words);
                try {
                    LoadXml(XmlDocument(alone));
                } catch (const std::exception&) {
                    continue;
                }
                cases.emplace_back(&n, v);
                what += std::string(" ") + n.Element + " " + n.Attribute + "=" + v.toStdString();
            }
            TXmlParts parts;
            TNumberWords words;
            for (const auto& [n, v] : cases)
                n->Make(parts, v, words);
            EXPECT_NO_THROW(LoadXml(XmlDocument(parts))) << what;
            break;
        }
        case 1: {
            std::vector<std::pair<const TDvfNumber*, long long>> cases;
            for (int i = 0; i < NumbersPerDocument; ++i) {
                const TDvfNumber& n = dvfNumbers[pick(dvfNumbers.size())];
                const long long v = value(n.Least, n.Greatest, n.Large);
                TNumberWords words;
                if (!LoadDvf(DvfOf({{&n, v}}, words)))
                    continue;
                cases.emplace_back(&n, v);
                what += std::string(" ") + n.Name + "=" + std::to_string(v);
            }
            TNumberWords words;
            EXPECT_TRUE(LoadDvf(DvfOf(cases, words))) << what;
            break;
        }
        default: {
            std::vector<QByteArray> cases;
            for (int i = 0; i < NumbersPerDocument; ++i) {
                const QByteArray word = "\\" + rtfWords[pick(rtfWords.size())] + QByteArray::number(value(INT_MIN, INT_MAX, 32767));
                TNumberWords words;
                if (LoadRtf(RtfOf({word}, words), true) != rtf_ec_OK)
                    continue;
                cases.push_back(word);
                what += " " + word.toStdString();
            }
            // Words the reader takes alone may end the read together: a cell's property after a
            // row that left no cell being defined. Such a document is not read, nor written.
            TNumberWords words;
            if (LoadRtf(RtfOf(cases, words), true) != rtf_ec_OK)
                continue;
            break;
        }
        }
        AddReadersKinds(random, what);
        expectSound(what);
    }

    // What the fuzzing seeds of the RTF readers read (an RTF file, or an import's options and RTF).
    for (const char* folder : {"rtf_reader", "rtf_import"}) {
        QDirIterator files(QStringLiteral(PELMAR_SOURCE_DIR "/fuzz/corpus/") + QLatin1String(folder), QDir::Files,
            QDirIterator::Subdirectories);
        while (files.hasNext()) {
            const QString path = files.next();
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            QByteArray rtf = file.readAll();
            if (rtf.startsWith('#'))
                continue;
            if (!rtf.startsWith('{'))
                rtf.remove(0, 2);
            const TDVRTFErrorCode code = LoadRtf(rtf, true);
            if (code == rtf_ec_OK || code == rtf_ec_UnmatchedBrace)
                expectSound(path.toStdString());
        }
    }
}
