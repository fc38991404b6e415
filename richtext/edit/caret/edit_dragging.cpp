// Drag and drop in an editor: the root's drop caret record and moving the selection out.
#include "richtext/edit/control/custom_doc_view_edit.h"
#include "richtext/edit/edit_dv_data.h"

// Counts the users of the drop caret record and lets a drag move text out of the editor. The
// record lives in the root document; a nested one forwards create and release to it, so the count
// is kept in one place. Each create needs a matching release, and the last one removes the drop
// caret.
void TDVEditDVData::CreateDragDropCaretInfo()
{
    if (!GetFlags().Contains(dvflRoot)) {
        if (auto* root = dynamic_cast<TDVEditDVData*>(GetAbsoluteRootData()); root && root != this)
            root->CreateDragDropCaretInfo();
        return;
    }
    // The first user starts from a fresh record; later ones share it.
    if (FDragDropCaretInfo.RefCount == 0)
        FDragDropCaretInfo = TDVDragDropCaretInfo();
    ++FDragDropCaretInfo.RefCount;
}

void TDVEditDVData::ReleaseDragDropCaretInfo()
{
    if (!GetFlags().Contains(dvflRoot)) {
        if (auto* root = dynamic_cast<TDVEditDVData*>(GetAbsoluteRootData()); root && root != this)
            root->ReleaseDragDropCaretInfo();
        return;
    }
    if (FDragDropCaretInfo.RefCount == 0)
        return;
    if (--FDragDropCaretInfo.RefCount == 0) {
        RemoveDragDropCaret();
        FDragDropCaretInfo = TDVDragDropCaretInfo();
        // The caret hidden while the drop caret was shown comes back.
        if (CaretDrawItemNo >= 0)
            ChangeCaret(false, false, false, true);
    }
}

TDVDragDropCaretInfo* TDVEditDVData::GetDragDropCaretInfo()
{
    if (!GetFlags().Contains(dvflRoot))
        return TDocViewDVData::GetDragDropCaretInfo();
    // The pointer is to a member and is only handed out while the count is above zero.
    return FDragDropCaretInfo.RefCount > 0 ? &FDragDropCaretInfo : nullptr;
}

bool TDVEditDVData::InitDragging(Qt::DropActions& Effects)
{
    if (!TDocViewDVData::InitDragging(Effects))
        return false;
    TCustomDocViewEdit* editor = Editor();
    // Moving deletes the source, so it is offered only where deletion is possible.
    if (GetFlags().Contains(dvflRoot) && (!editor->ReadOnly() || GetFlags().Contains(dvflDBDocViewEdit))
        && CanDelete())
        Effects |= Qt::MoveAction;
    return true;
}

void TDVEditDVData::DoneDragging(bool FDeleteSelection)
{
    TDocViewDVData::DoneDragging(FDeleteSelection);
    if (!FDeleteSelection)
        return;
    Editor()->DeleteSelection();
}
