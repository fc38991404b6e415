// The common base of text, paragraph and list styles and of their collections, with merging.
#pragma once

#include "richtext/model/support/integer_list.h"
#include "richtext/model/styles/style_types.h"
#include "richtext/model/support/owned_items.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

class TCustomDVInfos;
class TDVStyle;
class TIniFile;

class TCustomDVInfo
{
public:
    explicit TCustomDVInfo(TCustomDVInfos* Collection = nullptr);
    virtual ~TCustomDVInfo();
    TCustomDVInfo(const TCustomDVInfo&) = delete;
    TCustomDVInfo& operator=(const TCustomDVInfo&) = delete;

    // The collection holding the style (none for a free-standing one) and the style's number in it.
    TCustomDVInfos* Collection() const { return FCollection; }
    int Index() const;

    int BaseStyleNo() const { return FBaseStyleNo; }
    const QString& StyleName() const { return FStyleName; }
    bool Standard() const { return FStandard; }
    TDVStyleTemplateId StyleTemplateId() const { return FStyleTemplateId; }
    // Template parts refuse these four (EDocViewError "This property is not valid here").
    virtual void SetBaseStyleNo(int Value) { FBaseStyleNo = Value; }
    virtual void SetStyleName(const QString& Value) { FStyleName = Value; }
    virtual void SetStandard(bool Value) { FStandard = Value; }
    virtual void SetStyleTemplateId(TDVStyleTemplateId Value) { FStyleTemplateId = Value; }

    // Copies what both styles have; the base copies its four fields.
    virtual void Assign(const TCustomDVInfo& Source);
    virtual bool IsSimpleEqual(const TCustomDVInfo& Value, bool IgnoreReferences, bool IgnoreID) const;
    // IsSimpleEqual for merging; references of this (incoming) style not yet in Mapping are reset to -1.
    virtual bool IsSimpleEqualEx(const TCustomDVInfo& Value, const TDVIntegerList& Mapping);
    virtual int SimilarityValue(const TCustomDVInfo& Value) const;

    // INI keys: KeyPattern holds one "%s" that the bare key name replaces.
    virtual void SaveToINI(TIniFile& Ini, const QString& Section, const QString& KeyPattern) const;
    virtual void LoadFromINI(const TIniFile& Ini, const QString& Section, const QString& KeyPattern);

private:
    friend class TCustomDVInfos;
    TCustomDVInfos* FCollection;
    int FBaseStyleNo = -1;
    QString FStyleName;
    bool FStandard = true;
    TDVStyleTemplateId FStyleTemplateId = -1;
};

class TCustomDVInfos
{
public:
    using TItemFactory = std::function<std::unique_ptr<TCustomDVInfo>(TCustomDVInfos*)>;
    using TAfterAddStyle = std::function<void(TCustomDVInfo&)>;

    TCustomDVInfos(TItemFactory Factory, TDVStyle* Owner);
    virtual ~TCustomDVInfos();
    TCustomDVInfos(const TCustomDVInfos&) = delete;
    TCustomDVInfos& operator=(const TCustomDVInfos&) = delete;

    TDVStyle* Owner() const { return FOwner; }
    int Count() const { return FItems.Count(); }
    // The style at a valid number.
    TCustomDVInfo& Item(int Index) const;
    TCustomDVInfo& AddItem();
    TCustomDVInfo& InsertItem(int Index);
    void Delete(int Index);
    void Clear();
    int IndexOf(const TCustomDVInfo* Item) const;
    // A new style of the collection's class, not in the collection.
    std::unique_ptr<TCustomDVInfo> CreateItem() { return FFactory(this); }
    // Replaces the styles by copies of Source's (nothing when Source is this collection).
    void Assign(const TCustomDVInfos& Source);
    // The style names in order.
    QStringList StyleNames() const;

    // Maps every incoming style to one of this collection, appending styles as the mode allows.
    // TextStyleMapping (may be null) remaps DefStyleNo of appended paragraph styles; AfterAddStyle
    // (may be empty) is told about every appended style.
    void MergeWith(TCustomDVInfos& Styles, TDVStyleMergeMode Mode, TDVIntegerList& Mapping,
        const TDVIntegerList* TextStyleMapping, const TAfterAddStyle& AfterAddStyle = {});

    // INI: "<Prefix>%s<i>" for style i.
    void SaveStylesToINI(TIniFile& Ini, const QString& Section, const QString& Prefix) const;
    // Count outside 0 .. DVMaxStylesInINI raises std::out_of_range.
    void LoadStylesFromINI(const TIniFile& Ini, const QString& Section, const QString& Prefix, int Count);

protected:
    // Set when the collection appends a style while merging (list styles take the incoming id).
    virtual void AfterAppendFrom(TCustomDVInfo& Added, const TCustomDVInfo& Incoming) { }
    // Smart merging lets a target taken for such an incoming style serve no other (numbered lists).
    virtual bool TakesTargetOnce(const TCustomDVInfo& Incoming) const { return false; }
    // Fix-up of the references of an appended style.
    virtual void RemapReferences(TCustomDVInfo& Added, const TDVIntegerList& Mapping,
        const TDVIntegerList* TextStyleMapping) const;
    // Candidates of the map mode, in order of preference (the first non-empty group is scanned).
    virtual std::vector<std::vector<int>> MapCandidates(const TCustomDVInfo& Incoming) const;

private:
    TItemFactory FFactory;
    TDVStyle* FOwner;
    TDVOwnedItems<TCustomDVInfo> FItems;
};

// A reference through a mapping: negative stays, beyond the mapping (or an unmapped style) is -1,
// and without a mapping it stays as it is.
int DVMappedReference(const TDVIntegerList* mapping, int reference);

// The most styles of one kind an INI section may declare.
inline constexpr int DVMaxStylesInINI = 65535;

// "<Prefix>%s<Index>", and a pattern's key for a bare name.
QString DVStyleKeyPattern(const QString& prefix, int index);
QString DVKey(const QString& pattern, const QString& name);
QString DVKey(const QString& pattern, const char* name);
