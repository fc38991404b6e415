/*
 * Copies, compares, searches and stores paragraph styles. The base class handles the look
 * (indents, spacing, options and the like) and leaves border, background and tabs to handle
 * themselves; the derived class adds numbers of other styles and the set of modified properties,
 * and its overrides build on those of the base. The collection finds styles by index or by
 * likeness, answers a bad index with one shared invalid style, and translates style numbers for
 * styles that are added.
 */
#include "richtext/model/styles/para_info.h"

#include "platform/ini_file.h"
#include "richtext/model/styles/similarity.h"
#include "richtext/model/styles/css_lines.h"
#include "richtext/model/styles/style_ini.h"
#include "richtext/model/styles/style_sheet.h"

#include <algorithm>

namespace {

// One row ties an option to its property and INI key. AssignSelectedProperties, IsEqual, SaveToINI
// and LoadFromINI all loop over the table, so a new row takes part in all four.
struct TOptionBit
{
    TDVParaInfoProperty Property;
    TDVParaOption Option;
    const char* Key;
};
// The six options with a property ordinal and an INI key (widow and orphan control has neither).
constexpr TOptionBit OptionBits[] = {{dvpiNoWrap, dvpaoNoWrap, "NoWrap"}, {dvpiReadOnly, dvpaoReadOnly, "ReadOnly"},
    {dvpiStyleProtect, dvpaoStyleProtect, "StyleProtect"},
    {dvpiDoNotWantReturns, dvpaoDoNotWantReturns, "DoNotWantReturns"},
    {dvpiKeepLinesTogether, dvpaoKeepLinesTogether, "KeepLinesTogether"},
    {dvpiKeepWithNext, dvpaoKeepWithNext, "KeepWithNext"}};

} // namespace

TCustomDVParaInfo::TCustomDVParaInfo(TCustomDVInfos* Collection)
    : TCustomDVInfo(Collection)
{
    SetStyleName(QStringLiteral("Paragraph Style"));
}

// A source of another kind leaves the paragraph fields alone, but the base Assign still runs
// because it stands outside the type check.
void TCustomDVParaInfo::Assign(const TCustomDVInfo& Source)
{
    if (const auto* p = dynamic_cast<const TCustomDVParaInfo*>(&Source)) {
        FirstIndent = p->FirstIndent;
        LeftIndent = p->LeftIndent;
        RightIndent = p->RightIndent;
        SpaceBefore = p->SpaceBefore;
        SpaceAfter = p->SpaceAfter;
        LineSpacing = p->LineSpacing;
        LineSpacingType = p->LineSpacingType;
        Alignment = p->Alignment;
        Border.Assign(p->Border);
        Background.Assign(p->Background);
        Options = p->Options;
        BiDiMode = p->BiDiMode;
        Tabs.Assign(p->Tabs);
    }
    TCustomDVInfo::Assign(Source);
}

void TCustomDVParaInfo::AssignSelectedProperties(const TCustomDVParaInfo& Source, TDVParaInfoProperties Props)
{
    const auto has = [&](TDVParaInfoProperty p) { return Props.Contains(p); };
    if (has(dvpiFirstIndent))
        FirstIndent = Source.FirstIndent;
    if (has(dvpiLeftIndent))
        LeftIndent = Source.LeftIndent;
    if (has(dvpiRightIndent))
        RightIndent = Source.RightIndent;
    if (has(dvpiSpaceBefore))
        SpaceBefore = Source.SpaceBefore;
    if (has(dvpiSpaceAfter))
        SpaceAfter = Source.SpaceAfter;
    if (has(dvpiAlignment))
        Alignment = Source.Alignment;
    if (has(dvpiLineSpacing))
        LineSpacing = Source.LineSpacing;
    if (has(dvpiLineSpacingType))
        LineSpacingType = Source.LineSpacingType;
    Background.AssignValidProperties(Source.Background, Props);
    Border.AssignValidProperties(Source.Border, Props);
    // Set receives the source's state, so a selected option is also cleared when the source lacks
    // it, not just added when it has it.
    for (const TOptionBit& bit : OptionBits)
        if (has(bit.Property))
            Options.Set(bit.Option, Source.Options.Contains(bit.Option));
    if (has(dvpiTabs))
        Tabs.Assign(Source.Tabs);
    if (has(dvpiBiDiMode))
        BiDiMode = Source.BiDiMode;
}

