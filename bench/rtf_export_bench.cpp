// Exports the benchmark document (20,000 Russian paragraphs, two bold runs each) as RTF with the
// document container's writer (the default RTF options: Unicode duplicated in 8 bits) and, in the
// same run, the same content from QTextDocument as ODF (QTextDocumentWriter) and as HTML
// (QTextDocument::toHtml, turned into UTF-8). Prints time, output size and output speed of each,
// and the ratios.
#include "sample_document.h"

#include "richtext/model/document/root_data.h"
#include "richtext/model/support/memory_stream.h"
#include "richtext/model/styles/style_sheet.h"

#include <QBuffer>
#include <QGuiApplication>
#include <QTextDocument>
#include <QTextDocumentWriter>

#include <cstdio>

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    TSampleDocuments sample;

    const TSampleTiming rtf = BestOfFive([&] {
        TDVMemoryStream stream;
        if (!sample.Doc.SaveRTFToStream(stream, QString(), false, 0, clNone, nullptr, nullptr, nullptr, nullptr, nullptr,
                nullptr, 0, true, nullptr, nullptr))
            std::fprintf(stderr, "the RTF export failed\n");
        return static_cast<long long>(stream.size());
    });
    const TSampleTiming odf = BestOfFive([&] {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QTextDocumentWriter writer(&buffer, "odf");
        if (!writer.write(&sample.QtDoc))
            std::fprintf(stderr, "the ODF export failed\n");
        return static_cast<long long>(bytes.size());
    });
    const TSampleTiming html = BestOfFive([&] { return static_cast<long long>(sample.QtDoc.toHtml().toUtf8().size()); });

    std::printf("Exporting a document of %d paragraphs, %lld characters, two bold runs each\n", SampleParagraphCount,
        SampleCharacterCount(sample.Paragraphs));
    std::printf("%-40s %10s %10s %10s\n", "", "time", "output", "output/s");
    const auto row = [](const char* name, const TSampleTiming& f) {
        std::printf("%-40s %7.1f ms %7.1f MB %6.1f MB/s\n", name, f.Seconds * 1e3, f.Bytes / 1e6, f.MBPerSecond());
    };
    row("RTF, TCustomDVData::SaveRTFToStream", rtf);
    row("ODF, QTextDocumentWriter (Qt)", odf);
    row("HTML, QTextDocument::toHtml (Qt, UTF-8)", html);
    std::printf("RTF against ODF: %.1f x the output speed, %.2f x the time\n", rtf.MBPerSecond() / odf.MBPerSecond(),
        rtf.Seconds / odf.Seconds);
    std::printf("RTF against HTML: %.1f x the output speed, %.2f x the time\n", rtf.MBPerSecond() / html.MBPerSecond(),
        rtf.Seconds / html.Seconds);
    return 0;
}
