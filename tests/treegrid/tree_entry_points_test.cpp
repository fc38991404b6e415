// Entry points the input handling builds on: editing, dragging, focus changes, and the themed expand glyphs.
#include "paint_fixture.h"

#include "glyph_theme.h"

#include <QApplication>
#include <QFocusEvent>

namespace {

TEST(TreeEntryPoints, CanEditFollowsTheOptionsTheStateAndTheEvent)
{
    struct TCase
    {
        bool Editable;
        bool ReadOnly;
        bool Enabled;
        bool EventAllows;
        bool Expected;
    };
    // The first row is the one combination that may be edited. Each later row flips a single input
    // of it, so a failing row points to one condition: the option, the read-only flag, the enabled
    // state or the event.
    const TCase cases[] = {
        {true, false, true, true, true},  {false, false, true, true, false}, {true, true, true, true, false},
        {true, false, false, true, false}, {true, false, true, false, false},
    };
    for (const TCase& c : cases) {
        TPaintHarness h;
        TLTMiscOptions misc = h.Tree.TreeOptions().MiscOptions();
        misc.Set(toEditable, c.Editable);
        misc.Set(toReadOnly, c.ReadOnly);
        h.Tree.TreeOptions().SetMiscOptions(misc);
        h.Tree.setEnabled(c.Enabled);
        // The handler writes its answer whatever it was passed. Rows two to four answer true and
        // still expect false, so the event can refuse an edit but cannot lift an option or a
        // disabled state.
        h.Tree.OnEditing = [&](TBaseLazyTree*, PLazyNode, TColumnIndex, bool& allowed) { allowed = c.EventAllows; };
        h.Tree.SetRootNodeCount(1);
        EXPECT_EQ(h.Tree.CanEdit(h.Tree.GetFirst(), 0), c.Expected);
    }
}

TEST(TreeEntryPoints, EditNodeFocusesTheNodeAndKeepsTheColumn)
{
    TPaintHarness h;
    h.AddColumn(50);
    h.AddColumn(50);
    h.Tree.TreeOptions().SetMiscOptions(h.Tree.TreeOptions().MiscOptions() + toEditable);
    h.Tree.TreeOptions().SetSelectionOptions({toExtendedFocus});
    h.Tree.SetRootNodeCount(3);
    PLazyNode second = h.Tree.GetFirst()->NextSibling;
    // The string tree's own editor takes the edit; the node is focused and the column kept for the editor.
    EXPECT_TRUE(h.Tree.EditNode(second, 1));
    EXPECT_EQ(h.Tree.FocusedNode(), second);
    EXPECT_EQ(h.Tree.EditColumn(), 1);
    // The edit has to end here, or the refusal below could come from a running editor instead of
    // the read-only option.
    h.Tree.CancelEditNode();
    EXPECT_FALSE(h.Tree.IsEditing());
    // toEditable stays set beside toReadOnly, so the refusal shows that read-only wins.
    h.Tree.TreeOptions().SetMiscOptions(h.Tree.TreeOptions().MiscOptions() + toReadOnly);
    EXPECT_FALSE(h.Tree.EditNode(h.Tree.GetFirst(), 0));
    EXPECT_EQ(h.Tree.FocusedNode(), second) << "a read-only tree does not move the focus";
}

TEST(TreeEntryPoints, BeginDragWaitsForTheThresholdOrStartsAtOnce)
{
    TPaintHarness h;
    h.Tree.BeginDrag(false);
    EXPECT_TRUE(h.Tree.TreeStates().Contains(tsOLEDragPending));
    EXPECT_TRUE(h.Tree.Dragging());
    EXPECT_EQ(h.Tree.DragThreshold(), TSystemMetrics::Fixed().DragThreshold);
    h.Tree.BeginDrag(false, 12);
    EXPECT_EQ(h.Tree.DragThreshold(), TSystemMetrics::Fixed().DragThreshold) << "a pending drag is left alone";
    // The second argument lists the states to leave. Dropping the pending state by hand lets the
    // next BeginDrag take effect instead of being ignored like the one above.
    h.Tree.DoStateChange({}, {tsOLEDragPending});
    h.Tree.BeginDrag(true, 12);
    EXPECT_EQ(h.Tree.DragThreshold(), 12);
    EXPECT_FALSE(h.Tree.Dragging()) << "the drag itself comes with its own unit";
}

TEST(TreeEntryPoints, LosingTheFocusEndsPendingInput)
{
    TPaintHarness h;
    // The states are entered directly, without mouse or keyboard events, so the focus change alone
    // has to clear them.
    h.Tree.DoStateChange({tsEditPending, tsLeftButtonDown, tsOLEDragPending, tsScrollPending});
    h.Timers->Start(EditTimer, 1000);
    QFocusEvent out(QEvent::FocusOut);
    QApplication::sendEvent(&h.Tree, &out);
    // Intersects is true as soon as one of the four states is left, so this checks that all of
    // them are gone.
    EXPECT_FALSE(h.Tree.TreeStates().Intersects({tsEditPending, tsLeftButtonDown, tsOLEDragPending, tsScrollPending}));
    EXPECT_FALSE(h.Timers->IsActive(EditTimer));
}

TEST(TreeEntryPoints, ThemedTreesDrawTheThemesExpandGlyphs)
{
    TPaintHarness h;
    h.Tree.SetThemePainter(std::make_unique<TSquareGlyphTheme>());
    EXPECT_TRUE(h.Tree.TreeStates().Contains(tsUseThemes));
    h.Tree.SetRootNodeCount(2);
    h.Tree.SetChildCount(h.Tree.GetFirst(), 1);
    h.Tree.SetChildCount(h.Tree.GetFirst()->NextSibling, 1);
    // The first node is open and the second stays closed, which gives the rows first node, its
    // child, second node. The second node's row therefore starts at 2 * 18 = 36.
    h.Tree.SetExpanded(h.Tree.GetFirst(), true);
    const QImage image = h.Paint();
    // Centred in the 18-pixel indentation, (18 - 12) / 2 = 3 across, and on the row's middle: 3 .. 14 both ways.
    EXPECT_EQ(image.pixel(3, 3), qRgb(0, 0, 255)) << "open";
    EXPECT_EQ(image.pixel(14, 14), qRgb(0, 0, 255)) << "open";
    EXPECT_EQ(image.pixel(3, 3 + 36), qRgb(255, 0, 0)) << "closed, two rows further down";
    h.Tree.TreeOptions().SetPaintOptions(h.Tree.TreeOptions().PaintOptions() - toThemeAware);
    h.Tree.SetThemePainter(std::make_unique<TSquareGlyphTheme>());
    EXPECT_FALSE(h.Tree.TreeStates().Contains(tsUseThemes)) << "only theme-aware trees use themes";
}

} // namespace
