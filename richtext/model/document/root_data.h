// A standalone root document: it holds the settings, the style sheet link, the page set-up and the events that sub-documents and items ask the root for.
#pragma once

#include "richtext/model/document/custom_dv_data.h"
#include "richtext/model/document/doc_parameters.h"
#include "richtext/model/document/rtf_read_properties.h"
#include "richtext/model/document/style_mappings.h"
#include "richtext/model/numbering/own_lists.h"

#include <functional>
#include <memory>

// Pairs plain public fields with overrides of the base class's virtual getters. An application
// sets a field or a callback directly, while document code, in this document or in one nested
// inside it, asks through the virtual methods. A changed field therefore takes effect at the next
// question, without any notification or reformatting from here.
class TDVRootData : public TCustomDVData
{
public:
    // Explicit, so that a style sheet pointer is not silently turned into a document. The sheet
    // must outlive the document or be replaced in Style before it goes.
    explicit TDVRootData(TDVStyle* AStyle = nullptr);
    ~TDVRootData() override;

    // The style sheet is shared, not owned.
    TDVStyle* Style;
    // The three option sets start from the masks in document_types.h, and each has a getter and a
    // setter below that work on the field itself.
    TDVOptions Options = DVDefaultOptions;
    TDVFOptions DVFOptions = DVDefaultDVFOptions;
    TDVRTFOptions RTFOptions = DVDefaultRTFOptions;
    // Starts empty. The field is plain storage: nothing in this class clears it between loads.
    TDVFWarnings DVFWarnings;
    QString DVFError;
    // How style tables found in a DVF stream are treated, separately for text and paragraph
    // styles. Only getters are overridden below, so code that holds this class sets the fields
    // directly.
    TDVFReaderStyleMode DVFTextStylesReadMode = dvf_sInsertMerge;
    TDVFReaderStyleMode DVFParaStylesReadMode = dvf_sInsertMerge;
    // A new document carries only the root flag. Code that assigns Flags anew must include
    // dvflRoot if the document is still to count as a root.
    TDVFlags Flags = TDVFlags{dvflRoot};
    // The last fallback when neither an item's text style nor its paragraph style names a
    // direction. If it stays unspecified, GetItemBiDiMode can answer dvbdUnspecified too.
    TDVBiDiMode BiDiMode = dvbdUnspecified;
    TColor Color = clNone;
    int MaxLength = 0;
    bool WordWrap = true;
    // Filled by the constructor with DVDefaultDelimiters. The test is per character, so the order
    // does not matter, and an empty string leaves the document without any word delimiters.
    QString Delimiters;
    QString NoteText = QStringLiteral("?");
    QStringList DocProperties;
    // The window embedded controls are placed in (none: they stay without a parent).
    QWidget* ParentControl = nullptr;
    // The RTF import settings that LoadRTF reads through (none: RTF cannot be read).
    std::unique_ptr<TDVRTFReadProperties> RTFReadProperties;

    // Events; unset ones do nothing.
    std::function<void(TDVItemAction, TCustomDVItemInfo*, TDVRawByteString&, TCustomDVData*)> OnItemAction;
    // Receives the document that contains the item, since ItemNo counts within that document and
    // not within the root.
    std::function<void(TCustomDVData*, TDVControlAction, int ItemNo, QWidget*)> OnControlAction;
    std::function<QString(const QString& Path, QWidget* SaveMe, TDVSaveFormat)> OnSaveComponentToFile;
    // Answers true when the callback has dealt with the item; Text is passed by reference, so it
    // can supply the text to write.
    std::function<bool(const QString& Path, TCustomDVData*, int ItemNo, TDVSaveFormat, bool Unicode, TDVRawByteString& Text)>
        OnSaveItemToFile;
    std::function<void(TDVLongOperation, TDVProgressStage, int PercentDone)> OnProgress;
    // When set, it replaces the items' own Hint texts completely, even where it returns an empty
    // string.
    std::function<QString(TCustomDVData*, int ItemNo)> OnItemHint;
    std::function<void(const QString&)> OnControlHint;
    // The callback gives the picture away: it must return a new object, not one that something
    // else still owns.
    std::function<std::unique_ptr<TDVGraphic>(const QString& ItemName, const TDVTag& ItemTag)> OnDVFPictureNeeded;
    std::function<std::unique_ptr<QWidget>(const QString& ItemName, const TDVTag& ItemTag)> OnDVFControlNeeded;
    // Unlike the pictures and controls above, the list comes as a plain pointer, so no ownership
    // passes and the callback's side must keep the list alive.
    std::function<TImageList*(int ImageListTag)> OnDVFImageListNeeded;
    // A callback that writes the image itself puts the place into Location and clears DoDefault.
    std::function<void(TCustomDVData*, int ItemNo, const QString& Path, TColor, QString& Location, bool& DoDefault)>
        OnHTMLSaveImage;
    // Gets the picture itself and not an item number, so it also suits pictures that belong to no
    // item. ImageSaveNo is a reference, which lets the callback advance the number used for later
    // images.
    std::function<void(const TDVGraphic&, TDVSaveFormat, const QString& Path, const QString& ImagePrefix, int& ImageSaveNo,
        QString& Location, bool& DoDefault)>
        OnSaveImage2;
    std::function<QString(TDVHTMLSaveArea, bool CSSVersion)> OnGetExtraHTMLCode;
    std::function<QString(TCustomDVData*, int ItemNo, bool ParaStart, bool CSSVersion)> OnGetParaHTMLCode;
    // Obj carries no type, so a callback has to know what it points to, from Area, before it casts
    // the pointer.
    std::function<QByteArray(TDVRTFSaveArea, const void* Obj, int Index1, int Index2, bool InStyleSheet)>
        OnGetExtraRTFCode;
    // Target and Extras are results; what the callback does not touch keeps the value that the
    // writer put there.
    std::function<void(int id, TCustomDVData*, int ItemNo, TDVSaveFormat, QString& Target, QString& Extras)>
        OnWriteHyperlink;
    // The counterpart for reading: it can choose the style, tag and name of the item that is made
    // for the link.
    std::function<void(const QString& Target, const QString& Extras, TDVLoadFormat, int& StyleNo, TDVTag& ItemTag,
        TDVRawByteString& ItemName)>
        OnReadHyperlink;
    // Returns the picture with its ownership, or null; Invalid is a separate result.
    std::function<std::unique_ptr<TDVGraphic>(const QString& Location, int Width, int Height, bool& Invalid)>
        OnImportPicture;
    // A style that merging a DVF stream added to the style sheet.
    std::function<void(TCustomDVInfo&)> OnAddStyle;

