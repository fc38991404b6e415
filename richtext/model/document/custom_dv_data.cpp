/*
 * Holds a document's items and answers questions about them, passing what it can't decide itself
 * to an enclosing document. Settings and owner hooks climb to the root or absolute root, and end
 * in a neutral default when the document is its own root. Removal runs through FreeItem, which
 * notifies the owner and empties the entry, then InternalFreeItem, which takes the item out of the
 * marker, sequence and checkpoint chains before it dies. Text is stored raw and converted
 * according to the item's style number and Unicode option. Picture export picks a free file name,
 * writes the file and answers the location for the exported document.
 */
#include "richtext/model/document/custom_dv_data.h"

#include "platform/beep.h"
#include "platform/event_guard.h"
#include "richtext/model/support/doc_view_error.h"
#include "richtext/model/drawing/draw_lines.h"
#include "richtext/model/graphics/graphic.h"
#include "richtext/model/graphics/jpeg_codec.h"
#include "richtext/model/items/control_item_info.h"
#include "richtext/model/support/memory_stream.h"
#include "richtext/model/numbering/numbering_batch.h"
#include "richtext/model/styles/style_sheet.h"
#include "richtext/model/text/unicode_text.h"

#include <QFile>
#include <QFileInfo>
#include <QPainter>

#include <limits>

// FItems points at the list in use, FOwnItems owns this document's own one. FOwnItems is declared
// first in the class, so it's already built when FItems reads its pointer; swapping the two
// declarations would break this.
TCustomDVData::TCustomDVData() : FOwnItems(std::make_unique<TDVItemList>()), FItems(FOwnItems.get())
{
    // The callback captures this, which ties the list to this object's address. It is set on the
    // document's own list only, not on a list borrowed from another document.
    FOwnItems->OnChanging = [this](int ItemNo) { BeforeItemsChange(ItemNo); };
}

TCustomDVData::~TCustomDVData()
{
    // During destruction virtual calls no longer reach derived classes, so the notifications sent
    // while clearing end in this class's versions. A derived class that needs them must clear in
    // its own destructor.
    TCustomDVData::Clear();
}

// Null means that this document is its own root. The forwarding methods depend on it: calling the
// same virtual method on the root would otherwise call itself without end.
TCustomDVData* TCustomDVData::OtherRoot() const
{
    TCustomDVData* root = const_cast<TCustomDVData*>(this)->GetRootData();
    return root == this ? nullptr : root;
}

// The same guard for hooks that go to the absolute root.
TCustomDVData* TCustomDVData::OtherAbsoluteRoot() const
{
    TCustomDVData* root = const_cast<TCustomDVData*>(this)->GetAbsoluteRootData();
    return root == this ? nullptr : root;
}

bool TCustomDVData::GetWordWrap() const
{
    const TCustomDVData* root = OtherAbsoluteRoot();
    return root ? root->GetWordWrap() : true;
}

// The pattern of the settings below: ask the root, or give an empty value when there is nobody
// else to ask.
TDVOptions TCustomDVData::GetOptions() const
{
    const TCustomDVData* root = OtherRoot();
    return root ? root->GetOptions() : TDVOptions();
}

void TCustomDVData::SetOptions(TDVOptions Value)
{
    // Without another root the value is dropped, so a class that acts as root has to override both
    // getter and setter to keep it.
    if (TCustomDVData* root = OtherRoot())
        root->SetOptions(Value);
}

TDVFOptions TCustomDVData::GetDVFOptions() const
{
    const TCustomDVData* root = OtherRoot();
    return root ? root->GetDVFOptions() : TDVFOptions();
}

void TCustomDVData::SetDVFOptions(TDVFOptions Value)
{
    if (TCustomDVData* root = OtherRoot())
        root->SetDVFOptions(Value);
}

TDVRTFOptions TCustomDVData::GetRTFOptions() const
{
    const TCustomDVData* root = OtherRoot();
    return root ? root->GetRTFOptions() : TDVRTFOptions();
}

