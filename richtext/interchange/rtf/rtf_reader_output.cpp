// How the RTF reader delivers text runs and tells of tables, notes, headers, footers, markers and page breaks.
#include "richtext/interchange/rtf/rtf_reader_impl.h"

namespace {

// Bytes 80-FF of the PC (charset 254) and Macintosh (charset 77) character sets in the document's 8-bit set.
constexpr unsigned char PCTable[128] = {
    0xC7, 0xFC, 0xE9, 0xE2, 0xE4, 0xE0, 0xE5, 0xE7, 0xEA, 0xEB, 0xE8, 0xEF, 0xEE, 0xEC, 0xC4, 0xC5,
    0xC9, 0xE6, 0xC6, 0xF4, 0xF6, 0xF2, 0xFB, 0xF9, 0xFF, 0xD6, 0xDC, 0xA2, 0xA3, 0xA5, 0x3F, 0x83,
    0xE1, 0xED, 0xF3, 0xFA, 0xF1, 0xD1, 0xAA, 0xBA, 0xBF, 0x3F, 0xAC, 0xBD, 0xBC, 0xA1, 0xAB, 0xBB,
    0x3F, 0x3F, 0x3F, 0x7C, 0x2B, 0x2B, 0x2B, 0x2B, 0x2B, 0x2B, 0x7C, 0x2B, 0x2B, 0x2B, 0x2B, 0x2B,
    0x2B, 0x2B, 0x2B, 0x2B, 0x2D, 0x2B, 0x2B, 0x2B, 0x2B, 0x2B, 0x2B, 0x2B, 0x2B, 0x2D, 0x2B, 0x2B,
    0x2B, 0x2B, 0x2B, 0x2B, 0x2B, 0x2B, 0x2B, 0x2B, 0x2B, 0x2B, 0x2B, 0x3F, 0x3F, 0x3F, 0x3F, 0x3F,
    0x3F, 0xDF, 0x3F, 0x3F, 0x3F, 0x3F, 0x3F, 0x3F, 0x3F, 0x3F, 0x3F, 0x3F, 0x3F, 0x3F, 0x3F, 0x3F,
    0x3F, 0xB1, 0x3F, 0x3F, 0x3F, 0x3F, 0xF7, 0x3F, 0xB0, 0xB7, 0xB7, 0x3F, 0x6E, 0xB2, 0x3F, 0xA0};
constexpr unsigned char MacTable[128] = {
    0xC4, 0xC5, 0xC7, 0xC9, 0xD1, 0xD6, 0xDC, 0xE1, 0xE0, 0xE2, 0xE4, 0xE3, 0xE5, 0xE7, 0xE9, 0xE8,
    0xEA, 0xEB, 0xED, 0xEC, 0xEE, 0xEF, 0xF1, 0xF3, 0xF2, 0xF4, 0xF6, 0xF5, 0xFA, 0xF9, 0xFB, 0xFC,
    0x86, 0xB0, 0xA2, 0xA3, 0xA7, 0x95, 0xB6, 0xDF, 0xAE, 0xA9, 0x99, 0xB4, 0xA8, 0x3F, 0xC6, 0xD8,
    0x3F, 0xB1, 0x3F, 0x3F, 0xA5, 0xB5, 0x3F, 0x3F, 0x3F, 0x3F, 0x3F, 0xAA, 0xBA, 0x3F, 0xE6, 0xF8,
    0xBF, 0xA1, 0xAC, 0x3F, 0x83, 0x3F, 0x3F, 0xAB, 0xBB, 0x85, 0xA0, 0xC0, 0xC3, 0xD5, 0x8C, 0x9C,
    0x96, 0x97, 0x93, 0x94, 0x91, 0x92, 0xF7, 0x3F, 0xFF, 0x9F, 0x2F, 0x80, 0x8B, 0x9B, 0x3F, 0x3F,
    0x87, 0xB7, 0x82, 0x84, 0x89, 0xC2, 0xCA, 0xC1, 0xCB, 0xC8, 0xCD, 0xCE, 0xCF, 0xCC, 0xD3, 0xD4,
    0x3F, 0xD2, 0xDA, 0xDB, 0xD9, 0x49, 0x88, 0x98, 0xAF, 0x3F, 0xB7, 0x3F, 0x3F, 0x3F, 0x3F, 0x3F};

// Replaces in place each byte from 0x80 up with its entry in Table, so 0x80 takes entry 0 and 0xFF
// entry 127; ASCII bytes stay. The casts to unsigned char matter where char is signed: without
// them a high byte would be negative and fail the test.
void MapHighBytes(QByteArray& Text, const unsigned char* Table)
{
    for (char& c : Text)
        if (static_cast<unsigned char>(c) >= 0x80)
            c = char(Table[static_cast<unsigned char>(c) - 0x80]);
}

} // namespace

