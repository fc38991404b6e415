/*
 * Walks a document's notes in the order of its sequence list, which may also hold fields that are
 * not notes; the first and next functions differ only in class and starting point.
 */
#include "richtext/model/numbering/note_search.h"

TCustomDVNoteItemInfo* DVGetNoteAfter(
    TCustomDVData* DVData, TCustomDVNoteItemInfo* Note, const std::function<bool(TCustomDVNoteItemInfo&)>& IsOfClass)
{
    const TDVSeqList* list = DVData ? DVData->GetSeqList(false) : nullptr;
    if (!list)
        return nullptr;
    int from = 0;
    if (Note) {
        // The search starts behind Note: index 2 gives 3. A note that is not in the list has index
        // -1 and gives 0, which must end the search, not restart it at the first note.
        from = Note->GetIndexInList(list) + 1;
        if (from == 0)
            return nullptr;
    }
    for (int i = from; i < list->Count(); ++i)
        if (auto* note = dynamic_cast<TCustomDVNoteItemInfo*>(list->Items(i)); note && IsOfClass(*note))
            return note;
    return nullptr;
}

TDVFootnoteItemInfo* DVGetFirstFootnote(TCustomDVData* DVData)
{
    return DVGetNoteAfter<TDVFootnoteItemInfo>(DVData, nullptr);
}

TDVFootnoteItemInfo* DVGetNextFootnote(TCustomDVData* DVData, TDVFootnoteItemInfo* Footnote)
{
    return DVGetNoteAfter<TDVFootnoteItemInfo>(DVData, Footnote);
}

TDVEndnoteItemInfo* DVGetFirstEndnote(TCustomDVData* DVData)
{
    return DVGetNoteAfter<TDVEndnoteItemInfo>(DVData, nullptr);
}

TDVEndnoteItemInfo* DVGetNextEndnote(TCustomDVData* DVData, TDVEndnoteItemInfo* Endnote)
{
    return DVGetNoteAfter<TDVEndnoteItemInfo>(DVData, Endnote);
}
