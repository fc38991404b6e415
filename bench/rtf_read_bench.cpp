// Reads RTF files with the reader alone (handlers that only count what they get), without and with a
// keyword hook that translates nothing, as the import binds it; the two sides run round by round, the
// best of five rounds counts. Prints wall and CPU time (a busy machine inflates wall time most), MB/s
// by each, and the peak heap of a read (sampled once per block read, in a run of its own). Then reads
// header tables and nested field instructions at two sizes four times apart and prints how much more
// CPU time and heap the larger costs (about 4 when the cost grows with the size). The whole import
// (documents built, styles chosen or added) runs beside the reader alone and beside LibreOffice and
// pandoc reading the same files on the 20,000-paragraph files (the peers' start-up subtracted), with
// the import's peak heap against building the document in code; and runs that all differ, each
// adding a style, are imported at two sizes four times apart.
//   bench_rtf_read              the first 3,600 paragraphs of the benchmark document as LibreOffice
//                               saves them (about 20 MB), the whole document in code page 1251, and a
//                               file of 400 pictures; then the size test
//   bench_rtf_read FILE...      these RTF files, as they are (no size test)
#include "sample_document.h"

#include "richtext/interchange/rtf/import/dv_rtf_reader_properties.h"
#include "richtext/interchange/rtf/rtf_reader.h"
#include "richtext/model/drawing/screen_and_device.h"
#include "richtext/model/text/code_page.h"
#include "richtext/model/graphics/jpeg_codec.h"
#include "richtext/model/support/memory_stream.h"

#include <QBuffer>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <cstdio>
#include <ctime>
#include <functional>

namespace {

double ProcessCPUSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return t.tv_sec + t.tv_nsec / 1e9;
}

struct TMeasure
{
    double Seconds = 1e9;
    double CPUSeconds = 1e9;
    long long PeakHeap = 0; // above what the program held before
    long long Characters = 0;
    TDVRTFErrorCode Code = rtf_ec_OK;

    void Take(const TMeasure& Run)
    {
        Seconds = qMin(Seconds, Run.Seconds);
        CPUSeconds = qMin(CPUSeconds, Run.CPUSeconds);
        Characters = Run.Characters;
        Code = Run.Code;
    }
};

// One read of the bytes from memory, with handlers that count the characters they get; with
// SampleHeap, the heap is looked at once per block instead of timing the read.
TMeasure ReadOnce(const QByteArray& Rtf, bool Hook, bool SampleHeap = false)
{
    TMeasure m;
    TDVRTFReader reader;
    reader.OnNewText = [&](TDVRTFReader&, const QByteArray& t, TDVRTFPosition) { m.Characters += t.size(); };
    reader.OnNewUnicodeText = [&](TDVRTFReader&, const QString& t, TDVRTFPosition) { m.Characters += t.size(); };
    reader.OnNewPicture = [](TDVRTFReader&, TDVRTFPicture*, std::unique_ptr<TDVGraphic>&, TDVRTFPosition, const QString&,
                             bool& inserted) { inserted = true; };
    if (Hook)
        reader.OnTranslateKeyword = [](TDVRTFReader&, QByteArrayView, int, bool, QByteArray&, bool&) { };
    QBuffer buffer;
    buffer.setData(Rtf);
    buffer.open(QIODevice::ReadOnly);
    const long long before = SampleHeapInUse();
    if (SampleHeap) {
        reader.OnProgress = [&](TDVRTFReader&, TDVRTFProgressStage, unsigned char) {
            m.PeakHeap = qMax(m.PeakHeap, SampleHeapInUse() - before);
        };
        m.Code = reader.ReadFromStream(buffer);
        m.PeakHeap = qMax(m.PeakHeap, SampleHeapInUse() - before);
        return m;
    }
    QElapsedTimer timer;
    timer.start();
    const double cpu = ProcessCPUSeconds();
    m.Code = reader.ReadFromStream(buffer);
    m.CPUSeconds = ProcessCPUSeconds() - cpu;
    m.Seconds = timer.nsecsElapsed() / 1e9;
    return m;
}

