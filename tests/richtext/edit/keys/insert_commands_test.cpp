// The editor's insertion commands: items, lines, bullets, hotspots, controls, strings and text files at the caret, each one undo group in place of the selection, undone and redone to the byte, refused in read-only editors and protected text; the caret's checkpoint commands; a fragment that brings nothing.
#include "tests/richtext/edit/keys/key_fixture.h"

#include "platform/image_list.h"
#include "richtext/model/items/control_item_info.h"
#include "richtext/model/items/image_list_items.h"
#include "richtext/model/items/text_items.h"
#include "richtext/model/support/clipboard_formats.h"

#include <QFile>
#include <QMimeData>
#include <QPointer>
#include <QTemporaryDir>
#include <QtEndian>

namespace {

class InsertCommandsTest : public KeyTest
{
protected:
    InsertCommandsTest() : Images(8, 8)
    {
        QImage cell(8, 8, QImage::Format_RGB32);
        cell.fill(Qt::red);
        for (int i = 0; i < 3; ++i)
            Images.Add(cell);
    }
    // Runs Insert on a fresh "abcd" with the caret at (0, 3) or over the selection of "bc", and
    // expects Expected, the caret at Caret and one dvutInsert group that Undo reverses to the
    // starting DVF and Redo repeats to the byte.
    void CheckInsert(const std::function<bool()>& Insert, bool OverSelection, const std::string& Expected,
        std::pair<int, int> CaretAfter)
    {
        Edit->Clear();
        Edit->ClearUndo();
        const QByteArray before = Build([&] { AddPara(QStringLiteral("abcd")); });
        if (OverSelection) {
            Data().SetSelectionBounds(0, 2, 0, 4);
            Data().DoOnSelection(false);
        } else {
            PlaceCaret(0, 3);
        }
        const int beeps = Beeps;
        EXPECT_TRUE(Insert());
        EXPECT_EQ(Beeps, beeps);
        EXPECT_EQ(Dump(), Expected);
        EXPECT_EQ(Caret(), CaretAfter);
        EXPECT_EQ(UndoGroups(), 1);
        EXPECT_EQ(Edit->UndoAction(), dvutInsert);
        EXPECT_TRUE(LaidOutAsAFullLayoutWould());
        const QByteArray after = DVF();
        Undo();
        EXPECT_EQ(DVF(), before);
        Redo();
        EXPECT_EQ(DVF(), after);
    }
    // A file in the test's folder holding Bytes.
    QString WriteFile(const QString& Name, const QByteArray& Bytes)
    {
        const QString path = Folder.filePath(Name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(Bytes);
        return path;
    }

    TImageList Images;
    QTemporaryDir Folder;
};

} // namespace

TEST_F(InsertCommandsTest, ItemsGoInAtTheCaretAsOneUndoStep)
{
    QPointer<QWidget> control;
    const struct
    {
        const char* Name;
        std::function<bool()> Insert;
        bool OverSelection;
        const char* Expected;
        std::pair<int, int> Caret;
    } cases[] = {
        {"a bullet inside a word", [&] { return Edit->InsertBullet(1, &Images); }, false,
            "s0 p0 U \"ab\"\ns-6 p0 S \"\"\ns0 p0 SU \"cd\"", {1, 1}},
        {"a hotspot over a selection", [&] { return Edit->InsertHotspot(0, 2, &Images); }, true,
            "s0 p0 U \"a\"\ns-4 p0 S \"\"\ns0 p0 SU \"d\"", {1, 1}},
        {"a line splits the paragraph", [&] { return Edit->InsertBreak(2, dvbsLine, clRed); }, false,
            "s0 p0 U \"ab\"\ns-1 p0 - \"\"\ns0 p0 U \"cd\"", {1, 1}},
        {"a control with its name", [&] {
             auto widget = std::make_unique<QWidget>();
             widget->resize(30, 12);
             control = widget.get();
             return Edit->InsertControl("box", std::move(widget), dvvaMiddle);
         },
            false, "s0 p0 U \"ab\"\ns-5 p0 S \"box\"\ns0 p0 SU \"cd\"", {1, 1}},
        {"an item of the caller's with a Unicode name",
            [&] {
                auto item = Data().CreateTextItem(TDVTag(3), 0, false, false, 1);
                item->ItemOptions.Include(dvioUnicode);
                return Edit->InsertItem(QStringLiteral("ЖЖ"), std::move(item));
            },
            true, "s0 p0 U \"a\"\ns1 p0 SU \"ЖЖ\" #3\ns0 p0 SU \"d\"", {1, 3}},
        {"a string of another tag", [&] { return Edit->InsertStringWTag(QStringLiteral("x\ty"), TDVTag(4)); }, false,
            "s0 p0 U \"ab\"\ns0 p0 SU \"x    y\" #4\ns0 p0 SU \"cd\"", {1, 7}},
        {"a string is an item of its own", [&] { return Edit->InsertStringTag(QStringLiteral("XY"), TDVTag()); },
            false, "s0 p0 U \"ab\"\ns0 p0 SU \"XY\"\ns0 p0 SU \"cd\"", {1, 3}},
    };
    Sheet.SpacesInTab = 4;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        CheckInsert(c.Insert, c.OverSelection, c.Expected, c.Caret);
        // The control lives on the editor and is shown where the layout put it, also after a redo.
        if (control) {
            EXPECT_TRUE(Edit->isAncestorOf(control));
            EXPECT_TRUE(control->isVisible());
            EXPECT_EQ(control->geometry(), QRect(Data().DrawItems()[1]->Left + 1, Data().DrawItems()[1]->Top + 1, 30, 12));
        }
    }
    EXPECT_FALSE(control) << "the control outlived the document that held it";
}

