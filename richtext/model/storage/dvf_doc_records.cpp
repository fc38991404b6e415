// The records of a DVF stream that carry no item: the style collections, document properties, page parameters, layout and background.
#include "richtext/model/storage/dvf_reader.h"

#include "richtext/model/document/doc_parameters.h"
#include "richtext/model/graphics/graphic.h"
#include "richtext/model/items/picture_items.h"
#include "richtext/model/numbering/background.h"
#include "richtext/model/numbering/marker_list.h"
#include "richtext/model/storage/dvf_bytes.h"
#include "richtext/model/storage/layout_info.h"
#include "richtext/model/storage/style_stream.h"
#include "richtext/model/styles/style_sheet.h"

namespace {

// Replaces the list styles keeping the identifiers the read ones were stored with.
void ReplaceListStyles(TDVListInfos& Target, const TCustomDVInfos& Read)
{
    // The flag's former value is kept and put back after Assign, so a caller that had already
    // raised it finds it still raised.
    const bool allowIds = Target.DocViewAllowAssignListID;
    Target.DocViewAllowAssignListID = true;
    Target.Assign(Read);
    Target.DocViewAllowAssignListID = allowIds;
}

} // namespace

// Gate for what belongs to the document as a whole: properties, layout, numbering state and
// background colour. A read that merges its styles (AllowReplaceStyles off) leaves those as they
// are, whatever the options say.
bool TDVFReader::ReplacingAndLoading(TDVFOption Option) const
{
    return FParams.AllowReplaceStyles && FOptions.Contains(Option);
}

// ParseHeader lets through read types 0 to 3, but only 2 (raw bytes) and 0 (hexadecimal text) can
// be decoded here; 1 and 3 raise the format error, as does a hexadecimal line of odd length.
QByteArray TDVFReader::DataBytes(const QByteArray& Line) const
{
    if (FHeader.ReadType == 2)
        return Line;
    QByteArray bytes;
    if (FHeader.ReadType != 0 || !DVFDecodeHex(Line, bytes))
        DVFInvalidFormat();
    return bytes;
}

void TDVFReader::ReadDocumentLine(const QByteArray& Line)
{
    // Styles, layout and the numbering state are read into the document as it stands.
    FlushPending();
    const int kind = FHeader.ExtraValue;
    if (kind == DocPropertiesRecord || kind == PageParametersRecord) {
        if (ReplacingAndLoading(dvfoLoadDocProperties)) {
            if (kind == PageParametersRecord) {
                // A value out of its range keeps its default.
                if (TDVDocParameters* parameters = FDoc.GetDocParameters(true))
                    parameters->ReadProperyFromString(Line);
            } else if (QStringList* properties = FDoc.GetDocProperties()) {
                properties->append(DVFDecodeString(Line, FHeader.UTF8Strings));
            }
        }
    } else if (FHeader.DataRead == 1) {
        if (kind == TextStylesRecord || kind == ParaStylesRecord || kind == ListStylesRecord)
            ReadStyleRecord(Line);
        else if (kind == LayoutRecord)
            ReadLayoutRecord(Line);
        else if (kind == MarkerStateRecord)
            ReadMarkerState(Line);
    }
    if (FHeader.DataRead == 0 && FHeader.ReadType == 2)
        FMode = rmBeforeBinary;
}