// Takes one 8-bit character, with 0, 10 and 13 acting as commands: each sends out the gathered
// text, and 10 or 13 also sets the break before the next run. Other characters gather in Text
// until a flush. Check brings the table depth up to date first, and Closing lets that step end
// tables too.
TDVRTFErrorCode TDVRTFReader::TImpl::OutputChar(unsigned char c, bool Closing, bool Check)
{
    if (Check)
        SyncTableNesting(Closing);
    if (Owner.TabAsSeparateChar && c == 9) {
        TDVRTFErrorCode ec = FlushPending();
        if (ec != rtf_ec_OK)
            return ec;
        Text += char(9);
        return FlushPending();
    }
    if (c == 0 || c == 13 || c == 10) {
        int brk = c == 0 ? RTFNoBreak : c == 13 ? rtf_ts_NewLine : rtf_ts_NewPara;
        if (!TextW.isEmpty())
            SyncTableNesting(true);
        // FlushText may change brk. With c = 0, no text and Position at rtf_ts_NewPara it normally
        // sends nothing and hands rtf_ts_NewPara back, so the paragraph start waits for the next
        // run. Had there been text, brk would stay RTFNoBreak and Position become
        // rtf_ts_ContinuePara.
        const TDVRTFErrorCode ec = FlushText(Position, brk);
        if (ec == rtf_ec_OK)
            Position = brk != RTFNoBreak ? TDVRTFPosition(brk) : c == 10 ? rtf_ts_NewPara : rtf_ts_ContinuePara;
        return ec;
    }
    // FlushText delivers one of the two buffers and clears both, so wide text has to go out before
    // an 8-bit character is added.
    if (!TextW.isEmpty()) {
        const TDVRTFErrorCode ec = FlushPending();
        if (ec != rtf_ec_OK)
            return ec;
    }
    Text += char(c);
    return rtf_ec_OK;
}

// Delivers the pending run at P and empties both buffers, even when the handler throws, which is
// reported as rtf_ec_Aborted. Break goes both ways: a caller passing RTFNoBreak may get P back,
// meaning that this break is still to be delivered. If Break already holds a real break, an empty
// run at a paragraph or line start is sent, which is how empty paragraphs reach the handler.
TDVRTFErrorCode TDVRTFReader::TImpl::FlushText(TDVRTFPosition P, int& Break)
{
    if (!ForceEvenEmptyNewLine && Text.isEmpty() && TextW.isEmpty()) {
        if (P == rtf_ts_ContinuePara)
            return rtf_ec_OK;
        if (Break == RTFNoBreak) {
            Break = P;
            return rtf_ec_OK;
        }
    }
    FRTFState.ParaProps.Finalize();
    TDVRTFErrorCode result = rtf_ec_OK;
    try {
        if (Owner.OnNewUnicodeText && !TextW.isEmpty()) {
            Owner.OnNewUnicodeText(Owner, TextW, P);
        } else if (Owner.OnNewText) {
            // The mapping follows the font in force at the flush, not the one at the time each
            // byte was added.
            const int index = FRTFState.CharProps.FontIndex;
            if (index >= 0 && index < FFontTable.Count()) {
                if (FFontTable[size_t(index)].Charset == 254)
                    MapHighBytes(Text, PCTable);
                else if (FFontTable[size_t(index)].Charset == 77)
                    MapHighBytes(Text, MacTable);
            }
            Owner.OnNewText(Owner, Text, P);
        }
    } catch (...) {
        result = rtf_ec_Aborted;
    }
    Text.clear();
    TextW.clear();
    return result;
}

// Raises table events until CurrentNestingLevel matches the depth of the paragraph: going from 0
// to 2 raises two starts. Ends need Closing and a paragraph without NoTableEv. The bound keeps a
// huge level in the input from raising a flood of starts.
void TDVRTFReader::TImpl::SyncTableNesting(bool Closing)
{
    const TDVRTFParaProperties& para = FRTFState.ParaProps;
    const int level = para.InTable ? qBound(0, para.NestingLevel, RTFMaxTableNesting) : 0;
    if (para.NoTableEv)
        Closing = false;
    while (CurrentNestingLevel < level) {
        RaiseTableEvent(dvf_tbl_TableStart);
        ++CurrentNestingLevel;
    }
    // A handler that answers false stops the loop with the level still counted as open, so a later
    // closing call offers the end again.
    while (Closing && CurrentNestingLevel > level && RaiseTableEvent(dvf_tbl_TableEnd))
        --CurrentNestingLevel;
}