// One whole import of the bytes into a new document: into the sample's style sheet with the closest
// styles, or with styles and lists added as needed into a sheet that starts with the defaults. With
// SampleHeap, the heap is looked at once per block read instead of timing the import, and HeldHeap
// gets what the document holds afterwards.
TMeasure ImportOnce(const QByteArray& Rtf, bool AddStyles, int* StylesAdded = nullptr, bool SampleHeap = false,
    long long* HeldHeap = nullptr)
{
    TMeasure m;
    TDVStyle sheet;
    if (!AddStyles)
        SetUpSampleStyles(sheet);
    const int before = sheet.TextStyles().Count();
    const long long heapBefore = SampleHeapInUse();
    TDVRootData doc(&sheet);
    TDVRTFReaderProperties props;
    if (AddStyles)
        props.TextStyleMode = props.ParaStyleMode = dvrsAddIfNeeded;
    QBuffer buffer;
    buffer.setData(Rtf);
    buffer.open(QIODevice::ReadOnly);
    if (SampleHeap)
        doc.OnProgress = [&](TDVLongOperation, TDVProgressStage, int) {
            m.PeakHeap = qMax(m.PeakHeap, SampleHeapInUse() - heapBefore);
        };
    QElapsedTimer timer;
    timer.start();
    const double cpu = ProcessCPUSeconds();
    m.Code = props.ReadFromStream(buffer, &doc);
    m.CPUSeconds = ProcessCPUSeconds() - cpu;
    m.Seconds = timer.nsecsElapsed() / 1e9;
    m.Characters = doc.ItemCount();
    if (SampleHeap) {
        m.PeakHeap = qMax(m.PeakHeap, SampleHeapInUse() - heapBefore);
        if (HeldHeap)
            *HeldHeap = SampleHeapInUse() - heapBefore;
    }
    if (StylesAdded)
        *StylesAdded = sheet.TextStyles().Count() - before;
    return m;
}

// What the programs people use take to read the same file: LibreOffice converting it to text and
// pandoc reading it into its own document (written as plain text), wall time of the process.
struct TPeer
{
    const char* Name;
    QString Program;
    std::function<QStringList(const QString& File, const QString& Dir)> Arguments;
};

std::vector<TPeer> Peers()
{
    std::vector<TPeer> peers;
    if (!QStandardPaths::findExecutable("soffice").isEmpty())
        peers.push_back({"LibreOffice", "soffice", [](const QString& File, const QString& Dir) {
                             return QStringList{"-env:UserInstallation=file://" + Dir + "/profile", "--headless",
                                 "--norestore", "--convert-to", "txt:Text (encoded):UTF8", "--outdir", Dir + "/out", File};
                         }});
    if (!QStandardPaths::findExecutable("pandoc").isEmpty())
        peers.push_back({"pandoc", "pandoc", [](const QString& File, const QString& Dir) {
                             return QStringList{"-f", "rtf", "-t", "plain", "-o", Dir + "/pandoc.txt", File};
                         }});
    return peers;
}

double RunPeer(const TPeer& Peer, const QString& File, const QString& Dir)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QElapsedTimer timer;
    timer.start();
    process.start(Peer.Program, Peer.Arguments(File, Dir));
    process.waitForFinished(-1);
    const double seconds = timer.nsecsElapsed() / 1e9;
    return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0 ? seconds : 1e9;
}

void PrintRow(const char* Name, const TMeasure& m, double MB);