bool TCustomDVParaInfo::IsEqual(const TCustomDVParaInfo& Value, TDVParaInfoProperties IgnoreList) const
{
    const auto compared = [&](TDVParaInfoProperty p) { return !IgnoreList.Contains(p); };
    if ((compared(dvpiAlignment) && Alignment != Value.Alignment)
        || (compared(dvpiFirstIndent) && FirstIndent != Value.FirstIndent)
        || (compared(dvpiLeftIndent) && LeftIndent != Value.LeftIndent)
        || (compared(dvpiRightIndent) && RightIndent != Value.RightIndent)
        || (compared(dvpiSpaceBefore) && SpaceBefore != Value.SpaceBefore)
        || (compared(dvpiSpaceAfter) && SpaceAfter != Value.SpaceAfter)
        || (compared(dvpiLineSpacing) && LineSpacing != Value.LineSpacing)
        || (compared(dvpiLineSpacingType) && LineSpacingType != Value.LineSpacingType))
        return false;
    for (const TOptionBit& bit : OptionBits)
        if (compared(bit.Property) && Options.Contains(bit.Option) != Value.Options.Contains(bit.Option))
            return false;
    return (!compared(dvpiBiDiMode) || BiDiMode == Value.BiDiMode)
        && (!compared(dvpiTabs) || Tabs.IsEqual(Value.Tabs)) && Background.IsEqual_Para(Value.Background, IgnoreList)
        && Border.IsEqual_Para(Value.Border, IgnoreList);
}

// Stricter than IsEqual: no property can be left out, and Options is compared as a whole set
// instead of through the table.
bool TCustomDVParaInfo::IsSimpleEqual(const TCustomDVInfo& Value, bool, bool) const
{
    const auto* p = dynamic_cast<const TCustomDVParaInfo*>(&Value);
    return p && Alignment == p->Alignment && FirstIndent == p->FirstIndent && LeftIndent == p->LeftIndent
        && RightIndent == p->RightIndent && SpaceBefore == p->SpaceBefore && SpaceAfter == p->SpaceAfter
        && LineSpacing == p->LineSpacing && LineSpacingType == p->LineSpacingType && Options == p->Options
        && BiDiMode == p->BiDiMode && Background.IsEqual(p->Background) && Tabs.IsEqual(p->Tabs)
        && Border.IsEqual(p->Border);
}

// The same number reads differently by type: 100 is plain as a percentage but extra in the other
// types, while 0 is extra as a percentage and plain elsewhere.
bool TCustomDVParaInfo::ExtraLineSpacing() const
{
    return LineSpacingType == dvlsPercent ? LineSpacing != 100 : LineSpacing > 0;
}

void TParaInfo::SetModifiedProperties(TDVParaInfoProperties Props)
{
    ModifiedProperties1 = DVParaProperties1Of(Props);
    ModifiedProperties2 = DVParaProperties2Of(Props);
}

void TParaInfo::Assign(const TCustomDVInfo& Source)
{
    if (const auto* p = dynamic_cast<const TParaInfo*>(&Source)) {
        NextParaNo = p->NextParaNo;
        DefStyleNo = p->DefStyleNo;
        ModifiedProperties1 = p->ModifiedProperties1;
        ModifiedProperties2 = p->ModifiedProperties2;
    }
    TCustomDVParaInfo::Assign(Source);
}

