// The kinds of undo groups and records, and where the editing primitives record.
#pragma once

// What an undo group stands for (what UndoAction reports).
enum TDVUndoType : unsigned char {
    dvutNone,
    dvutDelete,
    dvutInsert,
    dvutPara,
    dvutMiscTyping,
    dvutInsertPageBreak,
    dvutRemovePageBreak,
    dvutTyping,
    dvutTag,
    dvutStyleNo,
    dvutAddCheckpoint,
    dvutRemoveCheckpoint,
    dvutModifyCheckpoint,
    dvutModifyItem,
    dvutList,
    dvutCustom
};

// The elementary change a record reverses; only dvuTyping changes how the lists treat a record.
enum TDVUndoAction : unsigned char {
    dvuMisc,
    dvuDeleteItem,
    dvuDeleteItems,
    dvuDeleteSubstring,
    dvuInsertItem,
    dvuInsertItems,
    dvuInsertSubstring,
    dvuNewLine,
    dvuBR,
    dvuPara,
    dvuPageBreak,
    dvuTyping,
    dvuTag,
    dvuStyleNo,
    dvuCheckpoint,
    dvuModifyItem,
    dvuChangeText,
    dvuChangeVAlign,
    dvuChangeListMarker
};

// Where the primitives record: nowhere, into the undo list, or into the redo list while a group is undone.
enum TDVUndoDest { udNone, udUndo, udRedo };
