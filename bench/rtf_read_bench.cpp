// Reads the benchmark document (20,000 Russian paragraphs, two bold runs each) as RTF: once as our
// writer exports it, once as LibreOffice saves it again. Our reader runs with counting handlers; in
// the same run, on the same files, LibreOffice (soffice --headless --convert-to txt) and pandoc
// (-f rtf -t plain) read them too, each less its start-up time measured on a one-line file. Prints
// MB/s and peak memory of each, and the ratios. Speeds are given by wall-clock time and by CPU time
// (user and system), which a busy machine disturbs less.
//   bench_rtf_read              the benchmark document, exported and saved again by LibreOffice
//   bench_rtf_read FILE...      these RTF files, as they are
#include "sample_document.h"

#include "richtext/interchange/rtf/rtf_reader.h"
#include "richtext/model/memory_stream.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <cstdio>
#include <ctime>

namespace {

// The peak resident memory of this process since the last reset, in kB.
long long PeakKB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    return 0;
}

long long CurrentKB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    return 0;
}

void ResetPeak()
{
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
}

double ProcessCPUSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return t.tv_sec + t.tv_nsec / 1e9;
}

struct TMeasure
{
    double Seconds = 0;
    double CPUSeconds = 0;
    long long PeakKB = 0; // above what the process held before
    bool Ok = true;
};

// Our reader on a file, with handlers that count what they get; the best of three.
TMeasure ReadOurs(const QString& File, long long& Characters)
{
    TMeasure best{1e9, 1e9, 0, true};
    for (int run = 0; run < 3; ++run) {
        TDVRTFReader reader;
        long long count = 0;
        reader.OnNewText = [&](TDVRTFReader&, const QByteArray& t, TDVRTFPosition) { count += t.size(); };
        reader.OnNewUnicodeText = [&](TDVRTFReader&, const QString& t, TDVRTFPosition) { count += t.size(); };
        const long long before = CurrentKB();
        ResetPeak();
        QElapsedTimer timer;
        timer.start();
        const double cpu = ProcessCPUSeconds();
        const TDVRTFErrorCode code = reader.ReadFromFile(File);
        const double seconds = timer.nsecsElapsed() / 1e9;
        best.CPUSeconds = qMin(best.CPUSeconds, ProcessCPUSeconds() - cpu);
        best.Ok = best.Ok && code == rtf_ec_OK;
        best.Seconds = qMin(best.Seconds, seconds);
        best.PeakKB = qMax(best.PeakKB, PeakKB() - before);
        Characters = count;
    }
    return best;
}

// A program run through /usr/bin/time: seconds and peak memory.
TMeasure RunPeer(const QString& Program, const QStringList& Arguments)
{
    QProcess process;
    process.setProgram(QStringLiteral("/usr/bin/time"));
    process.setArguments(QStringList{QStringLiteral("-f"), QStringLiteral("PEAK %M CPU %U %S"), Program} + Arguments);
    process.setStandardOutputFile(QProcess::nullDevice());
    QElapsedTimer timer;
    timer.start();
    process.start();
    TMeasure m;
    m.Ok = process.waitForFinished(-1) && process.exitCode() == 0;
    m.Seconds = timer.nsecsElapsed() / 1e9;
    const QByteArray err = process.readAllStandardError();
    const int at = err.lastIndexOf("PEAK ");
    if (at >= 0) {
        const QList<QByteArray> fields = err.mid(at).trimmed().split(' ');
        m.PeakKB = fields.value(1).toLongLong();
        m.CPUSeconds = fields.value(3).toDouble() + fields.value(4).toDouble();
    }
    return m;
}

TMeasure Office(const QString& File, const QString& OutDir, const QString& Profile)
{
    return RunPeer(QStringLiteral("soffice"), {"-env:UserInstallation=file://" + Profile, "--headless", "--norestore",
                                               "--convert-to", "txt:Text", "--outdir", OutDir, File});
}

