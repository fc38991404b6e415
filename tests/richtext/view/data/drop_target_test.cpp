// Dropping: the effect rule, the hooks a drop reaches, and the readers of dropped data (a lying DVF length above all).
#include "richtext/view/data/drop_target.h"

#include "richtext/model/graphics/bmp_codec.h"
#include "richtext/model/graphics/graphic.h"
#include "richtext/model/support/memory_stream.h"
#include "richtext/model/support/clipboard_formats.h"

#include <QBuffer>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>
#include <QtEndian>

#include <gtest/gtest.h>

#include <string>

namespace {

constexpr Qt::DropActions CopyOrMove = Qt::CopyAction | Qt::MoveAction;

TEST(DropEffectTest, MovesOnlyWithinTheControlAndWithoutCtrl)
{
    struct TCase
    {
        Qt::KeyboardModifiers Keys;
        Qt::DropActions Allowed;
        bool FromHere;
        Qt::DropAction Effect;
    };
    // A move needs a drag from this control, no Ctrl and a source that allows it. A drag from
    // elsewhere is a copy even where a move is allowed, and when the source allows a move alone it
    // becomes a link rather than a move. Shift changes nothing.
    const TCase cases[] = {
        {Qt::NoModifier, CopyOrMove, true, Qt::MoveAction},
        {Qt::ControlModifier, CopyOrMove, true, Qt::CopyAction},
        {Qt::NoModifier, CopyOrMove, false, Qt::CopyAction},
        {Qt::NoModifier, Qt::CopyAction, true, Qt::CopyAction},
        {Qt::NoModifier, Qt::MoveAction, false, Qt::LinkAction},
        {Qt::ShiftModifier, Qt::MoveAction, true, Qt::MoveAction},
        {Qt::NoModifier, Qt::LinkAction, false, Qt::LinkAction},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(TDVDropTarget::DropEffect(c.Keys, c.Allowed, c.FromHere), c.Effect)
            << int(c.Keys) << " " << int(c.Allowed) << " " << c.FromHere;
}

// A control that takes text, records the hooks it was asked and answers as told.
class TRecordingOwner : public IDVDropTargetOwner
{
public:
    bool CanInsert = true;
    bool FromHere = false;
    Qt::DropAction EnterEventAction = Qt::IgnoreAction; // IgnoreAction: the event keeps the action
    // What OleDrop claims to have done, whatever it was asked to do, so a test can set the request
    // and the result apart.
    Qt::DropAction Performed = Qt::CopyAction;
    // The hooks that were called, in order, each entry closed by a semicolon. DoOleDragEnter
    // leaves no entry.
    std::string Log;

    bool OleCanAcceptFormat(const QString& MimeType) override { return MimeType == "text/plain"; }
    bool OleDragEnter(int X, int Y) override { return Record("enter", X, Y, CanInsert); }
    bool OleDragOver(int X, int Y) override { return Record("over", X, Y, CanInsert); }
    void OleDragLeave() override { Log += "leave;"; }
    // Gets the action by reference after the target has chosen one, and may replace it.
    void DoOleDragEnter(const QMimeData&, Qt::KeyboardModifiers, QPoint, Qt::DropActions, Qt::DropAction& Action) override
    {
        if (EnterEventAction != Qt::IgnoreAction)
            Action = EnterEventAction;
    }
    Qt::DropAction OleDrop(const QMimeData& Data, bool Move, Qt::DropActions, QPoint Point, Qt::KeyboardModifiers) override
    {
        Log += "drop " + Data.text().toStdString() + (Move ? " move " : " copy ") + std::to_string(Point.x()) + ";";
        return Performed;
    }
    bool IsDraggingFromHere() override { return FromHere; }

private:
    // Writes the entry before it answers, so a refused call shows in the log as well.
    bool Record(const char* What, int X, int Y, bool Answer)
    {
        Log += std::string(What) + " " + std::to_string(X) + "," + std::to_string(Y) + ";";
        return Answer;
    }
};

class DropTargetTest : public ::testing::Test
{
protected:
    DropTargetTest() { Text.setText(QStringLiteral("dropped")); }

    // Enters and moves over the control; the actions each answered.
    std::pair<Qt::DropAction, Qt::DropAction> EnterAndMove(const QMimeData& Data, Qt::DropActions Allowed,
        Qt::KeyboardModifiers Keys = Qt::NoModifier)
    {
        // Entering, moving and dropping use different points, so a log entry tells which event it
        // came from.
        QDragEnterEvent enter(QPoint(3, 4), Allowed, &Data, Qt::LeftButton, Keys);
        Target.DragEnter(enter);
        QDragMoveEvent move(QPoint(5, 6), Allowed, &Data, Qt::LeftButton, Keys);
        // The move is sent even after a refused entry, which lets a test check that the target
        // refuses it without asking the owner.
        Target.DragMove(move);
        // Acceptance and action must agree: an event that is accepted with IgnoreAction, or
        // refused with another action, would mislead the source.
        EXPECT_EQ(enter.isAccepted(), enter.dropAction() != Qt::IgnoreAction);
        return {enter.dropAction(), move.dropAction()};
    }
    Qt::DropAction Drop(const QMimeData& Data, Qt::DropActions Allowed, Qt::KeyboardModifiers Keys = Qt::NoModifier)
    {
        QDropEvent drop(QPointF(7, 8), Allowed, &Data, Qt::NoButton, Keys);
        Target.Drop(drop);
        return drop.dropAction();
    }

    QMimeData Text;
    TRecordingOwner Owner;
    // Holds on to Owner, so it is declared after it and destroyed before it.
    TDVDropTarget Target{Owner};
};

TEST_F(DropTargetTest, AcceptedDragFollowsTheEffectRule)
{
    using TActions = std::pair<Qt::DropAction, Qt::DropAction>;
    EXPECT_EQ(EnterAndMove(Text, CopyOrMove), TActions(Qt::CopyAction, Qt::CopyAction));
    EXPECT_EQ(Owner.Log, "enter 3,4;over 5,6;");
    Owner.FromHere = true;
    EXPECT_EQ(EnterAndMove(Text, CopyOrMove), TActions(Qt::MoveAction, Qt::MoveAction));
    EXPECT_EQ(EnterAndMove(Text, CopyOrMove, Qt::ControlModifier), TActions(Qt::CopyAction, Qt::CopyAction));
    Owner.Log.clear();
    // The owner is asked to move, as the drag comes from here, but answers that it copied; the
    // event reports what was done, not what was asked.
    EXPECT_EQ(Drop(Text, CopyOrMove), Qt::CopyAction);
    EXPECT_EQ(Drop(Text, CopyOrMove, Qt::ControlModifier), Qt::CopyAction);
    EXPECT_EQ(Owner.Log, "drop dropped move 7;drop dropped copy 7;");
}

TEST_F(DropTargetTest, RefusedDragIsIgnoredUntilItEntersAgain)
{
    using TActions = std::pair<Qt::DropAction, Qt::DropAction>;
    QMimeData html;
    html.setHtml(QStringLiteral("<b>x</b>"));
    // The format check comes first: HTML is not taken by this owner, so neither the entry nor the
    // move reaches its hooks.
    EXPECT_EQ(EnterAndMove(html, CopyOrMove), TActions(Qt::IgnoreAction, Qt::IgnoreAction));
    EXPECT_EQ(Owner.Log, "") << "a format the control does not take asks nothing more";

    Owner.CanInsert = false;
    // Here the format is fine and OleDragEnter itself says no. The target remembers that refusal,
    // and a new entry is needed to lift it.
    EXPECT_EQ(EnterAndMove(Text, CopyOrMove), TActions(Qt::IgnoreAction, Qt::IgnoreAction));
    EXPECT_EQ(Owner.Log, "enter 3,4;") << "a refused entry is not asked about moves";

    Owner.CanInsert = true;
    Owner.Log.clear();
    Owner.EnterEventAction = Qt::TargetMoveAction;
    EXPECT_EQ(EnterAndMove(Text, CopyOrMove).first, Qt::TargetMoveAction) << "the event changes the action";
    // The last entry was accepted, so leaving is passed on to the owner.
    Target.DragLeave();
    EXPECT_EQ(Owner.Log, "enter 3,4;over 5,6;leave;");
}

TEST_F(DropTargetTest, AnActionTheSourceDidNotAllowIsNeverReportedAsAMove)
{
    Owner.Performed = Qt::CopyAction;
    // A copy was performed but the source does not allow that action, so the drop is reported as a
    // link, which it does allow.
    EXPECT_EQ(Drop(Text, Qt::MoveAction | Qt::LinkAction), Qt::LinkAction);
    // With a move as the sole allowed action nothing fitting is left to report. Answering with a
    // move could make the source delete data that was merely copied.
    EXPECT_EQ(Drop(Text, Qt::MoveAction), Qt::IgnoreAction);
    Owner.Performed = Qt::MoveAction;
    EXPECT_EQ(Drop(Text, CopyOrMove), Qt::MoveAction);
    Owner.Performed = Qt::IgnoreAction;
    EXPECT_EQ(Drop(Text, CopyOrMove), Qt::IgnoreAction);
}

TEST(DropTargetDefaultsTest, AControlWithoutHooksRefusesEverything)
{
    // The interface can be created as it is, since its hooks have default bodies, and those
    // defaults refuse.
    IDVDropTargetOwner viewer;
    TDVDropTarget target(viewer);
    QMimeData data;
    data.setText(QStringLiteral("x"));
    QDragEnterEvent enter(QPoint(1, 1), CopyOrMove, &data, Qt::LeftButton, Qt::NoModifier);
    target.DragEnter(enter);
    EXPECT_FALSE(enter.isAccepted());
    // Dropped with no accepted entry before it; the target must still answer IgnoreAction.
    QDropEvent drop(QPointF(1, 1), CopyOrMove, &data, Qt::NoButton, Qt::NoModifier);
    target.Drop(drop);
    EXPECT_EQ(drop.dropAction(), Qt::IgnoreAction);
}

// Puts a 4 byte little-endian length in front of the body: a length of 5 gives the bytes 05 00 00
// 00. The length is not compared with the body, so a case can claim more or less than there is.
QByteArray DVFBlock(quint32 Length, const QByteArray& Body)
{
    QByteArray block(4, '\0');
    qToLittleEndian(Length, block.data());
    return block + Body;
}

TEST(DropReaderTest, ADVFBlockGivesNoMoreThanItHolds)
{
    const QString dvf = DVClipboardMimeType(dvcfDVF);
    struct TCase
    {
        QByteArray Block;
        QByteArray Stream;
    };
    // The result is the shorter of the claimed length and the bytes present: 2 of "12345" gives
    // "12", 1000 of "123" gives "123". A block too short for its length field gives an empty
    // stream, and 0xFFFFFFFF must not be taken as a negative size.
    const TCase cases[] = {
        {QByteArray(), QByteArray()},
        {QByteArray("\x05\0\0", 3), QByteArray()},
        {DVFBlock(5, "12345"), "12345"},
        {DVFBlock(2, "12345"), "12"},
        {DVFBlock(1000, "123"), "123"},
        {DVFBlock(0xFFFFFFFF, "123"), "123"},
        {DVFBlock(0, "123"), QByteArray()},
    };
    for (const TCase& c : cases) {
        QMimeData data;
        data.setData(dvf, c.Block);
        const std::unique_ptr<TDVMemoryStream> stream = TDVDropTarget::GetAsStream(data, dvf);
        // A format that is present gives a stream even when its block is empty; null is kept for a
        // format that is missing, as the last check of this test shows.
        ASSERT_NE(stream, nullptr);
        EXPECT_EQ(stream->ToByteArray(), c.Stream) << c.Block.toHex().toStdString();
        EXPECT_EQ(stream->Position(), 0);
    }
    QMimeData rtf;
    // The same length prefix under the RTF type is ordinary content: it is neither read as a
    // length nor removed.
    rtf.setData(DVClipboardMimeType(dvcfRTF), DVFBlock(1, "{\\rtf1}"));
    EXPECT_EQ(TDVDropTarget::GetAsStream(rtf, DVClipboardMimeType(dvcfRTF))->ToByteArray(), DVFBlock(1, "{\\rtf1}"))
        << "other formats are taken whole";
    EXPECT_EQ(TDVDropTarget::GetAsStream(rtf, dvf), nullptr);
}

TEST(DropReaderTest, TextsEndAtTheFirstZero)
{
    QMimeData data;
    // The size is given because the literal has a zero inside: 8 bytes of text, the zero and 4
    // bytes behind it make 13.
    data.setData(QStringLiteral("text/html"), QByteArray("http://a\0junk", 13));
    // Counted in UTF-8 bytes: 12 for the six letters, 1 for the zero and 6 for the last three
    // letters make 19.
    data.setText(QString::fromUtf8("Привет\0мир", 19));
    QByteArray ansi;
    EXPECT_TRUE(TDVDropTarget::GetAsTextA(data, QStringLiteral("text/html"), ansi));
    EXPECT_EQ(ansi, "http://a");
    QString wide;
    EXPECT_TRUE(TDVDropTarget::GetAsTextW(data, wide));
    EXPECT_EQ(wide, QString::fromUtf8("Привет"));

    QMimeData empty;
    // A missing format is reported by the return value, so a caller can tell it from an empty
    // text.
    EXPECT_FALSE(TDVDropTarget::GetAsTextA(empty, QStringLiteral("text/html"), ansi));
    EXPECT_FALSE(TDVDropTarget::GetAsTextW(empty, wide));
}

TEST(DropReaderTest, PicturesComeFromTheImageOrFileBytes)
{
    QImage picture(3, 2, QImage::Format_RGB32);
    picture.fill(Qt::blue);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");

    QMimeData image, pngData, bmpData, broken, none;
    image.setImageData(picture);
    pngData.setData(QStringLiteral("image/png"), png);
    bmpData.setData(QStringLiteral("image/bmp"), DVWriteBMP(picture));
    // Both formats are present but cannot be decoded, so the reader must end with a null image,
    // the same answer as for no picture at all.
    broken.setData(QStringLiteral("image/bmp"), "BM broken");
    broken.setData(QStringLiteral("image/png"), "not a png");
    for (const QMimeData* data : {&image, &pngData, &bmpData}) {
        const QImage read = TDVDropTarget::GetAsBitmap(*data);
        EXPECT_EQ(read.size(), QSize(3, 2)) << data->formats().join(' ').toStdString();
        // The last pixel of the 3x2 picture, so a picture read in part or with its rows misplaced
        // has a chance to show.
        EXPECT_EQ(read.pixel(2, 1), QColor(Qt::blue).rgb());
    }
    EXPECT_TRUE(TDVDropTarget::GetAsBitmap(broken).isNull());
    EXPECT_TRUE(TDVDropTarget::GetAsBitmap(none).isNull());
}

TEST(DropReaderTest, OnlyAnEnhancedMetafileIsTaken)
{
    QByteArray emf(88, '\0');
    qToLittleEndian<quint32>(1, emf.data());
    // The frame is in hundredths of a millimetre: 2540 is 25.4 mm, or one inch, which the reader
    // turns into the width of 96 pixels checked below.
    qToLittleEndian<qint32>(2540, emf.data() + 32); // 1 inch by 1 inch
    qToLittleEndian<qint32>(2540, emf.data() + 36);
    qToLittleEndian<quint32>(0x464D4520, emf.data() + 40);
    // A metafile of the older kind with a placeable header. It is well known as a picture too, but
    // this reader takes enhanced metafiles alone.
    QByteArray placeable(40, '\0');
    qToLittleEndian<quint32>(0x9AC6CDD7, placeable.data());
    qToLittleEndian<qint16>(96, placeable.data() + 10);
    qToLittleEndian<qint16>(96, placeable.data() + 12);
    qToLittleEndian<quint16>(96, placeable.data() + 14);

    struct TCase
    {
        QByteArray Bytes;
        bool Taken;
    };
    // The third case is shorter than a header, so the reader must refuse it by its size without
    // reading past the end.
    for (const TCase& c : {TCase{emf, true}, TCase{placeable, false}, TCase{"EMF?", false}}) {
        QMimeData data;
        data.setData(QStringLiteral("image/x-emf"), c.Bytes);
        const std::unique_ptr<TDVMetafileGraphic> metafile = TDVDropTarget::GetAsMetafile(data);
        EXPECT_EQ(metafile != nullptr, c.Taken) << c.Bytes.size();
        if (metafile) {
            EXPECT_EQ(metafile->Width(), 96);
        }
    }
    EXPECT_EQ(TDVDropTarget::GetAsMetafile(QMimeData()), nullptr);
}

TEST(DropReaderTest, FilesAreTheLocalOnesInOrder)
{
    QMimeData data;
    // The remote address in the middle is left out, and the two local files keep their order and
    // come back as plain paths, with the space and the Cyrillic letter intact.
    data.setUrls({QUrl::fromLocalFile(QStringLiteral("/tmp/a b.png")), QUrl(QStringLiteral("http://example.invalid/c")),
        QUrl::fromLocalFile(QStringLiteral("/tmp/д.txt"))});
    EXPECT_EQ(TDVDropTarget::GetAsFiles(data), (QStringList{"/tmp/a b.png", QString::fromUtf8("/tmp/д.txt")}));
    EXPECT_TRUE(TDVDropTarget::GetAsFiles(QMimeData()).isEmpty());
}

} // namespace
