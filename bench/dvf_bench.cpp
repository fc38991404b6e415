// Saves and loads the benchmark document (20,000 Russian paragraphs, two bold runs each) as DVF in
// the text and the binary form, and in the same run QTextDocument's own round trip of the same
// content through HTML (toHtml, setHtml). Prints the size of each form, time and MB/s (of the
// stored form) for saving and loading, and how many times faster than Qt each DVF form is.
#include "sample_document.h"

#include "richtext/model/document/root_data.h"
#include "richtext/model/styles/style_sheet.h"

#include <QBuffer>
#include <QGuiApplication>
#include <QTextDocument>

#include <cstdio>
#include <functional>

namespace {

struct TFigures
{
    const char* Name;
    long long Bytes = 0;
    double SaveSeconds = 0;
    double LoadSeconds = 0;
};

TFigures MeasureDVF(const char* Name, TDVStyle& Sheet, TDVRootData& Source, TDVFOptions Options)
{
    TFigures f{Name};
    Source.DVFOptions = Options;
    QByteArray saved;
    f.SaveSeconds = BestOfFive([&] {
        saved = QByteArray();
        QBuffer buffer(&saved);
        buffer.open(QIODevice::WriteOnly);
        if (!Source.SaveDVFToStream(buffer, false, clNone, nullptr, nullptr))
            std::fprintf(stderr, "saving failed\n");
        return 0;
    }).Seconds;
    f.Bytes = saved.size();
    f.LoadSeconds = BestOfFive([&] {
        TDVRootData loaded(&Sheet);
        QBuffer buffer(&saved);
        buffer.open(QIODevice::ReadOnly);
        TColor color = clNone;
        if (!loaded.LoadDVFFromStream(buffer, color, nullptr, nullptr) || loaded.ItemCount() != Source.ItemCount())
            std::fprintf(stderr, "loading failed\n");
        return 0;
    }).Seconds;
    return f;
}

TFigures MeasureQt(const QTextDocument& Source)
{
    TFigures f{"QTextDocument HTML (Qt)"};
    QString html;
    f.SaveSeconds = BestOfFive([&] {
        html = Source.toHtml();
        return 0;
    }).Seconds;
    f.Bytes = html.toUtf8().size();
    f.LoadSeconds = BestOfFive([&] {
        QTextDocument loaded;
        loaded.setHtml(html);
        return 0;
    }).Seconds;
    return f;
}

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    TSampleDocuments sample;

    const TFigures qt = MeasureQt(sample.QtDoc);
    const TFigures text = MeasureDVF("DVF, text form", sample.Sheet, sample.Doc, {});
    const TFigures binary = MeasureDVF("DVF, binary form", sample.Sheet, sample.Doc, {dvfoSaveBinary});

    std::printf("Saving and loading %d paragraphs, %lld characters, two bold runs each (best of 5)\n",
        SampleParagraphCount, SampleCharacterCount(sample.Paragraphs));
    std::printf("%-26s %9s %10s %11s %10s %11s\n", "", "size", "save", "save", "load", "load");
    const auto row = [](const TFigures& f) {
        std::printf("%-26s %6.1f MB %7.1f ms %6.0f MB/s %7.1f ms %6.0f MB/s\n", f.Name, f.Bytes / 1e6,
            f.SaveSeconds * 1e3, f.Bytes / 1e6 / f.SaveSeconds, f.LoadSeconds * 1e3, f.Bytes / 1e6 / f.LoadSeconds);
    };
    row(qt);
    row(text);
    row(binary);
    for (const TFigures* f : {&text, &binary})
        std::printf("%s: save %.1f x, load %.1f x as fast as Qt's round trip\n", f->Name,
            qt.SaveSeconds / f->SaveSeconds, qt.LoadSeconds / f->LoadSeconds);
    return 0;
}
