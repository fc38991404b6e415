// The caret's item read and changed through the editor: its text in the three forms, its extra properties, its checkpoint and the item-modify bracket, each change one undo group that undo reverses; refused while read-only.
#include "tests/richtext/edit/keys/key_fixture.h"

#include "richtext/model/items/picture_items.h"
#include "richtext/model/text/unicode_text.h"

namespace {

class CurrentItemTest : public KeyTest
{
protected:
    // The draw item of item ItemNo.
    const TDVDrawLineInfo& DrawItemOf(int ItemNo) const { return *Data().DrawItems()[Data().GetItem(ItemNo)->DrawItemNo]; }
};

} // namespace

TEST_F(CurrentItemTest, TheCaretsItemTextIsReadAndChangedInEachForm)
{
    Sheet.TextStyles()[AnsiStyle].Charset = 204;
    const QByteArray before = Build([&] {
        AddPara(QStringLiteral("ab"));
        AddText(QStringLiteral("cd"), AnsiStyle);
    });
    PlaceCaret(0, 2);
    EXPECT_EQ(Edit->GetCurrentItemTextW(), QStringLiteral("ab"));
    EXPECT_EQ(Edit->GetCurrentItemTextA(), QByteArray("ab"));
    EXPECT_EQ(Edit->GetCurrentItemTextR(), DVUWideToRaw(QStringLiteral("ab")));
    PlaceCaret(1, 2);
    EXPECT_EQ(Edit->GetCurrentItemTextR(), TDVRawByteString("cd"));
    // Each form goes into the 8-bit item in its code page (1251 here).
    const struct
    {
        const char* Name;
        std::function<void()> Set;
        QString Expected;
    } cases[] = {
        {"Unicode", [&] { Edit->SetCurrentItemTextW(QStringLiteral("Пр")); }, QStringLiteral("Пр")},
        {"8-bit", [&] { Edit->SetCurrentItemTextA(QByteArray("\xD1\xF2")); }, QStringLiteral("Ст")},
        {"raw", [&] { Edit->SetCurrentItemTextR(TDVRawByteString("\xC4\xE0")); }, QStringLiteral("Да")},
        {"Unicode, by index", [&] { Edit->SetItemTextEdW(1, QStringLiteral("Нет")); }, QStringLiteral("Нет")},
        {"8-bit, by index", [&] { Edit->SetItemTextEdA(1, QByteArray("\xCC\xFB")); }, QStringLiteral("Мы")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        const int groups = UndoGroups();
        c.Set();
        EXPECT_EQ(Data().GetItemTextW(1), c.Expected);
        EXPECT_EQ(Edit->GetCurrentItemTextW(), c.Expected);
        EXPECT_EQ(UndoGroups(), groups + 1);
        EXPECT_EQ(Edit->UndoAction(), dvutModifyItem);
    }
    EXPECT_TRUE(LaidOutAsAFullLayoutWould());
    for (size_t i = 0; i < std::size(cases); ++i)
        Undo();
    EXPECT_EQ(DVF(), before);
    // Read-only: a beep, nothing changed, nothing recorded.
    Edit->ClearUndo();
    Edit->SetReadOnly(true);
    const int beeps = Beeps;
    Edit->SetCurrentItemTextW(QStringLiteral("no"));
    Edit->SetCurrentItemTextR(TDVRawByteString("no"));
    EXPECT_EQ(Beeps, beeps + 2);
    EXPECT_EQ(DVF(), before);
    EXPECT_EQ(UndoGroups(), 0);
}

TEST_F(CurrentItemTest, ThePropertiesCheckpointAndModifyBracketOfTheCaretsItem)
{
    const QByteArray before = Build([&] {
        AddPara(QStringLiteral("ab"));
        AddPicture(20, 10);
        AddText(QStringLiteral("cd"));
    });
    // After the picture: it is the caret's item.
    PlaceCaret(1, 1);
    int width = -1;
    EXPECT_TRUE(Edit->GetCurrentItemExtraIntProperty(dvepImageWidth, width));
    EXPECT_EQ(width, 0);
    // Wider than the document: the whole document is laid out again, and the caret stays after the picture.
    Edit->SetCurrentItemExtraIntProperty(dvepImageWidth, 400, true);
    EXPECT_TRUE(Edit->GetCurrentItemExtraIntProperty(dvepImageWidth, width));
    EXPECT_EQ(width, 400);
    EXPECT_EQ(Caret(), std::make_pair(1, 1));
    EXPECT_TRUE(LaidOutAsAFullLayoutWould());
    // (A full layout put the caret at the start.)
    PlaceCaret(1, 1);
    QString file;
    Edit->SetCurrentItemExtraStrProperty(dvespImageFileName, QStringLiteral("p.png"), true);
    EXPECT_TRUE(Edit->GetCurrentItemExtraStrProperty(dvespImageFileName, file));
    EXPECT_EQ(file, QStringLiteral("p.png"));
    EXPECT_EQ(UndoGroups(), 2);
    // A change made with the document's own primitive, laid out by the bracket around it.
    const int height = DrawItemOf(1).Height;
    int modifyData = 0;
    Edit->BeginUndoGroup(dvutModifyItem);
    Edit->BeginCurrentItemModify(modifyData);
    Data().Do_ExtraIntProperty(1, dvepImageHeight, 30);
    Edit->EndCurrentItemModify(modifyData);
    EXPECT_EQ(DrawItemOf(1).Height, height + 20);
    EXPECT_TRUE(LaidOutAsAFullLayoutWould());
    EXPECT_EQ(UndoGroups(), 3);
    // Text has no such properties.
    PlaceCaret(0, 2);
    EXPECT_FALSE(Edit->GetCurrentItemExtraIntProperty(dvepImageWidth, width));
    EXPECT_FALSE(Edit->GetCurrentItemExtraStrProperty(dvespImageFileName, file));
    // The caret's item's checkpoint.
    EXPECT_EQ(Edit->GetCurrentCheckpoint(), nullptr);
    Edit->SetCurrentCheckpointInfo(TDVTag(3), QStringLiteral("here"), false);
    ASSERT_NE(Edit->GetCurrentCheckpoint(), nullptr);
    EXPECT_EQ(Edit->GetCurrentCheckpoint(), Data().GetItem(0)->Checkpoint.get());
    for (int i = 0; i < 4; ++i)
        Undo();
    EXPECT_EQ(DVF(), before);
}