// The style template and the modified properties are compared without asking IgnoreList, so they
// must match whatever the caller ignores.
bool TParaInfo::IsEqual(const TCustomDVParaInfo& Value, TDVParaInfoProperties IgnoreList) const
{
    if (!TCustomDVParaInfo::IsEqual(Value, IgnoreList))
        return false;
    const auto* p = dynamic_cast<const TParaInfo*>(&Value);
    if (!p)
        return true;
    return (IgnoreList.Contains(dvpiNextParaNo) || NextParaNo == p->NextParaNo)
        && (IgnoreList.Contains(dvpiDefStyleNo) || DefStyleNo == p->DefStyleNo)
        && StyleTemplateId() == p->StyleTemplateId() && ModifiedProperties1 == p->ModifiedProperties1
        && ModifiedProperties2 == p->ModifiedProperties2;
}

bool TParaInfo::IsSimpleEqual(const TCustomDVInfo& Value, bool IgnoreReferences, bool IgnoreID) const
{
    const auto* p = dynamic_cast<const TParaInfo*>(&Value);
    return p && TCustomDVParaInfo::IsSimpleEqual(Value, IgnoreReferences, IgnoreID)
        && ModifiedProperties1 == p->ModifiedProperties1 && ModifiedProperties2 == p->ModifiedProperties2
        && StyleTemplateId() == p->StyleTemplateId()
        && (IgnoreReferences || (NextParaNo == p->NextParaNo && DefStyleNo == p->DefStyleNo));
}

// Compares with a style of another collection, where Mapping turns a style number used here into
// the number used there. With NextParaNo 2 and a mapping of 0, 3, 5 the other NextParaNo must be
// 5. DefStyleNo is not compared, and a negative NextParaNo needs no match.
bool TParaInfo::IsSimpleEqualEx(const TCustomDVInfo& Value, const TDVIntegerList& Mapping)
{
    const auto* p = dynamic_cast<const TParaInfo*>(&Value);
    if (!p || !IsSimpleEqual(Value, true, false))
        return false;
    if (NextParaNo >= 0) {
        // A number beyond the mapping cannot be translated: it is reset in this very object, and
        // the styles count as equal.
        if (NextParaNo >= Mapping.Count()) {
            NextParaNo = -1;
            return true;
        }
        return Mapping[NextParaNo] == p->NextParaNo;
    }
    return true;
}

// The default passed with each write is also the one LoadFromINI passes for that key and the
// field's initial value in the class. Change one and the others must follow, or untouched styles
// could read back differently.
void TCustomDVParaInfo::SaveToINI(TIniFile& Ini, const QString& Section, const QString& KeyPattern) const
{
    TCustomDVInfo::SaveToINI(Ini, Section, KeyPattern);
    DVIniWriteInteger(Ini, Section, DVKey(KeyPattern, "SpaceBefore"), SpaceBefore, 0);
    DVIniWriteInteger(Ini, Section, DVKey(KeyPattern, "SpaceAfter"), SpaceAfter, 0);
    DVIniWriteInteger(Ini, Section, DVKey(KeyPattern, "LeftIndent"), LeftIndent, 0);
    DVIniWriteInteger(Ini, Section, DVKey(KeyPattern, "RightIndent"), RightIndent, 0);
    DVIniWriteInteger(Ini, Section, DVKey(KeyPattern, "FirstIndent"), FirstIndent, 0);
    DVIniWriteInteger(Ini, Section, DVKey(KeyPattern, "LineSpacing"), LineSpacing, 100);
    DVIniWriteInteger(Ini, Section, DVKey(KeyPattern, "LSType"), LineSpacingType, dvlsPercent);
    DVIniWriteInteger(Ini, Section, DVKey(KeyPattern, "Alignment"), Alignment, dvaLeft);
    DVIniWriteInteger(Ini, Section, DVKey(KeyPattern, "BiDiMode"), BiDiMode, dvbdUnspecified);
    for (const TOptionBit& bit : OptionBits)
        DVIniWriteBool(Ini, Section, DVKey(KeyPattern, bit.Key), Options.Contains(bit.Option), false);
    // The parts get a pattern that still holds its own %s, so their keys nest: Border%s takes
    // Offsets%s, which in turn takes Left.
    Border.SaveToINI(Ini, Section, DVKey(KeyPattern, "Border%s"));
    Background.SaveToINI(Ini, Section, DVKey(KeyPattern, "Background%s"));
    Tabs.SaveToINI(Ini, Section, DVKey(KeyPattern, "Tab%s"));
}