void TCustomDVData::SetRTFOptions(TDVRTFOptions Value)
{
    if (TCustomDVData* root = OtherRoot())
        root->SetRTFOptions(Value);
}

TDVFWarnings TCustomDVData::GetDVFWarnings() const
{
    const TCustomDVData* root = OtherRoot();
    return root ? root->GetDVFWarnings() : TDVFWarnings();
}

void TCustomDVData::SetDVFWarnings(TDVFWarnings Value)
{
    if (TCustomDVData* root = OtherRoot())
        root->SetDVFWarnings(Value);
}

QString TCustomDVData::GetDVFError() const
{
    const TCustomDVData* root = OtherRoot();
    return root ? root->GetDVFError() : QString();
}

void TCustomDVData::SetDVFError(const QString& Value)
{
    if (TCustomDVData* root = OtherRoot())
        root->SetDVFError(Value);
}

TDVFReaderStyleMode TCustomDVData::GetDVFTextStylesReadMode() const
{
    const TCustomDVData* root = OtherRoot();
    return root ? root->GetDVFTextStylesReadMode() : dvf_sIgnore;
}

TDVFReaderStyleMode TCustomDVData::GetDVFParaStylesReadMode() const
{
    const TCustomDVData* root = OtherRoot();
    return root ? root->GetDVFParaStylesReadMode() : dvf_sIgnore;
}

int TCustomDVData::GetMaxLength() const
{
    const TCustomDVData* root = OtherAbsoluteRoot();
    return root ? root->GetMaxLength() : 0;
}

// Asks the parent before the root, so an override in a document between the two decides for what
// is nested in it. The recursion climbs one parent at a time; the comparison with this stops a
// document that names itself as parent.
TDVStyle* TCustomDVData::GetDVStyle() const
{
    const TCustomDVData* parent = const_cast<TCustomDVData*>(this)->GetParentData();
    if (parent && parent != this)
        return parent->GetDVStyle();
    const TCustomDVData* root = OtherRoot();
    return root ? root->GetDVStyle() : nullptr;
}

const void* TCustomDVData::GetDVPalette() const
{
    const TCustomDVData* root = OtherRoot();
    return root ? root->GetDVPalette() : nullptr;
}

const void* TCustomDVData::GetDVLogPalette() const
{
    const TCustomDVData* root = OtherRoot();
    return root ? root->GetDVLogPalette() : nullptr;
}

TDVPaletteAction TCustomDVData::GetDoInPaletteMode() const
{
    const TCustomDVData* root = OtherRoot();
    return root ? root->GetDoInPaletteMode() : dvpaDoNothing;
}

TDVBiDiMode TCustomDVData::GetBiDiMode() const
{
    const TCustomDVData* root = OtherRoot();
    return root ? root->GetBiDiMode() : dvbdUnspecified;
}

QString TCustomDVData::GetDelimiters() const
{
    const TCustomDVData* root = OtherRoot();
    return root ? root->GetDelimiters() : QString();
}

TDVDocParameters* TCustomDVData::GetDocParameters(bool AllowCreate)
{
    TCustomDVData* root = OtherAbsoluteRoot();
    return root ? root->GetDocParameters(AllowCreate) : nullptr;
}

QWidget* TCustomDVData::GetParentControl() const
{
    const TCustomDVData* root = OtherRoot();
    return root ? root->GetParentControl() : nullptr;
}

bool TCustomDVData::SaveItemToFile(
    const QString& Path, TCustomDVData* DVData, int ItemNo, TDVSaveFormat SaveFormat, bool Unicode, TDVRawByteString& Text)
{
    TCustomDVData* root = OtherAbsoluteRoot();
    return root && root->SaveItemToFile(Path, DVData, ItemNo, SaveFormat, Unicode, Text);
}

QString TCustomDVData::SaveComponentToFile(const QString& Path, QWidget* SaveMe, TDVSaveFormat SaveFormat)
{
    TCustomDVData* root = OtherAbsoluteRoot();
    return root ? root->SaveComponentToFile(Path, SaveMe, SaveFormat) : QString();
}

