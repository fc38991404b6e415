// Exports the benchmark document (20,000 Russian paragraphs, two bold runs in each) as HTML with
// font tags, with CSS classes and with inline CSS, and in the same run writes the same content
// with QTextDocument::toHtml(). Prints the time, the size and the MB/s of the output of each, and
// how many times faster each export is than Qt's writer.
#include "sample_document.h"

#include "richtext/model/document/root_data.h"
#include "richtext/model/styles/style_sheet.h"

#include <QBuffer>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QTextDocument>

#include <cstdio>
#include <vector>

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    TSampleDocuments sample;
    TDVRootData& doc = sample.Doc;
    QTemporaryDir folder;
    const QString path = folder.path() + u'/';

    const auto ours = [&](bool CSS, TDVSaveOptions Options) {
        return BestOfFive([&] {
            QByteArray bytes;
            QBuffer buffer(&bytes);
            buffer.open(QIODevice::WriteOnly);
            int imgSaveNo = 0;
            TColor current = clNone;
            const bool saved = CSS ? doc.SaveHTMLToStreamEx(buffer, path, "Bench", "img", {}, {}, {}, Options, clNone,
                                         current, imgSaveNo, 0, 0, 0, 0, nullptr, nullptr)
                                   : doc.SaveHTMLToStream(buffer, path, "Bench", "img", Options, clNone, imgSaveNo, 0,
                                         0, 0, 0, nullptr, nullptr);
            return saved ? static_cast<long long>(bytes.size()) : 0LL;
        });
    };
    const TSampleTiming qt = BestOfFive([&] { return static_cast<long long>(sample.QtDoc.toHtml().toUtf8().size()); });
    struct TRow
    {
        const char* Name;
        TSampleTiming Run;
    };
    const TRow rows[] = {
        {"font tags, UTF-8", ours(false, {dvsoUTF8})},
        {"CSS classes, UTF-8", ours(true, {dvsoUTF8})},
        {"inline CSS, UTF-8", ours(true, {dvsoInlineCSS, dvsoUTF8})},
        {"font tags, code page", ours(false, {})},
        {"inline CSS, code page", ours(true, {dvsoInlineCSS})},
    };

    std::printf("HTML export of %d paragraphs, %lld characters, two bold runs each (best of 5)\n", SampleParagraphCount,
        SampleCharacterCount(sample.Paragraphs));
    std::printf("%-40s %10s %10s %10s %10s\n", "", "time", "output", "MB/s", "x Qt");
    const auto print = [&](const char* name, const TSampleTiming& run) {
        std::printf("%-40s %7.1f ms %7.1f MB %10.1f %10.1f\n", name, run.Seconds * 1e3, run.Bytes / 1e6,
            run.Bytes / 1e6 / run.Seconds, qt.Seconds / run.Seconds);
    };
    print("QTextDocument::toHtml() as UTF-8 (Qt)", qt);
    for (const TRow& row : rows)
        print(row.Name, row.Run);
    return 0;
}
