// The RTF import's options, its entry points and the run of one import.
#include "richtext/interchange/rtf/import/dv_rtf_reader_properties.h"

#include "richtext/interchange/rtf/import/dv_rtf_import.h"
#include "richtext/model/document/custom_dv_data.h"

#include <QFile>

#include <stdexcept>

TDVRTFReaderProperties::TDVRTFReaderProperties() = default;
TDVRTFReaderProperties::~TDVRTFReaderProperties() = default;

void TDVRTFReaderProperties::SetTextStyleNo(int Value)
{
    if (Value < 0)
        throw std::invalid_argument("Value must not be negative");
    FTextStyleNo = Value;
}

void TDVRTFReaderProperties::SetParaStyleNo(int Value)
{
    if (Value < 0)
        throw std::invalid_argument("Value must not be negative");
    FParaStyleNo = Value;
}

TDVRTFReader* TDVRTFReaderProperties::RTFReader() const
{
    return FImport ? &FImport->Reader : nullptr;
}

void TDVRTFReaderProperties::Assign(const TDVRTFReaderProperties& Source)
{
    UnicodeMode = Source.UnicodeMode;
    TextStyleMode = Source.TextStyleMode;
    ParaStyleMode = Source.ParaStyleMode;
    IgnorePictures = Source.IgnorePictures;
    IgnoreNotes = Source.IgnoreNotes;
    IgnoreSequences = Source.IgnoreSequences;
    IgnoreTables = Source.IgnoreTables;
    SkipHiddenText = Source.SkipHiddenText;
    FParaStyleNo = Source.FParaStyleNo;
    FTextStyleNo = Source.FTextStyleNo;
    UseHypertextStyles = Source.UseHypertextStyles;
    LineBreaksAsParagraphs = Source.LineBreaksAsParagraphs;
    ExtractMetafileBitmaps = Source.ExtractMetafileBitmaps;
    ConvertHighlight = Source.ConvertHighlight;
}

TDVRTFErrorCode TDVRTFReaderProperties::Run(TCustomDVData* ADVData, bool EditFlag, int& AIndex,
    const std::function<TDVRTFErrorCode(TDVRTFReader&)>& Read)
{
    if (!ADVData)
        throw std::invalid_argument("No document to read RTF into");
    if (FImport)
        throw std::logic_error("An RTF import is running already");
    TDVRTFReader reader;
    TImport import(*this, reader, ADVData, EditFlag, EditFlag ? AIndex : ADVData->ItemCount());
    FImport = &import;
    struct TDone
    {
        TDVRTFReaderProperties& Owner;
        TImport& Import;
        int& Index;
        ~TDone()
        {
            Index = Import.Index;
            Owner.FImport = nullptr;
        }
    } done{*this, import, AIndex};
    import.Prepare();
    TDVRTFErrorCode result = Read(reader);
    import.Finish();
    ErrorCode = result;
    return result;
}

TDVRTFErrorCode TDVRTFReaderProperties::ReadFromFile(const QString& AFileName, TCustomDVData* ADVData)
{
    int index = -1;
    try {
        return Run(ADVData, false, index, [&](TDVRTFReader& Reader) { return Reader.ReadFromFile(AFileName); });
    } catch (...) {
        return rtf_ec_Exception;
    }
}

TDVRTFErrorCode TDVRTFReaderProperties::ReadFromStream(QIODevice& AStream, TCustomDVData* ADVData)
{
    int index = -1;
    try {
        return Run(ADVData, false, index, [&](TDVRTFReader& Reader) { return Reader.ReadFromStream(AStream); });
    } catch (...) {
        return rtf_ec_Exception;
    }
}

TDVRTFErrorCode TDVRTFReaderProperties::InsertFromStreamEd(QIODevice& AStream, TCustomDVData* ADVData, int& AIndex)
{
    return Run(ADVData, true, AIndex, [&](TDVRTFReader& Reader) { return Reader.ReadFromStream(AStream); });
}

void DVRegisterRTFImport()
{
    DVSetRTFReadPropertiesFactory([] { return std::make_unique<TDVRTFReaderProperties>(); });
}