void TCustomDVParaInfo::LoadFromINI(const TIniFile& Ini, const QString& Section, const QString& KeyPattern)
{
    TCustomDVInfo::LoadFromINI(Ini, Section, KeyPattern);
    SpaceBefore = DVIniReadInteger(Ini, Section, DVKey(KeyPattern, "SpaceBefore"), 0);
    SpaceAfter = DVIniReadInteger(Ini, Section, DVKey(KeyPattern, "SpaceAfter"), 0);
    LeftIndent = DVIniReadInteger(Ini, Section, DVKey(KeyPattern, "LeftIndent"), 0);
    RightIndent = DVIniReadInteger(Ini, Section, DVKey(KeyPattern, "RightIndent"), 0);
    FirstIndent = DVIniReadInteger(Ini, Section, DVKey(KeyPattern, "FirstIndent"), 0);
    LineSpacing = DVIniReadInteger(Ini, Section, DVKey(KeyPattern, "LineSpacing"), 100);
    LineSpacingType = DVIniReadEnum(Ini, Section, DVKey(KeyPattern, "LSType"), dvlsPercent, dvlsLineHeightExact);
    Alignment = DVIniReadEnum(Ini, Section, DVKey(KeyPattern, "Alignment"), dvaLeft, dvaJustify);
    BiDiMode = DVIniReadEnum(Ini, Section, DVKey(KeyPattern, "BiDiMode"), dvbdUnspecified, dvbdRightToLeft);
    for (const TOptionBit& bit : OptionBits)
        Options.Set(bit.Option, DVIniReadBool(Ini, Section, DVKey(KeyPattern, bit.Key), false));
    Border.LoadFromINI(Ini, Section, DVKey(KeyPattern, "Border%s"));
    Background.LoadFromINI(Ini, Section, DVKey(KeyPattern, "Background%s"));
    Tabs.LoadFromINI(Ini, Section, DVKey(KeyPattern, "Tab%s"));
}

// References are stored as bare numbers, so they hold only while the saved styles keep their
// order.
void TParaInfo::SaveToINI(TIniFile& Ini, const QString& Section, const QString& KeyPattern) const
{
    TCustomDVParaInfo::SaveToINI(Ini, Section, KeyPattern);
    DVIniWriteInteger(Ini, Section, DVKey(KeyPattern, "NextParaNo"), NextParaNo, -1);
    DVIniWriteInteger(Ini, Section, DVKey(KeyPattern, "DefStyleNo"), DefStyleNo, -1);
}

void TParaInfo::LoadFromINI(const TIniFile& Ini, const QString& Section, const QString& KeyPattern)
{
    TCustomDVParaInfo::LoadFromINI(Ini, Section, KeyPattern);
    NextParaNo = DVIniReadInteger(Ini, Section, DVKey(KeyPattern, "NextParaNo"), -1);
    DefStyleNo = DVIniReadInteger(Ini, Section, DVKey(KeyPattern, "DefStyleNo"), -1);
}

// An empty Factory falls back to one that creates TParaInfo. A factory passed in must create that
// class or a descendant, since the collection casts its items without a check.
TParaInfos::TParaInfos(TDVStyle* Owner, TItemFactory Factory)
    : TCustomDVInfos(Factory ? std::move(Factory)
                             : TItemFactory([](TCustomDVInfos* c) { return std::make_unique<TParaInfo>(c); }),
        Owner)
{
}

