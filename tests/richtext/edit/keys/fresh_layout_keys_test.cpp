// Keys that change the width a document needs, or the numbers of the fields and markers after them: the lines they leave are those a fresh load of the saved document gives, the caret and the selection stay on their text, and a join leaves one paragraph style in its paragraph.
#include "tests/richtext/edit/keys/long_document_fixture.h"

#include <functional>

namespace {

class FreshLayoutKeys : public LongDocumentTest
{
protected:
    FreshLayoutKeys()
    {
        Centred = Sheet.ParaStyles().Count();
        Sheet.ParaStyles().Add().Alignment = dvaCenter;
        NarrowList = AddNumberedList();
        Sheet.ListStyles()[NarrowList].Levels[0].LeftIndent = 20;
    }
    // Count paragraphs that each hold one field of sequence "n", after Text when there is one.
    void AddFieldParagraphs(int Count, const QString& Text = QString())
    {
        for (int i = 0; i < Count; ++i) {
            if (!Text.isEmpty())
                AddPara(Text);
            AddField(Text.isEmpty() ? 0 : -1);
        }
    }
    void AddNumbered(const QString& Text, int ParaNo = 0)
    {
        Edit->SetListMarkerInfo(-1, List, 0, 1, ParaNo, false);
        AddText(Text);
    }
    // The paragraph styles of the items of the paragraph holding ItemNo, from its first item on.
    std::vector<int> ParaNosOfParagraph(int ItemNo) const
    {
        std::vector<int> out;
        const int last = Data().GetParaEndItemNo(ItemNo);
        for (int i = Data().GetFirstParaItem(ItemNo); i <= last; ++i)
            out.push_back(Data().GetItem(i)->ParaNo);
        return out;
    }

    // A paragraph that wraps, then ten numbered ones: "one two", eight short ones and a word that
    // with the marker "10." before it sets the document's width (markers wider than "9." run past
    // the indent).
    void BuildNarrowingList()
    {
        Sheet.ListStyles()[List].Levels[0].LeftIndent = 20;
        Sheet.ListStyles()[List].Levels[0].FirstIndent = 0;
        Build([&] {
            AddPara(QStringLiteral("a first paragraph of many words that takes more than one line in the window"));
            AddNumbered(QStringLiteral("one two"));
            for (int i = 0; i < 8; ++i)
                AddNumbered(QStringLiteral("short"));
            AddNumbered(QString(37, QLatin1Char('w')));
        });
        ASSERT_GT(Data().DocumentWidth(), Edit->viewport()->width()) << "the tenth number widens the document";
    }

    // Nine numbered paragraphs of a list whose markers from "10." on run past the indent: the first
    // "centred" of paragraph style ParaNo, seven "short" and a word as wide as the window beside the
    // marker "9.", which the marker "10." would make wider.
    void AddListWidenedByTheTenthMarker(int ParaNo)
    {
        const auto add = [&](const QString& Text, int Para) {
            Edit->SetListMarkerInfo(-1, NarrowList, 0, 1, Para, false);
            AddText(Text);
        };
        add(QStringLiteral("centred"), ParaNo);
        for (int i = 0; i < 7; ++i)
            add(QStringLiteral("short"), 0);
        add(QString(37, QLatin1Char('w')), 0);
    }

    // "before", a line across the page (a full-width item), then a centred paragraph that starts
    // with an empty text item and goes on with a field and " a".
    void AddFieldAfterAnEmptyStartAfterALine()
    {
        AddPara(QStringLiteral("before"));
        Data().AddBreakEx(1, dvbsLine, clBlack);
        AddPara(QString(), 0, Centred);
        AddField();
        AddText(QStringLiteral(" a"));
    }

    int Centred = 0;
    int NarrowList = 0;
};

struct TKeyCase
{
    const char* Name;
    std::function<void()> Build;
    // The caret before the key.
    int ItemNo;
    int Offs;
    int Key;
    Qt::KeyboardModifiers Modifiers;
};

const QString WideWord = QString(50, QLatin1Char('w'));

} // namespace

