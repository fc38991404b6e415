// Items for the storage tests: a non-text item with a fixed text form and inner selection, and an item that holds documents of its own (a table in miniature) whose documents know their place.
#pragma once

#include "richtext/model/document/sub_data.h"
#include "richtext/model/items/item_list.h"
#include "richtext/model/text/unicode_text.h"

#include <QIODevice>

#include <memory>
#include <vector>

// A non-text item of any kind: its text form, whether it may stay in a document, whether it writes
// Unicode, whether it is text even when only text is wanted, and what it writes as its own selection.
class TStubItem : public TCustomDVItemInfo
{
public:
    TStubItem(TCustomDVData* DVData, int AStyleNo = -100, QByteArray AText = {}) : TCustomDVItemInfo(DVData), Text(AText)
    {
        StyleNo = AStyleNo;
    }
    std::unique_ptr<TCustomDVItemInfo> CreateSame(TCustomDVData* DVData) const override
    {
        auto item = std::make_unique<TStubItem>(DVData, StyleNo, Text);
        item->Valid = Valid;
        return item;
    }
    bool GetBoolValue(TDVItemBoolProperty Prop) const override
    {
        switch (Prop) {
        case dvbpValid: return Valid;
        case dvbpCanSaveUnicode: return CanSaveUnicode;
        case dvbpAlwaysInText: return AlwaysInText;
        default: return TCustomDVItemInfo::GetBoolValue(Prop);
        }
    }
    // The text as ANSI bytes, or as UTF-16 when asked for Unicode.
    TDVRawByteString AsText(int, TCustomDVData*, const TDVRawByteString&, const QString&, bool, bool Unicode) const override
    {
        return Unicode ? DVUWideToRaw(QString::fromLatin1(Text)) : Text;
    }
    void SaveTextSelection(QIODevice& Stream, TCustomDVData*, int, const QString&, bool, bool) override
    {
        Stream.write("inner selection");
    }
    void Inserting(TCustomDVData*, TDVRawByteString& ItemText, bool) override
    {
        if (RenameOnInserting)
            ItemText = "renamed";
    }

    QByteArray Text;
    bool Valid = true;
    bool CanSaveUnicode = false;
    bool AlwaysInText = false;
    bool RenameOnInserting = false;
};

// Which document of a holder a position lies in.
class TDocumentIndex : public TDVStoreSubDVData
{
public:
    explicit TDocumentIndex(int AIndex) : Index(AIndex) { }
    std::unique_ptr<TDVStoreSubDVData> Duplicate() const override { return std::make_unique<TDocumentIndex>(Index); }
    int Compare(const TDVStoreSubDVData* StoreSub) const override
    {
        return Index - static_cast<const TDocumentIndex*>(StoreSub)->Index;
    }
    int Index;
};

// A document inside a holder: it answers the holder's place in the document that holds it.
class THeldDocument : public TDVSubData
{
public:
    THeldDocument(TCustomDVItemInfo* AOwner, TCustomDVData* AParent, int AIndex)
        : TDVSubData(AOwner, AParent), FParent(AParent), FIndex(AIndex)
    {
    }
    TCustomDVData* GetAbsoluteParentData() override { return FParent; }
    int GetParentInfo(std::unique_ptr<TDVStoreSubDVData>& Location) override
    {
        Location = std::make_unique<TDocumentIndex>(FIndex);
        return FParent->GetItemNo(Owner());
    }

private:
    TCustomDVData* FParent;
    int FIndex;
};

// An item holding Count documents, walked first to last (and back).
class THolderItem : public TCustomDVItemInfo
{
public:
    THolderItem(TCustomDVData* AParent, int Count) : TCustomDVItemInfo(AParent)
    {
        StyleNo = -60;
        for (int i = 0; i < Count; ++i)
            Documents.push_back(std::make_unique<THeldDocument>(this, AParent, i));
    }
    std::unique_ptr<TCustomDVItemInfo> CreateSame(TCustomDVData* DVData) const override
    {
        return std::make_unique<THolderItem>(DVData, 0);
    }
    bool GetBoolValue(TDVItemBoolProperty Prop) const override
    {
        return Prop == dvbpFullWidth || Prop == dvbpHasSubDVData || TCustomDVItemInfo::GetBoolValue(Prop);
    }
    TCustomDVData* GetSubDVData(std::unique_ptr<TDVStoreSubDVData>& StoreState, TDVSubDVDataPos Position) override
    {
        int index = -1;
        const int current = StoreState ? static_cast<TDocumentIndex*>(StoreState.get())->Index : -1;
        switch (Position) {
        case dvdFirst: index = 0; break;
        case dvdLast: index = int(Documents.size()) - 1; break;
        case dvdNext: index = current < 0 ? -1 : current + 1; break;
        case dvdPrev: index = current - 1; break;
        default: break;
        }
        if (index < 0 || index >= int(Documents.size())) {
            StoreState.reset();
            return nullptr;
        }
        StoreState = std::make_unique<TDocumentIndex>(index);
        return Documents[size_t(index)].get();
    }
    THeldDocument& Document(int Index) { return *Documents[size_t(Index)]; }

    std::vector<std::unique_ptr<THeldDocument>> Documents;
};
