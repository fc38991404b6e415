// Reads and writes a 50 MB document XML with the engine's XML tree, and reads the same bytes with
// QXmlStreamReader (taking every name, attribute and text) in the same run; prints MB/s and ratios.
// Then loads a 50 MB document XML without tables into a document (no layout) and saves it again,
// beside QDomDocument building its DOM of the same bytes and writing it; prints both sides' times,
// the heap each keeps, and the share of the time that the document layer adds to the tree.
#include "sample_document.h"

#include "richtext/interchange/xml/xml_document.h"
#include "richtext/interchange/xml/xml_tree.h"

#include <QApplication>
#include <QBuffer>
#include <QDomDocument>
#include <QString>
#include <QXmlStreamReader>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>

namespace {

constexpr qsizetype TargetSize = 50 * 1024 * 1024;
constexpr int Rounds = 5;

// A document like a long conclusion: styles, paragraphs of Cyrillic text with entities, and tables
// (every tenth element) unless Tables is false.
QByteArray MakeDocument(bool Tables)
{
    QByteArray doc = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<dvxml>\r\n\t<style>\r\n";
    for (int s = 0; s < 20; ++s)
        doc += "\t\t<font fontname=\"Times New Roman\" size=\"" + QByteArray::number(10 + s % 6) +
               "\" charset=\"RUSSIAN_CHARSET\" color=\"$00000000\" bold=\"" + QByteArray::number(s % 2) + "\" />\r\n";
    doc += "\t\t<para />\r\n\t\t<para />\r\n\t\t<para />\r\n\t</style>\r\n\t<document stringtags=\"1\">\r\n";
    const QByteArray sentence =
        QStringLiteral("Испытуемый показал высокий уровень мотивации &amp; «устойчивость» &lt;нормы&gt; — 42%. ").toUtf8();
    for (int n = 0; doc.size() < TargetSize; ++n) {
        if (Tables && n % 10 == 9) {
            doc += "\t\t<table rows=\"3\" cols=\"3\" width=\"-100\" borderwidth=\"1\" cellpadding=\"2\">\r\n";
            for (int r = 0; r < 3; ++r) {
                doc += "\t\t\t<row valign=\"0\">\r\n";
                for (int c = 0; c < 3; ++c)
                    doc += "\t\t\t\t<cell width=\"-33\" color=\"clNone\">\r\n\t\t\t\t\t<utext textstyleno=\"1\" "
                           "parastyleno=\"0\">" + QByteArray::number(r * 3 + c) + " &amp; " + sentence.left(40) +
                           "</utext>\r\n\t\t\t\t</cell>\r\n";
                doc += "\t\t\t</row>\r\n";
            }
            doc += "\t\t</table>\r\n";
        } else {
            doc += "\t\t<utext textstyleno=\"" + QByteArray::number(n % 5) + "\" parastyleno=\"" +
                   QByteArray::number(n % 3) + "\">" + sentence + sentence + "&#13;</utext>\r\n";
        }
    }
    doc += "\t</document>\r\n</dvxml>";
    return doc;
}

// Seconds one run of Step takes.
double Seconds(const std::function<void()>& Step)
{
    const auto start = std::chrono::steady_clock::now();
    Step();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

} // namespace

// The document layer beside Qt's DOM.
void DocumentLayer()
{
    const QByteArray doc = MakeDocument(false);
    const double megabytes = double(doc.size()) / (1024.0 * 1024.0);
    std::printf("\ndocument without tables: %.1f MB\n", megabytes);

    auto loadInto = [&](TDVStyle& Sheet, TDVRootData& Doc) {
        TXMLTree tree("UTF-8");
        tree.Parse(doc);
        XMLToDocView(Doc, Sheet, *tree.Items[0], TDVXMLReadParams());
    };
    qsizetype items = 0;
    auto load = [&] {
        TDVStyle sheet;
        TDVRootData document(&sheet);
        loadInto(sheet, document);
        items = document.ItemCount();
    };
    qsizetype elements = 0;
    auto peerLoad = [&] {
        QDomDocument dom;
        if (!dom.setContent(doc))
            std::printf("QDomDocument refused the document\n");
        elements = dom.documentElement().childNodes().size();
    };
    auto parseOnly = [&] {
        TXMLTree tree("UTF-8");
        tree.Parse(doc);
    };

    TDVStyle sheet;
    TDVRootData document(&sheet);
    loadInto(sheet, document);
    QDomDocument dom;
    dom.setContent(doc);
    qsizetype saved = 0;
    auto save = [&] {
        TXMLTree tree("UTF-8");
        TXMLTag* root = tree.Items.AddTag("dvxml", &tree, &tree);
        DocViewToXML(document, sheet, *root, TDVXMLWriteParams(), 0, -1, document.ItemCount() - 1, -1);
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        tree.SaveToStream(buffer, true);
        saved = buffer.size();
    };
    qsizetype peerSaved = 0;
    auto peerSave = [&] { peerSaved = dom.toByteArray(1).size(); };

    double best[5] = {1e300, 1e300, 1e300, 1e300, 1e300};
    for (int round = 0; round < Rounds; ++round) {
        best[0] = std::min(best[0], Seconds(load));
        best[1] = std::min(best[1], Seconds(peerLoad));
        best[2] = std::min(best[2], Seconds(save));
        best[3] = std::min(best[3], Seconds(peerSave));
        best[4] = std::min(best[4], Seconds(parseOnly));
    }

    // The heap each side keeps for the whole document.
    long long heap = 0;
    long long peerHeap = 0;
    {
        const long long start = SampleHeapInUse();
        TDVStyle kept;
        TDVRootData keptDocument(&kept);
        loadInto(kept, keptDocument);
        heap = SampleHeapInUse() - start;
    }
    {
        const long long start = SampleHeapInUse();
        QDomDocument keptDom;
        keptDom.setContent(doc);
        peerHeap = SampleHeapInUse() - start;
    }

    std::printf("load into a document       %8.3f s  %8.1f MB/s  (%lld items)\n", best[0], megabytes / best[0],
        (long long)items);
    std::printf("QDomDocument::setContent   %8.3f s  %8.1f MB/s  (%lld elements under the root)\n", best[1],
        megabytes / best[1], (long long)elements);
    std::printf("save the document          %8.3f s  %8.1f MB/s  (%.1f MB written)\n", best[2], megabytes / best[2],
        double(saved) / (1024.0 * 1024.0));
    std::printf("QDomDocument::toByteArray  %8.3f s  %8.1f MB/s  (%.1f MB written)\n", best[3], megabytes / best[3],
        double(peerSaved) / (1024.0 * 1024.0));
    std::printf("heap of the document       %8.1f MB\n", double(heap) / (1024.0 * 1024.0));
    std::printf("heap of the DOM            %8.1f MB\n", double(peerHeap) / (1024.0 * 1024.0));
    std::printf("load: Qt time / ours       %8.2f\n", best[1] / best[0]);
    std::printf("save: Qt time / ours       %8.2f\n", best[3] / best[2]);
    std::printf("heap: DOM / document       %8.2f\n", double(peerHeap) / double(heap));
    std::printf("share of loading the document layer adds to parsing: %.0f%%\n", 100.0 * (best[0] - best[4]) / best[0]);
}

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QByteArray doc = MakeDocument(true);
    std::printf("document: %.1f MB\n", double(doc.size()) / (1024.0 * 1024.0));

