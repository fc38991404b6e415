// RTF into the editor through the real import: pasted, dropped and inserted from a file, joined with the text around, each one undo step also when the RTF is damaged, and the text taken instead when the RTF places nothing.
#include "tests/richtext/edit/keys/key_fixture.h"

#include "richtext/interchange/rtf/import/dv_rtf_reader_properties.h"
#include "richtext/model/support/clipboard_formats.h"

#include <QClipboard>
#include <QDropEvent>
#include <QFile>
#include <QGuiApplication>
#include <QMimeData>
#include <QTemporaryDir>
#include <QUrl>

namespace {

class RtfPasteTest : public KeyTest
{
protected:
    RtfPasteTest() { DVRegisterRTFImport(); }
    ~RtfPasteTest() override { DVSetRTFReadPropertiesFactory(nullptr); }

    // Puts RTF (and Text when given) on the clipboard and presses Ctrl+V.
    void PasteKey(const QByteArray& Rtf, const QString& Text = QString())
    {
        auto* mime = new QMimeData;
        mime->setData(DVClipboardMimeType(dvcfRTF), Rtf);
        if (!Text.isNull())
            mime->setText(Text);
        QGuiApplication::clipboard()->setMimeData(mime);
        Key(Qt::Key_V, Qt::ControlModifier, QStringLiteral("\x16"));
    }
    // Drags Data over (X, Y) and drops it there; answers the drop's action.
    Qt::DropAction Drop(QMimeData& Data, QPoint At)
    {
        QDragEnterEvent enter(At, Qt::CopyAction, &Data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(Edit->viewport(), &enter);
        if (!enter.isAccepted())
            return Qt::IgnoreAction;
        QDropEvent drop(QPointF(At), Qt::CopyAction, &Data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(Edit->viewport(), &drop);
        return drop.isAccepted() ? drop.dropAction() : Qt::IgnoreAction;
    }
    QString Texts() const
    {
        QStringList texts;
        for (int i = 0; i < Data().ItemCount(); ++i)
            texts << (Data().GetItem(i)->SameAsPrev() ? QString() : QStringLiteral("|")) + Data().GetItemTextW(i);
        return texts.join(QString());
    }
};

} // namespace

TEST_F(RtfPasteTest, PastedRtfJoinsTheTextAroundAndIsOneUndoStep)
{
    const struct
    {
        const char* Name;
        QByteArray Rtf;
        QString Expected;
        int Beeps;
    } cases[] = {
        {"a word", "{\\rtf1 XY}", "|abXYcd", 0},
        {"two paragraphs", "{\\rtf1 X\\par Y}", "|abX|Ycd", 0},
        {"three paragraphs", "{\\rtf1 X\\par Y\\par Z}", "|abX|Y|Zcd", 0},
        // Damaged: what was read stays, in the one group, with a beep; the text is not tried.
        {"cut off", "{\\rtf1 one\\par two\\par thr", "|abone|two|thrcd", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        Edit->Clear();
        Edit->ClearUndo();
        Beeps = 0;
        const QByteArray before = Build([&] { AddPara(QStringLiteral("abcd")); });
        PlaceCaret(0, 3);
        PasteKey(c.Rtf, QStringLiteral("text"));
        EXPECT_EQ(Texts(), c.Expected);
        EXPECT_EQ(Beeps, c.Beeps);
        EXPECT_EQ(UndoGroups(), 1);
        EXPECT_TRUE(LaidOutAsAFullLayoutWould());
        const QByteArray after = DVF();
        Undo();
        EXPECT_EQ(DVF(), before);
        Redo();
        EXPECT_EQ(DVF(), after);
    }
}

TEST_F(RtfPasteTest, RtfThatPlacesNothingGivesWayToTheText)
{
    const QByteArray before = Build([&] { AddPara(QStringLiteral("abcd")); });
    // Over a selection: the text replaces it, and one Undo gives it back.
    Data().SetSelectionBounds(0, 2, 0, 4);
    PasteKey("{\\rtf1 {", QStringLiteral("T"));
    EXPECT_EQ(Texts(), QStringLiteral("|aTd"));
    EXPECT_EQ(UndoGroups(), 1);
    Undo();
    EXPECT_EQ(DVF(), before);
    // Empty RTF, or RTF without text, is taken as it is: nothing changes and the text is not tried.
    for (const QByteArray& rtf : {QByteArray(), QByteArray("{\\rtf1}")}) {
        PlaceCaret(0, 5);
        PasteKey(rtf, QStringLiteral("T"));
        EXPECT_EQ(DVF(), before) << rtf.toStdString();
        EXPECT_EQ(UndoGroups(), 0) << rtf.toStdString();
    }
    QBuffer empty;
    empty.open(QIODevice::ReadOnly);
    EXPECT_TRUE(Edit->InsertRTFFromStreamEd(empty));
    EXPECT_EQ(UndoGroups(), 0);
    EXPECT_EQ(Beeps, 0);
}

// RTF the import refuses (a picture inside a picture) places nothing and leaves no undo step: an
// insertion returns false, a paste takes the text instead.
TEST_F(RtfPasteTest, RefusedRtfPlacesNothing)
{
    const QByteArray before = Build([&] { AddPara(QStringLiteral("abcd")); });
    const QByteArray refused = "{\\rtf1 X\\par Y{\\pict\\pngblip{\\pict 00}}Z}";
    PlaceCaret(0, 5);
    QBuffer buffer;
    buffer.setData(refused);
    buffer.open(QIODevice::ReadOnly);
    EXPECT_FALSE(Edit->InsertRTFFromStreamEd(buffer));
    EXPECT_EQ(DVF(), before);
    EXPECT_EQ(UndoGroups(), 0);
    PlaceCaret(0, 3);
    PasteKey(refused, QStringLiteral("T"));
    EXPECT_EQ(Texts(), QStringLiteral("|abTcd"));
    EXPECT_EQ(UndoGroups(), 1);
    Undo();
    EXPECT_EQ(DVF(), before);
}

TEST_F(RtfPasteTest, ProtectedOrReadOnlyPlacesRefuseRtfAndTheText)
{
    const QByteArray before = Build([&] { AddPara(QStringLiteral("abcd")); });
    Edit->SetReadOnly(true);
    PlaceCaret(0, 2);
    PasteKey("{\\rtf1 X}", QStringLiteral("T"));
    EXPECT_EQ(DVF(), before);
    EXPECT_EQ(Beeps, 1);
    Edit->SetReadOnly(false);
    Sheet.TextStyles()[0].Protection.Include(dvprModifyProtect);
    Beeps = 0;
    PlaceCaret(0, 2);
    PasteKey("{\\rtf1 X}", QStringLiteral("T"));
    EXPECT_EQ(DVF(), before);
    // One refusal: the text is not tried after the RTF was refused.
    EXPECT_EQ(Beeps, 1);
    EXPECT_EQ(UndoGroups(), 0);
}

TEST_F(RtfPasteTest, DroppedRtfAndRtfFilesGoInSelected)
{
    QTemporaryDir folder;
    const QByteArray before = Build([&] { AddPara(QStringLiteral("abcd")); });
    QMimeData mime;
    mime.setData(DVClipboardMimeType(dvcfRTF), "{\\rtf1 XY}");
    mime.setText(QStringLiteral("text"));
    // Between "b" and "c" (fixed 10-pixel characters after a 5-pixel margin).
    EXPECT_EQ(Drop(mime, QPoint(25, 8)), Qt::CopyAction);
    EXPECT_EQ(Texts(), QStringLiteral("|abXYcd"));
    EXPECT_EQ(Edit->GetSelText(), QStringLiteral("XY"));
    Undo();
    EXPECT_EQ(DVF(), before);

    const QString file = folder.filePath(QStringLiteral("a.rtf"));
    QFile out(file);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write("{\\rtf1 F\\par G}");
    out.close();
    QMimeData files;
    files.setUrls({QUrl::fromLocalFile(file)});
    EXPECT_EQ(Drop(files, QPoint(25, 8)), Qt::CopyAction);
    EXPECT_EQ(Texts(), QStringLiteral("|abF|Gcd"));
    EXPECT_EQ(UndoGroups(), 1);
    Undo();
    EXPECT_EQ(DVF(), before);

    // A file that cannot be read: false and the import's error.
    EXPECT_FALSE(Edit->InsertRTFFromFileEd(folder.filePath(QStringLiteral("missing.rtf"))));
    EXPECT_EQ(Edit->RTFReadProperties()->ErrorCode, rtf_ec_FileOpenError);
    EXPECT_EQ(DVF(), before);
}

TEST_F(RtfPasteTest, PasteRtfAnswersWhetherTheDataHeldRtf)
{
    const QByteArray before = Build([&] { AddPara(QStringLiteral("abcd")); });
    PlaceCaret(0, 3);
    QMimeData text;
    text.setText(QStringLiteral("T"));
    EXPECT_FALSE(Edit->PasteRTF(text));
    // RTF that the reader makes nothing of was still fetched; nothing changes.
    QMimeData damaged;
    damaged.setData(DVClipboardMimeType(dvcfRTF), "{\\rtf1 {");
    EXPECT_TRUE(Edit->PasteRTF(damaged));
    EXPECT_EQ(DVF(), before);
    QMimeData good;
    good.setData(DVClipboardMimeType(dvcfRTF), "{\\rtf1 XY}");
    EXPECT_TRUE(Edit->PasteRTF(good));
    EXPECT_EQ(Texts(), QStringLiteral("|abXYcd"));
}