// The reader alone, the whole import (closest styles, styles added) and the peers, round by round;
// the peers' start-up (the same run on a one-paragraph file) is subtracted. Then the heap of the
// import against building the same document in code.
void ImportSpeedOf(const QString& Name, const QByteArray& Rtf, const QTemporaryDir& Dir, long long BuiltHeap)
{
    const QString file = Dir.filePath("import.rtf"), tiny = Dir.filePath("tiny.rtf");
    for (const auto& [path, bytes] : {std::pair{file, Rtf}, std::pair{tiny, QByteArray("{\\rtf1 x\\par}")}}) {
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(bytes);
    }
    const std::vector<TPeer> peers = Peers();
    // A first run makes LibreOffice's profile.
    for (const TPeer& peer : peers)
        RunPeer(peer, tiny, Dir.path());
    TMeasure reader, closest, added;
    std::vector<double> peerSeconds(peers.size(), 1e9), peerStart(peers.size(), 1e9);
    for (int round = 0; round < 3; ++round) {
        reader.Take(ReadOnce(Rtf, false));
        closest.Take(ImportOnce(Rtf, false));
        added.Take(ImportOnce(Rtf, true));
        for (size_t i = 0; i < peers.size(); ++i) {
            // A peer that takes minutes reads once: its rounds would not change the figure.
            if (round > 0 && peerSeconds[i] > 60)
                continue;
            peerStart[i] = qMin(peerStart[i], RunPeer(peers[i], tiny, Dir.path()));
            peerSeconds[i] = qMin(peerSeconds[i], RunPeer(peers[i], file, Dir.path()));
        }
    }
    const double mb = Rtf.size() / 1e6;
    std::printf("\n%s, imported: %.1f MB, %lld items\n", qPrintable(Name), mb, closest.Characters);
    std::printf("  %-22s %10s %13s %10s %13s\n", "", "wall", "wall speed", "CPU", "CPU speed");
    PrintRow("reader alone", reader, mb);
    PrintRow("import, closest", closest, mb);
    PrintRow("import, styles added", added, mb);
    for (size_t i = 0; i < peers.size(); ++i) {
        const double s = peerSeconds[i] - peerStart[i];
        if (peerSeconds[i] >= 1e9) {
            std::printf("  %-22s failed\n", peers[i].Name);
            continue;
        }
        std::printf("  %-22s %8.3f s %8.1f MB/s   (start-up %.3f s subtracted); import is %.1f x (closest), %.1f x (added)\n",
            peers[i].Name, s, mb / s, peerStart[i], s / closest.Seconds, s / added.Seconds);
    }
    long long held = 0, heldAdded = 0;
    const long long peak = ImportOnce(Rtf, false, nullptr, true, &held).PeakHeap;
    const long long peakAdded = ImportOnce(Rtf, true, nullptr, true, &heldAdded).PeakHeap;
    std::printf("  heap: closest peak %.1f MB, held %.1f MB; added peak %.1f MB, held %.1f MB; built in code %.1f MB:"
                " peak %.2f x and %.2f x the build\n",
        peak / 1e6, held / 1e6, peakAdded / 1e6, heldAdded / 1e6, BuiltHeap / 1e6, double(peak) / qMax(1LL, BuiltHeap),
        double(peakAdded) / qMax(1LL, BuiltHeap));
}

// The heap the sample document holds when built in code, with the sample's style sheet.
long long BuiltDocumentHeap(const std::vector<TSampleParagraph>& Paragraphs)
{
    TDVStyle sheet;
    SetUpSampleStyles(sheet);
    const long long before = SampleHeapInUse();
    TDVRootData doc(&sheet);
    BuildSampleDocument(doc, Paragraphs);
    return SampleHeapInUse() - before;
}

// Runs that differ from each other add a style each: the import at two sizes four times apart.
void DistinctRunsTest()
{
    const auto make = [](int n) {
        QByteArray rtf = "{\\rtf1{\\fonttbl{\\f0 Arial;}}\\f0 ";
        for (int i = 0; i < n; ++i)
            rtf += "{\\fs" + QByteArray::number(2 + 2 * (i % 500)) + "\\expndtw" + QByteArray::number(15 * (i / 500)) + " r}";
        return rtf + "}";
    };
    const int small = 25000;
    TMeasure a, b;
    int addedSmall = 0, addedLarge = 0;
    for (int round = 0; round < 3; ++round) {
        a.Take(ImportOnce(make(small), true, &addedSmall));
        b.Take(ImportOnce(make(4 * small), true, &addedLarge));
    }
    std::printf("\nDistinct runs, styles added: %d runs %.3f s CPU (%d styles), %d runs %.3f s CPU (%d styles): time x %.2f\n",
        small, a.CPUSeconds, addedSmall, 4 * small, b.CPUSeconds, addedLarge, b.CPUSeconds / qMax(1e-6, a.CPUSeconds));
}

void PrintRow(const char* Name, const TMeasure& m, double MB)
{
    std::printf("  %-22s %8.3f s %8.1f MB/s %8.3f s %8.1f MB/s %9.2f MB%s\n", Name, m.Seconds, MB / m.Seconds, m.CPUSeconds,
                MB / m.CPUSeconds, m.PeakHeap / 1e6, m.Code == rtf_ec_OK ? "" : "  (failed)");
}

void SpeedOf(const QString& Name, const QByteArray& Rtf)
{
    TMeasure plain, hooked;
    for (int round = 0; round < 5; ++round) {
        plain.Take(ReadOnce(Rtf, false));
        hooked.Take(ReadOnce(Rtf, true));
    }
    plain.PeakHeap = ReadOnce(Rtf, false, true).PeakHeap;
    hooked.PeakHeap = ReadOnce(Rtf, true, true).PeakHeap;
    const double mb = Rtf.size() / 1e6;
    std::printf("\n%s: %.1f MB, %lld characters delivered\n", qPrintable(Name), mb, plain.Characters);
    std::printf("  %-22s %10s %13s %10s %13s %12s\n", "", "wall", "wall speed", "CPU", "CPU speed", "peak heap");
    PrintRow("without keyword hook", plain, mb);
    PrintRow("with keyword hook", hooked, mb);
    std::printf("  the hook costs %.0f %% of the CPU speed\n", 100.0 * (1.0 - plain.CPUSeconds / hooked.CPUSeconds));
}

