// The editor control's private state, shared by the files of the control.
#pragma once

#include "richtext/edit/control/custom_doc_view_edit.h"

#include <QLocale>
#include <QString>

struct TCustomDocViewEdit::TImpl
{
    bool ReadOnly = false;
    bool Modified = false;

    // ---- editor control ----
    int LockCount = 0;
    // The document's edit count when the insertion in progress began.
    unsigned InsertingEdits = 0;
    // The document's edit count at the last change reported (or undo or redo).
    unsigned ReportedEdits = 0;
    // The content changes of the outermost document at the last change reported (or undo or redo).
    std::uint64_t ReportedContent = 0;
    // ---- end of editor control ----


    // ---- caret display ----
    // ---- end of caret display ----


    // ---- keys and input methods ----
    // The text an input method is composing: drawn at the caret, never stored.
    QString Preedit;
    // ---- end of keys and input methods ----
};

// The keyboard switched to the language of Locale: with dvoAutoSwitchLang an 8-bit current text
// style gives way to a like one of that language's character set (added when the sheet has none).
void DVSwitchToInputLanguage(TCustomDocViewEdit& Editor, const QLocale& Locale);