// Uses the absolute root even when that is this document: the call goes to ControlAction2, a
// different method, so it can't recurse. Items that aren't controls, and a null item, fail the
// cast and are ignored. DVData and ItemNo are passed on unchanged, so the root learns which
// document holds the control.
void TCustomDVData::ControlAction(TCustomDVData* DVData, TDVControlAction Action, int ItemNo, TCustomDVItemInfo* Item)
{
    auto* control = dynamic_cast<TDVControlItemInfo*>(Item);
    TCustomDVData* root = GetAbsoluteRootData();
    if (control && root)
        root->ControlAction2(DVData, Action, ItemNo, control->Control());
}

bool TCustomDVData::IsAssignedOnProgress()
{
    TCustomDVData* root = OtherAbsoluteRoot();
    return root && root->IsAssignedOnProgress();
}

void TCustomDVData::DoProgress(TDVLongOperation Operation, TDVProgressStage Stage, int PercentDone)
{
    if (TCustomDVData* root = OtherAbsoluteRoot())
        root->DoProgress(Operation, Stage, PercentDone);
}

QString TCustomDVData::GetItemHint(TCustomDVData* DVData, int ItemNo, const QString& UpperDVDataHint)
{
    // Climbs to the outermost document with DVData and ItemNo untouched, so the last line reads
    // the hint of the item first asked about. A negative ItemNo or no document gives an empty
    // hint.
    TCustomDVData* parent = GetAbsoluteParentData();
    if (parent && parent != this)
        return parent->GetItemHint(DVData, ItemNo, UpperDVDataHint);
    return ItemNo >= 0 && DVData ? DVData->GetItem(ItemNo)->Hint : QString();
}

void TCustomDVData::SetControlHint(const QString& Hint)
{
    if (TCustomDVData* root = OtherAbsoluteRoot())
        root->SetControlHint(Hint);
}

std::unique_ptr<TDVGraphic> TCustomDVData::DVFPictureNeeded(const QString& ItemName, const TDVTag& ItemTag)
{
    TCustomDVData* root = OtherRoot();
    return root ? root->DVFPictureNeeded(ItemName, ItemTag) : nullptr;
}

std::unique_ptr<QWidget> TCustomDVData::DVFControlNeeded(const QString& ItemName, const TDVTag& ItemTag)
{
    TCustomDVData* root = OtherRoot();
    return root ? root->DVFControlNeeded(ItemName, ItemTag) : nullptr;
}

TImageList* TCustomDVData::DVFImageListNeeded(int ImageListTag)
{
    TCustomDVData* root = OtherAbsoluteRoot();
    return root ? root->DVFImageListNeeded(ImageListTag) : nullptr;
}

void TCustomDVData::WriteHyperlink(
    int id, TCustomDVData* DVData, int ItemNo, TDVSaveFormat SaveFormat, QString& Target, QString& Extras)
{
    if (TCustomDVData* root = OtherAbsoluteRoot())
        root->WriteHyperlink(id, DVData, ItemNo, SaveFormat, Target, Extras);
}

void TCustomDVData::ReadHyperlink(const QString& Target, const QString& Extras, TDVLoadFormat DocFormat, int& StyleNo,
    TDVTag& ItemTag, TDVRawByteString& ItemName)
{
    if (TCustomDVData* root = OtherAbsoluteRoot())
        root->ReadHyperlink(Target, Extras, DocFormat, StyleNo, ItemTag, ItemName);
}

std::unique_ptr<TDVGraphic> TCustomDVData::ImportPicture(const QString& Location, int Width, int Height, bool& Invalid)
{
    // Invalid is left as the caller set it when there is no other root, so it needs a value before
    // the call.
    if (TCustomDVData* root = OtherAbsoluteRoot())
        return root->ImportPicture(Location, Width, Height, Invalid);
    return nullptr;
}

