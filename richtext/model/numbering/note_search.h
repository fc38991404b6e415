// Finding footnotes and endnotes in document order through a document's sequence list.
#pragma once

#include "richtext/model/numbering/note_items.h"

#include <functional>
#include <type_traits>

// The first note after Note (the first of all when Note is none) in DVData's sequence list for which
// IsOfClass answers true; none when there is none, when DVData keeps no sequence list, or when Note
// is not in it.
TCustomDVNoteItemInfo* DVGetNoteAfter(
    TCustomDVData* DVData, TCustomDVNoteItemInfo* Note, const std::function<bool(TCustomDVNoteItemInfo&)>& IsOfClass);
template <typename TNote> TNote* DVGetNoteAfter(TCustomDVData* DVData, TCustomDVNoteItemInfo* Note)
{
    return static_cast<TNote*>(DVGetNoteAfter(DVData, Note, [](TCustomDVNoteItemInfo& Item) {
        if constexpr (std::is_same_v<TNote, TCustomDVNoteItemInfo>)
            return true;
        else
            return dynamic_cast<TNote*>(&Item) != nullptr;
    }));
}

TDVFootnoteItemInfo* DVGetFirstFootnote(TCustomDVData* DVData);
TDVFootnoteItemInfo* DVGetNextFootnote(TCustomDVData* DVData, TDVFootnoteItemInfo* Footnote);
TDVEndnoteItemInfo* DVGetFirstEndnote(TCustomDVData* DVData);
TDVEndnoteItemInfo* DVGetNextEndnote(TCustomDVData* DVData, TDVEndnoteItemInfo* Endnote);