// Each key changes the document's width or renumbers fields or markers after the paragraphs it
// lays out: every line is where a fresh load of the saved document puts it, with the number it
// shows there.
TEST_F(FreshLayoutKeys, KeysLeaveTheLinesOfAFreshLoad)
{
    const TKeyCase cases[] = {
        {"a space splits a word wider than the window",
            [this] {
                AddPara(QStringLiteral("one"));
                AddPara(WideWord);
                AddPara(QStringLiteral("three"));
            },
            1, 26, Qt::Key_Space, Qt::NoModifier},
        {"Enter splits a word wider than the window",
            [this] {
                AddPara(QStringLiteral("one"));
                AddPara(WideWord);
                AddPara(QStringLiteral("three"));
            },
            1, 26, Qt::Key_Return, Qt::NoModifier},
        {"Shift+Enter breaks a word wider than the window",
            [this] {
                AddNumbered(WideWord);
                AddNumbered(QStringLiteral("two"));
            },
            1, 26, Qt::Key_Return, Qt::ShiftModifier},
        {"Backspace joins two words into one wider than the window",
            [this] {
                AddPara(QStringLiteral("one"));
                AddPara(QString(30, QLatin1Char('w')));
                AddPara(QString(30, QLatin1Char('v')));
            },
            2, 1, Qt::Key_Backspace, Qt::NoModifier},
        {"Delete at the end of a centred paragraph before one starting with an empty item joins the rest centred",
            [this] {
                AddPara(QStringLiteral("one"), 0, Centred);
                AddPara(QString());
                AddField();
                AddText(QStringLiteral(" two"));
                AddPara(QStringLiteral("three"));
            },
            0, 4, Qt::Key_Delete, Qt::NoModifier},
        {"Delete of a field alone in its paragraph renumbers the field 10 after it",
            [this] {
                AddFieldParagraphs(10);
                AddPara(QStringLiteral("end"));
            },
            0, 0, Qt::Key_Delete, Qt::NoModifier},
        {"Backspace of a field renumbers the field 10 two paragraphs on",
            [this] {
                AddFieldParagraphs(8, QStringLiteral("f"));
                AddPara(QStringLiteral("Item"));
                AddField();
                AddText(QStringLiteral(" a"));
                AddPara(QStringLiteral("numbered"));
                AddFieldParagraphs(1);
            },
            18, 1, Qt::Key_Backspace, Qt::NoModifier},
        {"Delete joins the first of ten numbered paragraphs to the paragraph before",
            [this] {
                AddPara(QStringLiteral("one"));
                AddNumbered(QStringLiteral("a paragraph of many words that takes more than one line in the window"));
                for (int i = 0; i < 9; ++i)
                    AddNumbered(QStringLiteral("short"));
            },
            0, 4, Qt::Key_Delete, Qt::NoModifier},
        {"Backspace in the empty start of a paragraph of a field after a line across the page",
            [this] { AddFieldAfterAnEmptyStartAfterALine(); }, 2, 1, Qt::Key_Backspace, Qt::NoModifier},
        {"Delete in the empty start of a paragraph of a field after a line across the page",
            [this] { AddFieldAfterAnEmptyStartAfterALine(); }, 2, 1, Qt::Key_Delete, Qt::NoModifier},
        {"Enter in a centred numbered paragraph makes the document wider with the marker 10.",
            [this] { AddListWidenedByTheTenthMarker(Centred); }, 1, 8, Qt::Key_Return, Qt::NoModifier},
        {"Enter at the start of a centred numbered paragraph makes the document wider with the marker 10.",
            [this] { AddListWidenedByTheTenthMarker(Centred); }, 1, 1, Qt::Key_Return, Qt::NoModifier},
    };
    for (const TKeyCase& c : cases) {
        SCOPED_TRACE(c.Name);
        Edit->Clear();
        Build(c.Build);
        Edit->ClearUndo();
        PlaceCaret(c.ItemNo, c.Offs);
        const QByteArray before = DVF();
        Key(c.Key, c.Modifiers, c.Key == Qt::Key_Space ? QStringLiteral(" ") : QString());
        ASSERT_NE(DVF(), before) << "the key changed nothing";
        EXPECT_TRUE(AsAFreshLoadGivesIt());
        Undo();
        EXPECT_EQ(DVF(), before);
        EXPECT_TRUE(AsAFreshLoadGivesIt()) << "undone";
    }
}

// Delete at the end of a paragraph before a numbered paragraph of another style: the joined
// paragraph is of the style of the first throughout, its field included, as a fresh load shows it.
TEST_F(FreshLayoutKeys, DeleteJoinsANumberedParagraphInTheStyleOfTheParagraphBefore)
{
    Build([&] {
        AddPara(QStringLiteral("one"));
        AddNumbered(QStringLiteral("two "), Centred);
        AddField();
        AddNumbered(QStringLiteral("three"), Centred);
    });
    PlaceCaret(0, 4);
    Key(Qt::Key_Delete);
    EXPECT_EQ(Data().GetItemTextW(0), QStringLiteral("onetwo "));
    EXPECT_EQ(ParaNosOfParagraph(0), (std::vector<int>{0, 0}));
    EXPECT_TRUE(AsAFreshLoadGivesIt());
}

// A paragraph taken out of a list renumbers the nine after it: the tenth's marker narrows from "10."
// to "9." and with it the document, whose wrapped first paragraph is laid out again at the new
// width. The selection in the paragraph taken out stays on the text it held, the lines are those
// a fresh load gives, and Undo gives the document back.
TEST_F(FreshLayoutKeys, TakingAParagraphOutOfAListKeepsTheSelectionAsTheDocumentNarrows)
{
    BuildNarrowingList();
    const int widthBefore = Data().DocumentWidth();
    const QByteArray before = DVF();
    Edit->SetSelectionBounds(2, 5, 2, 8);
    ASSERT_EQ(Edit->GetSelTextW(), QStringLiteral("two"));
    Edit->RemoveLists(false);
    EXPECT_LT(Data().DocumentWidth(), widthBefore);
    EXPECT_EQ(Edit->GetSelTextW(), QStringLiteral("two"));
    EXPECT_TRUE(AsAFreshLoadGivesIt());
    Undo();
    EXPECT_EQ(DVF(), before);
    EXPECT_EQ(Data().DocumentWidth(), widthBefore);
    EXPECT_TRUE(AsAFreshLoadGivesIt()) << "undone";
}

// Backspace at the start of the first of ten numbered paragraphs takes it out of the list: the
// tenth's marker narrows from "10." to "9." and with it the document, whose wrapped first
// paragraph is laid out again at the new width. The caret stays at the start of the paragraph, and
// a letter typed next goes there.
TEST_F(FreshLayoutKeys, BackspaceThatNarrowsTheDocumentKeepsTheCaret)
{
    BuildNarrowingList();
    const int widthBefore = Data().DocumentWidth();
    PlaceCaret(2, 1);
    Key(Qt::Key_Backspace);
    EXPECT_LT(Data().DocumentWidth(), widthBefore);
    EXPECT_TRUE(AsAFreshLoadGivesIt());
    Type(QStringLiteral("x"));
    EXPECT_EQ(Data().GetItemTextW(1).toStdString(), "xone two");
    EXPECT_TRUE(AsAFreshLoadGivesIt()) << "typed";
}
