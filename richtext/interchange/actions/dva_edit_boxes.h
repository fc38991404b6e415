// Plain edit boxes (line edits and plain-text edits, alone or in an editable combo box) as the document commands and their windows see them: the selection, and the clipboard commands of the edit-box hook.
#pragma once

#include <QString>

class QWidget;

// The selection of an edit box in characters: its start (the caret when nothing is selected) and
// length. Setting the start drops the selection; setting the length selects from the start;
// setting the text replaces the selection (inserts at the caret). A control that is not an edit
// box raises std::bad_cast.
int DVAGetEditSelStart(QWidget* Edit);
void DVASetEditSelStart(QWidget* Edit, int Value);
int DVAGetEditSelLength(QWidget* Edit);
void DVASetEditSelLength(QWidget* Edit, int Value);
void DVASetEditSelText(QWidget* Edit, const QString& Text);

// The questions and commands an action that also serves plain edit boxes puts to the focused control.
enum TDVAEditCommand {
    dvaecCanHandle,    // an edit box, or a combo box the user types into
    dvaecHasSelection, // some text is selected (true for controls other than edit and combo boxes)
    dvaecCanPaste,     // the clipboard holds text
    dvaecCanUndo,
    dvaecCopy,
    dvaecCut,
    dvaecPaste,
    dvaecUndo,
};

// Answers a question about Control, or carries out a command on it (true when done; false for a
// control without an edit box).
bool EditControlCommand(QWidget* Control, TDVAEditCommand Command);
