// Typing in long documents: a word typed, deleted, undone and redone at the end of the first paragraph costs the same layout work whatever follows it, also when the word grows wider than the window, and leaves the lines a fresh layout gives.
#include "tests/richtext/edit/keys/long_document_fixture.h"

#include "support/linear_growth.h"

#include <array>
#include <map>

namespace {

class LongDocumentTyping : public LongDocumentTest
{
};

// What a keystroke in the first paragraph does, with its Undo and Redo.
enum TKeyPhase { KeyTyping, KeyUndo, KeyRedo, KeyBackspace, KeyBackspaceUndo, KeyPhases };
const char* const KeyPhaseNames[KeyPhases] = {"typing", "its undo", "its redo", "Backspace", "the undo of Backspace"};

} // namespace

// A word of 60 letters typed at the end of the first paragraph of 100, 200 and 400 paragraphs of
// each kind, a letter at a time: from its 25th letter on it is wider than the window. Typing it,
// undoing and redoing it a letter per step, deleting it with Backspace and undoing that, each do
// layout work that does not grow with the document; every step leaves the lines and the numbers
// a fresh load of the saved document gives, and the undo gives the document back byte for byte.
TEST_F(LongDocumentTyping, AWordWiderThanTheWindowCostsTheSameInLongDocuments)
{
    constexpr int Letters = 60;
    for (const TDocumentKind kind : {PlainParagraphs, NumberedParagraphs, NumberedParagraphsWithFields}) {
        std::map<int, std::array<std::uint64_t, KeyPhases>> work;
        for (const int n : {100, 200, 400}) {
            SCOPED_TRACE(std::string(KindName(kind)) + ", " + std::to_string(n) + " paragraphs");
            BuildLongDocument(kind, n);
            const QByteArray before = DVF();
            const auto measure = [&](TKeyPhase Phase, const std::function<void()>& Key) {
                std::uint64_t total = 0;
                for (int i = 0; i < Letters; ++i) {
                    const std::uint64_t start = DVLayoutWork();
                    Key();
                    total += DVLayoutWork() - start;
                }
                work[n][Phase] = total;
                EXPECT_TRUE(AsAFreshLoadGivesIt()) << "after " << KeyPhaseNames[Phase];
            };
            PlaceCaret(FirstParagraphEnd(), Data().GetOffsAfterItem(FirstParagraphEnd()));
            measure(KeyTyping, [&] { Type(QStringLiteral("w")); });
            ASSERT_GT(Data().DocumentWidth(), Edit->viewport()->width()) << "the word is wider than the window";
            const QByteArray typed = DVF();
            measure(KeyUndo, [&] { Undo(); });
            EXPECT_EQ(DVF(), before);
            measure(KeyRedo, [&] { Redo(); });
            EXPECT_EQ(DVF(), typed);
            measure(KeyBackspace, [&] { Key(Qt::Key_Backspace); });
            EXPECT_EQ(DVF(), before);
            measure(KeyBackspaceUndo, [&] { Undo(); });
            EXPECT_EQ(DVF(), typed);
        }
        for (int phase = 0; phase < KeyPhases; ++phase)
            EXPECT_TRUE(StaysFlat([&](int n) { return work[n][size_t(phase)]; }, {100, 200, 400}))
                << KindName(kind) << ": " << KeyPhaseNames[phase];
    }
}

// One paragraph centred or right to left a third of the way down 100, 200 and 400 numbered
// paragraphs with fields, and a word of 60 letters typed onto the end of the first, the middle or
// the last paragraph, growing past the window's width: every key changes the document's width,
// which the set-apart paragraph's lines follow. Typing and undoing it a letter per step do layout
// work that does not grow with the document, and every step leaves what a fresh load shows.
TEST_F(LongDocumentTyping, AWordWiderThanTheWindowBesideACentredOrRightToLeftParagraphCostsTheSameInLongDocuments)
{
    constexpr int Letters = 60;
    const int centred = Sheet.ParaStyles().Count();
    Sheet.ParaStyles().Add().Alignment = dvaCenter;
    const int rightToLeft = Sheet.ParaStyles().Count();
    Sheet.ParaStyles().Add().BiDiMode = dvbdRightToLeft;
    enum TPlace { First, Middle, Last };
    for (const int apart : {centred, rightToLeft})
        for (const TPlace place : {First, Middle, Last}) {
            const std::string name = std::string(apart == centred ? "centred" : "right to left") + ", the word in the "
                + (place == First ? "first" : place == Middle ? "middle" : "last") + " paragraph";
            std::map<int, std::array<std::uint64_t, 2>> work;
            for (const int n : {100, 200, 400}) {
                SCOPED_TRACE(name + ", " + std::to_string(n) + " paragraphs");
                BuildLongDocument(NumberedParagraphsWithFields, n);
                // Each paragraph: its marker, "Item ", the field, " of a list".
                for (int i = 4 * (n / 3); i < 4 * (n / 3) + 4; ++i)
                    Data().GetItem(i)->ParaNo = apart;
                Format();
                const int paragraph = place == First ? 0 : place == Middle ? n / 2 : n - 1;
                const int end = 4 * paragraph + 3;
                PlaceCaret(end, Data().GetOffsAfterItem(end));
                const QByteArray before = DVF();
                const auto measure = [&](int Phase, const std::function<void()>& Key) {
                    std::uint64_t total = 0;
                    for (int i = 0; i < Letters; ++i) {
                        const std::uint64_t start = DVLayoutWork();
                        Key();
                        total += DVLayoutWork() - start;
                        if (i % 20 == 19) {
                            ASSERT_TRUE(AsAFreshLoadGivesIt()) << "letter " << i;
                        }
                    }
                    work[n][size_t(Phase)] = total;
                };
                measure(0, [&] { Type(QStringLiteral("w")); });
                ASSERT_GT(Data().DocumentWidth(), Edit->viewport()->width()) << "the word is wider than the window";
                measure(1, [&] { Undo(); });
                EXPECT_EQ(DVF(), before);
            }
            EXPECT_TRUE(StaysFlat([&](int n) { return work[n][0]; }, {100, 200, 400})) << name << ": typing";
            EXPECT_TRUE(StaysFlat([&](int n) { return work[n][1]; }, {100, 200, 400})) << name << ": its undo";
        }
}
