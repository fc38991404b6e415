#include "../edit_fixture.h"

#include "richtext/edit/undo/undo_list.h"
#include "richtext/model/draw_lines.h"
#include "richtext/model/unicode_text.h"

// Undoing and redoing lays out only the paragraphs a group touched; the result must be the layout
// a full format gives.
class UndoLayoutTest : public EditTest
{
protected:
    std::string Layout() const
    {
        std::string result;
        const TDVDrawLines& lines = Data().DrawItems();
        for (int i = 0; i < lines.Count(); ++i) {
            const TDVDrawLineInfo* d = lines[i];
            result += "[" + std::to_string(d->ItemNo) + " " + std::to_string(d->Offs) + "+"
                + std::to_string(d->Length) + " " + std::to_string(d->Left) + "," + std::to_string(d->Top) + " "
                + std::to_string(d->Width) + "x" + std::to_string(d->Height) + "]";
        }
        return result;
    }
    // The layout now, then after a full format (which must agree).
    void ExpectFullLayout(const char* Step)
    {
        const std::string partial = Layout();
        Format();
        EXPECT_EQ(partial, Layout()) << Step;
    }
};

TEST_F(UndoLayoutTest, UndoAndRedoLayOutWhatAFullFormatWould)
{
    AddPara("first paragraph");
    AddPara("second");
    AddText(" and more", AnsiStyle);
    AddPara("third");
    Format();
    const std::string original = Layout();
    struct TStep
    {
        const char* Name;
        std::function<void()> Do;
    };
    const TStep steps[] = {
        {"a long insertion wraps", [&] { Data().Do_InsertSubstring(0, 6, DVUWideToRaw("very long words in the ")); }},
        {"a deletion joins lines", [&] { Data().Do_DeleteSubstring(1, 1, -1); }},
        {"items go", [&] { bool fr = false; Data().Do_DeleteItems(1, 2, fr); }},
        {"a paragraph style", [&] { bool fr = false; Data().Do_Para(0, 0, fr, 1); }},
    };
    for (const TStep& step : steps) {
        SCOPED_TRACE(step.Name);
        Data().BeginUndoSequence(dvutCustom, true);
        step.Do();
        Format();
        const std::string after = Layout();
        Data().UndoList->Undo(Data());
        ExpectFullLayout("undo");
        EXPECT_EQ(Layout(), original);
        Data().RedoList->Redo(Data());
        ExpectFullLayout("redo");
        EXPECT_EQ(Layout(), after);
        Data().UndoList->Undo(Data());
        Format();
    }
}