void TCustomDVData::HTMLSaveImage(
    TCustomDVData* DVData, int ItemNo, const QString& Path, TColor BackgroundColor, QString& Location, bool& DoDefault)
{
    // Location and DoDefault stay as they came when nobody else answers, which leaves the decision
    // to the caller's initial values.
    if (TCustomDVData* root = OtherAbsoluteRoot())
        root->HTMLSaveImage(DVData, ItemNo, Path, BackgroundColor, Location, DoDefault);
}

void TCustomDVData::SaveImage2(const TDVGraphic& Graphic, TDVSaveFormat SaveFormat, const QString& Path,
    const QString& ImagePrefix, int& ImageSaveNo, QString& Location, bool& DoDefault)
{
    if (TCustomDVData* root = OtherAbsoluteRoot())
        root->SaveImage2(Graphic, SaveFormat, Path, ImagePrefix, ImageSaveNo, Location, DoDefault);
}

QString TCustomDVData::GetNoteText()
{
    TCustomDVData* root = OtherAbsoluteRoot();
    return root ? root->GetNoteText() : QString();
}

std::unique_ptr<TDVDrawLineInfo> TCustomDVData::CreateStandardDrawLineInfo()
{
    return std::make_unique<TDVDrawLineInfo>();
}

void TCustomDVData::Beep()
{
    const TDVStyle* style = GetDVStyle();
    if (style && style->UseSound)
        SystemBeep();
}

void TCustomDVData::AdjustInItemsRange(int& ItemNo) const
{
    // The empty case is apart because std::clamp needs its upper bound to be no less than the
    // lower, and here it would be -1. With 5 items, 9 becomes 4 and -3 becomes 0. In an empty
    // document the answer 0 is not a valid index.
    ItemNo = ItemCount() == 0 ? 0 : std::clamp(ItemNo, 0, ItemCount() - 1);
}

void TCustomDVData::Clear()
{
    // The former flag is put back instead of being switched off, so a Clear running inside another
    // leaves the outer one still marked as clearing. The scope guard does this on an exception
    // too.
    const bool wasClearing = State.Contains(dvstClearing);
    State.Include(dvstClearing);
    const auto restore = OnScopeExit([&] { State.Set(dvstClearing, wasClearing); });
    State.Exclude(dvstFirstParaAborted).Exclude(dvstLastParaAborted);
    FFirstParaListNo = -1;
    FFirstParaLevel = -1;
    // Items of another document's list (ShareItemsFrom, AssignItemsFrom) are that document's to free.
    const bool ownItems = !ItemsAreShared() && FItems == FOwnItems.get();
    if (ownItems) {
        // FreeItem leaves an empty entry behind, so the indexes hold still during the loop; the
        // entries go together afterwards.
        for (int i = 0; i < ItemCount(); ++i)
            FreeItem(i, true);
        FItems->Clear();
    }
    if (NotAddedCP) {
        // The pending checkpoint belongs to no item, so freeing the items doesn't reach it, yet
        // CPCount includes it.
        NotAddedCP.reset();
        --CPCount;
    }
    FirstCP = nullptr;
    LastCP = nullptr;
    // Borrowed items were not freed, so nothing has counted their checkpoints down.
    if (!ownItems)
        CPCount = 0;
    if (QStringList* properties = GetDocProperties())
        properties->clear();
}

void TCustomDVData::DeleteItems(int FirstItemNo, int Count)
{
    if (ItemsAreShared() || FirstItemNo < 0 || FirstItemNo >= ItemCount() || Count <= 0)
        return;
    // Cutting Count before it is added to FirstItemNo also keeps that sum from overflowing. With
    // 10 items, a start of 8 and a count of 5, it becomes 2 and items 8 and 9 go.
    Count = std::min(Count, ItemCount() - FirstItemNo);
    // The lists are counted once, when every item has gone.
    const TDVNumberingBatch numbering;
    // Entries are emptied first and removed in one go, so no index shifts while the owner is being
    // notified.
    for (int i = FirstItemNo; i < FirstItemNo + Count; ++i)
        FreeItem(i, false);
    FItems->DeleteRange(FirstItemNo, Count);
}

