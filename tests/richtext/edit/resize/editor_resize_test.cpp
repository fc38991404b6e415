// Resize handles in the editor: made for a selected picture, dragged with the mouse into a frame, the resize with one undo group, cancelling, and embedded controls placed and resized.
#include "richtext/edit/edit_fixture.h"

#include "platform/cursors.h"
#include "richtext/edit/resize/item_resizer.h"
#include "richtext/edit/undo/undo_list.h"
#include "richtext/model/storage/dvf_extra_properties.h"
#include "richtext/model/items/control_item_info.h"

#include <QDir>
#include <QLineEdit>
#include <QMouseEvent>

namespace {

// Drives the editor's resize handles with mouse events sent to its viewport, and reads the outcome
// from the frame rectangle, the item's properties, grabbed pixels and the saved bytes. A test
// builds the document first, then selects the picture and creates the resizer, and only then asks
// for handle points, because these come from the current layout and scroll position. Draw items
// are looked up again after each change of layout, since a layout may replace them.
class EditorResizeTest : public EditTest
{
protected:
    // A line of text, then "abcdefghij" followed by a 100 x 60 picture (item 2, a 102 x 62 draw
    // item: spacing 1) in the same paragraph.
    QByteArray BuildPicture()
    {
        // The size is set before the document is built, so the positions belong to this width.
        Edit->resize(300, 200);
        return Build([this] {
            AddPara(QStringLiteral("first line"));
            AddPara(QStringLiteral("abcdefghij"));
            AddPicture(100, 60);
        });
    }
    void SelectPicture()
    {
        // Offsets 0 and 1 are the two sides of a picture, so this range covers it whole. The
        // resizer is made from the selection, which has to be set first, and it can still be null
        // afterwards.
        Data().SetSelectionBounds(2, 0, 2, 1);
        Data().CreateResizer();
    }
    const TDVDrawLineInfo& PictureDrawItem() const { return *Data().DrawItems()[Data().FindDrawItemByItem(2)]; }
    // The client point of a handle's centre as drawn.
    QPoint HandlePoint(TDVResizeHandleIndex Index) const
    {
        int x = 0, y = 0;
        // The coordinates are relative to the draw item, so its position is added and the scroll
        // offset taken off. With a left edge of 80, an offset of 10 and a handle at 5, the client
        // x is 75.
        Data().Resizer()->GetResizeHandleCoords(Index, true, x, y);
        const TDVDrawLineInfo& d = PictureDrawItem();
        return QPoint(d.Left - Data().GetHOffs() + x, d.Top - Data().GetVOffs() + y);
    }
    void Mouse(QEvent::Type Type, QPoint P, Qt::MouseButtons Buttons, Qt::KeyboardModifiers Keys = Qt::NoModifier)
    {
        // Qt gives a move event no button of its own; the buttons held down are in Buttons. For a
        // release that is the state afterwards, so the tests pass Qt::NoButton.
        const Qt::MouseButton button = Type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent event(Type, QPointF(P), Edit->viewport()->mapToGlobal(QPointF(P)), button, Buttons, Keys);
        QCoreApplication::sendEvent(Edit->viewport(), &event);
    }
    int ImageProperty(TDVExtraItemProperty Prop) const
    {
        int value = -1;
        Data().GetItem(2)->GetExtraIntProperty(Prop, value);
        return value;
    }
    // Paints the viewport into an image for the pixel checks and saves it as a PNG, in the folder
    // the environment variable names or else under the temporary one. Client points serve as pixel
    // positions directly, which needs a device pixel ratio of 1.
    QImage Grab(const char* Name) const
    {
        const QImage image = Edit->viewport()->grab().toImage();
        const QString folder = qEnvironmentVariableIsSet("PELMAR_SCREENSHOT_DIR")
            ? qEnvironmentVariable("PELMAR_SCREENSHOT_DIR")
            : QDir::tempPath() + QStringLiteral("/pelmar-screenshots");
        QDir().mkpath(folder);
        image.save(folder + QStringLiteral("/editor_resize_%1.png").arg(QLatin1String(Name)));
        return image;
    }
    static bool IsBlack(const QImage& Image, QPoint P) { return QColor(Image.pixel(P)) == Qt::black; }
};

TEST_F(EditorResizeTest, ACtrlDragOfACornerResizesThePictureInOneUndoGroupAndLeavesNoFrame)
{
    const QByteArray before = BuildPicture();
    SelectPicture();
    ASSERT_NE(Data().Resizer(), nullptr);
    EXPECT_EQ(Data().Resizer()->ItemNo(), 2);
    EXPECT_EQ(QSize(Data().Resizer()->Width(), Data().Resizer()->Height()), QSize(102, 62));

    // The handles: black 6 x 6 frames 3 px inside the picture's corners, the picture inverted inside.
    const QImage handles = Grab("handles");
    const QPoint corner = HandlePoint(dvrhRightBottom);
    // The offsets -3 and 2 are the first and last pixel of a 6 pixel frame around the centre.
    for (const QPoint& p : {corner + QPoint(-3, -3), corner + QPoint(2, 2), HandlePoint(dvrhLeftTop) + QPoint(-3, 0)})
        EXPECT_TRUE(IsBlack(handles, p)) << p.x() << "," << p.y();
    const QColor green(Qt::darkGreen);
    // Inverting dark green (0, 128, 0) gives (255, 127, 255). The point at -5 checked next lies
    // outside the handle and keeps the plain colour.
    for (const QPoint& p : {corner, HandlePoint(dvrhTop)})
        EXPECT_EQ(QColor(handles.pixel(p)), QColor(255 - green.red(), 255 - green.green(), 255 - green.blue()));
    EXPECT_EQ(QColor(handles.pixel(corner + QPoint(-5, -5))), green);

    // Ctrl-dragging the right-bottom corner by (20, 10) grows the frame on all sides, the height
    // following the width (100 x 60 to 140 x 84).
    Mouse(QEvent::MouseButtonPress, corner, Qt::LeftButton);
    EXPECT_TRUE(Data().Resizer()->Dragging());
    Mouse(QEvent::MouseMove, corner + QPoint(20, 10), Qt::LeftButton, Qt::ControlModifier);
    const TDVDrawLineInfo& d = PictureDrawItem();
    const QRect frame = Data().ResizeFrameRect();
    // With Ctrl the 20 px count on both sides: 102 + 2 * 20 = 142, and the left edge moves by 20.
    // The height of 84 is 22 more than 62, so the top moves up by half of that, 11.
    EXPECT_EQ(frame, QRect(d.Left - 20, d.Top - 11, 142, 84).translated(-Data().GetHOffs(), -Data().GetVOffs()));
    ASSERT_GE(frame.top(), 0);
    const QImage framed = Grab("ctrl_drag_frame");
    // Compares the row under the frame's top edge with the image taken before the drag. The frame
    // is a copied rectangle, so the row can be checked again once the drag is over.
    auto changedAlongTop = [&](const QImage& Image) {
        int changed = 0;
        for (int x = frame.left(); x < frame.right(); ++x)
            changed += Image.pixel(x, frame.top()) != handles.pixel(x, frame.top());
        return changed;
    };
    // The line is dotted, so only a part of the row differs; of 142 px more than 47 have to.
    EXPECT_GT(changedAlongTop(framed), frame.width() / 3) << "the dotted frame shows along its top";

    Mouse(QEvent::MouseButtonRelease, corner + QPoint(20, 10), Qt::NoButton, Qt::ControlModifier);
    EXPECT_TRUE(Data().ResizeFrameRect().isEmpty());
    EXPECT_EQ(ImageProperty(dvepImageWidth), 140);
    // The frame measures the draw item, and the picture is smaller by the spacing of 1 on each
    // side: 84 - 2 = 82, and in the width 142 - 2 = 140.
    EXPECT_EQ(ImageProperty(dvepImageHeight), 84 - 2);
    EXPECT_EQ(PictureDrawItem().Width, 142);
    EXPECT_EQ(Edit->UndoAction(), dvutModifyItem);
    EXPECT_EQ(Data().UndoList->Count(), 1);
    EXPECT_TRUE(Edit->Modified());
    const QImage after = Grab("after_resize");
    EXPECT_EQ(changedAlongTop(after), 0) << "no frame is left";
    const QByteArray resized = DVF();

    Edit->Undo();
    EXPECT_EQ(DVF(), before);
    Edit->Redo();
    EXPECT_EQ(DVF(), resized);
    EXPECT_EQ(Beeps, 0);
}

TEST_F(EditorResizeTest, ACancelledDragChangesNothingAndTinySizesBecomeOne)
{
    const QByteArray before = BuildPicture();
    SelectPicture();
    const QPoint right = HandlePoint(dvrhRight);
    Mouse(QEvent::MouseButtonPress, right, Qt::LeftButton);
    Mouse(QEvent::MouseMove, right + QPoint(40, 0), Qt::LeftButton);
    EXPECT_FALSE(Data().ResizeFrameRect().isEmpty());
    // Returns true only while there is a drag to cancel, as the second call shows.
    EXPECT_TRUE(Data().CancelResize());
    EXPECT_FALSE(Data().CancelResize()) << "nothing left to cancel";
    EXPECT_TRUE(Data().ResizeFrameRect().isEmpty());
    // The button is still down when the drag is cancelled, so its release must not be taken as the
    // end of a resize.
    Mouse(QEvent::MouseButtonRelease, right + QPoint(40, 0), Qt::NoButton);
    EXPECT_EQ(DVF(), before);
    EXPECT_EQ(Edit->UndoAction(), dvutNone);

    // A draw item of 2 x 1 loses twice the spacing: the picture becomes 1 x 1.
    Data().ResizeItem(2, 2, 1);
    // 2 - 2 gives 0 and 1 - 2 gives -1, and both are raised to 1.
    EXPECT_EQ(ImageProperty(dvepImageWidth), 1);
    EXPECT_EQ(ImageProperty(dvepImageHeight), 1);
}

TEST_F(EditorResizeTest, HandlesOnlyForOneWholeResizablePictureInAnEditableParagraph)
{
    BuildPicture();
    struct
    {
        const char* Name;
        // Text offsets start at 1, so in "abcdefghij" 11 is the end and selects no letter, while
        // 10 still takes in the "j" and so rules out handles.
        int StartItem, StartOffs, EndItem, EndOffs;
        TDVEditorOptions Options;
        bool Handles;
    } cases[] = {
        {"the picture", 2, 0, 2, 1, DVDefaultEditorOptions, true},
        {"from the end of the text", 1, 11, 2, 1, DVDefaultEditorOptions, true},
        {"text and picture", 1, 10, 2, 1, DVDefaultEditorOptions, false},
        {"nothing", 2, 0, 2, 0, DVDefaultEditorOptions, false},
        {"no image resize", 2, 0, 2, 1, DVDefaultEditorOptions + TDVEditorOptions{dvoNoImageResize}, false},
    };
    for (const auto& c : cases) {
        Edit->EditorOptions = c.Options;
        Data().SetSelectionBounds(c.StartItem, c.StartOffs, c.EndItem, c.EndOffs);
        // The resizer of the case before must go when the new selection doesn't allow one, or the
        // cases that expect none would find it.
        Data().CreateResizer();
        EXPECT_EQ(Data().Resizer() != nullptr, c.Handles) << c.Name;
    }
    // With the default options back, the read-only paragraph is the only reason left for the
    // missing handles.
    Edit->EditorOptions = DVDefaultEditorOptions;
    Sheet.ParaStyles()[0].Options.Include(dvpaoReadOnly);
    SelectPicture();
    EXPECT_EQ(Data().Resizer(), nullptr) << "read-only paragraph";
}

TEST_F(EditorResizeTest, HandlesFollowAPartialLayoutThatReplacesTheirDrawItem)
{
    BuildPicture();
    SelectPicture();
    // This is the index of the draw item, which the partial layout takes, and not the item number
    // 2.
    const int no = Data().FindDrawItemByItem(2);
    Data().FormatParas(no, no, 0, true);
    Grab("after_partial_layout");
    ASSERT_NE(Data().Resizer(), nullptr);
    // Compared by address: the resizer must refer to the draw item now in the list and not to the
    // one the layout replaced.
    EXPECT_EQ(Data().Resizer()->DrawItem(), Data().DrawItems()[Data().FindDrawItemByItem(2)]);
    // Starts as another handle than the expected one, so the last check shows that the call set
    // it.
    TDVResizeHandleIndex index = dvrhLeft;
    const QPoint corner = HandlePoint(dvrhLeftTop);
    EXPECT_TRUE(Data().Resizer()->GetResizeHandleAt(corner.x(), corner.y(), Data().GetHOffs(), Data().GetVOffs(), index));
    EXPECT_EQ(index, dvrhLeftTop);
}

TEST_F(EditorResizeTest, AClickOnThePictureSelectsItWhole)
{
    BuildPicture();
    const TDVDrawLineInfo& d = PictureDrawItem();
    // About the centre of the 100 x 60 picture, away from its edges.
    const QPoint middle(d.Left + 50 - Data().GetHOffs(), d.Top + 30 - Data().GetVOffs());
    Mouse(QEvent::MouseButtonPress, middle, Qt::LeftButton);
    Mouse(QEvent::MouseButtonRelease, middle, Qt::NoButton);
    int startNo = -1, startOffs = -1, endNo = -1, endOffs = -1;
    Data().GetSelectionBounds(startNo, startOffs, endNo, endOffs, true);
    EXPECT_EQ(startNo, 2);
    EXPECT_EQ(startOffs, 0);
    EXPECT_EQ(endNo, 2);
    EXPECT_EQ(endOffs, 1);
}

TEST_F(EditorResizeTest, EmbeddedControlsFollowTheirDrawItemsAndResizeWithUndo)
{
    Edit->resize(300, 200);
    auto box = std::make_unique<QLineEdit>();
    box->resize(50, 20);
    // The pointer is kept because the widget itself moves into the document inside Build.
    QLineEdit* control = box.get();
    const QByteArray before = Build([&] {
        AddPara(QStringLiteral("ab"));
        Edit->AddControlExTag("box", std::move(box), -1, dvvaBaseline, 0);
    });
    // Moved away from its place, so the next call has to put it back.
    control->move(0, 0);
    Data().AdjustControlPlacement(1);
    const TDVDrawLineInfo* d = Data().DrawItems()[Data().FindDrawItemByItem(1)];
    // The control sits inside the spacing of 1 px. No scroll offset is taken off, so this holds
    // for a view that isn't scrolled.
    EXPECT_EQ(control->pos(), QPoint(d->Left + 1, d->Top + 1));

    Edit->ResizeControl(1, 80, 30);
    EXPECT_EQ(control->size(), QSize(80, 30));
    // The resize lays the document out again, so the draw item is looked up anew. It is 2 px
    // larger than the control each way: 80 x 30 gives 82 x 32.
    d = Data().DrawItems()[Data().FindDrawItemByItem(1)];
    EXPECT_EQ(QSize(d->Width, d->Height), QSize(82, 32));
    EXPECT_EQ(Edit->UndoAction(), dvutModifyItem);
    Edit->Undo();
    // The undo has to resize the live widget too, not only the item's saved size.
    EXPECT_EQ(control->size(), QSize(50, 20));
    EXPECT_EQ(DVF(), before);
}

} // namespace