TEST_F(InsertCommandsTest, StringsTakeTheFormOfTheCurrentStyle)
{
    Build([&] { AddPara(QStringLiteral("ab"), AnsiStyle); });
    PlaceCaret(0, 3);
    Edit->SetCurTextStyleNo(AnsiStyle);
    // An 8-bit style keeps cp1251 bytes; what the code page lacks becomes "?".
    EXPECT_TRUE(Edit->InsertStringWTag(QStringLiteral("Пα"), TDVTag(1)));
    ASSERT_EQ(Data().ItemCount(), 2);
    EXPECT_FALSE(Data().GetItem(1)->ItemOptions.Contains(dvioUnicode));
    EXPECT_EQ(Data().GetItemTextR(1), QByteArray("\xCF?"));
    // 8-bit text into a Unicode style becomes UTF-16 of the style's code page.
    Edit->SetCurTextStyleNo(0);
    EXPECT_TRUE(Edit->InsertStringATag(QByteArray("\xCF\t"), TDVTag(2)));
    ASSERT_EQ(Data().ItemCount(), 3);
    EXPECT_TRUE(Data().GetItem(2)->ItemOptions.Contains(dvioUnicode));
    EXPECT_EQ(Data().GetItemTextW(2), QStringLiteral("П"));
}

TEST_F(InsertCommandsTest, RefusedInsertionsChangeNothingAndConsumeTheItem)
{
    const QByteArray before = Build([&] { AddPara(QStringLiteral("abcd")); });
    PlaceCaret(0, 3);
    // Read-only: each command beeps, answers false and leaves no group; the control goes.
    Edit->SetReadOnly(true);
    QPointer<QWidget> control;
    const std::function<bool()> commands[] = {
        [&] { return Edit->InsertBullet(0, &Images); },
        [&] { return Edit->InsertHotspot(0, 1, &Images); },
        [&] { return Edit->InsertBreak(1, dvbsLine, clBlack); },
        [&] {
            auto widget = std::make_unique<QWidget>();
            control = widget.get();
            return Edit->InsertControl("c", std::move(widget), dvvaBaseline);
        },
        [&] { return Edit->InsertItemR("x", Data().CreateTextItem(TDVTag(), 0, false, false, 0)); },
        [&] { return Edit->InsertStringWTag(QStringLiteral("x"), TDVTag()); },
        [&] { return Edit->InsertStringATag("x", TDVTag()); },
    };
    for (size_t i = 0; i < std::size(commands); ++i) {
        SCOPED_TRACE(i);
        const int beeps = Beeps;
        EXPECT_FALSE(commands[i]());
        EXPECT_EQ(Beeps, beeps + 1);
        EXPECT_EQ(DVF(), before);
        EXPECT_EQ(UndoGroups(), 0);
    }
    EXPECT_FALSE(control);
    Edit->SetReadOnly(false);
    // Protected text: inside it nothing goes in, with a beep.
    Sheet.TextStyles()[0].Protection.Include(dvprModifyProtect);
    const int beeps = Beeps;
    EXPECT_FALSE(Edit->InsertBullet(0, &Images));
    EXPECT_GE(Beeps, beeps + 1);
    EXPECT_EQ(DVF(), before);
    EXPECT_EQ(UndoGroups(), 0);
}

