/*
 * Applies inheritable property sets to text and paragraph styles and keeps the tree of templates
 * they come from. Applying walks from a template up its parents, takes each property from the
 * nearest one that marks it valid, then fills what is left from the "Normal" template or, without
 * one, from style 0 of the owner. A parent is held both as an id and as a pointer: SetParentId
 * links at once in an active collection, otherwise UpdateParentReferences has to build the links
 * from the ids later. Ids are drawn on demand, so even const lookups may assign them. The
 * collection's pointer to the "Normal" template follows renames and deletions.
 */
#include "richtext/model/styles/style_templates.h"

#include "richtext/model/support/doc_view_error.h"
#include "richtext/model/styles/style_sheet.h"
#include "richtext/model/support/random_ids.h"

#include <QCollator>

#include <algorithm>
#include <climits>
#include <set>
#include <stdexcept>

void DVRefuseTemplatePartProperty()
{
    throw EDocViewError(DVErrNotValidHere);
}

TDVStyleTemplate::TDVStyleTemplate(TDVStyleTemplateCollection* Collection)
    : FCollection(Collection)
{
}

// Detaches the template from everything that points to it. Children are not handed to the
// grandparent; they lose both link and id and become roots.
TDVStyleTemplate::~TDVStyleTemplate()
{
    if (FParent)
        FParent->RemoveChild(this);
    for (TDVStyleTemplate* child : FChildren) {
        child->FParent = nullptr;
        child->FParentId = -1;
    }
    if (FCollection && FCollection->FNormalStyleTemplate == this)
        FCollection->FNormalStyleTemplate = nullptr;
}

int TDVStyleTemplate::Index() const
{
    return FCollection ? FCollection->IndexOf(this) : -1;
}

// Changes only the list of this parent; the child's own FParent is left for the caller to reset.
void TDVStyleTemplate::RemoveChild(TDVStyleTemplate* Child)
{
    FChildren.erase(std::remove(FChildren.begin(), FChildren.end(), Child), FChildren.end());
}

// Keeps the collection's Normal pointer in step with the name, matched exactly and with case. The
// last template given the name "Normal" takes the pointer, and renaming that one away clears it.
void TDVStyleTemplate::SetName(const QString& Value)
{
    if (Value == FName)
        return;
    if (FName == QLatin1String("Normal") && FCollection && FCollection->FNormalStyleTemplate == this)
        FCollection->FNormalStyleTemplate = nullptr;
    FName = Value;
    if (FName == QLatin1String("Normal") && FCollection)
        FCollection->FNormalStyleTemplate = this;
}

// Draws the id on first use and redraws until it is positive and differs from those of the other
// templates. Without a collection, any positive number will do.
TDVStyleTemplateId TDVStyleTemplate::Id() const
{
    if (FId > 0)
        return FId;
    for (;;) {
        FId = DVRandomId();
        if (FId <= 0)
            continue;
        bool unique = true;
        for (int i = 0; FCollection && i < FCollection->Count() && unique; ++i) {
            const TDVStyleTemplate& other = FCollection->Items(i);
            // Asking another template for its id may make it draw one and check it against this
            // one. That ends because FId is already set here, so the nested call returns it at
            // once.
            unique = &other == this || other.Id() != FId;
        }
        if (unique)
            return FId;
    }
}

// Moves the template under a new parent. Outside an active collection only the id is stored, and a
// later call with the same id returns early, so such ids are linked by UpdateParentReferences
// instead.
void TDVStyleTemplate::SetParentId(TDVStyleTemplateId Value)
{
    if (Value == FParentId)
        return;
    const bool active = FCollection && FCollection->Active();
    if (active && FParentId > 0 && FParent)
        FParent->RemoveChild(this);
    FParentId = Value;
    FParent = nullptr;
    if (!active || Value <= 0)
        return;
    // An id that matches no template is kept without a link, so the parent can still be resolved
    // later.
    const int index = FCollection->FindById(Value);
    if (index < 0)
        return;
    TDVStyleTemplate* parent = &FCollection->Items(index);
    // If A is the parent of B, giving A the parent B is caught here, since the walk from B reaches
    // A. The old link is already gone by now, so the template ends up as a root.
    if (IsAncestorFor(parent)) {
        FParentId = -1;
        throw EDocViewError(DVErrCircularReferences);
    }
    FParent = parent;
    parent->FChildren.push_back(this);
}

