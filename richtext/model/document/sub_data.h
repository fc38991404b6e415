// Documents owned by items (note texts, table rows): they take settings, style sheet and events from the main document's absolute root.
#pragma once

#include "richtext/model/document/custom_dv_data.h"
#include "richtext/model/support/dv_list.h"
#include "richtext/model/numbering/own_lists.h"

// An unformatted document owned by an item.
class TDVSubData : public TCustomDVData
{
public:
    // Role flags of documents inside items: dvflTrim, dvflMouseXYAlwaysCorrect, dvflCanUseCustomPPI.
    static constexpr TDVFlags SubDocumentFlags = TDVFlags::FromBits(1042);

    TDVSubData(TCustomDVItemInfo* AOwner, TCustomDVData* AMainDVData);
    ~TDVSubData() override;

    // The absolute root of the main document that holds the owning item; the owner sets it again
    // whenever it is placed into another document. Not owned.
    TCustomDVData* MainDVData;
    TCustomDVItemInfo* Owner() const { return FOwner; }

    // All four answer the main document's absolute root; none while there is no main document.
    TCustomDVData* GetParentData() override { return MainRoot(); }
    TCustomDVData* GetRootData() override { return MainRoot(); }
    TCustomDVData* GetAbsoluteParentData() override { return MainRoot(); }
    TCustomDVData* GetAbsoluteRootData() override { return MainRoot(); }
    TDVFlags GetFlags() const override { return FFlags; }
    void SetFlags(TDVFlags Value) override { FFlags = Value; }
    QString GetURL(int) override { return {}; }
    void ControlAction2(TCustomDVData*, TDVControlAction, int, QWidget*) override { }
    // Its own marker and sequence lists, so that numbering inside it runs separately; a new marker
    // list continues GetPrevMarkers.
    TDVMarkerList* GetMarkers(bool AllowCreate) override { return FLists.Markers(AllowCreate, GetPrevMarkers()); }
    TDVSeqList* GetSeqList(bool AllowCreate) override { return FLists.SeqList(AllowCreate); }
    void DestroyMarkers() override { FLists.DestroyMarkers(); }
    void DestroySeqList() override { FLists.DestroySeqList(); }

    // Reads RTF through the main document's import settings; true when the reader succeeded.
    bool LoadRTF(const QString& FileName);
    bool LoadRTFFromStream(QIODevice& Stream);

    // RTF of the whole document: the file form (page colour none, no background) and the stream
    // form as a complete document with its own tables.
    using TCustomDVData::SaveRTF;
    using TCustomDVData::SaveRTFToStream;
    bool SaveRTF(const QString& FileName);
    bool SaveRTFToStream(QIODevice& Stream, const QString& Path);

    // DVF of the whole sub-document, without colour, background or layout; loading replaces the
    // items (the style sheet stays as it is).
    using TCustomDVData::AppendDVFFromStream;
    using TCustomDVData::LoadDVF;
    using TCustomDVData::LoadDVFFromStream;
    using TCustomDVData::SaveDVF;
    using TCustomDVData::SaveDVFToStream;
    bool LoadDVF(const QString& FileName);
    bool LoadDVFFromStream(QIODevice& Stream);
    bool AppendDVFFromStream(QIODevice& Stream, int ParaNo);
    bool SaveDVF(const QString& FileName);
    bool SaveDVFToStream(QIODevice& Stream);
    // Always handed to the main document's root, which frees the mappings when the outermost read
    // that borrowed them ends (a sub-document read inside a main-document read keeps them).
    void DoneStyleMappings(PDVIntegerList PTextStylesMapping, PDVIntegerList PParaStylesMapping,
        PDVIntegerList PListStylesMapping, bool AsSubDoc) override;

    // Tells every item that the owning item moves into or out of the editor's undo list.
    void MovingToUndoList(TDVUndoInfo* AContainerUndoItem);
    void MovingFromUndoList();

private:
    TCustomDVData* MainRoot() const;
    TDVFlags FFlags = SubDocumentFlags;
    TCustomDVItemInfo* FOwner;
    TDVOwnLists FLists;
};

// An owning list of documents (table rows hold their cells in one); every document of the list
// answers its Flags.
class TDVDataList : public TDVList<TCustomDVData>
{
public:
    explicit TDVDataList(TCustomDVData* AParentDVData);
    TDVFlags Flags = TDVSubData::SubDocumentFlags;
    // The document that contains the item owning the list (none here; rows answer their table's).
    virtual TCustomDVData* GetParentDVData() const { return nullptr; }
    // The root and absolute root that documents of the list answer: the parent's, or none while
    // the list has no parent.
    TCustomDVData* GetRootData() const;
    TCustomDVData* GetAbsoluteRootData() const;
};
