// A list that continues the editor's list follows the editor's edits of it: a paragraph added with Enter, paragraphs deleted, the list removed, and their Undo and Redo.
#include "tests/richtext/edit/keys/key_fixture.h"

#include "richtext/model/document/sub_data.h"
#include "richtext/model/numbering/marker_list.h"

#include <functional>

namespace {

// A document owned by no item whose list numbering continues the editor's.
class TContinuingData : public TDVSubData
{
public:
    explicit TContinuingData(TCustomDVData& Main) : TDVSubData(nullptr, &Main) { }
    TDVMarkerList* GetPrevMarkers() override { return MainDVData->GetMarkers(true); }
};

class ContinuedListEdit : public KeyTest
{
protected:
    ContinuedListEdit()
    {
        TDVListInfo& list = Sheet.ListStyles().Add();
        const std::pair<TDVListType, const char*> levels[] = {{dvlstDecimal, "%0:s."}, {dvlstLowerAlpha, "%0:s.%1:s"}};
        for (const auto& [type, format] : levels) {
            TDVListLevel& level = list.Levels.Add();
            level.ListType = type;
            level.FormatString = QString::fromLatin1(format);
        }
        List = Sheet.ListStyles().Count() - 1;
    }

    // The texts of a document's markers in list order.
    static QStringList Shown(TCustomDVData& Data)
    {
        QStringList out;
        if (const TDVMarkerList* list = Data.GetMarkers(false))
            for (int i = 0; i < list->Count(); ++i)
                out << list->Items(i)->DisplayString;
        return out;
    }

    int List = 0;
};

} // namespace

// After each edit of the editor's list, and after its Undo and Redo, the paragraphs of the list
// that continues it show the number of the editor's last list paragraph.
TEST_F(ContinuedListEdit, FollowsTheEditsOfTheListItContinues)
{
    const struct
    {
        const char* Name;
        std::function<void()> Edit;
        const char* Last;
    } edits[] = {
        {"Enter after the last paragraph", [&] { PlaceCaret(5, 6); Key(Qt::Key_Return); }, "4"},
        {"the second paragraph deleted", [&] { Data().SetSelectionBounds(1, 4, 3, 4); Edit->DeleteSelection(); }, "2"},
        {"the last two paragraphs deleted", [&] { Data().SetSelectionBounds(1, 4, 5, 6); Edit->DeleteSelection(); }, "1"},
        {"the list removed from every paragraph", [&] { Data().SetSelectionBounds(1, 1, 5, 6); Edit->RemoveLists(false); }, "1"},
    };
    for (const auto& e : edits) {
        SCOPED_TRACE(e.Name);
        Edit->Clear();
        for (const char* text : {"one", "two", "three"}) {
            Edit->SetListMarkerInfo(-1, List, 0, 1, 0, false);
            AddText(QString::fromLatin1(text));
        }
        Format();
        Edit->ClearUndo();
        TContinuingData notes(Data());
        for (int i = 0; i < 2; ++i) {
            notes.SetListMarkerInfo(-1, List, 1, 1, 0, false);
            notes.AddNL(QStringLiteral("note"), 0, -1);
        }
        ASSERT_EQ(Shown(notes), (QStringList{"3.a", "3.b"}));
        const QString last = QString::fromLatin1(e.Last);
        e.Edit();
        EXPECT_EQ(Shown(notes), (QStringList{last + ".a", last + ".b"}));
        Undo();
        EXPECT_EQ(Shown(notes), (QStringList{"3.a", "3.b"}));
        Redo();
        EXPECT_EQ(Shown(notes), (QStringList{last + ".a", last + ".b"}));
    }
}
