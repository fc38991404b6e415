// DVF of documents owned by items: the whole document without colour, background or layout.
#include "richtext/model/document/sub_data.h"

#include "richtext/model/storage/dvf_kept_content.h"

bool TDVSubData::LoadDVF(const QString& FileName)
{
    TColor color = clNone;
    return TCustomDVData::LoadDVF(FileName, color, nullptr, nullptr);
}

bool TDVSubData::LoadDVFFromStream(QIODevice& Stream)
{
    // Its styles are merged into the sheet, never replaced: only the items need keeping.
    TDVFKeptContent kept(*this, false);
    TColor color = clNone;
    const bool result = InsertDVFFromStream(Stream, 0, color, nullptr, nullptr, false);
    if (!result)
        kept.Restore();
    return result;
}

bool TDVSubData::AppendDVFFromStream(QIODevice& Stream, int ParaNo)
{
    TColor color = clNone;
    return TCustomDVData::AppendDVFFromStream(Stream, ParaNo, color, nullptr);
}

bool TDVSubData::SaveDVF(const QString& FileName)
{
    return TCustomDVData::SaveDVF(FileName, false, clNone, nullptr, nullptr);
}

bool TDVSubData::SaveDVFToStream(QIODevice& Stream)
{
    return TCustomDVData::SaveDVFToStream(Stream, false, clNone, nullptr, nullptr);
}

void TDVSubData::DoneStyleMappings(PDVIntegerList PTextStylesMapping, PDVIntegerList PParaStylesMapping,
    PDVIntegerList PListStylesMapping, bool AsSubDoc)
{
    if (TCustomDVData* root = MainRoot())
        root->DoneStyleMappings(PTextStylesMapping, PParaStylesMapping, PListStylesMapping, AsSubDoc);
}
