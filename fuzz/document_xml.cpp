// Fuzzes the document XML reader: the bytes are read into a root document with a style sheet,
// once replacing and once merging the styles. A refused document leaves document and sheet as they
// were; an accepted one, written, read into a fresh document and written again, gives the same
// bytes.
#include "fuzz/fuzz_input.h"

#include "richtext/interchange/xml/xml_document.h"
#include "richtext/interchange/xml/xml_styles.h"
#include "richtext/interchange/xml/xml_tree.h"
#include "richtext/model/document/root_data.h"
#include "richtext/model/styles/style_sheet.h"

#include <QApplication>
#include <QBuffer>

#include <cstdio>

namespace {

constexpr TDVFOptions WithStyles{dvfoSaveTextStyles, dvfoSaveParaStyles, dvfoSavePicturesBody, dvfoSaveControlsBody};

// What a refused document must leave alone: the document with its styles, and the sheet's lists
// and selection colours.
QByteArray State(TDVRootData& Doc, const TDVStyle& Sheet)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    Doc.SaveDVFToStream(buffer, false, clNone, nullptr, nullptr);
    TXMLTree tree("UTF-8");
    XMLWriteStyles(*tree.Items.AddTag("style", &tree, &tree), Sheet, true, false);
    tree.SaveToStream(buffer, false);
    return buffer.data();
}

QByteArray Written(TDVRootData& Doc, const TDVStyle& Sheet)
{
    TXMLTree tree("UTF-8");
    TXMLTag* root = tree.Items.AddTag("dvxml", &tree, &tree);
    DocViewToXML(Doc, Sheet, *root, TDVXMLWriteParams(), 0, -1, Doc.ItemCount() - 1, -1);
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    tree.SaveToStream(buffer, true);
    return buffer.data();
}

// Reads Text into Doc; false when it was refused.
bool Read(const QByteArray& Text, TDVRootData& Doc, TDVStyle& Sheet, TStyleLoadingMode Mode)
{
    TDVXMLReadParams params;
    params.StyleLoadingMode = Mode;
    try {
        TXMLTree tree("UTF-8");
        tree.Parse(Text);
        const TXMLTag* root = tree.Items.FindTagOfName("dvxml");
        if (!root)
            return false;
        XMLToDocView(Doc, Sheet, *root, params);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

} // namespace

// The font configuration library that embedded controls load keeps allocations for the whole
// process, which leak checking at its end would report.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig.so\n";
}

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Kept to the end of the process: the font caches that embedded controls fill stay reachable
    // instead of being reported as leaks while the process ends.
    new QApplication(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray text(reinterpret_cast<const char*>(data), qsizetype(size));
    for (TStyleLoadingMode mode : {slmReplace, slmMerge}) {
        TDVStyle sheet;
        TDVRootData doc(&sheet);
        doc.DVFOptions = WithStyles;
        doc.AddNL(QStringLiteral("before"), 0, 0);
        const QByteArray before = State(doc, sheet);
        if (!Read(text, doc, sheet, mode)) {
            FuzzCheck(State(doc, sheet) == before, "a refused document changes neither document nor sheet");
            continue;
        }
        const QByteArray first = Written(doc, sheet);
        TDVStyle sheet2;
        TDVRootData doc2(&sheet2);
        FuzzCheck(Read(first, doc2, sheet2, slmReplace), "what was written is read again");
        const QByteArray second = Written(doc2, sheet2);
        if (second != first)
            std::fprintf(stderr, "written first:\n%s\nwritten again:\n%s\n", first.constData(), second.constData());
        FuzzCheck(second == first, "written, read and written again gives the same bytes");
    }
    return 0;
}
