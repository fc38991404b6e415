// Fuzz target: the XML tree's parser over arbitrary bytes, and its writer's output read back.
#include "richtext/interchange/xml/xml_tree.h"

#include <QBuffer>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

QByteArray Written(const TXMLTree& Tree)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    Tree.SaveToStream(buffer, true);
    return buffer.data();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // The parser reads the bytes where they lie: any read past them is found by the sanitizer.
    const QByteArrayView input(reinterpret_cast<const char*>(data), qsizetype(size));
    TXMLTree tree("UTF-8");
    try {
        tree.Parse(input);
    } catch (const EXMLParseError&) {
        return 0;
    }
    // What the writer makes of an accepted document is always accepted again, and once written
    // and read back it is written the same way (the writer is stable on its own output).
    const QByteArray first = Written(tree);
    TXMLTree again("");
    try {
        again.Parse(first);
    } catch (const EXMLParseError& e) {
        std::fprintf(stderr, "written document refused: %s\n", e.what());
        std::abort();
    }
    const QByteArray second = Written(again);
    TXMLTree third("");
    third.Parse(second);
    if (Written(third) != second) {
        std::fprintf(stderr, "writing is not stable:\n%s\n---\n%s\n", second.constData(), Written(third).constData());
        std::abort();
    }
    return 0;
}