// Deletes from the item of the first checkpoint with this exact name up to the item before the
// next named checkpoint, or to the end. Unnamed checkpoints don't end a section: with the name at
// item 2, an unnamed one at 4 and another name at 7, items 2 to 6 go.
void TCustomDVData::DeleteSection(const QString& CpName)
{
    if (ItemsAreShared())
        return;
    TDVCPInfo* cp = FirstCP;
    while (cp && cp->Name != CpName)
        cp = cp->Next;
    if (!cp)
        return;
    const int first = GetItemNo(cp->ItemInfo);
    TDVCPInfo* next = cp->Next;
    while (next && next->Name.isEmpty())
        next = next->Next;
    const int last = next ? GetItemNo(next->ItemInfo) - 1 : ItemCount() - 1;
    // The checkpoint is freed together with its item, so cp must not be used after this call.
    if (first >= 0 && last >= first)
        DeleteItems(first, last - first + 1);
}

void TCustomDVData::FreeItem(int ItemNo, bool Clearing)
{
    TCustomDVItemInfo* item = FItems->GetObject(ItemNo);
    // An entry emptied earlier is skipped, so freeing the same index twice does no harm.
    if (!item)
        return;
    // ItemAction may change the text it is given; working on a copy keeps such changes out of the
    // item.
    TDVRawByteString text = item->ItemText;
    ItemAction(dviaDestroying, item, text, this);
    ControlAction(this, dvcaDestroy, ItemNo, item);
    // Both notifications come before this line, while the item can still be found at ItemNo.
    // PutObject then hands the ownership over and leaves null in the entry.
    InternalFreeItem(FItems->PutObject(ItemNo, nullptr), Clearing);
}

void TCustomDVData::InternalFreeItem(std::unique_ptr<TCustomDVItemInfo> Item, bool Clearing)
{
    if (!Item)
        return;
    // The item must leave the lists and the checkpoint chain while it is still alive. Its
    // checkpoint is destroyed with it, and neighbours in the chain would otherwise keep pointers
    // to freed memory.
    DeleteSeqFromList(Item.get(), Clearing);
    DeleteMarkerFromList(Item.get(), Clearing);
    if (Item->Checkpoint) {
        TDVCPInfo* cp = Item->Checkpoint.get();
        UnlinkCheckpoint(cp, true);
    }
}

void TCustomDVData::SetItemTextR(int ItemNo, const TDVRawByteString& s)
{
    // The check comes before the store, so a bad length, such as 5 bytes, raises and leaves the
    // old text in place.
    if (GetItem(ItemNo)->ItemOptions.Contains(dvioUnicode))
        DVCheckEvenLength(s.size());
    FItems->Put(ItemNo, s);
}

QString TCustomDVData::GetItemTextW(int ItemNo) const
{
    const TCustomDVItemInfo* item = GetItem(ItemNo);
    // The Unicode option counts for text items only. The raw text of a non-text item (negative
    // StyleNo) is read as 8-bit in the item's code page, whatever its options say.
    if (item->StyleNo >= 0 && item->ItemOptions.Contains(dvioUnicode))
        return DVURawToWide(item->ItemText);
    return DVUItemTextToWide(item->ItemText, false, GetItemCodePage(ItemNo));
}

QByteArray TCustomDVData::GetItemTextA(int ItemNo) const
{
    const TCustomDVItemInfo* item = GetItem(ItemNo);
    if (item->StyleNo >= 0 && item->ItemOptions.Contains(dvioUnicode))
        return DVURawToAnsi(GetItemCodePage(ItemNo), item->ItemText);
    // 8-bit text is returned byte for byte, without a code page conversion.
    return item->ItemText;
}

void TCustomDVData::SetItemTextW(int ItemNo, const QString& s)
{
    FItems->Put(ItemNo, GetTextInItemFormatW(ItemNo, s));
}