// The first paragraphs of the benchmark document as our writer exports them.
QByteArray OurExport(const std::vector<TSampleParagraph>& Paragraphs, int Count)
{
    TDVStyle sheet;
    SetUpSampleStyles(sheet);
    TDVRootData doc(&sheet);
    BuildSampleDocument(doc, std::vector<TSampleParagraph>(Paragraphs.begin(), Paragraphs.begin() + Count));
    TDVMemoryStream stream;
    doc.SaveRTFToStream(stream, QString(), false, 0, clNone, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0, true, nullptr,
                        nullptr);
    return stream.ToByteArray();
}

// The same document saved again by LibreOffice; empty when it is not installed.
QByteArray SavedByLibreOffice(const QByteArray& Rtf, const QTemporaryDir& Dir)
{
    if (QStandardPaths::findExecutable("soffice").isEmpty())
        return {};
    QFile file(Dir.filePath("ours.rtf"));
    file.open(QIODevice::WriteOnly);
    file.write(Rtf);
    file.close();
    QProcess convert;
    convert.start("soffice", {"-env:UserInstallation=file://" + Dir.filePath("profile"), "--headless", "--norestore",
                              "--convert-to", "rtf", "--outdir", Dir.filePath("lo"), file.fileName()});
    convert.waitForFinished(-1);
    QFile saved(Dir.filePath("lo/ours.rtf"));
    return saved.open(QIODevice::ReadOnly) ? saved.readAll() : QByteArray();
}

// The paragraphs in code page 1251 as hexadecimal escapes, the bold runs in groups.
QByteArray Cp1251Document(const std::vector<TSampleParagraph>& Paragraphs)
{
    QByteArray rtf = "{\\rtf1\\ansi\\ansicpg1251\\deff0{\\fonttbl{\\f0\\fswiss\\fcharset204 Arial;}}\\f0\\fs24\n";
    for (const TSampleParagraph& p : Paragraphs) {
        rtf += "\\pard ";
        for (int i = 0; i < 5; ++i) {
            const QByteArray bytes = DVWideToCodePage(1251, p.Runs[i]).value_or(QByteArray());
            if (i % 2)
                rtf += "{\\b ";
            for (char c : bytes)
                rtf += static_cast<unsigned char>(c) < 0x80 ? QByteArray(1, c) : "\\'" + QByteArray::number(static_cast<unsigned char>(c), 16);
            if (i % 2)
                rtf += "}";
        }
        rtf += "\\par\n";
    }
    return rtf + "}";
}

// 400 pictures of 256 x 192 pixels as hexadecimal JPEG data, each in a short paragraph.
QByteArray PictureDocument()
{
    QImage image(256, 192, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, qRgb(x, y, (x * y) & 0xFF));
    const QByteArray hex = DVEncodeJPEG(image).toHex();
    QByteArray rtf = "{\\rtf1\\ansi\n";
    for (int i = 0; i < 400; ++i) {
        rtf += "\\pard Picture " + QByteArray::number(i) + ": {\\pict\\jpegblip\\picwgoal3840\\pichgoal2880\n";
        for (int at = 0; at < hex.size(); at += 128)
            rtf += hex.mid(at, 128) + "\n";
        rtf += "}\\par\n";
    }
    return rtf + "}";
}

// ---- the size test ----

// Header tables and body words that look entries up by number, and nested field instructions,
// built for a size factor.
QByteArray Repeated(int Count, const std::function<QByteArray(QByteArray)>& Item, int Step = 1, int Modulo = 0)
{
    QByteArray rtf;
    for (long long i = 0; i < Count; ++i)
        rtf += Item(QByteArray::number(Modulo > 0 ? i * Step % Modulo : i));
    return rtf;
}

QByteArray Fonts(int n)
{
    return "{\\rtf1{\\fonttbl" + Repeated(n, [](const QByteArray& i) { return "{\\f" + i + "\\fcharset204 F;}"; }) + "}"
           + Repeated(10 * n, [](const QByteArray& i) { return "\\f" + i + " x"; }, 7919, n) + "}";
}

