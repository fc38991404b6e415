// What the list markers and sequence fields of an editor's document show, walked in document order through table cells (an open cell editor's document in place of its cell), checked against the document's marker and sequence lists and against a fresh load of the document's DVF.
#pragma once

#include "richtext/edit/control/custom_doc_view_edit.h"
#include "richtext/edit/edit_dv_data.h"
#include "richtext/model/items/item_list.h"
#include "richtext/model/numbering/marker_list.h"
#include "richtext/model/numbering/seq_item.h"
#include "richtext/model/styles/style_sheet.h"

#include <QBuffer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

// Every marker and field of Doc and of the documents inside its items, in document order; a cell
// with an open editor is walked through the editor's document, which holds its items then.
inline void ForEachNumbered(TCustomDVData& Doc, const std::function<void(TCustomDVItemInfo&)>& Visit)
{
    for (int i = 0; i < Doc.ItemCount(); ++i) {
        TCustomDVItemInfo* item = Doc.GetItem(i);
        if (dynamic_cast<TDVMarkerItemInfo*>(item) || dynamic_cast<TDVSeqItemInfo*>(item))
            Visit(*item);
        std::unique_ptr<TDVStoreSubDVData> location;
        for (TCustomDVData* sub = item->GetSubDVData(location, dvdFirst); sub;
             sub = item->GetSubDVData(location, dvdNext))
            ForEachNumbered(*sub->GetDVData(), Visit);
    }
}

// What each shows, in document order: "1." for a marker, "#ii" for a field.
inline std::vector<std::string> ShownNumbers(TCustomDVData& Doc)
{
    std::vector<std::string> shown;
    ForEachNumbered(Doc, [&](TCustomDVItemInfo& Item) {
        if (auto* marker = dynamic_cast<TDVMarkerItemInfo*>(&Item))
            shown.push_back(marker->DisplayString.toStdString());
        else
            shown.push_back("#" + static_cast<TDVSeqItemInfo&>(Item).Text.toStdString());
    });
    return shown;
}

// Whether the root's marker and sequence lists hold exactly the markers and fields of the document,
// in document order.
inline ::testing::AssertionResult ListsInDocumentOrder(TCustomDVData& Root)
{
    std::vector<const TCustomDVItemInfo*> markers, fields;
    ForEachNumbered(Root, [&](TCustomDVItemInfo& Item) {
        (dynamic_cast<TDVMarkerItemInfo*>(&Item) ? markers : fields).push_back(&Item);
    });
    std::ostringstream fault;
    const auto compare = [&](const char* Name, const auto* List, const std::vector<const TCustomDVItemInfo*>& Walked) {
        const int count = List ? List->Count() : 0;
        if (count != int(Walked.size())) {
            fault << Name << " list holds " << count << ", the document " << Walked.size() << "; ";
            return;
        }
        for (int i = 0; i < count; ++i)
            if (List->Items(i) != Walked[size_t(i)]) {
                // Where each item of the document stands in the list.
                fault << Name << " list out of document order from entry " << i << ", the document holds entries";
                for (const TCustomDVItemInfo* item : Walked) {
                    int index = -1;
                    for (int k = 0; k < count && index < 0; ++k)
                        if (List->Items(k) == item)
                            index = k;
                    fault << " " << index;
                }
                fault << "; ";
                return;
            }
    };
    compare("marker", Root.GetMarkers(false), markers);
    compare("sequence", Root.GetSeqList(false), fields);
    if (!fault.str().empty())
        return ::testing::AssertionFailure() << fault.str();
    return ::testing::AssertionSuccess();
}

// Runs Use on a new editor (its tags strings with TagsArePChars) into which Dvf was loaded, with a
// copy of the style sheet (what the load reads into it leaves the caller's sheet as it is); false
// when the DVF does not load.
template <typename TUse>
bool WithFreshLoad(const QByteArray& Dvf, const TDVStyle& Sheet, const TUse& Use, bool TagsArePChars = false)
{
    TDVStyle sheet;
    sheet.SetTextStyles(Sheet.TextStyles());
    sheet.SetParaStyles(Sheet.ParaStyles());
    sheet.SetListStyles(Sheet.ListStyles());
    TDocViewEdit fresh;
    fresh.Options.Set(dvoTagsArePChars, TagsArePChars);
    fresh.SetStyle(&sheet);
    QBuffer buffer;
    buffer.setData(Dvf);
    buffer.open(QIODevice::ReadOnly);
    if (!fresh.LoadDVFFromStream(buffer))
        return false;
    Use(fresh);
    return true;
}

// What the markers and fields of a fresh load of Dvf show, and its DVF saved again (a document the
// load had to mend saves otherwise than it was read).
struct TFreshLoad
{
    std::vector<std::string> Numbers;
    QByteArray Dvf;
};

inline TFreshLoad FreshLoad(const QByteArray& Dvf, const TDVStyle& Sheet, bool TagsArePChars = false)
{
    TFreshLoad loaded{{"not loaded"}, {}};
    WithFreshLoad(
        Dvf, Sheet,
        [&](TDocViewEdit& Fresh) {
            QBuffer saved;
            saved.open(QIODevice::WriteOnly);
            Fresh.SaveDVFToStream(saved, false);
            loaded = {ShownNumbers(*Fresh.EditDVData()), saved.data()};
        },
        TagsArePChars);
    return loaded;
}

inline std::vector<std::string> FreshlyLoadedNumbers(const QByteArray& Dvf, const TDVStyle& Sheet)
{
    return FreshLoad(Dvf, Sheet).Numbers;
}

inline std::string JoinedNumbers(const std::vector<std::string>& Numbers)
{
    std::string joined;
    for (const std::string& n : Numbers)
        joined += (joined.empty() ? "" : " ") + n;
    return joined;
}