void TCustomDVData::SetItemTextA(int ItemNo, const QByteArray& s)
{
    FItems->Put(ItemNo, GetTextInItemFormatA(ItemNo, s));
}

// The counterpart of GetItemTextW: it must choose the format by the same test, or the stored bytes
// would be read back in the wrong form.
TDVRawByteString TCustomDVData::GetTextInItemFormatW(int ItemNo, const QString& s) const
{
    const TCustomDVItemInfo* item = GetItem(ItemNo);
    if (item->StyleNo >= 0 && item->ItemOptions.Contains(dvioUnicode))
        return DVUWideToRaw(s);
    return DVUnicodeTo8Bit(s, false, GetItemCodePage(ItemNo));
}

TDVRawByteString TCustomDVData::GetTextInItemFormatA(int ItemNo, const QByteArray& s) const
{
    const TCustomDVItemInfo* item = GetItem(ItemNo);
    if (item->StyleNo >= 0 && item->ItemOptions.Contains(dvioUnicode))
        return DVUAnsiToRaw(GetItemCodePage(ItemNo), s);
    return s;
}

// Length in caret steps, not bytes. A non-text item counts as 1; 10 bytes of Unicode text give 5
// UTF-16 units, so a surrogate pair counts as 2.
int TCustomDVData::ItemLength(int ItemNo) const
{
    const TCustomDVItemInfo* item = GetItem(ItemNo);
    if (item->StyleNo < 0)
        return 1;
    return item->ItemOptions.Contains(dvioUnicode) ? int(item->ItemText.size() / 2) : int(item->ItemText.size());
}

// Text offsets start at 1 and non-text offsets at 0. For the text "abc" the offsets before and
// after are 1 and 4; for a picture they are 0 and 1.
int TCustomDVData::GetOffsBeforeItem(int ItemNo) const
{
    return GetItem(ItemNo)->StyleNo >= 0 ? 1 : 0;
}

int TCustomDVData::GetOffsAfterItem(int ItemNo) const
{
    return GetItem(ItemNo)->StyleNo >= 0 ? ItemLength(ItemNo) + 1 : 1;
}

int TCustomDVData::GetActualStyle2(int StyleNo, int ParaNo) const
{
    // Only the default-style marker is resolved; other numbers pass through, those of non-text
    // items included. The marker becomes the paragraph style's DefStyleNo, or 0 when that is
    // negative or there is no style sheet. ParaNo must be a valid paragraph style index.
    if (StyleNo != dvsDefStyle)
        return StyleNo;
    const TDVStyle* style = GetDVStyle();
    if (!style)
        return 0;
    const int def = style->ParaStyles()[ParaNo].DefStyleNo;
    return def < 0 ? 0 : def;
}

int TCustomDVData::GetActualStyle(const TCustomDVItemInfo& Item) const
{
    return GetActualStyle2(Item.StyleNo, Item.ParaNo);
}

int TCustomDVData::GetItemStyle(int ItemNo) const
{
    return GetActualStyle(*GetItem(ItemNo));
}

// imgSaveNo holds the last number used and is raised before each try. From 0, with "img1.jpg"
// taken and no overriding, the answer ends in "img2.jpg" and imgSaveNo is 2, so the next call goes
// on from there.
QString TCustomDVData::GetNextFileName(
    const QString& ImagesPrefix, const QString& Path, const QString& Ext, int& imgSaveNo, bool OverrideFiles)
{
    // Bounded: a folder that already holds this many numbered files is not searched further.
    constexpr int MaxAttempts = 100000;
    // A prefix with a colon or an absolute path stands alone. Otherwise the two are simply joined,
    // so Path must bring its own closing separator.
    const QString base = ImagesPrefix.contains(':') || QFileInfo(ImagesPrefix).isAbsolute() ? ImagesPrefix : Path + ImagesPrefix;
    // The second condition stops before the increment could overflow.
    for (int attempt = 0; attempt < MaxAttempts && imgSaveNo < std::numeric_limits<int>::max(); ++attempt) {
        ++imgSaveNo;
        const QString name = base + QString::number(imgSaveNo) + Ext;
        const QFileInfo info(name);
        if (!info.exists())
            return name;
        // Overriding takes only a writable regular file; a folder or a read-only file of that name
        // is passed over.
        if (OverrideFiles && info.isFile() && info.isWritable())
            return name;
    }
    throw EDocViewError("No free file name for a picture: " + (base + "*" + Ext).toStdString());
}

