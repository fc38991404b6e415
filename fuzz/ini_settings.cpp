// Fuzzes the settings file: any file content read as INI text, then writes, erasures and
// deletions. A value written is read back by a fresh reader, every other value stays as
// it was, and the interface settings read back what they wrote.
#include "fuzz/fuzz_input.h"

#include "app/core/app_settings.h"
#include "platform/ini_file.h"

#include <QFile>
#include <QStringList>

#include <map>
#include <memory>
#include <utility>

namespace {

std::unique_ptr<QTemporaryDir> Folder;

QString IniPath()
{
    return Folder->filePath(QStringLiteral("pelmar.ini"));
}

// A name for a section or key: mostly from a small set, so that operations meet, or any text.
QString Name(TFuzzInput& input)
{
    static const QString names[] = {QStringLiteral("Interface"), QStringLiteral("FirstColor"),
        QStringLiteral("SecondColor"), QStringLiteral("IsShowDetailResult"), QStringLiteral("Main_Form"),
        QStringLiteral("NormPos"), QStringLiteral(" a "), QStringLiteral("A")};
    const std::uint8_t pick = input.Byte();
    return pick < 200 ? names[pick % std::size(names)] : input.Text(16);
}

using TValues = std::map<std::pair<QString, QString>, QString>;

// Every value of the given sections, keyed by case-folded names, as the file compares them.
TValues Snapshot(const QStringList& sections)
{
    const TIniFile ini(IniPath());
    TValues values;
    for (const QString& section : sections)
        for (const QString& key : ini.ReadSection(section))
            values[{section.trimmed().toCaseFolded(), key.toCaseFolded()}] = ini.ReadString(section, key, QString());
    return values;
}

void CheckSettingsRoundTrip()
{
    TAppSettings settings(IniPath());
    settings.Read();
    if (!settings.Write())
        return;
    TAppSettings again(IniPath());
    again.Read();
    FuzzCheck(again.FirstLineColor() == settings.FirstLineColor(), "first row colour reads back");
    FuzzCheck(again.SecondLineColor() == settings.SecondLineColor(), "second row colour reads back");
    FuzzCheck(again.IsShowDetailResult() == settings.IsShowDetailResult(), "detail switch reads back");
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    Folder = MakeFuzzFolder();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    TFuzzInput input(data, size);
    QFile::remove(IniPath());
    if (input.Bool()) {
        QFile file(IniPath());
        if (!file.open(QIODevice::WriteOnly) || file.write(input.Bytes()) < 0)
            return 0;
    }
    QStringList sections{QStringLiteral("Interface")};
    auto ini = std::make_unique<TIniFile>(IniPath());
    for (int step = 0; step < 8 && !input.Empty(); ++step) {
        const std::uint8_t op = input.Byte() % 5;
        const QString section = Name(input);
        const QString key = Name(input);
        sections << section;
        const TValues before = Snapshot(sections);
        switch (op) {
        case 0:
        case 1: {
            const QString value = op == 0 ? input.Text(24) : QString::number(input.Int());
            if (!ini->WriteString(section, key, value))
                break;
            const TIniFile fresh(IniPath());
            FuzzCheck(fresh.ValueExists(section, key), "a written key exists");
            FuzzCheck(fresh.ReadString(section, key, QStringLiteral("\x01")) == value.trimmed(), "a written value reads back");
            TValues after = Snapshot(sections);
            after.erase({section.trimmed().toCaseFolded(), key.trimmed().toCaseFolded()});
            TValues expected = before;
            expected.erase({section.trimmed().toCaseFolded(), key.trimmed().toCaseFolded()});
            FuzzCheck(after == expected, "a write leaves the other values alone");
            break;
        }
        case 2:
            ini->DeleteKey(section, key);
            break;
        case 3:
            ini->EraseSection(section);
            break;
        default:
            ini = std::make_unique<TIniFile>(IniPath());
            break;
        }
        ini->ReadInteger(section, key, 0);
        ini->ReadBool(section, key, true);
    }
    CheckSettingsRoundTrip();
    return 0;
}