// Copies content but not the id. Assigning from a direct child in the same active collection makes
// the template its own parent and raises; the styles are copied by then, the name and valid sets
// are not.
void TDVStyleTemplate::Assign(const TDVStyleTemplate& Source)
{
    FTextStyle.Assign(Source.FTextStyle);
    FParaStyle.Assign(Source.FParaStyle);
    // Parent ids mean something only inside one collection; for copies between collections
    // AssignStyleTemplates sets the parents itself.
    if (FCollection && FCollection == Source.FCollection)
        SetParentId(Source.FParentId);
    SetName(Source.FName);
    ValidTextProperties = Source.ValidTextProperties;
    ValidParaProperties1 = Source.ValidParaProperties1;
    ValidParaProperties2 = Source.ValidParaProperties2;
}

bool TDVStyleTemplate::IsAncestorFor(const TDVStyleTemplate* StyleTemplate) const
{
    // UpdateParentReferences links whatever the ids say without looking for circles, so this walk
    // and the other chain walks remember visited templates to be sure to end.
    std::set<const TDVStyleTemplate*> seen;
    for (const TDVStyleTemplate* t = StyleTemplate; t && seen.insert(t).second; t = t->FParent)
        if (t == this)
            return true;
    return false;
}

// Walks from this template to the root and returns what was copied, so that callers know what is
// still open.
TDVFontInfoProperties TDVStyleTemplate::ApplyTextChain(TCustomDVFontInfo& Target, TDVFontInfoProperties Mask) const
{
    TDVFontInfoProperties applied;
    std::set<const TDVStyleTemplate*> seen;
    for (const TDVStyleTemplate* t = this; t && seen.insert(t).second; t = t->FParent) {
        // Taking off what is already applied lets the nearest template win: if the child defines
        // bold and the parent bold and size, bold comes from the child and size from the parent.
        const TDVFontInfoProperties p = t->ValidTextProperties * Mask - applied;
        if (!p.Empty()) {
            Target.AssignSelectedProperties(t->FTextStyle, p);
            applied += p;
        }
    }
    return applied;
}

// Same walk as ApplyTextChain, with the nearest definition winning, over the joined paragraph
// property sets.
TDVParaInfoProperties TDVStyleTemplate::ApplyParaChain(TCustomDVParaInfo& Target, TDVParaInfoProperties Mask) const
{
    TDVParaInfoProperties applied;
    std::set<const TDVStyleTemplate*> seen;
    for (const TDVStyleTemplate* t = this; t && seen.insert(t).second; t = t->FParent) {
        const TDVParaInfoProperties p = t->ValidParaProperties() * Mask - applied;
        if (!p.Empty()) {
            Target.AssignSelectedProperties(t->FParaStyle, p);
            applied += p;
        }
    }
    return applied;
}

// Fills the font in three steps of falling priority: this chain, the chain of the paragraph's
// template, then Normal or text style 0. Each step gets only properties that the earlier ones did
// not apply.
void TDVStyleTemplate::ApplyToTextStyle(
    TCustomDVFontInfo& ATextStyle, const TCustomDVParaInfo* AParaStyle, bool OverrideModifiedProperties) const
{
    // Only a TFontInfo records modified properties and a template id. Other targets get the first
    // two steps and nothing more.
    auto* fontInfo = dynamic_cast<TFontInfo*>(&ATextStyle);
    TDVFontInfoProperties mask = DVAllFontInfoProperties;
    if (!OverrideModifiedProperties && fontInfo)
        mask -= fontInfo->ModifiedProperties;
    TDVFontInfoProperties applied = ApplyTextChain(ATextStyle, mask);
    if (AParaStyle && AParaStyle->StyleTemplateId() > 0 && FCollection) {
        const int index = FCollection->FindById(AParaStyle->StyleTemplateId());
        if (index >= 0) {
            const TDVStyleTemplate& paraTemplate = FCollection->Items(index);
            TDVFontInfoProperties mask2 = DVAllFontInfoProperties - applied;
            // The font's template id is still the one from before this call, as it is set further
            // down. Modified properties are spared here, even when overriding, unless the
            // paragraph uses that same template.
            if (fontInfo && paraTemplate.Id() != fontInfo->StyleTemplateId())
                mask2 -= fontInfo->ModifiedProperties;
            applied += paraTemplate.ApplyTextChain(ATextStyle, mask2);
        }
    }
    if (!fontInfo)
        return;
    // Properties that now come from a template stop counting as modified. Those no template
    // defined keep their mark and so are left out of the fallback below.
    if (OverrideModifiedProperties) {
        fontInfo->ModifiedProperties -= applied;
        fontInfo->SetStyleTemplateId(Id());
    }
    const TDVFontInfoProperties rest = DVAllFontInfoProperties - applied - fontInfo->ModifiedProperties;
    if (rest.Empty() || !FCollection)
        return;
    // Style 0 stands in only when there is no Normal template; properties that Normal's chain does
    // not define then keep their current value.
    if (const TDVStyleTemplate* normal = FCollection->NormalStyleTemplate())
        normal->ApplyTextChain(ATextStyle, rest);
    else if (FCollection->Owner())
        ATextStyle.AssignSelectedProperties(FCollection->Owner()->TextStyles()[0], rest);
}

