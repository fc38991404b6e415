// Style templates: named, inheritable sets of text and paragraph properties applied to styles.
#pragma once

#include "richtext/model/styles/font_info.h"
#include "richtext/model/styles/list_info.h"
#include "richtext/model/styles/para_info.h"

#include <QStringList>

#include <memory>
#include <vector>

class TDVStyleTemplate;
class TDVStyleTemplateCollection;

[[noreturn]] void DVRefuseTemplatePartProperty();

// A part of a template (text, paragraph or list): the four general style fields are refused
// (EDocViewError "This property is not valid here").
template <class TStyle>
class TDVSTPart : public TStyle
{
public:
    explicit TDVSTPart(TDVStyleTemplate* Owner) : FOwner(Owner) { }
    TDVStyleTemplate* Owner() const { return FOwner; }
    // These setters are virtual, so the refusal also holds when the part is reached through a
    // reference to its base style.
    void SetBaseStyleNo(int) override { DVRefuseTemplatePartProperty(); }
    void SetStyleName(const QString&) override { DVRefuseTemplatePartProperty(); }
    void SetStandard(bool) override { DVRefuseTemplatePartProperty(); }
    void SetStyleTemplateId(TDVStyleTemplateId) override { DVRefuseTemplatePartProperty(); }

private:
    TDVStyleTemplate* FOwner;
};

using TDVSTFontInfo = TDVSTPart<TCustomDVFontInfo>;
using TDVSTParaInfo = TDVSTPart<TCustomDVParaInfo>;
using TDVSTListInfo = TDVSTPart<TDVListInfo>;

// One node of the template tree: style values plus the sets that say which of them it defines.
// Parent and child pointers do not own; the collection owns its templates.
class TDVStyleTemplate
{
public:
    explicit TDVStyleTemplate(TDVStyleTemplateCollection* Collection);
    ~TDVStyleTemplate();
    // Not copyable, because parent, children, collection and the style parts hold its address. Use
    // Assign to copy content.
    TDVStyleTemplate(const TDVStyleTemplate&) = delete;
    TDVStyleTemplate& operator=(const TDVStyleTemplate&) = delete;

    TDVStyleTemplateCollection* Collection() const { return FCollection; }
    int Index() const;

    const QString& Name() const { return FName; }
    void SetName(const QString& Value);
    QString GetDisplayName() const { return FName; }
    // Drawn at random on first read, unique within the collection.
    TDVStyleTemplateId Id() const;
    // Neither checks for duplicates nor updates children that refer to the old id. After a value
    // of 0 or less, the next Id() draws a new one.
    void SetId(TDVStyleTemplateId Value) { FId = Value; }
    TDVStyleTemplateId ParentId() const { return FParentId; }
    // Links the parent; a parent that would close a circle raises EDocViewError and leaves none.
    void SetParentId(TDVStyleTemplateId Value);
    // Null also when ParentId() is set but not linked yet or matches no template.
    TDVStyleTemplate* Parent() const { return FParent; }
    const std::vector<TDVStyleTemplate*>& Children() const { return FChildren; }

    TDVSTFontInfo& TextStyle() { return FTextStyle; }
    const TDVSTFontInfo& TextStyle() const { return FTextStyle; }
    // Leaves ValidTextProperties alone, so copied values take effect only where that set already
    // names them.
    void SetTextStyle(const TCustomDVFontInfo& Value) { FTextStyle.Assign(Value); }
    TDVSTParaInfo& ParaStyle() { return FParaStyle; }
    const TDVSTParaInfo& ParaStyle() const { return FParaStyle; }
    void SetParaStyle(const TCustomDVParaInfo& Value) { FParaStyle.Assign(Value); }
    TDVSTListInfo& ListStyle() { return FListStyle; }

    // Only properties named here are applied from FTextStyle; the rest are looked up in the
    // parents.
    TDVFontInfoProperties ValidTextProperties;
    // The paragraph set is kept in two parts; chain walks use the joined form from
    // ValidParaProperties().
    TDVParaInfoProperties1 ValidParaProperties1 = 0;
    TDVParaInfoProperties2 ValidParaProperties2 = 0;
    TDVParaInfoProperties ValidParaProperties() const
    {
        return DVJoinParaProperties(ValidParaProperties1, ValidParaProperties2);
    }

