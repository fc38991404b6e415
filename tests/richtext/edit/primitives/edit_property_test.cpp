// Random editing scripts on generated documents: every step undone gives back the document before it and redone the one after it, undoing all gives the first document and redoing all the last; the seed is printed and can be replayed.
#include "tests/richtext/edit/edit_fixture.h"
#include "tests/richtext/edit/primitives/edit_script.h"

#include "richtext/edit/undo/undo_list.h"

#include <QBuffer>
#include <QDir>
#include <QFile>

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <vector>

namespace {

class EditPropertyTest : public EditTest
{
protected:
    EditPropertyTest() { SetUpScriptStyles(Sheet); }

    // The document without style records: styles a step appends stay when it is undone.
    QByteArray Snapshot()
    {
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        Data().SaveDVFToStream(buffer, false, clNone, nullptr, nullptr);
        return buffer.data();
    }
    void RunSeed(unsigned Seed, bool StringTags);
    // The layout an edit left (draw items, the first draw item of every item, the height) must be
    // the one a full layout gives; afterwards the full layout is in place.
    void ExpectLayoutOfAFullPass(const char* After)
    {
        const std::string left = LayoutDump();
        Edit->Format();
        EXPECT_EQ(left, LayoutDump()) << "the layout after " << After;
    }
};

void EditPropertyTest::RunSeed(unsigned Seed, bool StringTags)
{
    const QByteArray bytes = ScriptBytes(Seed, 700);
    // A folder named by PELMAR_EDIT_SCRIPT_DUMP receives the script bytes (seeds of the fuzz target).
    const QByteArray dump = qgetenv("PELMAR_EDIT_SCRIPT_DUMP");
    if (!dump.isEmpty()) {
        QFile file(QDir(QString::fromLocal8Bit(dump)).filePath(QStringLiteral("seed-%1").arg(Seed)));
        if (file.open(QIODevice::WriteOnly))
            file.write(bytes);
    }
    SCOPED_TRACE("replay with PELMAR_EDIT_SEED=" + std::to_string(Seed));
    Data().Clear();
    Data().UndoList->Clear();
    Data().RedoList->Clear();
    if (StringTags)
        Edit->Options.Include(dvoTagsArePChars);
    else
        Edit->Options.Exclude(dvoTagsArePChars);
    TFuzzInput in(reinterpret_cast<const std::uint8_t*>(bytes.constData()), size_t(bytes.size()));
    TEditScript script(Data(), in);
    script.BuildDocument();
    Edit->Format();
    ASSERT_EQ(ScriptInvariantFault(Data()), "");
    std::vector<QByteArray> states{Snapshot()};
    std::string log;
    for (int step = 0; step < 30 && !in.Empty(); ++step) {
        const int groups = Data().UndoList->Count();
        const std::string done = script.Step();
        log += done + "; ";
        SCOPED_TRACE(log);
        // Primitives leave the layout to their caller; the editor's commands lay out what they changed.
        static const char* const commands[] = {"insert at the caret", "delete the selection", "paragraph style",
            "text style", "list operation"};
        if (std::any_of(std::begin(commands), std::end(commands), [&](const char* c) { return done.rfind(c, 0) == 0; }))
            ExpectLayoutOfAFullPass("the step");
        else
            Edit->Format();
        ASSERT_EQ(ScriptInvariantFault(Data()), "");
        const QByteArray after = Snapshot();
        if (Data().UndoList->Count() == groups) {
            EXPECT_EQ(after, states.back()) << "a step that recorded nothing changed the document";
            continue;
        }
        Data().UndoList->Undo(Data());
        ASSERT_EQ(Snapshot().toStdString(), states.back().toStdString()) << "undo of the step";
        ASSERT_EQ(ScriptInvariantFault(Data()), "");
        ExpectLayoutOfAFullPass("the undo");
        Data().RedoList->Redo(Data());
        ASSERT_EQ(Snapshot().toStdString(), after.toStdString()) << "redo of the step";
        ExpectLayoutOfAFullPass("the redo");
        states.push_back(after);
    }
    SCOPED_TRACE(log);
    if (qEnvironmentVariableIsSet("PELMAR_EDIT_LOG"))
        std::printf("seed %u: %s\n", Seed, log.c_str());
    while (Data().UndoList->Count() > 0)
        Data().UndoList->Undo(Data());
    EXPECT_EQ(Snapshot().toStdString(), states.front().toStdString()) << "undo of all steps";
    while (Data().RedoList->Count() > 0)
        Data().RedoList->Redo(Data());
    EXPECT_EQ(Snapshot().toStdString(), states.back().toStdString()) << "redo of all steps";
    Edit->Format();
    EXPECT_EQ(ScriptInvariantFault(Data()), "");
}

TEST_F(EditPropertyTest, EveryStepUndoneAndRedoneGivesTheDocumentsBeforeAndAfterIt)
{
    // 214: a break inserted at the end of a list paragraph's first line; 274: the undo of a list
    // applied over many paragraphs, which narrows the document.
    for (const unsigned seed : ScriptSeeds(60, {214, 274})) {
        RunSeed(seed, false);
        if (HasFatalFailure())
            return;
    }
}

TEST_F(EditPropertyTest, StringTagsGoBackAndForthWithTheirItems)
{
    for (const unsigned seed : ScriptSeeds(60)) {
        RunSeed(seed, true);
        if (HasFatalFailure())
            return;
    }
}

TEST_F(EditPropertyTest, DeletingTheDocumentsFirstItemWithTheStartOfTheNextIsUndone)
{
    // The deletion makes the rest of the paragraph start the document after the first item went,
    // and undoing that start must join it again while it is the first item for a moment.
    const QByteArray before = Build([&] {
        AddPara(QStringLiteral("ab"), 0, 1);
        AddText(QStringLiteral("cdef"), 1);
    });
    Data().SetSelectionBounds(0, 1, 1, 3);
    ASSERT_TRUE(Data().DeleteSelection());
    Edit->Format();
    Edit->Undo();
    EXPECT_EQ(DVF().toStdString(), before.toStdString());
}

} // namespace