QByteArray ListsAndOverrides(int n)
{
    QByteArray rtf = "{\\rtf1{\\*\\listtable"
                     + Repeated(n, [](const QByteArray& i) { return "{\\list\\listid" + i + "{\\listlevel{\\leveltext\\'02\\'00.;}}}"; })
                     + "}{\\*\\listoverridetable";
    for (int i = 0; i < n; ++i)
        rtf += "{\\listoverride\\ls" + QByteArray::number(i) + "\\listid" + QByteArray::number(i * 7919LL % n) + "}";
    return rtf + "}" + Repeated(10 * n, [](const QByteArray& i) { return "\\ls" + i + " x\\par"; }, 104729, n) + "}";
}

QByteArray Styles(int n)
{
    QByteArray rtf = "{\\rtf1{\\stylesheet";
    for (int i = 0; i < n; ++i) {
        const QByteArray earlier = QByteArray::number(i / 2);
        rtf += "{\\s" + QByteArray::number(i) + "\\sbasedon" + earlier + "\\snext" + earlier + " S;}";
    }
    return rtf + "}x}";
}

// Fields whose instructions nest groups n deep, each group adding a few characters.
QByteArray NestedFieldCodes(int n)
{
    QByteArray rtf = "{\\rtf1";
    for (int field = 0; field < 20; ++field) {
        rtf += "{\\field{\\*\\fldinst SEQ";
        for (int i = 0; i < n; ++i)
            rtf += "{ word";
        rtf += QByteArray(n, '}') + "}{\\fldrslt r}}";
    }
    return rtf + "}";
}

void SizeTest()
{
    struct TCase
    {
        const char* Name;
        std::function<QByteArray(int)> Make;
        int Small;
    };
    const std::vector<TCase> cases = {
        {"fonts and f switches", Fonts, 25000},
        {"lists and overrides", ListsAndOverrides, 12500},
        {"styles", Styles, 25000},
        {"nested field codes", NestedFieldCodes, 2000},
    };
    std::printf("\nSize test: the same structure at two sizes four times apart (best of five, CPU time)\n");
    std::printf("  %-22s %9s %9s %9s %9s %9s %9s %8s %8s\n", "", "size", "CPU", "peak", "4x size", "CPU", "peak", "time x", "memory x");
    for (const TCase& c : cases) {
        const QByteArray small = c.Make(c.Small);
        const QByteArray large = c.Make(4 * c.Small);
        TMeasure a, b;
        for (int round = 0; round < 5; ++round) {
            a.Take(ReadOnce(small, false));
            b.Take(ReadOnce(large, false));
        }
        a.PeakHeap = ReadOnce(small, false, true).PeakHeap;
        b.PeakHeap = ReadOnce(large, false, true).PeakHeap;
        std::printf("  %-22s %6.2f MB %7.3f s %6.1f MB %6.2f MB %7.3f s %6.1f MB %8.2f %8.2f%s\n", c.Name, small.size() / 1e6,
                    a.CPUSeconds, a.PeakHeap / 1e6, large.size() / 1e6, b.CPUSeconds, b.PeakHeap / 1e6,
                    b.CPUSeconds / qMax(1e-6, a.CPUSeconds), double(b.PeakHeap) / qMax(1LL, a.PeakHeap),
                    a.Code == rtf_ec_OK && b.Code == rtf_ec_OK ? "" : "  (failed)");
    }
}

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    if (argc > 1) {
        for (int i = 1; i < argc; ++i) {
            QFile file(QString::fromLocal8Bit(argv[i]));
            if (file.open(QIODevice::ReadOnly))
                SpeedOf(QFileInfo(file).fileName(), file.readAll());
        }
        return 0;
    }
    QTemporaryDir dir;
    const std::vector<TSampleParagraph> paragraphs = SampleParagraphs();
    const QByteArray lo = SavedByLibreOffice(OurExport(paragraphs, 3600), dir);
    if (lo.isEmpty())
        std::printf("LibreOffice is not installed: its file is left out\n");
    else
        SpeedOf("3,600 paragraphs saved by LibreOffice", lo);
    SpeedOf("20,000 paragraphs in code page 1251", Cp1251Document(paragraphs));
    DVSetPixelsPerInchOverride(96);
    const long long built = BuiltDocumentHeap(paragraphs);
    ImportSpeedOf("20,000 paragraphs in code page 1251", Cp1251Document(paragraphs), dir, built);
    ImportSpeedOf("20,000 paragraphs as we export them", OurExport(paragraphs, int(paragraphs.size())), dir, built);
    DistinctRunsTest();
    SpeedOf("400 JPEG pictures", PictureDocument());
    SizeTest();
    return 0;
}
