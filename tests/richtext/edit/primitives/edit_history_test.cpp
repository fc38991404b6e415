// Random editing scripts with the editor's history in view: steps of the script, the editor's commands (many changing nothing), custom groups in group mode, changes outside any group, paragraphs starting a page, right-to-left paragraphs with pictures and their resizes, and long chains of Undo and Redo, at undo limits 1, 2 and none. After every step, Undo and Redo the document, the lists, the modified mark and the layout are checked against a model; the seed is printed and can be replayed (PELMAR_EDIT_SEED, with PELMAR_EDIT_LOG for the steps).
#include "tests/richtext/edit/edit_fixture.h"
#include "tests/richtext/edit/primitives/edit_history.h"
#include "tests/richtext/edit/primitives/edit_script.h"

#include <algorithm>
#include <cstdio>
#include <iterator>

namespace {

// The steps of the script that are the editor's commands: they lay out what they changed, and all
// but the insertion report their change.
TEditStepKind KindOf(const std::string& Done)
{
    static const char* const commands[] = {"insert at the caret", "delete the selection", "paragraph style",
        "text style", "list operation"};
    const bool command = std::any_of(
        std::begin(commands), std::end(commands), [&](const char* c) { return Done.rfind(c, 0) == 0; });
    return {Done, command, command && Done.rfind("insert at the caret", 0) != 0};
}

class EditHistoryTest : public EditTest
{
protected:
    EditHistoryTest()
    {
        SetUpScriptStyles(Sheet);
        TEditCommands::PrepareStyles(Sheet);
        Edit->resize(300, 200);
    }
    void RunSeed(unsigned Seed, int Limit);
};

void EditHistoryTest::RunSeed(unsigned Seed, int Limit)
{
    const QByteArray bytes = ScriptBytes(Seed, 1200);
    SCOPED_TRACE("replay with PELMAR_EDIT_SEED=" + std::to_string(Seed) + ", undo limit " + std::to_string(Limit));
    Data().Clear();
    Edit->SetUndoLimit(Limit);
    TFuzzInput in(reinterpret_cast<const std::uint8_t*>(bytes.constData()), size_t(bytes.size()));
    TEditScript script(Data(), in);
    TEditCommands commands(*Edit, in);
    script.BuildDocument();
    for (int n = in.Byte() % 3; n > 0; --n)
        commands.AddRightToLeftParagraph();
    commands.BreakPagesBeforeSomeParagraphs();
    Edit->Format();
    ASSERT_EQ(ScriptInvariantFault(Data()), "");
    int failures = 0;
    TEditHistory history(
        *Edit,
        [&](const std::string& Message) {
            if (++failures <= 3)
                ADD_FAILURE() << Message;
        },
        [&] { return ScriptInvariantFault(Data()); });
    history.Reset();
    for (int step = 0; step < 60 && !in.Empty() && failures == 0; ++step) {
        const int op = in.Byte() % 16;
        if (op < 5) {
            history.Step([&] { return KindOf(script.Step()); });
        } else if (op < 8) {
            commands.Command(history);
        } else if (op == 8) {
            commands.NoOpCommand(history);
        } else if (op == 9) {
            // A macro whose first command may change nothing.
            history.BeginMacro(QStringLiteral("macro %1").arg(step));
            for (int n = 1 + in.Byte() % 4; n > 0; --n) {
                const int kind = in.Byte() % 3;
                if (kind == 0)
                    commands.NoOpCommand(history);
                else if (kind == 1)
                    commands.Command(history);
                else
                    history.Step([&] { return KindOf(script.Step()); });
            }
            history.EndMacro();
        } else if (op == 10) {
            commands.Ungrouped(history);
        } else if (op < 13) {
            for (int n = 1 + in.Byte() % 6; n > 0 && history.CanUndo(); --n)
                history.Undo();
        } else {
            for (int n = 1 + in.Byte() % 6; n > 0 && history.CanRedo(); --n)
                history.Redo();
        }
    }
    // The whole history back and forth.
    for (int round = 0; round < 2 && failures == 0; ++round) {
        while (history.CanUndo() && failures == 0)
            history.Undo();
        while (history.CanRedo() && failures == 0)
            history.Redo();
    }
    if (qEnvironmentVariableIsSet("PELMAR_EDIT_LOG"))
        std::printf("seed %u, limit %d: %s\n", Seed, Limit, history.Log().c_str());
}

TEST_F(EditHistoryTest, TheHistoryFollowsEveryStepUndoAndRedoAtEveryUndoLimit)
{
    for (const int limit : {-1, 1, 2}) {
        for (const unsigned seed : ScriptSeeds(100)) {
            RunSeed(seed, limit);
            if (HasFailure())
                return;
        }
    }
}

} // namespace
