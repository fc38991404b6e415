// Which styles the items use, purging the others with every reference renumbered, and the style mappings that a DVF read borrows from the root.
#include "richtext/model/document/custom_dv_data.h"

#include "richtext/model/styles/style_sheet.h"

#include <vector>

namespace {

// Marks, from every style marked so far, the styles it refers to, recursively, each style visited
// once. FollowAll(i, Follow) passes each reference of style i through Follow and stores what it
// answers: a reference beyond the collection becomes -1.
template <typename TFollowAll> void MarkClosure(TDVIntegerList& Used, TFollowAll FollowAll)
{
    // Fixed for the whole run: every reference is judged against the number of styles there are
    // now. With 5 styles, a reference to 9 is answered with -1, and a reference of -1 passes
    // through unmarked.
    const int count = Used.Count();
    std::vector<int> pending;
    for (int i = 0; i < count; ++i)
        if (Used[i] != 0)
            pending.push_back(i);
    std::vector<bool> visited(size_t(count), false);
    const auto follow = [&](int Reference) {
        if (Reference >= count)
            return -1;
        if (Reference >= 0 && Used[Reference] == 0) {
            // Marked at the moment it is queued, so a style enters the queue only once and a
            // cycle, such as two styles naming each other as next, comes to an end.
            Used.Put(Reference, 1);
            pending.push_back(Reference);
        }
        return Reference;
    };
    while (!pending.empty()) {
        const int i = pending.back();
        pending.pop_back();
        if (visited[size_t(i)])
            continue;
        visited[size_t(i)] = true;
        FollowAll(i, follow);
    }
}

template <typename TFollow> void FollowBase(TCustomDVInfo& Style, TFollow& Follow)
{
    // The setter is called only when the reference was out of range and has changed.
    const int base = Follow(Style.BaseStyleNo());
    if (base != Style.BaseStyleNo())
        Style.SetBaseStyleNo(base);
}

} // namespace

void TCustomDVData::MarkStylesInUse(TDVDeleteUnusedStylesData& Data)
{
    TDVStyle* sheet = GetDVStyle();
    if (!sheet)
        return;
    // Init has to come before the items mark anything, since the flags they set live in Data.
    Data.Init(*sheet);
    DoMarkStylesInUse(Data);
    // Paragraph styles are completed before text styles, because each one in use, including those
    // reached only by reference, also keeps its DefStyleNo text style in use.
    if (Data.ParaStyles()) {
        MarkClosure(Data.UsedParaStyles(), [&](int i, auto& Follow) {
            TParaInfo& style = sheet->ParaStyles()[i];
            FollowBase(style, Follow);
            style.NextParaNo = Follow(style.NextParaNo);
        });
    }
    if (Data.TextStyles()) {
        // Bounded by both counts, so neither the flags nor the sheet is read beyond its end.
        for (int i = 0; i < Data.UsedParaStyles().Count() && i < sheet->ParaStyles().Count(); ++i)
            if (Data.UsedParaStyles()[i] != 0)
                TDVDeleteUnusedStylesData::Mark(Data.UsedTextStyles(), sheet->ParaStyles()[i].DefStyleNo);
        MarkClosure(Data.UsedTextStyles(), [&](int i, auto& Follow) {
            TFontInfo& style = sheet->TextStyles()[i];
            FollowBase(style, Follow);
            style.NextStyleNo = Follow(style.NextStyleNo);
        });
    }
    if (Data.ListStyles())
        MarkClosure(Data.UsedListStyles(), [&](int i, auto& Follow) { FollowBase(sheet->ListStyles()[i], Follow); });
}

void TCustomDVData::DoMarkStylesInUse(TDVDeleteUnusedStylesData& Data)
{
    for (int i = 0; i < ItemCount(); ++i)
        GetItem(i)->MarkStylesInUse(Data);
}

void TCustomDVData::DeleteMarkedStyles(TDVDeleteUnusedStylesData& Data)
{
    TDVStyle* sheet = GetDVStyle();
    if (!sheet)
        return;
    // Turns the flags into the shifts that UpdateStyles applies to the items. Marking must be
    // finished by now, as Data no longer holds flags afterwards.
    Data.ConvertFlagsToShifts(*sheet);
    DoUpdateStyles(Data);
    AfterDeleteStyles(Data);
}

void TCustomDVData::DoUpdateStyles(TDVDeleteUnusedStylesData& Data)
{
    for (int i = 0; i < ItemCount(); ++i)
        GetItem(i)->UpdateStyles(Data);
}

void TCustomDVData::AfterDeleteStyles(TDVDeleteUnusedStylesData&) { }

void TCustomDVData::DeleteUnusedStyles(bool TextStyles, bool ParaStyles, bool ListStyles)
{
    if (!GetDVStyle())
        return;
    // The same object carries the result of marking into the deletion, and its three switches
    // limit both steps to the chosen kinds of style.
    TDVDeleteUnusedStylesData data(TextStyles, ParaStyles, ListStyles);
    MarkStylesInUse(data);
    DeleteMarkedStyles(data);
}

void TCustomDVData::AfterAddStyle(TCustomDVInfo& StyleInfo)
{
    // Passed up to another root if there is one; otherwise nothing happens.
    if (TCustomDVData* root = OtherAbsoluteRoot())
        root->AfterAddStyle(StyleInfo);
}

void TCustomDVData::InitStyleMappings(
    PDVIntegerList& PTextStylesMapping, PDVIntegerList& PParaStylesMapping, PDVIntegerList& PListStylesMapping)
{
    // Without another root the three pointers stay as the caller set them.
    if (TCustomDVData* root = OtherRoot())
        root->InitStyleMappings(PTextStylesMapping, PParaStylesMapping, PListStylesMapping);
}