void TDVFReader::ReadStyleRecord(const QByteArray& Line)
{
    const int kind = FHeader.ExtraValue;
    // List styles have no mode of their own: they follow the one for paragraph styles.
    const TDVFReaderStyleMode mode
        = kind == TextStylesRecord ? FDoc.GetDVFTextStylesReadMode() : FDoc.GetDVFParaStylesReadMode();
    // Decoded before the mode is looked at, so malformed hexadecimal text raises even where the
    // styles are to be ignored.
    const QByteArray bytes = DataBytes(Line);
    TDVStyle* sheet = FDoc.GetDVStyle();
    if (bytes.isEmpty() || mode == dvf_sIgnore || !sheet)
        return;
    if (bytes[0] != DVStyleCollectionMark)
        DVFInvalidFormat();
    std::unique_ptr<TCustomDVInfos> read;
    TCustomDVInfos* target = nullptr;
    PDVIntegerList mapping = nullptr;
    switch (kind) {
    case TextStylesRecord:
        read = std::make_unique<TFontInfos>(sheet, sheet->Classes().TextStyle);
        target = &sheet->TextStyles();
        mapping = FTextMapping;
        break;
    case ParaStylesRecord:
        read = std::make_unique<TParaInfos>(sheet, sheet->Classes().ParaStyle);
        target = &sheet->ParaStyles();
        mapping = FParaMapping;
        break;
    default:
        read = std::make_unique<TDVListInfos>(sheet, sheet->Classes().ListStyle);
        target = &sheet->ListStyles();
        mapping = FListMapping;
        break;
    }
    TDVStyleStreamContext context;
    context.ImageListNeeded = [this](int Tag) { return FDoc.DVFImageListNeeded(Tag); };
    context.UnknownProperty = [this] { FDoc.StyleReaderError(); };
    context.InvalidPicture = [this, sheet] {
        Warn(dvfwInvalidPicture);
        return DVInvalidPictureGraphic(sheet);
    };
    DVStyleCollectionFromBytes(bytes, *read, context);
    // A mapping that already exists means a collection of this kind was merged before; a second
    // one is dropped, since the numbers of items already read went through the first.
    if (read->Count() == 0 || *mapping)
        return;
    if (FParams.AllowReplaceStyles) {
        // Items read before would name styles of the collection being replaced: a stream has its
        // styles before its items.
        if (!FFirstItem)
            DVFInvalidFormat();
        if (kind == ListStylesRecord)
            ReplaceListStyles(sheet->ListStyles(), *read);
        else
            target->Assign(*read);
        // No mapping is made here: after a replacement the stream's numbers are the sheet's own.
        return;
    }
    *mapping = std::make_unique<TDVIntegerList>();
    // Modes other than dvf_sInsertMap and dvf_sIgnore end in a smart merge. The text mapping goes
    // along with each kind and is null if no text styles were merged earlier; for text styles it
    // is the very list being filled.
    target->MergeWith(*read, mode == dvf_sInsertMap ? dvs_merge_Map : dvs_merge_SmartMerge, **mapping,
        FTextMapping->get(), [this](TCustomDVInfo& Style) { FDoc.AfterAddStyle(Style); });
}

void TDVFReader::ReadLayoutRecord(const QByteArray& Line)
{
    TDVLayoutInfo* layout = FParams.Layout;
    if (!layout || !ReplacingAndLoading(dvfoLoadLayout))
        return;
    if (FHeader.ReadType == 2)
        layout->LoadBinary(Line);
    else if (FHeader.ReadType == 0)
        layout->LoadText(Line);
    else
        DVFInvalidFormat();
    // The stored list number counts the stream's list styles, so it goes through MapListNo, which
    // leaves it alone when there is no mapping.
    if (layout->FirstParaAborted != 0)
        layout->FirstMarkerListNo = MapListNo(layout->FirstMarkerListNo);
}

void TDVFReader::ReadMarkerState(const QByteArray& Line)
{
    TDVMarkerList* list = FDoc.GetPrevMarkers();
    if (!list || !ReplacingAndLoading(dvfoLoadLayout))
        return;
    // A read type other than 2 or 0 counts as a failed load and raises below.
    const bool loaded = FHeader.ReadType == 2 ? list->LoadBinary(Line, &FDoc)
        : FHeader.ReadType == 0                ? list->LoadText(Line, &FDoc)
                                               : false;
    if (!loaded)
        DVFInvalidFormat();
    for (int i = 0; i < list->Count(); ++i)
        list->Items(i)->ListNo = MapListNo(list->Items(i)->ListNo);
}

void TDVFReader::ReadBackgroundLine(const QByteArray& Line)
{
    if (FHeader.DataRead == 0) {
        FHeader.ClassName = Line;
        if (FHeader.ReadType == 2)
            FMode = rmBeforeBinary;
        return;
    }
    if (FHeader.DataRead != 1 || !FOptions.Contains(dvfoLoadBack))
        return;
    std::unique_ptr<TDVGraphic> picture = DVCreateGraphic(QString::fromLatin1(FHeader.ClassName));
    if (!picture)
        DVFInvalidFormat();
    // Stays outside the try block: bad hexadecimal text makes the whole stream invalid, while
    // well-formed bytes that are no picture only cost a warning.
    const QByteArray bytes = DataBytes(Line);
    try {
        DVLoadGraphicFromBytes(*picture, bytes);
    } catch (const EInvalidGraphic&) {
        // A picture that cannot be decoded shows as the invalid picture; the rest is read.
        picture = DVInvalidPictureGraphic(FDoc.GetDVStyle());
        Warn(dvfwInvalidPicture);
    }
    // Checked last, so an unknown class still raises and a bad picture still warns when the
    // background itself is not to be replaced.
    if (FParams.Background && FParams.AllowReplaceStyles)
        FParams.Background->AssignImage(std::move(picture));
}
