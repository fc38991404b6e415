/*
 * Forwards the requests that items and nested documents make of their root to optional callbacks,
 * with a neutral result when none is set. Requests that return something then give an empty
 * string, false or null, and those with reference arguments leave them as the caller filled them.
 * The exception is the item hint, which falls back to the text stored in the item. The rest
 * manages what the root owns: document parameters made on first demand, and style mappings that
 * reads borrow and hand back in pairs. Destruction empties the document first, while all of this
 * still exists.
 */
#include "richtext/model/document/root_data.h"

#include "richtext/model/graphics/graphic.h"

// AStyle may be null; the document then answers style questions with fallbacks such as code page
// 0.
TDVRootData::TDVRootData(TDVStyle* AStyle) : Style(AStyle), Delimiters(DVDefaultDelimiters()) { }

TDVRootData::~TDVRootData()
{
    // The items must go here and not in the base destructor: by then the callbacks, lists and
    // overrides of this class would be gone, and an item that reports its removal could no longer
    // reach them.
    TCustomDVData::Clear();
}

QString DVDefaultDelimiters()
{
    return QString::fromUtf16(u" .;,:(){}\"/\\<>!?[]\u2018\u2019\u201C\u201D-+*=\u00A0\u201E");
}

// With AllowCreate false, null means that no parameters were ever set. Once made, the same object
// is returned until the document is destroyed.
TDVDocParameters* TDVRootData::GetDocParameters(bool AllowCreate)
{
    if (!FDocParameters && AllowCreate)
        FDocParameters = std::make_unique<TDVDocParameters>();
    return FDocParameters.get();
}

void TDVRootData::ItemAction(TDVItemAction Action, TCustomDVItemInfo* Item, TDVRawByteString& Text, TCustomDVData* DVData)
{
    // The test is needed for every callback here, because calling an empty std::function throws.
    if (OnItemAction)
        OnItemAction(Action, Item, Text, DVData);
}

void TDVRootData::ControlAction2(TCustomDVData* DVData, TDVControlAction Action, int ItemNo, QWidget* Control)
{
    if (OnControlAction)
        OnControlAction(DVData, Action, ItemNo, Control);
}

QString TDVRootData::SaveComponentToFile(const QString& Path, QWidget* SaveMe, TDVSaveFormat SaveFormat)
{
    return OnSaveComponentToFile ? OnSaveComponentToFile(Path, SaveMe, SaveFormat) : QString();
}

// False both when no callback is set and when the callback declines, so the caller cannot tell
// these cases apart.
bool TDVRootData::SaveItemToFile(
    const QString& Path, TCustomDVData* DVData, int ItemNo, TDVSaveFormat SaveFormat, bool Unicode, TDVRawByteString& Text)
{
    return OnSaveItemToFile && OnSaveItemToFile(Path, DVData, ItemNo, SaveFormat, Unicode, Text);
}

void TDVRootData::DoProgress(TDVLongOperation Operation, TDVProgressStage Stage, int PercentDone)
{
    if (OnProgress)
        OnProgress(Operation, Stage, PercentDone);
}

// A callback's answer is final, even when it is empty. Without one, the item's own Hint is used,
// and a null document or a negative item number gives no hint. The hint of the surrounding
// document, the third argument, plays no part.
QString TDVRootData::GetItemHint(TCustomDVData* DVData, int ItemNo, const QString&)
{
    if (OnItemHint)
        return OnItemHint(DVData, ItemNo);
    return DVData && ItemNo >= 0 ? DVData->GetItem(ItemNo)->Hint : QString();
}

void TDVRootData::SetControlHint(const QString& Hint)
{
    if (OnControlHint)
        OnControlHint(Hint);
}

// Ownership of the picture passes to the caller, who must be ready for null.
std::unique_ptr<TDVGraphic> TDVRootData::DVFPictureNeeded(const QString& ItemName, const TDVTag& ItemTag)
{
    return OnDVFPictureNeeded ? OnDVFPictureNeeded(ItemName, ItemTag) : nullptr;
}