TParaInfos::~TParaInfos() = default;

TParaInfo& TParaInfos::Add()
{
    return static_cast<TParaInfo&>(AddItem());
}

// Indexes 3 and -1 in a collection of three styles give the same shared object, so writing through
// such a result changes what later bad indexes return.
TParaInfo& TParaInfos::operator[](int Index) const
{
    if (Index < 0 || Index >= Count())
        return InvalidItem();
    return static_cast<TParaInfo&>(Item(Index));
}

// Built on first use and then kept, hence the const_cast in a const method. It starts as a copy of
// style 0 as that stands at the moment; later changes to style 0 do not reach it.
TParaInfo& TParaInfos::InvalidItem() const
{
    if (!FInvalidItem) {
        auto item = const_cast<TParaInfos*>(this)->CreateItem();
        FInvalidItem.reset(static_cast<TParaInfo*>(item.release()));
        if (Count() > 0)
            FInvalidItem->Assign(Item(0));
        // These marks come after the Assign above, which would otherwise overwrite them.
        FInvalidItem->SpaceBefore = FInvalidItem->SpaceAfter = 1;
        FInvalidItem->LeftIndent = FInvalidItem->RightIndent = 1;
        FInvalidItem->Border.Style = dvbSingle;
        FInvalidItem->Border.Color = clRed;
        FInvalidItem->Border.Width = 2;
        FInvalidItem->Border.BorderOffsets.SetAll(1);
    }
    return *FInvalidItem;
}

// The invalid style is created first if need be; then Value replaces its look, red frame included.
void TParaInfos::SetInvalidItem(const TParaInfo& Value)
{
    InvalidItem().Assign(Value);
}

// Mask names the properties that must match, while IsEqual wants those to ignore, hence the
// subtraction. BaseStyle is tried first, so a caller keeps its present style if that fits;
// otherwise the lowest matching index wins, or -1 if none matches.
int TParaInfos::FindSuchStyle(int BaseStyle, const TParaInfo& Style, TDVParaInfoProperties Mask) const
{
    const TDVParaInfoProperties ignore = DVAllParaInfoProperties - Mask;
    if (BaseStyle >= 0 && BaseStyle < Count() && Style.IsEqual((*this)[BaseStyle], ignore))
        return BaseStyle;
    for (int i = 0; i < Count(); ++i)
        if (i != BaseStyle && Style.IsEqual((*this)[i], ignore))
            return i;
    return -1;
}

// Finds a style like the base but with the given alignment. If style 2 is left aligned and centred
// is asked for, the result is the first centred style that IsEqual finds the same as style 2 apart
// from alignment. A BaseStyle out of range makes the invalid style the model.
int TParaInfos::FindStyleWithAlignment(int BaseStyle, TDVAlignment Alignment) const
{
    const TParaInfo& base = (*this)[BaseStyle];
    if (BaseStyle >= 0 && BaseStyle < Count() && base.Alignment == Alignment)
        return BaseStyle;
    for (int i = 0; i < Count(); ++i)
        if (i != BaseStyle && (*this)[i].Alignment == Alignment && base.IsEqual((*this)[i], {dvpiAlignment}))
            return i;
    return -1;
}

// Mapping numbers paragraph styles and serves NextParaNo; DefStyleNo refers to text styles, so
// without a TextStyleMapping it stays as it was copied.
void TParaInfos::RemapReferences(
    TCustomDVInfo& Added, const TDVIntegerList& Mapping, const TDVIntegerList* TextStyleMapping) const
{
    TCustomDVInfos::RemapReferences(Added, Mapping, TextStyleMapping);
    auto& p = static_cast<TParaInfo&>(Added);
    p.NextParaNo = DVMappedReference(&Mapping, p.NextParaNo);
    if (TextStyleMapping)
        p.DefStyleNo = DVMappedReference(TextStyleMapping, p.DefStyleNo);
}