TEST_F(InsertCommandsTest, TextFilesGoInWholeOrNotAtAll)
{
    const QByteArray utf16 = QByteArray("\xFF\xFE", 2) + QByteArray(reinterpret_cast<const char*>(u"ПрX\r\nY"), 12);
    const struct
    {
        const char* Name;
        std::function<bool(const QString&)> Insert;
        QByteArray Bytes;
        const char* Expected;
        std::pair<int, int> Caret;
    } cases[] = {
        {"UTF-16 with a byte-order mark and two lines", [&](const QString& f) { return Edit->InsertTextFromFileW(f); },
            utf16, "s0 p0 U \"abПрX\"\ns0 p0 U \"Ycd\"", {1, 2}},
        {"OEM text, its zero byte a question mark", [&](const QString& f) { return Edit->InsertOEMTextFromFile(f); },
            QByteArray("\x8F\xE0\0z", 4), "s0 p0 U \"abПр?zcd\"", {0, 7}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        const QString file = WriteFile(QStringLiteral("text"), c.Bytes);
        CheckInsert([&] { return c.Insert(file); }, false, c.Expected, c.Caret);
    }
    // Files that cannot be read, and UTF-16 of an odd length: false, the selection kept, no group.
    const QByteArray before = DVF();
    const QString odd = WriteFile(QStringLiteral("odd"), QByteArray("\xFF\xFE" "a", 3));
    const QString missing = Folder.filePath(QStringLiteral("missing"));
    const struct
    {
        const char* Name;
        std::function<bool()> Insert;
    } failures[] = {
        {"UTF-16, missing", [&] { return Edit->InsertTextFromFileW(missing); }},
        {"UTF-16, a folder", [&] { return Edit->InsertTextFromFileW(Folder.path()); }},
        {"UTF-16, odd length", [&] { return Edit->InsertTextFromFileW(odd); }},
        {"OEM, missing", [&] { return Edit->InsertOEMTextFromFile(missing); }},
        {"8-bit, missing", [&] { return Edit->InsertTextFromFile(missing); }},
        {"DVF, missing", [&] { return Edit->InsertDVFFromFileEd(missing); }},
    };
    for (const auto& f : failures) {
        SCOPED_TRACE(f.Name);
        Edit->ClearUndo();
        Data().SetSelectionBounds(0, 2, 0, 4);
        Data().DoOnSelection(false);
        EXPECT_FALSE(f.Insert());
        EXPECT_EQ(DVF(), before);
        EXPECT_TRUE(Data().SelectionExists(false, false));
        EXPECT_EQ(UndoGroups(), 0);
    }
    // Read-only, and protected text at the caret: refused with a beep, nothing read into the
    // document, no group.
    const QString text = WriteFile(QStringLiteral("text"), utf16);
    for (const bool readOnly : {true, false}) {
        SCOPED_TRACE(readOnly ? "read-only" : "protected");
        Edit->ClearUndo();
        Edit->SetReadOnly(readOnly);
        if (!readOnly)
            Sheet.TextStyles()[0].Protection.Include(dvprModifyProtect);
        PlaceCaret(0, 3);
        const int beeps = Beeps;
        EXPECT_TRUE(Edit->InsertTextFromFileW(text));
        EXPECT_TRUE(Edit->InsertOEMTextFromFile(text));
        EXPECT_EQ(Beeps, beeps + 2);
        EXPECT_EQ(DVF(), before);
        EXPECT_EQ(UndoGroups(), 0);
    }
}

TEST_F(InsertCommandsTest, CheckpointsOfTheCaretsItem)
{
    const QByteArray before = Build([&] {
        AddPara(QStringLiteral("ab"));
        AddPara(QStringLiteral("cd"));
    });
    // The caret's item gets a checkpoint, then another in its place: one group each.
    PlaceCaret(1, 2);
    Edit->SetCurrentCheckpointInfo(TDVTag(1), QStringLiteral("one"), false);
    EXPECT_EQ(Edit->UndoAction(), dvutAddCheckpoint);
    ASSERT_NE(Data().GetItem(1)->Checkpoint, nullptr);
    const QByteArray one = DVF();
    Edit->SetCurrentCheckpointInfo(TDVTag(2), QStringLiteral("two"), true);
    EXPECT_EQ(Edit->UndoAction(), dvutModifyCheckpoint);
    EXPECT_EQ(Data().GetItem(1)->Checkpoint->Name, QStringLiteral("two"));
    EXPECT_EQ(UndoGroups(), 2);
    Undo();
    EXPECT_EQ(DVF(), one);
    Undo();
    EXPECT_EQ(DVF(), before);
    Redo();
    Redo();
    const QByteArray two = DVF();
    // Inside the item nothing starts at the caret: nothing is removed.
    const int groups = UndoGroups();
    Edit->RemoveCheckpointAtCaret();
    EXPECT_EQ(UndoGroups(), groups);
    // At the end of the item before, the checkpoint of the item that starts there goes.
    PlaceCaret(0, 3);
    Edit->RemoveCheckpointAtCaret();
    EXPECT_EQ(DVF(), before);
    EXPECT_EQ(Edit->UndoAction(), dvutRemoveCheckpoint);
    Undo();
    EXPECT_EQ(DVF(), two);
    PlaceCaret(1, 1);
    Edit->RemoveCurrentCheckpoint();
    EXPECT_EQ(DVF(), before);
    // Read-only: refused with a beep.
    Undo();
    Edit->SetReadOnly(true);
    const int beeps = Beeps;
    Edit->RemoveCurrentCheckpoint();
    Edit->SetCurrentCheckpointInfo(TDVTag(), QStringLiteral("x"), false);
    EXPECT_EQ(Beeps, beeps + 2);
    EXPECT_EQ(DVF(), two);
}

TEST_F(InsertCommandsTest, AFragmentThatBringsNothingLeavesNoUndoStep)
{
    const QByteArray before = Build([&] { AddPara(QStringLiteral("abcd")); });
    // One step to redo afterwards.
    PlaceCaret(0, 5);
    Type(QStringLiteral("e"));
    Undo();
    ASSERT_EQ(Edit->RedoAction(), dvutTyping);
    // A DVF fragment of no items pasted inside the word.
    TDocViewEdit empty;
    empty.SetStyle(&Sheet);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    empty.SaveDVFToStream(buffer, false);
    QByteArray block(4, '\0');
    qToLittleEndian<quint32>(quint32(bytes.size()), block.data());
    QMimeData mime;
    mime.setData(DVClipboardMimeType(dvcfDVF), block + bytes);
    PlaceCaret(0, 3);
    const int groups = UndoGroups();
    Edit->PasteDVF(mime);
    EXPECT_EQ(DVF(), before);
    EXPECT_EQ(Dump(), "s0 p0 U \"abcd\"");
    EXPECT_EQ(UndoGroups(), groups);
    EXPECT_EQ(Caret(), std::make_pair(0, 3));
    // Nothing changed: what was undone can still be redone.
    EXPECT_EQ(Edit->RedoAction(), dvutTyping);
}

TEST_F(InsertCommandsTest, AControlThatChangedSizeIsPlacedAgain)
{
    auto widget = std::make_unique<QWidget>();
    widget->resize(20, 10);
    QWidget* control = widget.get();
    Build([&] {
        AddPara(QStringLiteral("ab"));
        Edit->AddControlExTag("control", std::move(widget), -1, dvvaBaseline, 0);
        AddText(QStringLiteral("cd"));
    });
    control->resize(120, 30);
    // A widget the document does not hold changes nothing.
    QWidget stranger;
    const std::string layout = LayoutDump();
    Edit->AdjustControlPlacement2(&stranger);
    EXPECT_EQ(LayoutDump(), layout);
    Edit->AdjustControlPlacement2(control);
    EXPECT_NE(LayoutDump(), layout);
    EXPECT_TRUE(LaidOutAsAFullLayoutWould());
    const TDVDrawLineInfo& d = *Data().DrawItems()[1];
    EXPECT_EQ(d.Width, 122);
    EXPECT_EQ(control->geometry(), QRect(d.Left + 1, d.Top + 1, 120, 30));
    EXPECT_EQ(UndoGroups(), 0);
}
