/*
 * Moves a document's content out while a stream is read in its place, and moves it back if that
 * read fails. Construction takes the items off the marker and sequence lists, moves them out with
 * their checkpoints and paragraph state, and then clears the document. Restore clears again, to
 * drop what the failed read left, and reverses the moves. The registration passes walk the
 * document's own item list, so they run before the items leave it and after they return. Without a
 * Restore, the destructor frees the items still held.
 */
#include "richtext/model/storage/dvf_kept_content.h"

#include "platform/event_guard.h"
#include "richtext/model/styles/list_info.h"
#include "richtext/model/styles/style_sheet.h"

#include <utility>

TDVFKeptContent::TDVFKeptContent(TCustomDVData& Doc, bool KeepStyles) : FDoc(Doc)
{
    // Items that belong to another document cannot be moved out. FKept stays false and FItems
    // null, so Restore and the destructor both return at once.
    if (Doc.ItemsAreShared() || Doc.FItems != Doc.FOwnItems.get()) {
        Doc.Clear();
        return;
    }
    FKept = true;
    Unregister();
    FItems = std::make_unique<TDVItemList>(std::move(*Doc.FItems));
    *Doc.FItems = TDVItemList();
    FFirstCP = std::exchange(Doc.FirstCP, nullptr);
    FLastCP = std::exchange(Doc.LastCP, nullptr);
    FNotAddedCP = std::move(Doc.NotAddedCP);
    FCPCount = std::exchange(Doc.CPCount, 0);
    // These states and the two list values below must be copied before the final Clear, which
    // resets the paragraph states.
    for (TDVState state : {dvstFirstParaAborted, dvstLastParaAborted})
        FParaAborts.Set(state, Doc.State.Contains(state));
    FFirstParaListNo = Doc.FFirstParaListNo;
    FFirstParaLevel = Doc.FFirstParaLevel;
    if (const QStringList* properties = Doc.GetDocProperties())
        FProperties = *properties;
    if (const TDVDocParameters* parameters = Doc.GetDocParameters(false))
        FParameters = *parameters;
    if (TDVStyle* sheet = KeepStyles ? Doc.GetDVStyle() : nullptr) {
        FStyles[0] = std::make_unique<TFontInfos>(sheet, sheet->Classes().TextStyle);
        FStyles[1] = std::make_unique<TParaInfos>(sheet, sheet->Classes().ParaStyle);
        auto lists = std::make_unique<TDVListInfos>(sheet, sheet->Classes().ListStyle);
        lists->DocViewAllowAssignListID = true;
        FStyles[2] = std::move(lists);
        FStyles[0]->Assign(sheet->TextStyles());
        FStyles[1]->Assign(sheet->ParaStyles());
        FStyles[2]->Assign(sheet->ListStyles());
    }
    // The document holds no items now; Clear does the rest (paragraph states, properties).
    Doc.Clear();
}

TDVFKeptContent::~TDVFKeptContent()
{
    // Null when nothing was kept or when Restore has given the items back, so they are not
    // destroyed twice.
    if (!FItems)
        return;
    // Freed as Clear frees items, except that their checkpoints leave with them: the document's
    // chain is the new one.
    for (int i = 0; i < FItems->Count(); ++i) {
        TCustomDVItemInfo* item = FItems->GetObject(i);
        TDVRawByteString text = item->ItemText;
        FDoc.ItemAction(dviaDestroying, item, text, &FDoc);
        FDoc.ControlAction(&FDoc, dvcaDestroy, i, item);
    }
}

void TDVFKeptContent::Restore()
{
    if (!FKept)
        return;
    FDoc.Clear();
    // The three collections are filled together, so the first one tells whether styles were kept.
    // They go back before the items that refer to them.
    if (TDVStyle* sheet = FStyles[0] ? FDoc.GetDVStyle() : nullptr) {
        sheet->TextStyles().Assign(*FStyles[0]);
        sheet->ParaStyles().Assign(*FStyles[1]);
        TDVListInfos& lists = sheet->ListStyles();
        const bool allowIds = lists.DocViewAllowAssignListID;
        lists.DocViewAllowAssignListID = true;
        lists.Assign(*FStyles[2]);
        lists.DocViewAllowAssignListID = allowIds;
    }
    *FDoc.FItems = std::move(*FItems);
    // The list object is dropped along with its moved-out contents, which is how the destructor
    // learns that the document owns the items again.
    FItems.reset();
    FDoc.FirstCP = FFirstCP;
    FDoc.LastCP = FLastCP;
    FDoc.NotAddedCP = std::move(FNotAddedCP);
    FDoc.CPCount = FCPCount;
    for (TDVState state : {dvstFirstParaAborted, dvstLastParaAborted})
        FDoc.State.Set(state, FParaAborts.Contains(state));
    FDoc.FFirstParaListNo = FFirstParaListNo;
    FDoc.FFirstParaLevel = FFirstParaLevel;
    if (QStringList* properties = FDoc.GetDocProperties())
        *properties = FProperties;
    // A document that had no page parameters before may have them now from the failed read; those
    // are reset instead of being left behind.
    if (TDVDocParameters* parameters = FDoc.GetDocParameters(false)) {
        if (FParameters)
            *parameters = *FParameters;
        else
            parameters->Reset();
    }
    Register();
}

void TDVFKeptContent::Unregister()
{
    // As in Clear: the lists are not counted again after each removal.
    const bool wasClearing = FDoc.State.Contains(dvstClearing);
    FDoc.State.Include(dvstClearing);
    const auto restore = OnScopeExit([&] { FDoc.State.Set(dvstClearing, wasClearing); });
    for (int i = 0; i < FDoc.ItemCount(); ++i) {
        FDoc.DeleteSeqFromList(FDoc.GetItem(i), true);
        FDoc.DeleteMarkerFromList(FDoc.GetItem(i), true);
    }
}

void TDVFKeptContent::Register()
{
    for (int i = 0; i < FDoc.ItemCount(); ++i) {
        FDoc.AddSeqInList(i);
        FDoc.AddMarkerInList(i);
    }
}
