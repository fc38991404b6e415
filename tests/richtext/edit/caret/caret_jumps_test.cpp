// Hyperlinks and the caret: a link under the caret is drawn hovered; links work with Ctrl held in an editable editor, and without it while the editor is read-only.
#include "caret_fixture.h"

#include "platform/cursors.h"
#include "richtext/edit/control/editor_types.h"

#include <QKeyEvent>
#include <QMouseEvent>

#include <vector>

TEST_F(CaretTest, ALinkUnderTheCaretIsDrawnHovered)
{
    Sheet.TextStyles()[1].Jump = true;
    Sheet.TextStyles()[1].HoverColor = clRed;
    Sheet.TextStyles()[1].Size = 8;
    AddPara(QStringLiteral("abc"));
    AddText(QStringLiteral("link"), 1);
    AddText(QStringLiteral("def"));
    Format();
    PlaceCaret(1, 3);
    EXPECT_TRUE(Data().State.Contains(dvstDrawHover));
    EXPECT_EQ(Data().LastJumpMovedAbove(), Data().GetItem(1)->JumpID);
    PlaceCaret(2, 3);
    EXPECT_FALSE(Data().State.Contains(dvstDrawHover));
    EXPECT_EQ(Data().LastJumpMovedAbove(), -1);
    Edit->EditorOptions.Include(dvoNoCaretHighlightJumps);
    PlaceCaret(1, 3);
    EXPECT_FALSE(Data().State.Contains(dvstDrawHover));
}

TEST_F(CaretTest, LinkAreasAreBuiltOnRequestInAnEditableEditorAndKeptWhileReadOnly)
{
    Sheet.TextStyles()[1].Jump = true;
    AddPara(QStringLiteral("abc"));
    AddText(QStringLiteral("link"), 1);
    Format();
    // An editable editor builds its link areas when asked (Ctrl held) and drops them again.
    EXPECT_TRUE(Data().Jumps().empty());
    Data().BuildJumpsCoords(false);
    ASSERT_EQ(Data().Jumps().size(), 1u);
    EXPECT_TRUE(Data().GetFlags().Contains(dvflUseJumps));
    Data().ClearJumpsCoords();
    EXPECT_TRUE(Data().Jumps().empty());
    EXPECT_FALSE(Data().GetFlags().Contains(dvflUseJumps));
    // A read-only one has them all the time: clearing leaves them.
    Edit->SetReadOnly(true);
    ASSERT_EQ(Data().Jumps().size(), 1u);
    Data().ClearJumpsCoords();
    EXPECT_EQ(Data().Jumps().size(), 1u);
    EXPECT_TRUE(Data().GetFlags().Contains(dvflUseJumps));
    Edit->SetReadOnly(false);
    EXPECT_TRUE(Data().Jumps().empty());
    EXPECT_FALSE(Data().GetFlags().Contains(dvflUseJumps));
}

TEST_F(CaretTest, CtrlHeldOverALinkInAnEditableEditorShowsTheHandAndAClickJumps)
{
    Sheet.TextStyles()[1].Jump = true;
    AddPara(QStringLiteral("see "));
    AddText(QStringLiteral("link"), 1);
    AddText(QStringLiteral(" end"));
    Format();
    std::vector<int> jumps;
    Edit->OnJump = [&](int id) { jumps.push_back(id); };
    // The pointer rests over the link (client x 5 + 10 per character).
    const QPoint onLink(5 + 10 * 6, 8);
    SetCursorPosSource([&] { return Edit->viewport()->mapToGlobal(onLink); });
    const auto key = [&](QEvent::Type Type, Qt::KeyboardModifiers Modifiers) {
        QKeyEvent event(Type, Qt::Key_Control, Modifiers);
        QCoreApplication::sendEvent(Edit.get(), &event);
    };
    const auto click = [&](Qt::KeyboardModifiers Modifiers) {
        const QPointF global(Edit->viewport()->mapToGlobal(onLink));
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(onLink), global, Qt::LeftButton, Qt::LeftButton, Modifiers);
        QCoreApplication::sendEvent(Edit->viewport(), &press);
        QMouseEvent release(QEvent::MouseButtonRelease, QPointF(onLink), global, Qt::LeftButton, Qt::NoButton, Modifiers);
        QCoreApplication::sendEvent(Edit->viewport(), &release);
        QCoreApplication::processEvents();
    };
    key(QEvent::KeyPress, Qt::ControlModifier);
    EXPECT_EQ(Edit->viewport()->cursor().shape(), Qt::PointingHandCursor);
    click(Qt::ControlModifier);
    EXPECT_EQ(jumps, std::vector<int>{0});
    // Ctrl let go: the link is text again, a click places the caret.
    key(QEvent::KeyRelease, Qt::NoModifier);
    EXPECT_NE(Edit->viewport()->cursor().shape(), Qt::PointingHandCursor);
    click(Qt::NoModifier);
    EXPECT_EQ(jumps, std::vector<int>{0});
    SetCursorPosSource(nullptr);
}

// The writers ask for each link's target by its number: an editable editor numbers its links for
// the writing, and keeps no link areas afterwards.
TEST_F(CaretTest, AnEditableEditorNumbersItsLinksWhileItIsSaved)
{
    Sheet.TextStyles()[1].Jump = true;
    AddPara(QStringLiteral("a "));
    AddText(QStringLiteral("one"), 1);
    AddText(QStringLiteral(" b "));
    AddText(QStringLiteral("two"), 1);
    Format();
    Edit->OnURLNeeded = [](int id) { return QStringLiteral("http://u%1/").arg(id); };
    const auto save = [&](bool Rtf) {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        EXPECT_TRUE(Rtf ? Edit->SaveRTFToStream(buffer, false)
                        : Edit->SaveHTMLToStream(buffer, QString(), QStringLiteral("t"), QStringLiteral("img"), {}));
        return bytes;
    };
    for (const bool rtf : {false, true}) {
        SCOPED_TRACE(rtf ? "RTF" : "HTML");
        const QByteArray bytes = save(rtf);
        EXPECT_TRUE(bytes.contains("http://u0/")) << bytes.toStdString();
        EXPECT_TRUE(bytes.contains("http://u1/")) << bytes.toStdString();
        EXPECT_TRUE(Data().Jumps().empty());
        EXPECT_FALSE(Data().GetFlags().Contains(dvflUseJumps));
    }
}
