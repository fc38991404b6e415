// Fuzz target: the style sheet read from an INI file.
// Input: the bytes of an INI file, read as the section "DVStyle".
// Properties: reading either works or raises std::out_of_range and leaves the sheet as it was;
// a sheet that was read writes itself, reads back and writes the very same text again; its CSS
// and the RTF words of its text styles are written without failing.
#include "platform/ini_file.h"
#include "richtext/model/support/integer_list.h"
#include "richtext/model/styles/style_sheet.h"
#include "richtext/model/support/random_ids.h"

#include <QBuffer>
#include <QByteArray>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <stdexcept>

namespace {

void Check(bool condition)
{
    if (!condition)
        std::abort();
}

QByteArray Saved(const TDVStyle& sheet)
{
    TIniFile ini;
    sheet.SaveToINI(ini, QStringLiteral("DVStyle"));
    return ini.Text();
}

void WriteEverything(const TDVStyle& sheet)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    sheet.SaveCSSToStream(buffer, {});
    sheet.SaveCSSToStream(buffer, {dvcssOnlyDifference, dvcssNoDefCSSStyle, dvcssUTF8});
    TDVColorList colors;
    TDVIntegerList fonts;
    for (int i = 0; i < sheet.TextStyles().Count(); ++i) {
        colors.AddUnique(sheet.TextStyles()[i].Color);
        fonts.Add(i);
    }
    for (int i = 0; i < sheet.TextStyles().Count(); ++i)
        sheet.TextStyles()[i].SaveRTFToStream(buffer, i, colors, fonts, 15);
    for (int i = 0; i < sheet.ListStyles().Count(); ++i)
        for (int j = 0; j < sheet.ListStyles()[i].Levels.Count(); ++j)
            sheet.ListStyles()[i].Levels[j].HTMLOpenTag(buffer, true);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    int nextId = 1;
    TDVRandomIdScope ids([&] { return nextId++; });
    TIniFile ini;
    ini.SetText(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
    TDVStyle sheet;
    const QByteArray untouched = Saved(sheet);
    try {
        sheet.LoadFromINI(ini, QStringLiteral("DVStyle"));
    } catch (const std::out_of_range&) {
        Check(Saved(sheet) == untouched);
        return 0;
    }
    const QByteArray first = Saved(sheet);
    TIniFile written;
    written.SetText(first);
    TDVStyle again;
    again.LoadFromINI(written, QStringLiteral("DVStyle"));
    Check(Saved(again) == first);
    WriteEverything(sheet);
    return 0;
}
