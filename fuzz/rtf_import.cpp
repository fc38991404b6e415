// Fuzzes the RTF import: RTF is read into a document that has content, appended or inserted between
// its items, with reading options taken from the input. Whatever the result, the document stays
// consistent (checkpoints, styles, markers, notes, text sizes a line holds), what was there before
// the import is unchanged, tables nest no deeper than the import takes them, and an import that
// refuses its input leaves the document, its styles and its header as they were; after a read that
// keeps what it read the document saves as DVF, reads back, and saves the same, printed on a small
// page it fills no page past its text area and places every line once and in order, and its
// document XML and RTF read back (the RTF with the same text). An input that starts with "{" is read
// with the usual options; one that starts with "#" has its options in the next two bytes and the
// rest of it builds an RTF document record by record (paragraphs with raised text and symbol
// bullets, page breaks, pictures taller than a page, tables with merged cells, heading rows and
// nested tables, some with their rows' definitions misplaced as some writers do, and an ending that
// may be cut, lose its braces or carry a bad picture); any other input has its options in its first
// two bytes and the rest is the RTF.
#include "fuzz/document_checks.h"
#include "fuzz/fuzz_input.h"
#include "fuzz/other_writers.h"
#include "fuzz/page_checks.h"

#include "richtext/interchange/rtf/import/dv_rtf_import.h"
#include "richtext/interchange/rtf/import/dv_rtf_reader_properties.h"
#include "richtext/model/document/root_data.h"
#include "richtext/model/drawing/screen_and_device.h"
#include "richtext/tables/table_cell.h"
#include "richtext/tables/table_item.h"

#include <QApplication>
#include <QBuffer>
#include <QImage>

namespace {

QByteArray SaveDVF(TCustomDVData& Doc)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    FuzzCheck(Doc.SaveDVFToStream(buffer, false, clNone, nullptr, nullptr), "a document read saves");
    return bytes;
}

// The deepest nesting of tables in a document (0 without tables).
int TableNesting(TCustomDVData& Doc)
{
    int deepest = 0;
    for (int i = 0; i < Doc.ItemCount(); ++i) {
        auto* table = dynamic_cast<TDVTableItemInfo*>(Doc.GetItem(i));
        if (!table)
            continue;
        int inner = 0;
        for (int r = 0; r < table->RowCount(); ++r)
            for (int c = 0; c < table->ColCount(); ++c)
                if (TDVTableCellData* cell = table->Cells(r, c))
                    inner = std::max(inner, TableNesting(*cell));
        deepest = std::max(deepest, inner + 1);
    }
    return deepest;
}

// Builds RTF from the bytes of an input, one record at a time.
class TRtfBuilder
{
public:
    explicit TRtfBuilder(TFuzzInput& In) : FIn(In) { }

    QByteArray Build()
    {
        FOut = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}{\\f1\\fcharset2 Symbol;}}"
               "{\\*\\listtable{\\list\\listtemplateid1{\\listlevel\\levelnfc23\\leveljc0\\levelfollow0\\levelstartat1"
               "{\\leveltext\\'01\\u-3913 ?;}{\\levelnumbers;}\\f1\\fi-360\\li720}\\listid1}}"
               "{\\*\\listoverridetable{\\listoverride\\listid1\\listoverridecount0\\ls1}}"
               "\\paperw11906\\paperh16838\\margt1134\\margb1134{\\header head\\par}\n";
        for (int records = 0; !FIn.Empty() && records < 64; ++records) {
            switch (FIn.Byte() % 6) {
            case 0: Paragraph(); break;
            case 1: FOut += "\\page "; Paragraph(); break;
            case 2: TallPicture(); break;
            case 3: Table(1); break;
            case 4: Bullet(); break;
            case 5: Damage(); return FOut;
            }
        }
        return FOut + "}";
    }