TMeasure Pandoc(const QString& File)
{
    return RunPeer(QStringLiteral("pandoc"), {"-f", "rtf", "-t", "plain", File});
}

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    QTemporaryDir dir;
    const QString profile = dir.filePath("profile");
    const bool haveOffice = !QStandardPaths::findExecutable("soffice").isEmpty();
    const bool havePandoc = !QStandardPaths::findExecutable("pandoc").isEmpty();
    QStringList files;
    for (int i = 1; i < argc; ++i)
        files << QString::fromLocal8Bit(argv[i]);
    if (files.isEmpty()) {
        const QString ours = dir.filePath("ours.rtf");
        TSampleDocuments sample;
        TDVMemoryStream stream;
        sample.Doc.SaveRTFToStream(stream, QString(), false, 0, clNone, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                   0, true, nullptr, nullptr);
        QFile file(ours);
        file.open(QIODevice::WriteOnly);
        file.write(stream.ToByteArray());
        file.close();
        files << ours;
        if (haveOffice) {
            // LibreOffice saves our file again as RTF (its first start also makes its profile).
            QDir().mkpath(dir.filePath("lo"));
            QProcess convert;
            convert.start("soffice", {"-env:UserInstallation=file://" + profile, "--headless", "--norestore", "--convert-to",
                                      "rtf", "--outdir", dir.filePath("lo"), ours});
            convert.waitForFinished(-1);
            if (QFileInfo::exists(dir.filePath("lo/ours.rtf")))
                files << dir.filePath("lo/ours.rtf");
        }
    }
    const QString tiny = dir.filePath("tiny.rtf");
    {
        QFile file(tiny);
        file.open(QIODevice::WriteOnly);
        file.write("{\\rtf1 x}");
    }
    const TMeasure officeStart = haveOffice ? Office(tiny, dir.filePath("out"), profile) : TMeasure{};
    const TMeasure pandocStart = havePandoc ? Pandoc(tiny) : TMeasure{};
    std::printf("Start-up on a one-line file: LibreOffice %.2f s (CPU %.2f s), pandoc %.2f s (CPU %.2f s); subtracted below\n",
                officeStart.Seconds, officeStart.CPUSeconds, pandocStart.Seconds, pandocStart.CPUSeconds);

    for (const QString& file : files) {
        const double mb = QFileInfo(file).size() / 1e6;
        long long characters = 0;
        const TMeasure reader = ReadOurs(file, characters);
        std::printf("\n%s: %.1f MB, %lld characters delivered\n", qPrintable(QFileInfo(file).fileName()), mb, characters);
        std::printf("%-28s %9s %12s %9s %12s %12s\n", "", "time", "speed", "CPU", "CPU speed", "peak memory");
        const auto row = [&](const char* name, const TMeasure& m, const TMeasure& startUp) {
            const double seconds = qMax(1e-6, m.Seconds - startUp.Seconds);
            const double cpu = qMax(1e-6, m.CPUSeconds - startUp.CPUSeconds);
            std::printf("%-28s %7.2f s %7.1f MB/s %7.2f s %7.1f MB/s %9.1f MB%s\n", name, seconds, mb / seconds, cpu, mb / cpu,
                        m.PeakKB / 1024.0, m.Ok ? "" : "  (failed)");
            return std::pair(mb / seconds, mb / cpu);
        };
        const auto ourSpeed = row("TDVRTFReader", reader, TMeasure{});
        if (haveOffice) {
            const auto speed = row("LibreOffice --convert-to txt", Office(file, dir.filePath("out"), profile), officeStart);
            std::printf("  ours against LibreOffice: %.1f x the speed, %.1f x the CPU speed\n", ourSpeed.first / speed.first,
                        ourSpeed.second / speed.second);
        }
        if (havePandoc) {
            const auto speed = row("pandoc -f rtf -t plain", Pandoc(file), pandocStart);
            std::printf("  ours against pandoc: %.1f x the speed, %.1f x the CPU speed\n", ourSpeed.first / speed.first,
                        ourSpeed.second / speed.second);
        }
    }
    return 0;
}