std::unique_ptr<QWidget> TDVRootData::DVFControlNeeded(const QString& ItemName, const TDVTag& ItemTag)
{
    return OnDVFControlNeeded ? OnDVFControlNeeded(ItemName, ItemTag) : nullptr;
}

TImageList* TDVRootData::DVFImageListNeeded(int ImageListTag)
{
    return OnDVFImageListNeeded ? OnDVFImageListNeeded(ImageListTag) : nullptr;
}

// Location and DoDefault go both ways. Without a callback they keep the caller's values, so the
// caller must set them before the call.
void TDVRootData::HTMLSaveImage(
    TCustomDVData* DVData, int ItemNo, const QString& Path, TColor BackgroundColor, QString& Location, bool& DoDefault)
{
    if (OnHTMLSaveImage)
        OnHTMLSaveImage(DVData, ItemNo, Path, BackgroundColor, Location, DoDefault);
}

QString TDVRootData::GetExtraHTMLCode(TDVHTMLSaveArea Area, bool CSSVersion)
{
    return OnGetExtraHTMLCode ? OnGetExtraHTMLCode(Area, CSSVersion) : QString();
}

QString TDVRootData::GetParaHTMLCode(TCustomDVData* DVData, int ItemNo, bool ParaStart, bool CSSVersion)
{
    return OnGetParaHTMLCode ? OnGetParaHTMLCode(DVData, ItemNo, ParaStart, CSSVersion) : QString();
}

void TDVRootData::ReadHyperlink(const QString& Target, const QString& Extras, TDVLoadFormat DocFormat, int& StyleNo,
    TDVTag& ItemTag, TDVRawByteString& ItemName)
{
    if (OnReadHyperlink)
        OnReadHyperlink(Target, Extras, DocFormat, StyleNo, ItemTag, ItemName);
}

// Invalid is left as it was when no callback is set; a null result alone does not mark the picture
// as invalid.
std::unique_ptr<TDVGraphic> TDVRootData::ImportPicture(const QString& Location, int Width, int Height, bool& Invalid)
{
    return OnImportPicture ? OnImportPicture(Location, Width, Height, Invalid) : nullptr;
}

void TDVRootData::WriteHyperlink(
    int id, TCustomDVData* DVData, int ItemNo, TDVSaveFormat SaveFormat, QString& Target, QString& Extras)
{
    if (OnWriteHyperlink)
        OnWriteHyperlink(id, DVData, ItemNo, SaveFormat, Target, Extras);
}

void TDVRootData::SaveImage2(const TDVGraphic& Graphic, TDVSaveFormat SaveFormat, const QString& Path,
    const QString& ImagePrefix, int& ImageSaveNo, QString& Location, bool& DoDefault)
{
    if (OnSaveImage2)
        OnSaveImage2(Graphic, SaveFormat, Path, ImagePrefix, ImageSaveNo, Location, DoDefault);
}

QByteArray TDVRootData::GetExtraRTFCode(TDVRTFSaveArea Area, const void* Obj, int Index1, int Index2, bool InStyleSheet)
{
    return OnGetExtraRTFCode ? OnGetExtraRTFCode(Area, Obj, Index1, Index2, InStyleSheet) : QByteArray();
}

void TDVRootData::AfterAddStyle(TCustomDVInfo& StyleInfo)
{
    if (OnAddStyle)
        OnAddStyle(StyleInfo);
}

// The three arguments are references to pointers, so that the caller's own variables can be
// pointed at the shared mappings.
void TDVRootData::InitStyleMappings(
    PDVIntegerList& PTextStylesMapping, PDVIntegerList& PParaStylesMapping, PDVIntegerList& PListStylesMapping)
{
    FStyleMappings.Init(PTextStylesMapping, PParaStylesMapping, PListStylesMapping);
}

// None of the arguments is needed, since FStyleMappings itself keeps the variables it lent out.
// Every InitStyleMappings needs one matching call, or the mappings are not released.
void TDVRootData::DoneStyleMappings(PDVIntegerList, PDVIntegerList, PDVIntegerList, bool)
{
    FStyleMappings.Done();
}