    qsizetype elements = 0;
    auto parse = [&] {
        TXMLTree tree("UTF-8");
        tree.Parse(doc);
        elements = tree.Items.Count();
    };

    TXMLTree tree("UTF-8");
    tree.Parse(doc);
    qsizetype written = 0;
    auto write = [&] {
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        tree.SaveToStream(buffer, true);
        written = buffer.size();
    };

    qsizetype peerElements = 0;
    auto peer = [&] {
        QXmlStreamReader reader(doc);
        qsizetype count = 0;
        qsizetype chars = 0;
        while (!reader.atEnd()) {
            switch (reader.readNext()) {
            case QXmlStreamReader::StartElement:
                ++count;
                chars += reader.name().size();
                for (const QXmlStreamAttribute& a : reader.attributes())
                    chars += a.name().size() + a.value().size();
                break;
            case QXmlStreamReader::Characters:
                chars += reader.text().size();
                break;
            default:
                break;
            }
        }
        if (reader.hasError())
            std::printf("QXmlStreamReader: %s\n", qPrintable(reader.errorString()));
        peerElements = count + (chars == 0);
    };

    // The three take turns, so that a busy machine slows each of them alike; the best round counts.
    double best[3] = {1e300, 1e300, 1e300};
    for (int round = 0; round < Rounds; ++round) {
        best[0] = std::min(best[0], Seconds(parse));
        best[1] = std::min(best[1], Seconds(write));
        best[2] = std::min(best[2], Seconds(peer));
    }
    const double megabytes = double(doc.size()) / (1024.0 * 1024.0);
    const double parseRate = megabytes / best[0];
    const double writeRate = megabytes / best[1];
    const double peerRate = megabytes / best[2];

    std::printf("TXMLTree::Parse            %8.1f MB/s  (%lld top-level element)\n", parseRate, (long long)elements);
    std::printf("TXMLTree::SaveToStream     %8.1f MB/s  (%.1f MB written)\n", writeRate, double(written) / (1024.0 * 1024.0));
    std::printf("QXmlStreamReader (peer)    %8.1f MB/s  (%lld elements)\n", peerRate, (long long)peerElements);
    std::printf("parse / peer               %8.2f\n", parseRate / peerRate);
    std::printf("write / peer               %8.2f\n", writeRate / peerRate);
    DocumentLayer();
    return 0;
}
