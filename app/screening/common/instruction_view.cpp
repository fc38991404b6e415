#include "app/screening/common/instruction_view.h"

#include "richtext/interchange/rtf/import/dv_rtf_reader_properties.h"
#include "richtext/view/control/doc_view_dv_data.h"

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
    bool shown = false;
    if (file.open(QIODevice::ReadOnly) && IsRTFStream(file)) {
        // The import keeps what it read of a file that ends with groups open and nothing of a file
        // it refuses.
        const TDVRTFErrorCode code = DVData()->LoadRTFFromStream(file);
        shown = code == rtf_ec_OK || code == rtf_ec_UnmatchedBrace;
    }
    if (!shown)
        Clear();
    Format();
    return shown;
}