// Paragraph counterpart of ApplyToTextStyle, with just two steps: this chain, then Normal or
// paragraph style 0.
void TDVStyleTemplate::ApplyToParaStyle(TCustomDVParaInfo& AParaStyle, bool OverrideModifiedProperties) const
{
    auto* paraInfo = dynamic_cast<TParaInfo*>(&AParaStyle);
    TDVParaInfoProperties mask = DVAllParaInfoProperties;
    if (!OverrideModifiedProperties && paraInfo)
        mask -= paraInfo->ModifiedProperties();
    const TDVParaInfoProperties applied = ApplyParaChain(AParaStyle, mask);
    if (!paraInfo)
        return;
    if (OverrideModifiedProperties) {
        paraInfo->SetModifiedProperties(paraInfo->ModifiedProperties() - applied);
        paraInfo->SetStyleTemplateId(Id());
    }
    const TDVParaInfoProperties rest = DVAllParaInfoProperties - applied - paraInfo->ModifiedProperties();
    if (rest.Empty() || !FCollection)
        return;
    if (const TDVStyleTemplate* normal = FCollection->NormalStyleTemplate())
        normal->ApplyParaChain(AParaStyle, rest);
    else if (FCollection->Owner())
        AParaStyle.AssignSelectedProperties(FCollection->Owner()->ParaStyles()[0], rest);
}

namespace {

// Compares a single property. For the style flags only the one bit counts, so bold can be equal
// while italic differs.
bool TextPropertyEqual(const TCustomDVFontInfo& a, const TCustomDVFontInfo& b, TDVFontInfoProperty p)
{
    switch (p) {
    case dvfiFontName:
        return a.FontName.compare(b.FontName, Qt::CaseInsensitive) == 0;
    case dvfiSize:
        return a.Size == b.Size;
    case dvfiCharset:
        return a.Charset == b.Charset;
    case dvfiBold:
        return a.Style.Contains(TFontStyle::fsBold) == b.Style.Contains(TFontStyle::fsBold);
    case dvfiItalic:
        return a.Style.Contains(TFontStyle::fsItalic) == b.Style.Contains(TFontStyle::fsItalic);
    case dvfiUnderline:
        return a.Style.Contains(TFontStyle::fsUnderline) == b.Style.Contains(TFontStyle::fsUnderline);
    case dvfiStrikeout:
        return a.Style.Contains(TFontStyle::fsStrikeOut) == b.Style.Contains(TFontStyle::fsStrikeOut);
    case dvfiOverline:
        return a.StyleEx.Contains(dvfsOverline) == b.StyleEx.Contains(dvfsOverline);
    case dvfiAllCaps:
        return a.StyleEx.Contains(dvfsAllCaps) == b.StyleEx.Contains(dvfsAllCaps);
    case dvfiVShift:
        return a.VShift == b.VShift;
    case dvfiColor:
        return a.Color == b.Color;
    case dvfiBackColor:
        return a.BackColor == b.BackColor;
    case dvfiHoverColor:
        return a.HoverColor == b.HoverColor;
    case dvfiHoverBackColor:
        return a.HoverBackColor == b.HoverBackColor;
    case dvfiJump:
        return a.Jump == b.Jump;
    case dvfiJumpCursor:
        return a.JumpCursor == b.JumpCursor;
    case dvfiProtection:
        return a.Protection == b.Protection;
    case dvfiCharScale:
        return a.CharScale == b.CharScale;
    case dvfiBiDiMode:
        return a.BiDiMode == b.BiDiMode;
    case dvfiCharSpacing:
        return a.CharSpacing == b.CharSpacing;
    case dvfiHTMLCode:
        return a.Options.Contains(dvteoHTMLCode) == b.Options.Contains(dvteoHTMLCode);
    case dvfiRTFCode:
        return a.Options.Contains(dvteoRTFCode) == b.Options.Contains(dvteoRTFCode);
    default:
        return false; // never removed here
    }
}

bool ParaPropertyEqual(const TCustomDVParaInfo& a, const TCustomDVParaInfo& b, TDVParaInfoProperty p)
{
    switch (p) {
    // Reported as different whatever the values, so these properties keep their modified mark.
    case dvpiNextParaNo:
    case dvpiDefStyleNo:
    case dvpiCustom:
        return false;
    case dvpiTabs:
        return a.Tabs.IsEqual(b.Tabs);
    default:
        // Every other property compares through the ignore-set equality with all else ignored.
        return a.IsEqual(b, DVAllParaInfoProperties - TDVParaInfoProperties(p));
    }
}

} // namespace

