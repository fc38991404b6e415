// Runs one fuzz target of the program once over every file of the folders and files given: how the
// seed corpora run as ordinary tests in builds without libFuzzer.
//   <program> TARGET FILE-OR-FOLDER...
#include "fuzz/replay_target.h"

#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace {

struct TReplayTarget
{
    TFuzzTestOneInput TestOneInput = nullptr;
    TFuzzInitialize Initialize = nullptr;
};

std::map<std::string, TReplayTarget>& Targets()
{
    static std::map<std::string, TReplayTarget> targets;
    return targets;
}

} // namespace

bool RegisterFuzzReplayTarget(const char* Name, TFuzzTestOneInput TestOneInput, TFuzzInitialize Initialize)
{
    Targets()[Name] = {TestOneInput, Initialize};
    return true;
}

// The targets rename their leak suppressions so that several fit in one program; a sanitizer build
// of the program suppresses for all of them what they suppress each: the font configuration
// library's allocations, kept for the whole process.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig.so\n";
}

int main(int argc, char** argv)
{
    const auto found = argc > 1 ? Targets().find(argv[1]) : Targets().end();
    if (found == Targets().end()) {
        std::fprintf(stderr, "Usage: %s TARGET FILE-OR-FOLDER...\nTargets:", argv[0]);
        for (const auto& [name, target] : Targets())
            std::fprintf(stderr, " %s", name.c_str());
        std::fprintf(stderr, "\n");
        return 2;
    }
    const TReplayTarget target = found->second;
    // The target sees the program and the inputs, as it would run alone.
    std::vector<char*> arguments{argv[0]};
    arguments.insert(arguments.end(), argv + 2, argv + argc);
    arguments.push_back(nullptr);
    int count = argc - 1;
    char** values = arguments.data();
    if (target.Initialize)
        target.Initialize(&count, &values);
    QStringList files;
    for (int i = 1; i < count; ++i) {
        const QString path = QString::fromLocal8Bit(values[i]);
        if (QFileInfo(path).isDir()) {
            QDirIterator it(path, QDir::Files, QDirIterator::Subdirectories);
            while (it.hasNext())
                files << it.next();
        } else {
            files << path;
        }
    }
    files.sort();
    if (files.isEmpty()) {
        std::fprintf(stderr, "No inputs to replay.\n");
        return 1;
    }
    for (const QString& name : files) {
        QFile file(name);
        if (!file.open(QIODevice::ReadOnly)) {
            std::fprintf(stderr, "Cannot read %s\n", qPrintable(name));
            return 1;
        }
        const QByteArray data = file.readAll();
        std::fprintf(stderr, "%s\n", qPrintable(QFileInfo(name).fileName()));
        target.TestOneInput(reinterpret_cast<const std::uint8_t*>(data.constData()), static_cast<std::size_t>(data.size()));
    }
    std::fprintf(stderr, "Replayed %lld inputs.\n", static_cast<long long>(files.size()));
    return 0;
}
