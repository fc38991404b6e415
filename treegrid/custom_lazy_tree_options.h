// The option sets, element colours and scroll bar options that a tree owns.
#pragma once

#include "platform/colors.h"
#include "platform/flag_set.h"

#include <array>
#include <cstdint>

// Keeps the settings of a tree in three small objects: option sets, element colours and scroll bar
// values. Each holds a pointer back to its tree. A setter that affects the display usually drops
// an equal value, stores a new one and only then calls the tree, so the tree already sees the new
// value while it reacts. With a null owner the values are merely stored.
class TBaseLazyTree;

enum TLTPaintOption : unsigned {
    toHideFocusRect, toHideSelection, toHotTrack, toPopupMode, toShowBackground, toShowButtons,
    toShowDropmark, toShowHorzGridLines, toShowRoot, toShowTreeLines, toShowVertGridLines, toThemeAware,
    toUseBlendedImages, toGhostedIfUnfocused, toFullVertGridLines, toAlwaysHideSelection,
    toUseBlendedSelection, toStaticBackground, toChildrenAbove, toFixedIndent, toUseExplorerTheme,
    toHideTreeLinesIfThemed, toShowHiddenNodes
};
using TLTPaintOptions = TFlagSet<TLTPaintOption>;

enum TLTAnimationOption : unsigned { toAnimatedToggle, toAdvancedAnimatedToggle };
using TLTAnimationOptions = TFlagSet<TLTAnimationOption>;

enum TLTAutoOption : unsigned {
    toAutoDropExpand, toAutoExpand, toAutoScroll, toAutoScrollOnExpand, toAutoSort, toAutoSpanColumns,
    toAutoTristateTracking, toAutoHideButtons, toAutoDeleteMovedNodes, toDisableAutoscrollOnFocus,
    toAutoChangeScale, toAutoFreeOnCollapse, toDisableAutoscrollOnEdit, toAutoBidiColumnOrdering
};
using TLTAutoOptions = TFlagSet<TLTAutoOption>;

enum TLTSelectionOption : unsigned {
    toDisableDrawSelection, toExtendedFocus, toFullRowSelect, toLevelSelectConstraint, toMiddleClickSelect,
    toMultiSelect, toRightClickSelect, toSiblingSelectConstraint, toCenterScrollIntoView, toSimpleDrawSelection
};
using TLTSelectionOptions = TFlagSet<TLTSelectionOption>;

enum TLTMiscOption : unsigned {
    toAcceptOLEDrop, toCheckSupport, toEditable, toFullRepaintOnResize, toGridExtensions, toInitOnSave,
    toReportMode, toToggleOnDblClick, toWheelPanning, toReadOnly, toVariableNodeHeight, toFullRowDrag,
    toNodeHeightResize, toNodeHeightDblClickResize, toEditOnClick, toEditOnDblClick
};
using TLTMiscOptions = TFlagSet<TLTMiscOption>;

enum TLTExportMode { emAll, emChecked, emUnchecked };

// These raw bits go through FromBits into the sets below, so they depend on the order of the
// enumerators: inserting or moving one can change which options are on by default.
inline constexpr std::uint64_t DefaultPaintOptions = 7008;
inline constexpr std::uint64_t DefaultAutoOptions = 329;
inline constexpr std::uint64_t DefaultMiscOptions = 16809;

// The option sets of a tree. Each setter reacts at once so the tree stays consistent.
class TCustomLazyTreeOptions
{
public:
    explicit TCustomLazyTreeOptions(TBaseLazyTree* owner);
    virtual ~TCustomLazyTreeOptions() = default;

    TBaseLazyTree* Owner() const { return FOwner; }

    TLTPaintOptions PaintOptions() const { return FPaintOptions; }
    TLTAnimationOptions AnimationOptions() const { return FAnimationOptions; }
    TLTAutoOptions AutoOptions() const { return FAutoOptions; }
    TLTSelectionOptions SelectionOptions() const { return FSelectionOptions; }
    TLTMiscOptions MiscOptions() const { return FMiscOptions; }
    TLTExportMode ExportMode() const { return FExportMode; }