QString TCustomDVData::SavePicture(TDVSaveFormat DocumentSaveFormat, const QString& imgSavePrefix, const QString& Path,
    int& imgSaveNo, bool OverrideFiles, TColor CurrentFileColor, const TDVGraphic& gr)
{
    const bool html = DocumentSaveFormat == dvsfHTML;
    const QString fileName = GetNextFileName(imgSavePrefix, Path, html ? QStringLiteral(".jpg") : QStringLiteral(".bmp"),
        imgSaveNo, OverrideFiles);
    // The location keeps the folder as the prefix wrote it, without Path: the prefix "images/img"
    // gives "images/img1.jpg", though the file itself is written under Path.
    QString folder = QFileInfo(imgSavePrefix).path();
    // Qt answers "." for a prefix without a folder. It is cleared so that "img" gives "img1.jpg",
    // unless the caller wrote "./" in the prefix.
    if (folder == QStringLiteral(".") && !imgSavePrefix.startsWith(QStringLiteral("./")))
        folder.clear();
    if (!folder.isEmpty() && !folder.endsWith('/') && !folder.endsWith('\\'))
        folder += '/';
    const QString location = folder + QFileInfo(fileName).fileName();
    QByteArray bytes;
    // A picture that is already a JPEG goes out in its stream form, which avoids decoding it and
    // compressing it again.
    if (html && dynamic_cast<const TDVJPEGGraphic*>(&gr)) {
        bytes = DVGraphicStreamForm(gr);
    } else {
        QImage image;
        if (const auto* bitmap = dynamic_cast<const TDVBitmapGraphic*>(&gr)) {
            image = bitmap->Image();
        } else {
            // A side of 0 would make a null image that can't be painted on, hence the minimum of
            // 1. The format has no transparency, so see-through parts show the fill: the current
            // file colour, or white when there is none.
            image = QImage(std::max(1, gr.Width()), std::max(1, gr.Height()), QImage::Format_RGB32);
            image.fill(ToQColor(CurrentFileColor == clNone ? clWhite : CurrentFileColor));
            QPainter painter(&image);
            painter.drawImage(0, 0, gr.ToImage());
        }
        bytes = html ? DVEncodeJPEG(image) : DVWriteBMP(image);
    }
    QFile file(fileName);
    // A short write counts as a failure too, so a truncated picture isn't reported as saved.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        throw EStreamError(("Cannot write the picture file " + fileName).toStdString());
    return location;
}

QString TCustomDVData::DoSavePicture(TDVSaveFormat DocumentSaveFormat, const QString& imgSavePrefix, const QString& Path,
    int& imgSaveNo, bool OverrideFiles, TColor CurrentFileColor, const TDVGraphic& gr)
{
    QString location;
    bool doDefault = true;
    // The owner is asked first. doDefault starts true, so without a handler the picture is saved
    // here; a handler that clears it answers the location itself, and no file is written by this
    // method.
    SaveImage2(gr, DocumentSaveFormat, Path, imgSavePrefix, imgSaveNo, location, doDefault);
    if (doDefault)
        location = SavePicture(DocumentSaveFormat, imgSavePrefix, Path, imgSaveNo, OverrideFiles, CurrentFileColor, gr);
    return location;
}

bool DVIsUnicodeStyle(const TDVStyle* Style, int StyleNo)
{
    // StyleNo must be a valid text style index when there is a sheet; a non-text item's negative
    // number must not get here.
    return Style && Style->TextStyles()[StyleNo].Unicode;
}
