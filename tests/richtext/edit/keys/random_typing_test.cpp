// Random keys at random places of a document of numbered and plain paragraphs with sequence fields: after every key, Undo and Redo the numbers and the lines are those a fresh load of the saved document gives, the caret stands on its line, and Undo and Redo give back the document byte for byte.
#include "tests/richtext/edit/keys/long_document_fixture.h"

#include "support/seed_range.h"

#include <random>

namespace {

class RandomTyping : public LongDocumentTest
{
protected:
    RandomTyping()
    {
        // A second level, indented further, and paragraph styles justified and centred.
        TDVListLevel& level = Sheet.ListStyles()[List].Levels.Add();
        level.ListType = dvlstLowerAlpha;
        level.FormatString = QStringLiteral("%1:s)");
        level.LeftIndent = 60;
        Justified = Sheet.ParaStyles().Count();
        Sheet.ParaStyles().Add().Alignment = dvaJustify;
        Centred = Sheet.ParaStyles().Count();
        Sheet.ParaStyles().Add().Alignment = dvaCenter;
    }
    int Justified = 0;
    int Centred = 0;

    // Paragraphs of words and fields of sequence "n", half of them numbered (one in four at the
    // second level); with Aligned, some justified or centred. Some are longer than a line, some
    // hold a word wider than the window.
    void BuildRandomDocument(std::mt19937& Random, bool Aligned)
    {
        static const char* const words[] = {"Item", "of", "a", "list", "numbered", "w", "xx"};
        Edit->Clear();
        const auto chance = [&](int Percent) { return int(Random() % 100) < Percent; };
        const int count = 6 + int(Random() % 8);
        for (int p = 0; p < count; ++p) {
            int paraNo = 0;
            if (Aligned && chance(30))
                paraNo = chance(50) ? Justified : Centred;
            const int length = chance(15) ? 12 + int(Random() % 20) : 1 + int(Random() % 5);
            QString first = QString::fromLatin1(words[Random() % 7]);
            if (chance(10))
                first = QString(45, QLatin1Char('w'));
            if (chance(50)) {
                Edit->SetListMarkerInfo(-1, List, chance(25) ? 1 : 0, 1, paraNo, false);
                AddText(first);
            } else {
                AddPara(first, 0, paraNo);
            }
            for (int w = 1; w < length; ++w) {
                if (chance(20))
                    AddField();
                AddText(QLatin1Char(' ') + QString::fromLatin1(words[Random() % 7]));
            }
            if (chance(30))
                AddField();
        }
        Format();
        Edit->ClearUndo();
    }
    // Whether the caret stands on a line of the layout, on the draw item of its item that holds its
    // offset (a layout of the whole document, run inside a partial one, forgets it otherwise).
    ::testing::AssertionResult CaretOnItsLine() const
    {
        const TDVEditDVData& d = Data();
        const int no = d.CaretDrawItemNo;
        if (no < 0 || no >= d.DrawItems().Count())
            return ::testing::AssertionFailure() << "the caret is on no line (draw item " << no << ")";
        const TDVDrawLineInfo& line = *d.DrawItems()[no];
        const int offs = d.GetOffsetInCurItem();
        const bool text = d.GetItem(line.ItemNo)->StyleNo >= 0;
        if (line.ItemNo != d.GetCurItemNo() || (text && (offs < line.Offs || offs > line.Offs + line.Length)))
            return ::testing::AssertionFailure() << "the caret at item " << d.GetCurItemNo() << " offset " << offs
                                                 << " stands on draw item " << no << " of item " << line.ItemNo
                                                 << " offsets " << line.Offs << "+" << line.Length;
        return ::testing::AssertionSuccess();
    }
    // The caret at a random place in a random text item.
    void PlaceCaretAnywhere(std::mt19937& Random)
    {
        for (;;) {
            const int itemNo = int(Random() % unsigned(Data().ItemCount()));
            if (Data().GetItem(itemNo)->StyleNo < 0)
                continue;
            const int before = Data().GetOffsBeforeItem(itemNo), after = Data().GetOffsAfterItem(itemNo);
            PlaceCaret(itemNo, before + int(Random() % unsigned(after - before + 1)));
            return;
        }
    }
};

enum TRandomKey { RandomLetter, RandomSpace, RandomEnter, RandomLineBreak, RandomBackspace, RandomDelete, RandomUndo, RandomRedo };

struct TWeightedKey
{
    TRandomKey Key;
    const char* Name;
    int Weight;
};

const TWeightedKey RandomKeys[] = {{RandomLetter, "a letter", 40}, {RandomSpace, "a space", 8},
    {RandomEnter, "Enter", 6}, {RandomLineBreak, "Shift+Enter", 3}, {RandomBackspace, "Backspace", 14},
    {RandomDelete, "Delete", 5}, {RandomUndo, "Undo", 14}, {RandomRedo, "Redo", 10}};

} // namespace

// 40 documents, half of them with justified and centred paragraphs, each given 150 random keys, a
// third of them at a new random place: the numbers and lines are checked after every key against a
// fresh load of the saved document, the caret against the line it stands on, and every Undo and
// Redo against the document before the step it reverses. PELMAR_TYPING_SEEDS=first:count runs
// other seeds; the seed of a failure replays it.
TEST_F(RandomTyping, NumbersAndLinesStayThoseOfAFreshLoad)
{
    int total = 0;
    for (const TWeightedKey& key : RandomKeys)
        total += key.Weight;
    for (const unsigned seed : SeedRange("PELMAR_TYPING_SEEDS", 40)) {
        std::mt19937 random(seed);
        BuildRandomDocument(random, seed % 2 == 0);
        ASSERT_TRUE(AsAFreshLoadGivesIt()) << "seed " << seed << ", as built";
        // The document before each step that Undo reverses, and after each one Redo repeats.
        std::vector<QByteArray> undone{}, redone{};
        for (int step = 0; step < 150; ++step) {
            if (random() % 3 == 0)
                PlaceCaretAnywhere(random);
            int pick = int(random() % unsigned(total));
            const TWeightedKey* key = RandomKeys;
            while (pick >= key->Weight)
                pick -= (key++)->Weight;
            const std::string at = "seed " + std::to_string(seed) + ", step " + std::to_string(step) + ": " + key->Name;
            const QByteArray before = DVF();
            switch (key->Key) {
            case RandomLetter:
                Type(QString(QLatin1Char(char('a' + random() % 26))));
                break;
            case RandomSpace:
                Type(QStringLiteral(" "));
                break;
            case RandomEnter:
                Key(Qt::Key_Return);
                break;
            case RandomLineBreak:
                Key(Qt::Key_Return, Qt::ShiftModifier);
                break;
            case RandomBackspace:
                Key(Qt::Key_Backspace);
                break;
            case RandomDelete:
                Key(Qt::Key_Delete);
                break;
            case RandomUndo:
                if (undone.empty())
                    continue;
                Undo();
                ASSERT_EQ(DVF().toStdString(), undone.back().toStdString()) << at;
                undone.pop_back();
                redone.push_back(before);
                break;
            case RandomRedo:
                if (redone.empty())
                    continue;
                Redo();
                ASSERT_EQ(DVF().toStdString(), redone.back().toStdString()) << at;
                redone.pop_back();
                undone.push_back(before);
                break;
            }
            if (key->Key != RandomUndo && key->Key != RandomRedo && DVF() != before) {
                undone.push_back(before);
                redone.clear();
            }
            ASSERT_TRUE(AsAFreshLoadGivesIt()) << at;
            ASSERT_TRUE(CaretOnItsLine()) << at;
        }
    }
}