    // The options that differ between the old and new sets decide the work. If toThemeAware goes
    // on and toShowRoot goes off in one call, the theme branch repaints and the plain Invalidate
    // is skipped.
    void SetPaintOptions(TLTPaintOptions value);
    // Only stores the set; nothing is repainted.
    void SetAnimationOptions(TLTAnimationOptions value);
    void SetAutoOptions(TLTAutoOptions value);
    // Flipping toMultiSelect either way clears the selection, as does newly setting a level or
    // sibling constraint; lifting a constraint keeps it. Any changed set without toExtendedFocus
    // moves the focused column to the main column, even if that option was already off.
    void SetSelectionOptions(TLTSelectionOptions value);
    // The drop target is set only while the tree has a window, and then on every change of the
    // set.
    void SetMiscOptions(TLTMiscOptions value);
    void SetExportMode(TLTExportMode value) { FExportMode = value; }

    // Copies the five sets through Dest's setters (the export mode is not copied).
    virtual void AssignTo(TCustomLazyTreeOptions& dest) const;

private:
    // Not owned, and may be null.
    TBaseLazyTree* FOwner;
    // The defaults are put in directly, so no setter reacts to them.
    TLTPaintOptions FPaintOptions = TLTPaintOptions::FromBits(DefaultPaintOptions);
    TLTAnimationOptions FAnimationOptions;
    TLTAutoOptions FAutoOptions = TLTAutoOptions::FromBits(DefaultAutoOptions);
    TLTSelectionOptions FSelectionOptions;
    TLTMiscOptions FMiscOptions = TLTMiscOptions::FromBits(DefaultMiscOptions);
    TLTExportMode FExportMode = emAll;
};

// The fifteen element colours of a tree.
class TLTColors
{
public:
    // The values index FColors, and the constructor lists the defaults in this same order:
    // TreeLineColor is 5 and takes the sixth entry, clBtnShadow. A new colour goes before Count,
    // with its default at the matching place.
    enum : int {
        DisabledColor, DropMarkColor, DropTargetColor, FocusedSelectionColor, GridLineColor, TreeLineColor,
        UnfocusedSelectionColor, BorderColor, HotColor, FocusedSelectionBorderColor,
        UnfocusedSelectionBorderColor, DropTargetBorderColor, SelectionRectangleBlendColor,
        SelectionRectangleBorderColor, HeaderHotColor, Count
    };

    explicit TLTColors(TBaseLazyTree* owner);
    // Throws std::out_of_range for an index outside 0..14.
    TColor Color(int index) const;
    // Throws for the same indexes as Color, before anything is stored.
    void SetColor(int index, TColor value);
    // Copies the whole array without SetColor, so the tree is asked to repaint once, even when the
    // colours are equal.
    void Assign(const TLTColors& source);

private:
    TBaseLazyTree* FOwner;
    std::array<TColor, Count> FColors;
};

enum TScrollStyle { ssNone, ssHorizontal, ssVertical, ssBoth };
enum TScrollBarStyle { sbmRegular, sbmFlat, sbm3D };

// Which scroll bars a tree may show and how far one line step scrolls.
class TScrollBarOptions
{
public:
    explicit TScrollBarOptions(TBaseLazyTree* owner) : FOwner(owner) {}

    bool AlwaysVisible() const { return FAlwaysVisible; }
    void SetAlwaysVisible(bool value);
    TScrollStyle ScrollBars() const { return FScrollBars; }
    void SetScrollBars(TScrollStyle value);
    TScrollBarStyle ScrollBarStyle() const { return FScrollBarStyle; }
    void SetScrollBarStyle(TScrollBarStyle value) { FScrollBarStyle = value; }
    int HorizontalIncrement() const { return FIncrementX; }
    // Clamped to 1..10000 before the comparison: 0 becomes 1, and 20000 changes nothing when the
    // step is already 10000.
    void SetHorizontalIncrement(int value);
    int VerticalIncrement() const { return FIncrementY; }
    void SetVerticalIncrement(int value);
    // Goes through the setters, so each changed value reaches this object's own tree; the style is
    // copied directly and the owner stays.
    void Assign(const TScrollBarOptions& source);

private:
    // Passes both steps together, so the changed field must be stored before the call.
    void ApplyIncrements();

    bool FAlwaysVisible = false;
    TBaseLazyTree* FOwner;
    TScrollStyle FScrollBars = ssBoth;
    TScrollBarStyle FScrollBarStyle = sbmRegular;
    int FIncrementX = 20;
    int FIncrementY = 20;
};