// Clears the modified mark of properties whose value equals what the template chain would give.
// The style's values themselves do not change.
void TDVStyleTemplate::ExcludeUnmodifiedTextStyleProperties(TFontInfo& ATextStyle, TDVFontInfoProperties PossibleProps) const
{
    std::set<const TDVStyleTemplate*> seen;
    for (const TDVStyleTemplate* t = this; t && !PossibleProps.Empty() && seen.insert(t).second; t = t->FParent) {
        const TDVFontInfoProperties p = PossibleProps * t->ValidTextProperties;
        for (int bit = 0; bit <= dvfiCustom; ++bit) {
            const auto prop = TDVFontInfoProperty(bit);
            if (p.Contains(prop) && TextPropertyEqual(ATextStyle, t->FTextStyle, prop))
                ATextStyle.ModifiedProperties.Exclude(prop);
        }
        // The nearest template defining a property decides, even if its value differs. With size
        // 12 in the child and 10 in the parent, a style of size 10 stays modified, because the
        // child would make it 12.
        PossibleProps -= t->ValidTextProperties;
    }
}

// Same rule as for text: the nearest defining template decides whether a property still counts as
// modified.
void TDVStyleTemplate::ExcludeUnmodifiedParaStyleProperties(TParaInfo& AParaStyle, TDVParaInfoProperties PossibleProps) const
{
    std::set<const TDVStyleTemplate*> seen;
    for (const TDVStyleTemplate* t = this; t && !PossibleProps.Empty() && seen.insert(t).second; t = t->FParent) {
        const TDVParaInfoProperties p = PossibleProps * t->ValidParaProperties();
        TDVParaInfoProperties modified = AParaStyle.ModifiedProperties();
        for (int bit = 0; bit <= dvpiBiDiMode; ++bit) {
            const auto prop = TDVParaInfoProperty(bit);
            if (p.Contains(prop) && ParaPropertyEqual(AParaStyle, t->FParaStyle, prop))
                modified.Exclude(prop);
        }
        // Written back before moving to the parent, because the next round reads the set afresh.
        AParaStyle.SetModifiedProperties(modified);
        PossibleProps -= t->ValidParaProperties();
    }
}

TDVStyleTemplateCollection::TDVStyleTemplateCollection(TDVStyle* Owner)
    : FOwner(Owner)
{
}

TDVStyleTemplateCollection::~TDVStyleTemplateCollection()
{
    // Has to run here, while the members still exist: each template's destructor reads and may
    // clear FNormalStyleTemplate, which is declared after FItems and would be destroyed before it.
    Clear();
}

// Outside loading, the new template gets the next free default name; while loading it stays
// unnamed.
TDVStyleTemplate& TDVStyleTemplateCollection::Add()
{
    TDVStyleTemplate& t = FItems.Add(std::make_unique<TDVStyleTemplate>(this));
    if (!Loading) {
        // The item just added is counted, so 1 means the collection was empty and numbering starts
        // over.
        if (Count() == 1)
            NameCounter = 0;
        QString name;
        do {
            // Wraps before the increment can overflow. With the counter at 1 and "Style 3" taken,
            // the next two names are "Style 2" and "Style 4".
            if (NameCounter == INT_MAX)
                NameCounter = 0;
            ++NameCounter;
            name = QString(DefStyleName).replace(QLatin1String("%d"), QString::number(NameCounter));
        } while (FindByName(name) >= 0);
        t.SetName(name);
    }
    return t;
}

// Linear search returning -1 if nothing matches. Templates without an id draw one as they are
// compared.
int TDVStyleTemplateCollection::FindById(TDVStyleTemplateId Id) const
{
    for (int i = 0; i < Count(); ++i)
        if (Items(i).Id() == Id)
            return i;
    return -1;
}