private:
    void Text()
    {
        static const char* const words[] = {"one", "m", "\\'e0\\'e1", "\\u1084?", "x y", ", after"};
        FOut += words[FIn.Byte() % 6];
        if (FIn.Bool())
            FOut += FIn.Bool() ? "{\\super 2}" : "{\\sub 3}";
        if (FIn.Bool())
            FOut += "{\\b bold}";
    }

    void Paragraph()
    {
        FOut += "\\pard\\plain ";
        Text();
        FOut += "\\par\n";
    }

    void Bullet()
    {
        FOut += "{\\listtext\\pard\\plain\\f1 \\'b7\\tab}\\pard\\fi-360\\li720\\ls1 ";
        Text();
        FOut += "\\par\\pard\n";
    }

    // A picture whose height on the page is up to about ten pages.
    void TallPicture()
    {
        QImage image(2, 3, QImage::Format_RGB32);
        image.fill(qRgb(FIn.Byte(), 90, 160));
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        const bool png = FIn.Bool();
        image.save(&buffer, png ? "PNG" : "BMP");
        const QByteArray data = png ? buffer.data() : buffer.data().mid(14);
        const int heightTw = 1440 * (1 + FIn.Byte() % 120);
        FOut += QByteArray(png && FIn.Bool() ? "{\\*\\shppict" : "{") + "{\\pict" + (png ? "\\pngblip" : "\\dibitmap0")
            + "\\picw2\\pich3\\picwgoal600\\pichgoal" + QByteArray::number(heightTw) + " " + data.toHex() + "}}\\par\n";
    }

    // A row's definition: its cells' right edges, merges from the input, a heading row.
    QByteArray Definition(int Cols, bool Heading, bool LastRow)
    {
        QByteArray d = "\\trowd\\trgaph100\\trleft0";
        if (Heading)
            d += "\\trhdr";
        if (LastRow)
            d += "\\lastrow";
        for (int c = 0; c < Cols; ++c) {
            const std::uint8_t merge = FIn.Byte();
            if (merge & 1)
                d += c > 0 && (merge & 2) ? "\\clmrg" : "\\clmgf";
            if (merge & 4)
                d += merge & 8 ? "\\clvmrg" : "\\clvmgf";
            d += "\\clbrdrt\\brdrs\\brdrw10\\cellx" + QByteArray::number(1500 * (c + 1) + (merge & 0x30));
        }
        return d;
    }

    // A table at nesting level Level, written as word processors write nested tables (the input
    // runs out as a table of one cell); deeper tables than the import takes come now and then.
    void Table(int Level)
    {
        ++FTables;
        const int rows = 1 + FIn.Byte() % 3, cols = 1 + FIn.Byte() % 3;
        const int heading = FIn.Byte() % (rows + 1);
        const QByteArray itap = "\\pard\\intbl\\itap" + QByteArray::number(Level) + " ";
        const QByteArray cell = Level == 1 ? "\\cell " : "\\nestcell ";
        for (int r = 0; r < rows; ++r) {
            const QByteArray definition = Definition(cols, r < heading, r == rows - 1 && FIn.Bool());
            if (Level == 1)
                FOut += definition;
            for (int c = 0; c < cols; ++c) {
                FOut += itap;
                Text();
                if (Level < 12 && FTables < 48 && FIn.Byte() % 4 == 1) {
                    FOut += "\\par ";
                    Table(Level + 1);
                    FOut += itap;
                }
                FOut += cell;
                // A stray cell end after a nested one, as some writers leave.
                if (Level > 1 && FIn.Byte() % 16 == 1)
                    FOut += "\\cell ";
            }
            if (Level == 1) {
                FOut += definition + "\\row\n";
            } else if (FIn.Byte() % 8 == 1) {
                // The row's definition is missing where it belongs.
                FOut += "{\\*\\nesttableprops\\nestrow}{\\nonesttables\\par}\n";
            } else {
                FOut += "{\\*\\nesttableprops" + definition + "\\nestrow}{\\nonesttables\\par}\n";
            }
        }
        if (Level == 1)
            FOut += "\\pard\n";
    }

    // How the input ends: cut anywhere, without its last brace, with a binary count past its end, or
    // with a picture that cannot be read.
    void Damage()
    {
        switch (FIn.Byte() % 4) {
        case 0: FOut.truncate(FOut.size() * (1 + FIn.Byte()) / 257); break;
        case 1: break;
        case 2: FOut += "text \\bin999999999 xyz\\par more"; break;
        case 3: FOut += "{\\pict\\pngblip 89504e470d0a1a0a0000}\\par}"; break;
        }
    }

    TFuzzInput& FIn;
    QByteArray FOut;
    // Tables made so far: nesting stops at a few dozen, so the RTF stays small.
    int FTables = 0;
};

} // namespace

extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig.so\n";
}

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    new QApplication(*argc, *argv);
    DVSetPixelsPerInchOverride(96);
    DVRegisterTableItemType();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    TFuzzInput input(data, size);
    std::uint8_t options = 0x14, more = 0;
    const bool built = size > 0 && data[0] == '#';
    if (built)
        input.Byte();
    if (size > 0 && data[0] != '{') {
        options = input.Byte();
        more = input.Byte();
    }
    const QByteArray rtf = built ? TRtfBuilder(input).Build() : input.Rest();

    TDVStyle sheet;
    sheet.SpacesInTab = more & 1 ? 2 : 0;
    TDVRootData doc(&sheet);
    doc.Options.Set(dvoTagsArePChars, more & 2);
    auto owned = std::make_unique<TDVRTFReaderProperties>();
    TDVRTFReaderProperties& props = *owned;
    doc.RTFReadProperties = std::move(owned);
    props.UnicodeMode = TDVReaderUnicode(options % 3);
    props.TextStyleMode = TDVReaderStyleMode((options >> 2) % 3);
    props.ParaStyleMode = TDVReaderStyleMode((options >> 4) % 3);
    props.IgnorePictures = options & 0x40;
    props.IgnoreNotes = options & 0x80;
    props.SkipHiddenText = !(more & 4);
    props.LineBreaksAsParagraphs = more & 8;
    props.AllowNewPara = !(more & 16);
    props.UseSingleCellPadding = more & 1;
    props.ExplicitTableWidth = more & 2;
    props.AutoHideTableGridLines = options & 0x80;
    props.ReadDocParameters = more & 32;
    TDVRootData header(&sheet), footer(&sheet);
    if (more & 64) {
        props.SetHeader(&header);
        props.SetFooter(&footer);
        header.AddNL(QStringLiteral("header"), 0, 0);
    }
    const bool inserting = more & 128;
    doc.AddNL(QStringLiteral("first"), 0, 0);
    doc.AddNamedCheckpointExTag(QStringLiteral("kept"), false, 0);
    doc.AddNL(QStringLiteral("last"), 0, 0);
    QStringList before;
    DescribeItems(doc, before);
    const QByteArray docBefore = SaveDVF(doc), headerBefore = SaveDVF(header);
    const TDVStyleCounts stylesBefore = sheet.Counts();

    QByteArray bytes = rtf;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    TDVRTFErrorCode code;
    int index = 1;
    if (inserting)
        code = props.InsertFromStreamEd(buffer, &doc, index);
    else
        code = props.ReadFromStream(buffer, &doc);
    FuzzCheck(code >= rtf_ec_OK && code <= rtf_ec_Aborted, "a valid result code");
    if (inserting && index >= 0) {
        // The editor links the checkpoints of the items it records as inserted.
        for (int i = index; i <= index + props.NonFirstItemsAdded && i < doc.ItemCount(); ++i)
            if (std::unique_ptr<TDVCPInfo> cp = std::move(doc.GetItem(i)->Checkpoint))
                doc.CreateItemCheckpoint(i, cp->Tag, cp->Name, cp->RaiseEvent);
    }
    CheckConsistent(doc, sheet);
    CheckConsistent(header, sheet);
    CheckConsistent(footer, sheet);
    CheckTextSizes(sheet);
    FuzzCheck(TableNesting(doc) <= DVRTFMaxTableNesting && TableNesting(header) <= DVRTFMaxTableNesting,
        "tables nest no deeper than the import takes them");

    // The items that were there keep their places and contents.
    QStringList after;
    DescribeItems(doc, after);
    if (!inserting || index < 0) {
        FuzzCheck(after.mid(0, before.size()) == before || (inserting && after == before),
            "what was there before the import is unchanged");
    } else {
        const int added = props.NonFirstItemsAdded + 1;
        FuzzCheck(doc.ItemCount() == 2 + added, "the insertion reports what it added");
        FuzzCheck(after.first() == before.first() && after.last() == before.last(),
            "the items around an insertion are unchanged");
    }
    if (code != rtf_ec_OK && code != rtf_ec_UnmatchedBrace) {
        const TDVStyleCounts stylesAfter = sheet.Counts();
        FuzzCheck(SaveDVF(doc) == docBefore && SaveDVF(header) == headerBefore && (!inserting || index < 0)
                && stylesAfter.Text == stylesBefore.Text && stylesAfter.Para == stylesBefore.Para
                && stylesAfter.List == stylesBefore.List,
            "a refused import leaves the document, its header and its styles as they were");
        return 0;
    }

    const QByteArray saved = SaveDVF(doc);
    TDVRootData again(&sheet);
    QByteArray copy = saved;
    QBuffer in(&copy);
    in.open(QIODevice::ReadOnly);
    TColor color = clNone;
    FuzzCheck(again.LoadDVFFromStream(in, color, nullptr, nullptr), "the DVF of an import reads");
    CheckConsistent(again, sheet);
    const QByteArray resaved = SaveDVF(again);
    if (resaved != saved) {
        QStringList a, b;
        DescribeItems(doc, a);
        DescribeItems(again, b);
        ReportDifference(a, b);
    }
    FuzzCheck(resaved == saved, "the DVF of an import reads back to the same document");
    // Its other writers write only what their readers take.
    CheckOtherWritersReadBack(doc, sheet, props, true);
    // Printed on a small page, the document read fills no page past its text area and places every
    // line once and in order.
    PrintAndCheckPages(doc, sheet, options ^ more);
    return 0;
}