    bool GetWordWrap() const override { return WordWrap; }
    TDVOptions GetOptions() const override { return Options; }
    void SetOptions(TDVOptions Value) override { Options = Value; }
    TDVFOptions GetDVFOptions() const override { return DVFOptions; }
    void SetDVFOptions(TDVFOptions Value) override { DVFOptions = Value; }
    TDVRTFOptions GetRTFOptions() const override { return RTFOptions; }
    void SetRTFOptions(TDVRTFOptions Value) override { RTFOptions = Value; }
    TDVFWarnings GetDVFWarnings() const override { return DVFWarnings; }
    void SetDVFWarnings(TDVFWarnings Value) override { DVFWarnings = Value; }
    QString GetDVFError() const override { return DVFError; }
    void SetDVFError(const QString& Value) override { DVFError = Value; }
    TDVFReaderStyleMode GetDVFTextStylesReadMode() const override { return DVFTextStylesReadMode; }
    TDVFReaderStyleMode GetDVFParaStylesReadMode() const override { return DVFParaStylesReadMode; }
    TDVFlags GetFlags() const override { return Flags; }
    void SetFlags(TDVFlags Value) override { Flags = Value; }
    int GetMaxLength() const override { return MaxLength; }
    // Can be null. The base class's code page, locale and direction functions test for that before
    // they read a style.
    TDVStyle* GetDVStyle() const override { return Style; }
    // The null palettes and dvpaDoNothing below belong together: SetPictureInfo passes all three
    // to an item's UpdatePaletteInfo, so a change to one calls for a look at the others.
    const void* GetDVPalette() const override { return nullptr; }
    const void* GetDVLogPalette() const override { return nullptr; }
    TDVPaletteAction GetDoInPaletteMode() const override { return dvpaDoNothing; }
    TDVBiDiMode GetBiDiMode() const override { return BiDiMode; }
    TColor GetColor() const override { return Color; }
    QString GetDelimiters() const override { return Delimiters; }
    // Passing true makes the document own a parameters object from then on, so code that only
    // wants to look should pass false.
    TDVDocParameters* GetDocParameters(bool AllowCreate) override;
    // Answers without creating anything, which GetDocParameters(true) would do.
    bool DocParametersAssigned() const { return FDocParameters != nullptr; }
    // Points to the live field and is never null: changes through it alter the document at once,
    // and the pointer ends with the document.
    QStringList* GetDocProperties() override { return &DocProperties; }
    QWidget* GetParentControl() const override { return ParentControl; }
    bool CanLoadLayout() const override { return true; }
    QString GetNoteText() override { return NoteText; }
    // The pointer is borrowed and becomes invalid when the RTFReadProperties field is reset or
    // replaced.
    TDVRTFReadProperties* GetRTFReadProperties() override { return RTFReadProperties.get(); }
    // The marker and sequence lists of the whole document tree; created on demand when AllowCreate.
    TDVMarkerList* GetMarkers(bool AllowCreate) override { return FLists.Markers(AllowCreate, GetPrevMarkers()); }
    // Needs no earlier list to continue from, whereas the markers above are given GetPrevMarkers.
    TDVSeqList* GetSeqList(bool AllowCreate) override { return FLists.SeqList(AllowCreate); }
    // Pointers obtained earlier from GetMarkers must not be used after this; ask for the list
    // again. The same holds for GetSeqList and the method below.
    void DestroyMarkers() override { FLists.DestroyMarkers(); }
    void DestroySeqList() override { FLists.DestroySeqList(); }