bool TDVRTFReader::TImpl::RaiseTableEvent(TDVRTFTableEventKind Kind)
{
    UpdateMarkerFromChars();
    // Stays true without a handler, so the closing loop in SyncTableNesting still runs to its end.
    bool processed = true;
    if (Owner.OnTable)
        Owner.OnTable(Owner, Kind, processed);
    return processed;
}

void TDVRTFReader::TImpl::UpdateMarkerFromChars()
{
    if (!Owner.OnUpdateMarker)
        return;
    if (FRTFState.ParaProps.MarkerProps)
        FRTFState.ParaProps.MarkerProps->UpdateFrom(FRTFState.CharProps);
    Owner.OnUpdateMarker(Owner);
}

TDVRTFErrorCode TDVRTFReader::TImpl::DoCell(bool Nested)
{
    SyncTableNesting(true);
    const TDVRTFErrorCode ec = OutputChar(0, true, true);
    if (ec != rtf_ec_OK)
        return ec;
    // The next cell's text has to open a paragraph of its own, whatever the flush left in
    // Position.
    Position = rtf_ts_NewPara;
    NestedCellEnd = Nested;
    RaiseTableEvent(dvf_tbl_CellEnd);
    return rtf_ec_OK;
}

TDVRTFErrorCode TDVRTFReader::TImpl::DoRow()
{
    // The row's properties must be complete before the handler hears of the row's end.
    FRTFState.RowProps().FinishRow();
    SyncTableNesting(true);
    RaiseTableEvent(dvf_tbl_RowEnd);
    return rtf_ec_OK;
}

TDVRTFErrorCode TDVRTFReader::TImpl::StartNote()
{
    TDVRTFReaderState& s = FRTFState;
    if (!Owner.OnNote || s.FInNote || s.FHFType != rtf_hf_MainText) {
        s.rds = rdsSkip;
        return rtf_ec_OK;
    }
    // Text before the note belongs to the paragraph around it, not to the note.
    const TDVRTFErrorCode ec = FlushPending();
    if (ec != rtf_ec_OK)
        return ec;
    Owner.OnNote(Owner, rtf_ne_Start, Position);
    s.rds = rdsNorm;
    // The note counts its tables from zero. Otherwise its first text would take over the depth of
    // the cell around it and raise table events for tables that are not in the note.
    s.ParaProps.InTable = false;
    s.ParaProps.NestingLevel = 0;
    s.FInNote = true;
    MainPosition = Position;
    MainNestingLevel = CurrentNestingLevel;
    CurrentNestingLevel = 0;
    return rtf_ec_OK;
}

TDVRTFErrorCode TDVRTFReader::TImpl::NoteCharacter()
{
    if (!Owner.OnNote)
        return rtf_ec_OK;
    // The text before the reference comes before it.
    const TDVRTFErrorCode ec = FlushPending();
    if (ec != rtf_ec_OK)
        return ec;
    FRTFState.ParaProps.Finalize();
    Owner.OnNote(Owner, rtf_ne_Character, Position);
    // The reference has used up any pending paragraph start, so what follows continues the same
    // paragraph.
    Position = rtf_ts_ContinuePara;
    return rtf_ec_OK;
}

TDVRTFErrorCode TDVRTFReader::TImpl::StartHeaderFooter(TDVRTFHeaderFooterType Type)
{
    TDVRTFReaderState& s = FRTFState;
    bool& read = Type == rtf_hf_Header ? FHeaderRead : FFooterRead;
    // Page parts do not nest, and a note holds none.
    if (read || s.FHFType != rtf_hf_MainText || s.FInNote) {
        s.rds = rdsSkip;
        return rtf_ec_OK;
    }
    // Text before the header or footer belongs to the paragraph around it.
    const TDVRTFErrorCode ec = FlushPending();
    if (ec != rtf_ec_OK)
        return ec;
    MainPosition = Position;
    s.FHFType = Type;
    // Set before the handler is asked, so a second header or footer of the same kind is skipped
    // even if the first was refused.
    read = true;
    bool supported = false;
    if (Owner.OnHeaderFooter)
        Owner.OnHeaderFooter(Owner, Type, true, supported);
    if (!supported)
        s.rds = rdsSkip;
    return rtf_ec_OK;
}

TDVRTFErrorCode TDVRTFReader::TImpl::RequiredPageBreak()
{
    if (!Owner.OnRequiredPageBreak)
        return rtf_ec_OK;
    const TDVRTFErrorCode ec = OutputChar(0, true, true);
    if (ec == rtf_ec_OK)
        Owner.OnRequiredPageBreak(Owner);
    return ec;
}
