// Document fragments inserted at the caret of the edit document: a DVF stream read in, recorded as one insertion and joined with the text around it.
#pragma once

#include "richtext/edit/edit_dv_data.h"

class QIODevice;

class TDVEditFragments
{
public:
    explicit TDVEditFragments(TDVEditDVData& Data) : D(Data) { }

    // Reads a DVF fragment in at the caret (a text item there is split); the items go in as one
    // recorded insertion, the first continuing the caret's paragraph, and are joined with the text
    // around. False when nothing could be placed, or for a damaged stream: what it placed stays,
    // recorded, and a beep sounds.
    bool InsertDVFFromStreamEd_(QIODevice& Stream);
    // Joins the inserted items FirstItemNo..LastItemNo with each other and their neighbours where
    // they can be one item; CaretOffs (in the last item) and ItemsAdded follow.
    void ConcateAfterAdding(int& FirstItemNo, int& LastItemNo, int& CaretOffs, int& ItemsAdded);

private:
    TDVEditDVData& D;
};
