// The RTF import's options, its entry points and the run of one import.
#include "richtext/interchange/rtf/import/dv_rtf_reader_properties.h"

#include "richtext/interchange/rtf/import/dv_rtf_import.h"
#include "richtext/model/document/custom_dv_data.h"
#include "richtext/model/document/doc_parameters.h"
#include "richtext/model/numbering/numbering_batch.h"
#include "richtext/model/storage/dvf_kept_content.h"
#include "richtext/model/storage/reading_cell_count.h"
#include "richtext/model/styles/style_sheet.h"

#include <QFile>

#include <optional>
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

namespace {

// Whether an import's result keeps what it read: a whole stream, or one whose text ended with
// groups still open (a file that lost its closing braces). Any other result refuses the stream.
bool ImportKept(TDVRTFErrorCode Code)
{
    return Code == rtf_ec_OK || Code == rtf_ec_UnmatchedBrace;
}

} // namespace

// What an import changes, kept so that a refused one leaves everything as it was: the items it puts
// into the document, the styles it adds, the header and footer documents it fills (cleared now,
// their content put back on refusal) and the page set-up and note numbering it copies.
class TDVRTFReaderProperties::TBeforeImport
{
public:
    TBeforeImport(TDVRTFReaderProperties& Owner, TCustomDVData& Doc, bool EditFlag, int Start)
        : FDoc(Doc), FEditFlag(EditFlag), FStart(Start)
    {
        for (TCustomDVData* part : {Owner.FHeaderDVData, Owner.FFooterDVData})
            if (part && (FParts.empty() || FParts.front()->Doc != part))
                FParts.push_back(std::make_unique<TPart>(*part));
        for (TCustomDVData* doc : {&Doc, Owner.FHeaderDVData, Owner.FFooterDVData})
            if (TDVStyle* sheet = doc ? doc->GetDVStyle() : nullptr)
                FStyles.emplace_back(sheet, sheet->Counts());
        if (!EditFlag) {
            if (const TDVDocParameters* parameters = Doc.GetAbsoluteRootData()->GetDocParameters(false))
                FParameters = *parameters;
            if (const TDVStyle* sheet = Doc.GetDVStyle())
                FFootnotePageReset = sheet->FootnotePageReset;
        }
    }

    // Takes back what the import put in: its items from the start to End (exclusive) of the document.
    void Restore(int End)
    {
        const int count = std::min(End, FDoc.ItemCount()) - FStart;
        if (count > 0) {
            // An insertion leaves the checkpoints of its items for the editor to link: they are in no
            // chain yet.
            if (FEditFlag)
                for (int i = FStart; i < FStart + count; ++i)
                    FDoc.GetItem(i)->Checkpoint.reset();
            // The items were never laid out: the layout of the rest stays.
            FDoc.TCustomDVData::DeleteItems(FStart, count);
        }
        for (const auto& part : FParts)
            part->Kept.Restore();
        for (const auto& [sheet, counts] : FStyles)
            sheet->TrimTo(counts);
        if (!FEditFlag) {
            if (TDVDocParameters* parameters = FDoc.GetAbsoluteRootData()->GetDocParameters(false)) {
                if (FParameters)
                    *parameters = *FParameters;
                else
                    parameters->Reset();
            }
            if (TDVStyle* sheet = FDoc.GetDVStyle(); sheet && FFootnotePageReset)
                sheet->FootnotePageReset = *FFootnotePageReset;
        }
    }

private:
    struct TPart
    {
        explicit TPart(TCustomDVData& ADoc) : Doc(&ADoc), Kept(ADoc, false) { }
        TCustomDVData* Doc;
        TDVFKeptContent Kept;
    };
    TCustomDVData& FDoc;
    bool FEditFlag;
    int FStart;
    std::vector<std::unique_ptr<TPart>> FParts;
    // The sheets the import may add styles to, with what they held (an import only adds styles).
    std::vector<std::pair<TDVStyle*, TDVStyleCounts>> FStyles;
    std::optional<TDVDocParameters> FParameters;
    std::optional<bool> FFootnotePageReset;
};

TDVRTFErrorCode TDVRTFReaderProperties::Run(TCustomDVData* ADVData, bool EditFlag, int& AIndex,
    const std::function<TDVRTFErrorCode(TDVRTFReader&)>& Read)
{
    if (!ADVData)
        throw std::invalid_argument("No document to read RTF into");
    if (FImport)
        throw std::logic_error("An RTF import is running already");
    TDVRTFReader reader;
    const int start = EditFlag ? AIndex : ADVData->ItemCount();
    // The lists are counted once, when the read is over (or undone); the cells of the tables read,
    // nested ones too, together.
    const TDVNumberingBatch numbering;
    const TDVReadingCellCount cells(ADVData);
    TImport import(*this, reader, ADVData, EditFlag, start);
    TBeforeImport before(*this, *ADVData, EditFlag, start);
    FImport = &import;
    // Refused unless the read ends with a result that keeps it (also when something raises).
    struct TDone
    {
        TDVRTFReaderProperties& Owner;
        TImport& Import;
        TBeforeImport& Before;
        int& Index;
        bool Kept = false;
        ~TDone()
        {
            // What is still open was made for documents the restore may free.
            Import.DropOpenParts();
            if (!Kept) {
                try {
                    // The items still waiting go in to go out with the others.
                    Import.FlushPending();
                } catch (...) {
                }
                try {
                    Before.Restore(Import.InsertPoint);
                } catch (...) {
                }
                Import.Index = -1;
                Owner.NonFirstItemsAdded = 0;
            }
            Index = Import.Index;
            Owner.FImport = nullptr;
        }
    } done{*this, import, before, AIndex};
    import.Prepare();
    Messages.clear();
    TDVRTFErrorCode result = Read(reader);
    Messages = reader.Messages;
    import.Finish();
    done.Kept = ImportKept(result);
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
