// Where inside a row a point lies: indentation and expand button, check box, images, label or beside it.
#include "treegrid/base_lazy_tree.h"
#include "treegrid/core/base_lazy_tree_impl.h"

namespace {

// The width of the expand button's picture.
constexpr int ButtonWidth = 9;

} // namespace

void TBaseLazyTree::GetHitPositionLTR(THitInfo& hitInfo, int x, int columnLeft, int columnRight)
{
    TImpl& d = *FImpl;
    PLazyNode node = hitInfo.HitNode;
    if (!node)
        return;
    const TLTPaintOptions paint = TreeOptions().PaintOptions();
    TLTHeader* header = Header();
    const TColumnIndex column = hitInfo.HitColumn;
    const bool mainColumn = column == header->MainColumn();
    // Positions relative to the column, counted from its right edge in a column read right to left.
    const bool rtl = d.ReadsRightToLeft(column);
    const int width = columnRight - columnLeft;
    const int offset = rtl ? columnRight - 1 - x : x - columnLeft;

    int indentWidth = 0;
    if (mainColumn) {
        if (paint.Contains(toFixedIndent))
            indentWidth = d.FIndent;
        else
            indentWidth = static_cast<int>(GetNodeLevel(node)) * d.FIndent + (paint.Contains(toShowRoot) ? d.FIndent : 0);
    }
    if (offset < indentWidth) {
        if (paint.Contains(toShowButtons) && node->States.Contains(vsHasChildren)) {
            if (offset >= indentWidth - d.FIndent)
                hitInfo.HitPositions += hiOnItemButton;
            if (offset >= indentWidth - ButtonWidth)
                hitInfo.HitPositions += hiOnItemButtonExact;
        }
        if (!hitInfo.HitPositions.Intersects({hiOnItemButton, hiOnItemButtonExact}))
            hitInfo.HitPositions += hiOnItemIndent;
        return;
    }
    if (!mainColumn && TreeOptions().MiscOptions().Contains(toReportMode))
        return;

    int imageOffset = indentWidth + d.FMargin;
    if (mainColumn && TreeOptions().MiscOptions().Contains(toCheckSupport) && CheckImageWidth() > 0
        && CheckType(node) != ctNone)
        imageOffset += CheckImageWidth() + 2;
    if (mainColumn && offset < imageOffset) {
        // The margin left of the check box counts as the check box.
        hitInfo.HitPositions = THitPositions(hiOnItem);
        if (CheckType(node) != ctNone)
            hitInfo.HitPositions += hiOnItemCheckbox;
        return;
    }
    int imageWidth = 0;
    if (HasImage(node, true, column, imageWidth)) {
        imageOffset += imageWidth + 2;
        if (offset < imageOffset) {
            hitInfo.HitPositions += hiOnStateIcon;
            return;
        }
    }
    if (HasImage(node, false, column, imageWidth)) {
        imageOffset += imageWidth + 2;
        if (offset < imageOffset) {
            hitInfo.HitPositions += hiOnNormalIcon;
            return;
        }
    }
    const int textWidth = DoGetNodeWidth(node, column);
    if (width - imageOffset < textWidth) {
        hitInfo.HitPositions += hiOnItemLabel;
        return;
    }
    // Counted from the right edge, a right-to-left cell's mirrored text keeps its alignment; what lies before
    // the text there is right of it on the screen.
    const TAlignment alignment = header->IsValidColumn(column) ? header->Columns()[column]->Alignment() : Alignment();
    const THitPosition before = rtl ? hiOnItemRight : hiOnItemLeft;
    const THitPosition after = rtl ? hiOnItemLeft : hiOnItemRight;
    switch (alignment) {
    case taLeftJustify:
        hitInfo.HitPositions += offset < imageOffset + textWidth ? hiOnItemLabel : after;
        break;
    case taRightJustify:
        hitInfo.HitPositions += offset < width - textWidth ? before : hiOnItemLabel;
        break;
    default: {
        const int left = (imageOffset + width - textWidth) / 2;
        hitInfo.HitPositions += offset < left ? before : offset < left + textWidth ? hiOnItemLabel : after;
        break;
    }
    }
}
