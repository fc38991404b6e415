// Document fragments inserted at the caret of the edit document: a DVF or RTF stream read in, recorded as one insertion and joined with the text around it.
#pragma once

#include "richtext/edit/edit_dv_data.h"

#include <functional>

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
    // The same for RTF through the document's RTF import settings: true for an empty stream;
    // false without import settings, or when protected text refused the first item (nothing
    // placed, no beep).
    bool InsertRTFFromStreamEd_(QIODevice& Stream);
    // Joins the inserted items FirstItemNo..LastItemNo with each other and their neighbours where
    // they can be one item; CaretOffs (in the last item) and ItemsAdded follow.
    void ConcateAfterAdding(int& FirstItemNo, int& LastItemNo, int& CaretOffs, int& ItemsAdded);
    // What a reader made of a fragment it read in at an index: whether it read the whole stream,
    // whether the layout must be made anew, and whether protected text refused its first item.
    struct TRead
    {
        bool Ok = false;
        bool FullReformat = false;
        bool RefusedByProtection = false;
        // A fragment its reader refuses goes in whole or not at all (the engine's own format: its
        // damage is no document's); otherwise what was read before the damage stays.
        bool WholeOrNothing = false;
    };
    // Splits the caret's text item, lets Read place the items at the index it is given (without
    // recording them), and records, joins and lays out what it placed; Read is not called when
    // the caret's paragraph refuses insertion (false, with a beep). Inside an undo group.
    bool InsertFragment_(const std::function<TRead(int Index)>& Read);
    // Whether the last insertion placed any item (also when its stream then proved damaged, unless
    // it goes in whole or not at all) or protected text refused it: no other form of the same
    // content is to be tried then.
    bool Taken() const { return FTaken; }

private:
    TDVEditDVData& D;
    bool FTaken = false;
};
