/*
 * Shows an RTF instruction in a viewer with its own style sheet. The constructor sets up the
 * default font and the import modes before a file is loaded; LoadInstruction replaces the content.
 */
#include "app/tests/common/instruction_view.h"

#include "richtext/interchange/rtf/import/dv_rtf_reader_properties.h"

#include <QFile>

#include <memory>

namespace {

// The Cyrillic character set of a font.
constexpr int CyrillicCharset = 204;

} // namespace

TInstructionView::TInstructionView(QWidget* parent) : TDocView(parent)
{
    TFontInfo& normal = FInstructionStyle.TextStyles()[0];
    normal.Unicode = true;
    normal.Charset = CyrillicCharset;
    SetStyle(&FInstructionStyle);
    auto reading = std::make_unique<TDVRTFReaderProperties>();
    reading->TextStyleMode = dvrsAddIfNeeded;
    reading->ParaStyleMode = dvrsAddIfNeeded;
    SetRTFReadProperties(std::move(reading));
}

bool TInstructionView::LoadInstruction(const QString& FileName)
{
    Clear();
    QFile file(FileName);
    // The chain stops at the first failure, so a file not recognised as RTF is not imported. An
    // import that fails midway may leave text behind, hence the second Clear.
    const bool shown = file.open(QIODevice::ReadOnly) && IsRTFStream(file) && LoadRTFFromStream(file);
    if (!shown)
        Clear();
    Format();
    return shown;
}