    void Assign(const TDVStyleTemplate& Source);
    // This template is StyleTemplate or one of its ancestors.
    bool IsAncestorFor(const TDVStyleTemplate* StyleTemplate) const;
    // Without OverrideModifiedProperties the style's template id is left as it is, and this
    // template's chain passes over modified properties. AParaStyle may be null.
    void ApplyToTextStyle(TCustomDVFontInfo& ATextStyle, const TCustomDVParaInfo* AParaStyle,
        bool OverrideModifiedProperties) const;
    void ApplyToParaStyle(TCustomDVParaInfo& AParaStyle, bool OverrideModifiedProperties) const;
    // PossibleProps limits which modified marks may be cleared.
    void ExcludeUnmodifiedTextStyleProperties(TFontInfo& ATextStyle, TDVFontInfoProperties PossibleProps) const;
    void ExcludeUnmodifiedParaStyleProperties(TParaInfo& AParaStyle, TDVParaInfoProperties PossibleProps) const;
    // Chain application: copies Mask's properties defined along the parent chain; answers those copied.
    TDVFontInfoProperties ApplyTextChain(TCustomDVFontInfo& Target, TDVFontInfoProperties Mask) const;
    TDVParaInfoProperties ApplyParaChain(TCustomDVParaInfo& Target, TDVParaInfoProperties Mask) const;

private:
    friend class TDVStyleTemplateCollection;
    void RemoveChild(TDVStyleTemplate* Child);

    TDVStyleTemplateCollection* FCollection;
    QString FName;
    // Zero means not drawn yet; mutable because the const Id() fills it in.
    mutable TDVStyleTemplateId FId = 0;
    TDVStyleTemplateId FParentId = -1;
    TDVStyleTemplate* FParent = nullptr;
    std::vector<TDVStyleTemplate*> FChildren;
    // The parts only store this pointer while being built, so passing it before construction ends
    // does no harm.
    TDVSTFontInfo FTextStyle{this};
    TDVSTParaInfo FParaStyle{this};
    TDVSTListInfo FListStyle{this};
};

// Owns the templates and resolves their names, ids and parent links. Parents are linked at once
// only when it has an owner and is not loading.
class TDVStyleTemplateCollection
{
public:
    explicit TDVStyleTemplateCollection(TDVStyle* Owner = nullptr);
    ~TDVStyleTemplateCollection();
    TDVStyleTemplateCollection(const TDVStyleTemplateCollection&) = delete;
    TDVStyleTemplateCollection& operator=(const TDVStyleTemplateCollection&) = delete;

    TDVStyle* Owner() const { return FOwner; }
    int Count() const { return FItems.Count(); }
    // Hands out a changeable template even from a const collection.
    TDVStyleTemplate& Items(int Index) const { return FItems.At(Index); }
    TDVStyleTemplate& operator[](int Index) const { return Items(Index); }
    TDVStyleTemplate& Add();
    // The template's destructor unlinks it, so its children become roots and the Normal pointer is
    // cleared if it pointed there.
    void Delete(int Index) { FItems.Delete(Index); }
    void Clear() { FItems.Clear(); }
    int IndexOf(const TDVStyleTemplate* Template) const { return FItems.IndexOf(Template); }

    int NameCounter = 0;
    // Must contain %d, since Add changes only that number between tries and could not get past a
    // name already taken.
    QString DefStyleName = QStringLiteral("Style %d");
    // Null when no template has the name, in which case formatting falls back to style 0 of the
    // owner.
    TDVStyleTemplate* NormalStyleTemplate() const { return FNormalStyleTemplate; }
    TDVStyleTemplate* GetNormalStyleTemplate() const { return FNormalStyleTemplate; }
    void ResetNameCounter() { NameCounter = 0; }
    // While loading, parent ids are kept without links until ResolveParents.
    bool Loading = false;

    int FindById(TDVStyleTemplateId Id) const;
    int FindByName(const QString& Name) const;
    void Sort();
    QStringList AssignToStrings() const;
    // Copies get ids of their own, with parents matched by position.
    void Assign(const TDVStyleTemplateCollection& Source) { AssignStyleTemplates(Source, false); }
    // CopyIds keeps the source's ids, so references to them from styles still find their template.
    void AssignStyleTemplates(const TDVStyleTemplateCollection& Source, bool CopyIds);
    void ClearTextFormat(TCustomDVFontInfo& ATextStyle, const TCustomDVParaInfo* AParaStyle) const;
    void ClearParaFormat(TCustomDVParaInfo& AParaStyle) const;
    void UpdateParentReferences();

private:
    friend class TDVStyleTemplate;
    // Decides whether SetParentId links right away or only stores the id.
    bool Active() const { return FOwner != nullptr && !Loading; }

    TDVStyle* FOwner;
    TDVOwnedItems<TDVStyleTemplate> FItems;
    // Points into FItems without owning; kept current by SetName and the template's destructor.
    TDVStyleTemplate* FNormalStyleTemplate = nullptr;
};