    void ItemAction(TDVItemAction Action, TCustomDVItemInfo* Item, TDVRawByteString& Text, TCustomDVData* DVData) override;
    void ControlAction2(TCustomDVData* DVData, TDVControlAction Action, int ItemNo, QWidget* Control) override;
    QString SaveComponentToFile(const QString& Path, QWidget* SaveMe, TDVSaveFormat SaveFormat) override;
    bool SaveItemToFile(const QString& Path, TCustomDVData* DVData, int ItemNo, TDVSaveFormat SaveFormat, bool Unicode,
        TDVRawByteString& Text) override;
    // Lets a long operation find out beforehand whether anyone listens, and so spare itself the
    // work of computing percentages.
    bool IsAssignedOnProgress() override { return bool(OnProgress); }
    void DoProgress(TDVLongOperation Operation, TDVProgressStage Stage, int PercentDone) override;
    // UpperDVDataHint is part of the inherited signature; this class does not use it.
    QString GetItemHint(TCustomDVData* DVData, int ItemNo, const QString& UpperDVDataHint) override;
    void SetControlHint(const QString& Hint) override;
    std::unique_ptr<TDVGraphic> DVFPictureNeeded(const QString& ItemName, const TDVTag& ItemTag) override;
    std::unique_ptr<QWidget> DVFControlNeeded(const QString& ItemName, const TDVTag& ItemTag) override;
    TImageList* DVFImageListNeeded(int ImageListTag) override;
    void HTMLSaveImage(TCustomDVData* DVData, int ItemNo, const QString& Path, TColor BackgroundColor, QString& Location,
        bool& DoDefault) override;
    void SaveImage2(const TDVGraphic& Graphic, TDVSaveFormat SaveFormat, const QString& Path, const QString& ImagePrefix,
        int& ImageSaveNo, QString& Location, bool& DoDefault) override;
    QString GetExtraHTMLCode(TDVHTMLSaveArea Area, bool CSSVersion) override;
    QString GetParaHTMLCode(TCustomDVData* DVData, int ItemNo, bool ParaStart, bool CSSVersion) override;
    QByteArray GetExtraRTFCode(TDVRTFSaveArea Area, const void* Obj, int Index1, int Index2, bool InStyleSheet) override;
    void ReadHyperlink(const QString& Target, const QString& Extras, TDVLoadFormat DocFormat, int& StyleNo,
        TDVTag& ItemTag, TDVRawByteString& ItemName) override;
    std::unique_ptr<TDVGraphic> ImportPicture(const QString& Location, int Width, int Height, bool& Invalid) override;
    void WriteHyperlink(int id, TCustomDVData* DVData, int ItemNo, TDVSaveFormat SaveFormat, QString& Target,
        QString& Extras) override;

    // The style mappings of DVF reads: every read (a read of a document inside an item during the
    // read of its container included) borrows the same three variables, and they are freed when
    // the outermost read hands them back.
    void AfterAddStyle(TCustomDVInfo& StyleInfo) override;
    // Must be balanced by DoneStyleMappings on every way out of a read, nested reads included.
    void InitStyleMappings(PDVIntegerList& PTextStylesMapping, PDVIntegerList& PParaStylesMapping,
        PDVIntegerList& PListStylesMapping) override;
    void DoneStyleMappings(PDVIntegerList PTextStylesMapping, PDVIntegerList PParaStylesMapping,
        PDVIntegerList PListStylesMapping, bool AsSubDoc) override;
    // These three give read-only access to the shared mappings. Do not keep the pointers beyond
    // the outermost read, which frees what they refer to.
    const TDVIntegerList* TextStylesMapping() const { return FStyleMappings.Text(); }
    const TDVIntegerList* ParaStylesMapping() const { return FStyleMappings.Para(); }
    const TDVIntegerList* ListStylesMapping() const { return FStyleMappings.List(); }

private:
    TDVStyleMappings FStyleMappings;
    // Null until GetDocParameters is first called with true; DocParametersAssigned tests exactly
    // this.
    std::unique_ptr<TDVDocParameters> FDocParameters;
    // Still alive while the destructor body clears the items, because members are destroyed only
    // after that body has run.
    TDVOwnLists FLists;
};

// The viewer's default word delimiters.
QString DVDefaultDelimiters();