int TDVStyleTemplateCollection::FindByName(const QString& Name) const
{
    for (int i = 0; i < Count(); ++i)
        if (Items(i).Name() == Name)
            return i;
    return -1;
}

// Orders names by the rules of the locale. Parent links are ids and pointers, not indexes, so they
// survive the new order.
void TDVStyleTemplateCollection::Sort()
{
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseSensitive);
    FItems.Sort([&](const TDVStyleTemplate& a, const TDVStyleTemplate& b) {
        return collator.compare(a.Name(), b.Name()) < 0;
    });
}

QStringList TDVStyleTemplateCollection::AssignToStrings() const
{
    QStringList names;
    names.reserve(Count());
    for (int i = 0; i < Count(); ++i)
        names.append(Items(i).Name());
    return names;
}

// Replaces the content in three passes: create the items, copy their content, then set parents.
// Parents come last because SetParentId searches the ids of the finished collection.
void TDVStyleTemplateCollection::AssignStyleTemplates(const TDVStyleTemplateCollection& Source, bool CopyIds)
{
    // Clear would otherwise empty the source before it is read.
    if (&Source == this)
        return;
    Clear();
    const bool wasLoading = Loading;
    Loading = true;
    for (int i = 0; i < Source.Count(); ++i)
        FItems.Add(std::make_unique<TDVStyleTemplate>(this));
    Loading = wasLoading;
    for (int i = 0; i < Source.Count(); ++i) {
        TDVStyleTemplate& t = Items(i);
        const TDVStyleTemplate& s = Source.Items(i);
        t.Assign(s);
        if (CopyIds)
            t.SetId(s.Id());
    }
    for (int i = 0; i < Source.Count(); ++i) {
        const TDVStyleTemplate& s = Source.Items(i);
        if (CopyIds) {
            Items(i).SetParentId(s.ParentId());
        } else if (s.Parent()) {
            // The copies have new ids, so the parent is found by position: if the source parent
            // sits at index 0, the copy at index 0 supplies the id.
            const int parentIndex = Source.IndexOf(s.Parent());
            if (parentIndex >= 0)
                Items(i).SetParentId(Items(parentIndex).Id());
        }
    }
}

// With a Normal template, modified marks survive on properties that no applied template defines.
// Without one, the style becomes a plain copy of text style 0, unmodified and tied to no template.
void TDVStyleTemplateCollection::ClearTextFormat(TCustomDVFontInfo& ATextStyle, const TCustomDVParaInfo* AParaStyle) const
{
    if (FNormalStyleTemplate) {
        FNormalStyleTemplate->ApplyToTextStyle(ATextStyle, AParaStyle, true);
        return;
    }
    if (!FOwner)
        return;
    ATextStyle.Assign(FOwner->TextStyles()[0]);
    if (auto* f = dynamic_cast<TFontInfo*>(&ATextStyle)) {
        f->ModifiedProperties = {};
        f->SetStyleTemplateId(-1);
    }
}

// Follows the same two routes as ClearTextFormat, with paragraph style 0 as the fallback.
void TDVStyleTemplateCollection::ClearParaFormat(TCustomDVParaInfo& AParaStyle) const
{
    if (FNormalStyleTemplate) {
        FNormalStyleTemplate->ApplyToParaStyle(AParaStyle, true);
        return;
    }
    if (!FOwner)
        return;
    AParaStyle.Assign(FOwner->ParaStyles()[0]);
    if (auto* p = dynamic_cast<TParaInfo*>(&AParaStyle)) {
        p->SetModifiedProperties({});
        p->SetStyleTemplateId(-1);
    }
}

// Rebuilds the pointers and child lists from the stored ids, whether or not the collection is
// active. An id that matches nothing is kept but stays unlinked.
void TDVStyleTemplateCollection::UpdateParentReferences()
{
    // Needs a pass of its own: linking adds to the lists of other templates, and clearing in the
    // same loop would drop children already added.
    for (int i = 0; i < Count(); ++i) {
        Items(i).FParent = nullptr;
        Items(i).FChildren.clear();
    }
    for (int i = 0; i < Count(); ++i) {
        TDVStyleTemplate& t = Items(i);
        const int index = t.FParentId > 0 ? FindById(t.FParentId) : -1;
        if (index < 0)
            continue;
        t.FParent = &Items(index);
        t.FParent->FChildren.push_back(&t);
    }
}
