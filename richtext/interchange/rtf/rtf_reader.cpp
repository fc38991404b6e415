/*
 * Parses an RTF byte stream in one pass and hands its content to the owner's event handlers.
 * ParseRTFStream splits the input into braces, control words and bytes: a brace saves or restores
 * the reader state, a control word is looked up and changes destination or property, and a byte
 * goes to HandleByte, which stores it by the current destination. Text is gathered in pending
 * buffers and must be delivered before the formatting or the destination it was read under
 * changes. CloseGroup therefore finishes everything that belongs to a group before it restores the
 * outer state. Failures travel as error codes, and ReadFromStream turns exceptions into codes too.
 */
#include "richtext/interchange/rtf/rtf_reader.h"

#include "richtext/interchange/rtf/rtf_keywords.h"
#include "richtext/interchange/rtf/rtf_reader_impl.h"
#include "richtext/model/text/charsets.h"
#include "richtext/model/text/code_page.h"
#include "richtext/model/graphics/graphic.h"
#include "richtext/model/drawing/screen_and_device.h"

#include <QFile>
#include <QGuiApplication>
#include <QScreen>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <utility>

namespace {

constexpr int BlockSize = 4096;
// Streams of up to this many bytes raise no progress events.
constexpr int ProgressThreshold = 20480;
// Letters of a control word kept; the rest are read and dropped.
constexpr int MaxKeywordLength = 32;
// The property code of ltrpar and rtlpar.
constexpr int ParagraphDirectionIdx = 44;

// Control words are made of ASCII letters only, so the test does not depend on the locale.
bool IsLetter(unsigned char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsDigit(unsigned char c) { return c >= '0' && c <= '9'; }

} // namespace

// ---- the public face ----

TDVRTFReader::TDVRTFReader() : FImpl(std::make_unique<TImpl>(*this)) { }
// Defined here, where the full type of the implementation is known, as the destruction of its
// unique_ptr requires.
TDVRTFReader::~TDVRTFReader() = default;

// The tables stay available after a read, until the next read or Clear empties them.
const TDVRTFStyleSheet& TDVRTFReader::StyleSheet() const { return FImpl->FStyleSheet; }
const TDVRTFFontList& TDVRTFReader::FontTable() const { return FImpl->FFontTable; }
const TDVRTFColorList& TDVRTFReader::ColorTable() const { return FImpl->FColorTable; }
const TDVRTFListTable97& TDVRTFReader::ListTable() const { return FImpl->FListTable; }
const TDVRTFListOverrideTable97& TDVRTFReader::ListOverrideTable() const { return FImpl->FListOverrideTable; }
// Gives the live state, not a copy: what a handler changes through it affects the reading that
// follows.
TDVRTFReaderState& TDVRTFReader::RTFState() const { return FImpl->FRTFState; }
bool TDVRTFReader::NestedCellEnd() const { return FImpl->NestedCellEnd; }
unsigned TDVRTFReader::CodePage() const { return FImpl->FCodePage; }
void TDVRTFReader::Clear() { FImpl->Clear(); }
TDVRTFErrorCode TDVRTFReader::ReadFromStream(QIODevice& AStream) { return FImpl->ReadFromStream(AStream); }

TDVRTFErrorCode TDVRTFReader::ReadFromFile(const QString& AFileName)
{
    QFile file(AFileName);
    if (!file.open(QIODevice::ReadOnly))
        return rtf_ec_FileOpenError;
    return ReadFromStream(file);
}

unsigned TDVRTFReader::GetCurrentCodePage() const
{
    // A font that names no character set, and text in no font, take the document's code page.
    const int index = FImpl->FRTFState.CharProps.FontIndex;
    // The index is checked on both sides because text may have no font, and a font index may be
    // set while the table is empty.
    if (index >= 0 && index < FImpl->FFontTable.Count() && FImpl->FFontTable[size_t(index)].Charset != RTFDefaultCharset)
        return unsigned(DVUCharsetToCodePage(FImpl->FFontTable[size_t(index)].Charset));
    return FImpl->FCodePage;
}

QString TDVRTFReader::AnsiToUnicode(const QByteArray& s, unsigned CodePage) const
{
    if (s.isEmpty())
        return {};
    // Tries the given code page, then the system's; when both fail each byte becomes a question
    // mark, so the length is kept.
    if (auto text = DVCodePageToWide(int(CodePage), s))
        return *text;
    // Code page 0 is the system's own (CP_ACP), so a second attempt would only repeat the first.
    if (CodePage != 0)
        if (auto text = DVCodePageToWide(CP_ACP, s))
            return *text;
    return QString(s.size(), QLatin1Char('?'));
}

QByteArray TDVRTFReader::UnicodeToAnsi(const QString& s) const
{
    if (s.isEmpty())
        return {};
    if (auto bytes = DVWideToCodePage(int(FImpl->FCodePage), s))
        return *bytes;
    if (FImpl->FCodePage != 0)
        if (auto bytes = DVWideToCodePage(CP_ACP, s))
            return *bytes;
    // One question mark stands for each UTF-16 unit, so a surrogate pair gives two.
    return QByteArray(s.size(), '?');
}

// ---- reading ----

void TDVRTFReader::TImpl::Clear()
{
    Owner.Messages.clear();
    FStyleSheet.clear();
    FFontTable.clear();
    FColorTable.clear();
    FListTable.clear();
    FListOverrideTable.clear();
    SaveList.clear();
    FRTFState.Reset();
    FieldCodeBuffer.clear();
    Text.clear();
    TextW.clear();
    TranslatedText.clear();
    Position = rtf_ts_NewPara;
    MainPosition = rtf_ts_NewPara;
    MainNestingLevel = 0;
    UseLastChar = false;
    FPicture.reset();
    FPictureOpen = false;
    FPictureOfShape = false;
    ShapePictureInserted = false;
    ShapePropertyName.clear();
    FObject.reset();
    FMarkerProps.reset();
    // The document's code page starts from the owner's default at each read.
    FCodePage = Owner.DefCodePage;
    SkipNext = 0;
    cGroup = 0;
    CurrentNestingLevel = 0;
    NestedCellEnd = false;
    ForceEvenEmptyNewLine = false;
    ShpPictInserted = false;
    ObjectInserted = false;
    cbBin = 0;
    fSkipDestIfUnk = false;
    // A resolution set by the owner is kept. One found here is kept too, so later reads with the
    // same reader do not look for it again.
    if (Owner.PixelsPerInch == 0) {
        if (DVPixelsPerInchOverride() > 0)
            Owner.PixelsPerInch = DVPixelsPerInchOverride();
        else if (QGuiApplication::primaryScreen())
            Owner.PixelsPerInch = qRound(QGuiApplication::primaryScreen()->logicalDotsPerInch());
        else
            Owner.PixelsPerInch = 96;
    }
}

// The stream remains the caller's: it must stay valid during the call and is forgotten at the end.
TDVRTFErrorCode TDVRTFReader::TImpl::ReadFromStream(QIODevice& AStream)
{
    Stream = &AStream;
    StreamSize = AStream.size();
    Clear();
    InputString = QByteArray(BlockSize, '\0');
    InputStringLength = 0;
    InputStringIndex = 0;
    FRefilled = FGroupStart = FPictureStart = 0;
    // Decided once, so the starting, running and ending events are either all raised or all left
    // out.
    FCallProgress = StreamSize > ProgressThreshold && Owner.OnProgress;
    TDVRTFErrorCode result = rtf_ec_OK;
    try {
        // Raised inside the try block, so an exception from the handler becomes an error code as
        // well.
        if (FCallProgress)
            Owner.OnProgress(Owner, dvprtfprStarting, 0);
        result = ParseRTFStream();
    } catch (const EDVRTFBadTable&) {
        result = rtf_ec_BadTable;
    } catch (...) {
        result = rtf_ec_Exception;
    }
    InputString.clear();
    InputStringLength = InputStringIndex = 0;
    Stream = nullptr;
    // The ending event follows a failed read too. An exception from it counts only when the read
    // itself went well, so the first error is the one reported.
    if (FCallProgress) {
        try {
            Owner.OnProgress(Owner, dvprtfprEnding, 0);
        } catch (...) {
            if (result == rtf_ec_OK)
                result = rtf_ec_Exception;
        }
    }
    return result;
}

void TDVRTFReader::TImpl::Refill()
{
    if (FCallProgress) {
        const qint64 pos = Stream->pos();
        // Half the size is added to round to the nearest percent: 4096 of 40960 bytes give 10.
        const int percent = StreamSize > 0 ? int((pos * 100 + StreamSize / 2) / StreamSize) : 0;
        Owner.OnProgress(Owner, dvprtfprRunning, static_cast<unsigned char>(qBound(0, percent, 100)));
    }
    const qint64 got = Stream->read(InputString.data(), BlockSize);
    // The exception ends the whole read, and ReadFromStream reports it as rtf_ec_Exception.
    if (got <= 0)
        throw std::runtime_error("Read beyond the end of the RTF data");
    InputStringLength = int(got);
    InputStringIndex = 0;
    FRefilled += got;
}

// Runs until the outermost group closes or the input ends; both ways lead through FinishReading.
TDVRTFErrorCode TDVRTFReader::TImpl::ParseRTFStream()
{
    // Kept across turns of the loop, since the two digits of a hex escape arrive as separate
    // bytes.
    int hexValue = 0;
    int hexDigits = 0;
    while (!AtEndOfInput()) {
        const unsigned char ch = ReadByte();
        TDVRTFErrorCode ec = rtf_ec_OK;
        // Tested before anything else: in binary data braces, backslashes and line ends are plain
        // data.
        if (FRTFState.ris == risBin) {
            ec = HandleByte(ch);
            if (ec != rtf_ec_OK)
                return ec;
            continue;
        }
        switch (ch) {
        // Line ends in RTF source are layout only; they are dropped even between two hex digits.
        case '\r':
        case '\n':
            continue;
        case '\\':
            ec = ParseRTFKeyword();
            if (FRTFState.ris == risHex)
                hexValue = hexDigits = 0;
            break;
        case '{':
            // The replacement text that follows a Unicode character cannot reach across a brace,
            // so what remains to be skipped is cancelled.
            SkipNext = 0;
            // The brace has already been read, hence the 1 taken off to get its own offset.
            FGroupStart = ReadOffset() - 1;
            ec = PushRTFState();
            break;
        case '}':
            SkipNext = 0;
            ec = PopRTFState();
            // The document ends with its outermost group; what follows in the stream is not read.
            if (ec == rtf_ec_OK && cGroup == 0)
                return FinishReading();
            break;
        default:
            if (FRTFState.ris == risNorm) {
                // After a Unicode character this many replacement characters are passed over, for
                // readers that know no Unicode.
                if (SkipNext > 0)
                    --SkipNext;
                else
                    ec = HandleByte(ch);
            } else if (FRTFState.ris == risHex) {
                const int digit = RTFHexDigit(ch);
                if (digit < 0)
                    return rtf_ec_InvalidHex;
                // The digits e and 9 give 14 * 16 + 9 = 233.
                hexValue = hexValue * 16 + digit;
                if (++hexDigits == 2) {
                    FRTFState.ris = risNorm;
                    // A whole hex escape counts as one replacement character, so the count falls
                    // only after its second digit.
                    if (SkipNext > 0)
                        --SkipNext;
                    else
                        ec = HandleByte(static_cast<unsigned char>(hexValue));
                    hexValue = hexDigits = 0;
                }
            } else {
                ec = rtf_ec_Assertion;
            }
        }
        if (ec != rtf_ec_OK)
            return ec;
    }
    return FinishReading();
}

// Delivers what is still pending, ends open tables and reports unclosed groups. The error for an
// open group comes last, so the text of a cut document still reaches the handlers.
TDVRTFErrorCode TDVRTFReader::TImpl::FinishReading()
{
    if (cGroup < 0)
        return rtf_ec_StackUnderflow;
    // A binary count beyond the end of the input: what followed it was taken as data, so the input is
    // cut or its count is false.
    if (FRTFState.ris == risBin)
        return rtf_ec_EndOfFile;
    // Text still pending belongs where it was read: in a stream without groups, in the destination a
    // control word entered; in a cut stream, in the groups left open.
    if (!Text.isEmpty() || !TextW.isEmpty()) {
        const TDVRTFErrorCode ec = OutputChar(0, true, true);
        if (ec != rtf_ec_OK)
            return ec;
    }
    if (cGroup == 0) {
        const TDVRTFErrorCode ec = EndOpenDestinations();
        if (ec != rtf_ec_OK)
            return ec;
    }
    UpdateMarkerFromChars();
    // Raises one forced end for each table level still open.
    for (int i = CurrentNestingLevel; i > 0; --i) {
        bool processed = true;
        if (Owner.OnTable)
            Owner.OnTable(Owner, dvf_tbl_TableForcedEnd, processed);
    }
    // The table starts with one entry and each semicolon adds another, so the last one belongs to
    // no colour: two semicolons make three entries, of which two remain.
    if (!FColorTable.empty())
        FColorTable.pop_back();
    return cGroup > 0 ? rtf_ec_UnmatchedBrace : rtf_ec_OK;
}

TDVRTFErrorCode TDVRTFReader::TImpl::EndOpenDestinations()
{
    // Control words before the first brace can enter a note, a header, a picture...: they end as if
    // a group around them closed.
    const TDVRTFReaderState& s = FRTFState;
    if (s.rds == rdsNorm && !s.FInNote && s.FHFType == rtf_hf_MainText)
        return rtf_ec_OK;
    // Stands for the state outside such a group: a copy of the current one, but back in the main
    // text. CloseGroup compares the two and ends what differs.
    auto outside = std::make_unique<TDVRTFReaderState>();
    outside->Assign(s);
    outside->rds = rdsNorm;
    outside->FInNote = false;
    outside->FHFType = rtf_hf_MainText;
    SaveList.push_back(std::move(outside));
    // CloseGroup lowers the count again, so it has to be raised together with the list.
    ++cGroup;
    return CloseGroup();
}

// The group goes on with the current state and so inherits all formatting; the saved copy brings
// back the outer one.
TDVRTFErrorCode TDVRTFReader::TImpl::PushRTFState()
{
    // Limits the memory that deeply nested input can take.
    if (cGroup >= RTFMaxGroupDepth)
        return rtf_ec_StackOverflow;
    auto saved = std::make_unique<TDVRTFReaderState>();
    saved->Assign(FRTFState);
    SaveList.push_back(std::move(saved));
    FRTFState.ris = risNorm;
    ++cGroup;
    // Each group directly inside the style sheet is one style. It starts as a paragraph style
    // numbered 0, which holds unless a control word says otherwise. Deeper groups already have the
    // entry's destination and add none.
    if (FRTFState.rds == rdsStyleSheet) {
        auto entry = std::make_unique<TDVRTFStyleSheetEntry>();
        entry->StyleType = rtf_sst_Par;
        FStyleSheet.Add(std::move(entry));
        FRTFState.rds = rdsStyleSheetEntry;
    }
    return rtf_ec_OK;
}

TDVRTFErrorCode TDVRTFReader::TImpl::PopRTFState()
{
    if (SaveList.empty())
        return rtf_ec_StackUnderflow;
    // The outermost group is about to close: the handler is called while its state is still in
    // force.
    if (SaveList.size() == 1) {
        UpdateMarkerFromChars();
        if (Owner.OnEndParsing)
            Owner.OnEndParsing(Owner);
    }
    return CloseGroup();
}

// Ends the innermost group. The steps up to the restoring of the state need the inner state, and
// those after it need the outer one, so their order matters.
TDVRTFErrorCode TDVRTFReader::TImpl::CloseGroup()
{
    TDVRTFReaderState& saved = *SaveList.back();
    const TRTFrds ending = FRTFState.rds;
    // Only the style's own group has the style sheet outside it. A group nested in the entry must
    // not overwrite the style with its own formatting.
    if (ending == rdsStyleSheetEntry && saved.rds == rdsStyleSheet && !FStyleSheet.empty())
        FStyleSheet.back()->Assign(FRTFState);
    // A field instruction may be spread over nested groups, so its text and the inserted mark pass
    // outwards instead of being lost with the state.
    if (ending == rdsFldInst) {
        saved.TakeFieldCode(FRTFState);
        saved.FFieldInserted = FRTFState.FFieldInserted;
    }
    // Pending text was read under the inner formatting, so it is delivered before that is
    // replaced.
    if (ending == rdsNorm) {
        const TDVRTFErrorCode ec = FlushPending();
        if (ec != rtf_ec_OK)
            return ec;
    }
    // Nested groups share the destination, so it is finished only by the group that entered it: a
    // group inside a picture ends without finishing the picture.
    if (ending != saved.rds) {
        const TDVRTFErrorCode ec = FinishDestination(ending);
        if (ec != rtf_ec_OK)
            return ec;
    }
    const TDVRTFHeaderFooterType hfType = FRTFState.FHFType;
    if (hfType != saved.FHFType && hfType != rtf_hf_MainText) {
        if (Owner.OnHeaderFooter) {
            // Brings the table events up to date before the handler learns that the header or
            // footer ends.
            SyncTableNesting(true);
            bool supported = false;
            Owner.OnHeaderFooter(Owner, hfType, false, supported);
        }
        // The main text goes on where it stood before the header or footer.
        Position = MainPosition;
    }
    // Taken before the state is replaced, since afterwards nothing tells that a note was open.
    const bool noteEnds = FRTFState.FInNote && !saved.FInNote;
    FRTFState.Assign(saved);
    FollowDefaultFont();
    if (noteEnds) {
        // Ends the tables opened inside the note, one level at a time, until none is left or an
        // end is not accepted.
        while (CurrentNestingLevel > 0 && RaiseTableEvent(dvf_tbl_TableEnd))
            --CurrentNestingLevel;
        // Back at the table level the handler knew before the note: the text after the note raises
        // the starts or ends that the restored paragraph needs.
        CurrentNestingLevel = MainNestingLevel;
        Position = MainPosition;
        if (Owner.OnNote)
            Owner.OnNote(Owner, rtf_ne_End, Position);
    }
    // The marker is stored after the restore because it belongs to the paragraph outside the
    // group; stored earlier, the saved state would overwrite it.
    if (ending == rdsPN && FRTFState.rds != rdsPN && FMarkerProps) {
        FRTFState.ParaProps.GetMarkerProps().Assign(*FMarkerProps, false);
        FMarkerProps.reset();
    }
    // The reference to the saved state is invalid from here on.
    SaveList.pop_back();
    --cGroup;
    return rtf_ec_OK;
}

// Reads one control word after its backslash. The parameter is also left in lParam, from which
// DoSpecialKeyword takes the length of binary data.
TDVRTFErrorCode TDVRTFReader::TImpl::ParseRTFKeyword()
{
    lParam = 0;
    if (AtEndOfInput())
        return rtf_ec_EndOfFile;
    unsigned char ch = ReadByte();
    if (ch == '\'') {
        // The hexadecimal escape, the commonest control symbol, straight to its handler.
        if (Owner.OnTranslateKeyword) {
            bool doDefault = true;
            const TDVRTFErrorCode ec = OfferKeyword(QByteArrayView("'", 1), 0, false, doDefault);
            if (ec != rtf_ec_OK || !doDefault)
                return ec;
        }
        fSkipDestIfUnk = false;
        return DoSpecialKeyword(1);
    }
    // A control symbol is a single character that has no parameter and takes no space after it.
    if (!IsLetter(ch)) {
        const char symbol = char(ch);
        return TranslateRTFKeyword(QByteArrayView(&symbol, 1), 0, false);
    }
    char word[MaxKeywordLength];
    int length = 0;
    while (IsLetter(ch)) {
        if (length < MaxKeywordLength)
            word[length++] = char(ch);
        ch = ReadByte();
    }
    const bool negative = ch == '-';
    if (negative)
        ch = ReadByte();
    bool fParam = false;
    bool fits = true;
    long long value = 0;
    // A number too large for an int is read to its last digit, so that none of it ends up as text,
    // but its value becomes 0. Adding stops at the first excess, so the 64-bit value cannot
    // overflow either.
    while (IsDigit(ch)) {
        fParam = true;
        if (fits) {
            value = value * 10 + (ch - '0');
            fits = value <= INT32_MAX;
        }
        ch = ReadByte();
    }
    if (fParam)
        lParam = fits ? int(negative ? -value : value) : 0;
    // One space ends the word and belongs to it. Any other byte is given back: after "\b1 x" the
    // next byte is x, after "\b1{" it is the brace.
    if (ch != ' ')
        UnreadByte();
    return TranslateRTFKeyword(QByteArrayView(word, length), lParam, fParam);
}

// Text supplied by the handler goes to the current destination as plain bytes and is not searched
// for control words. DoDefault tells the caller whether to handle the word as well.
TDVRTFErrorCode TDVRTFReader::TImpl::OfferKeyword(QByteArrayView Keyword, int Param, bool fParam, bool& DoDefault)
{
    // One text buffer serves every call: a hook that translates nothing costs no construction.
    Owner.OnTranslateKeyword(Owner, Keyword, Param, fParam, TranslatedText, DoDefault);
    if (TranslatedText.isEmpty())
        return rtf_ec_OK;
    // Taken out of the shared buffer first, so the buffer is empty for the next word even when a
    // byte below fails.
    const QByteArray text = std::exchange(TranslatedText, QByteArray());
    for (char c : text) {
        const TDVRTFErrorCode ec = HandleByte(static_cast<unsigned char>(c));
        if (ec != rtf_ec_OK)
            return ec;
    }
    return rtf_ec_OK;
}

TDVRTFErrorCode TDVRTFReader::TImpl::TranslateRTFKeyword(QByteArrayView Keyword, int Param, bool fParam)
{
    if (Owner.OnTranslateKeyword) {
        bool doDefault = true;
        const TDVRTFErrorCode ec = OfferKeyword(Keyword, Param, fParam, doDefault);
        if (ec != rtf_ec_OK || !doDefault)
            return ec;
    }
    const int index = KeywordCache.Find(Keyword);
    if (index < 0) {
        // The ignorable mark counts for one control word only, so it is cleared whether the word
        // is known or not.
        const bool starred = fSkipDestIfUnk;
        fSkipDestIfUnk = false;
        if (const int shape = RTFShapeWord(Keyword); shape >= 0)
            return ChangeShapeDestination(shape, starred);
        // A marked destination that is unknown is skipped to the end of its group. Without the
        // mark only the word is ignored and the text after it is read.
        if (starred)
            FRTFState.rds = rdsSkip;
        return rtf_ec_OK;
    }
    fSkipDestIfUnk = false;
    const TDVRTFsymbol& symbol = RTFKeyword(index);
    switch (symbol.Kwd) {
    // A word that stands for a character counts as one replacement character after a Unicode one.
    case rtf_kwd_Char:
        if (SkipNext > 0) {
            --SkipNext;
            return rtf_ec_OK;
        }
        return HandleByte(static_cast<unsigned char>(symbol.Idx));
    case rtf_kwd_WideChar:
        if (SkipNext > 0) {
            --SkipNext;
            return rtf_ec_OK;
        }
        if (FRTFState.rds == rdsNorm && Owner.OnNewUnicodeText)
            return HandleWideChar(char16_t(symbol.DefValue));
        return HandleByte(static_cast<unsigned char>(symbol.Idx));
    case rtf_kwd_Dest:
        return ChangeDestination(symbol.Idx, 0);
    case rtf_kwd_Prop: {
        // A word such as "\b" without a number gets the value from its record.
        if (symbol.UseDef || !fParam)
            Param = symbol.DefValue;
        // A paragraph's reading direction changed inside it (a writer turns a right-to-left
        // paragraph left to right around its pictures) holds for what follows: text read before
        // goes with the direction it was read under, as text before a character format change does.
        const bool directionAfterText = symbol.Idx == ParagraphDirectionIdx && !(Text.isEmpty() && TextW.isEmpty());
        // Text read so far belongs to the old formatting, so it goes out before the property
        // changes.
        if (FRTFState.rds == rdsNorm
            && (symbol.AffectTo == rtf_af_CharProp || symbol.AffectTo == rtf_af_BothProp || directionAfterText)) {
            const TDVRTFErrorCode ec = OutputChar(0, false, true);
            if (ec != rtf_ec_OK)
                return ec;
        }
        return ChangeProperty(symbol.Idx, Param);
    }
    case rtf_kwd_Spec:
        return DoSpecialKeyword(symbol.Idx);
    }
    return rtf_ec_BadTable;
}

TDVRTFErrorCode TDVRTFReader::TImpl::DoSpecialKeyword(int Idx)
{
    const TRTFrds rds = FRTFState.rds;
    // Skipped destinations still honour binary data, whose bytes could otherwise be taken for
    // braces and upset the group count.
    if ((rds == rdsSkip || rds == rdsUpr) && Idx != 0)
        return rtf_ec_OK;
    switch (Idx) {
    case 0:
        // A count of 0 or less takes no byte, so the brace after \bin0 still closes its group.
        if (lParam > 0) {
            FRTFState.ris = risBin;
            cbBin = lParam;
        }
        return rtf_ec_OK;
    case 1:
        // The next two digits form one byte, which ParseRTFStream puts together.
        FRTFState.ris = risHex;
        return rtf_ec_OK;
    case 2:
        // Remembered for the next control word, which clears it.
        fSkipDestIfUnk = true;
        return rtf_ec_OK;
    default:
        return rtf_ec_BadTable;
    }
}

// Switches the destination of the current group. The change ends with the group, since the closing
// brace restores the saved one. Some destinations count only inside their parent, and several are
// skipped when met elsewhere.
TDVRTFErrorCode TDVRTFReader::TImpl::ChangeDestination(int Idx, int Param)
{
    TDVRTFReaderState& s = FRTFState;
    // Here other destination words are ignored; only destination 38 brings reading back to normal
    // text.
    if (s.rds == rdsUpr) {
        if (Idx == 38)
            s.rds = rdsNorm;
        return rtf_ec_OK;
    }
    // Nothing inside a skipped group can make it readable again.
    if (s.rds == rdsSkip)
        return rtf_ec_OK;
    // A shape's instructions hold nothing but its picture.
    if (s.rds == rdsShape || s.rds == rdsShapeProperty || s.rds == rdsShapePropertyName || (s.rds == rdsShapePicture && Idx != 3)) {
        s.rds = rdsSkip;
        return rtf_ec_OK;
    }
    switch (Idx) {
    case 0:
        return rtf_ec_OK;
    case 1:
        s.rds = rdsShpPict;
        return rtf_ec_OK;
    case 2:
        // This is the alternative to a picture read before: it is used only when that one was not
        // inserted.
        s.rds = ShpPictInserted ? rdsSkip : rdsNorm;
        return rtf_ec_OK;
    case 3:
        return StartPicture();
    case 4:
        s.rds = rdsSkip;
        return rtf_ec_OK;
    case 5:
        FFontTable.clear();
        s.rds = rdsFontTable;
        return rtf_ec_OK;
    case 6:
        FStyleSheet.clear();
        s.rds = rdsStyleSheet;
        return rtf_ec_OK;
    case 7:
        FColorTable.clear();
        // The first entry exists before any semicolon; HandleByte adds the next one at each
        // semicolon.
        FColorTable.Add();
        s.rds = rdsColorTable;
        return rtf_ec_OK;
    case 8:
    case 9:
    case 10:
        if (!FStyleSheet.empty()) {
            // The entry was added when its group opened, so it is the last one and its number can
            // still change.
            FStyleSheet.SetLastNumber(Param);
            FStyleSheet.back()->StyleType = Idx == 8 ? rtf_sst_Par : Idx == 9 ? rtf_sst_Char : rtf_sst_Sect;
        }
        s.rds = rdsStyleSheetEntry;
        return rtf_ec_OK;
    case 11: {
        // Text before the bookmark is delivered first, so that the bookmark starts behind it.
        const TDVRTFErrorCode ec = OutputChar(0, true, true);
        s.FBmkStartName.clear();
        s.rds = rdsBmkStart;
        return ec;
    }
    case 12: {
        const TDVRTFErrorCode ec = OutputChar(0, true, true);
        s.rds = rdsField;
        return ec;
    }
    case 13:
        // An instruction counts only directly inside a field and starts with an empty code and
        // cleared marks.
        if (s.rds == rdsField) {
            ClearFieldCode();
            s.FFieldInserted = false;
            s.FFieldPictureIncluded = false;
            s.FInvalidFieldPicture.reset();
            s.rds = rdsFldInst;
        }
        return rtf_ec_OK;
    case 14:
        // When the instruction has already inserted something, the stored result would repeat it
        // and is skipped; otherwise the result is read as normal text.
        if (s.FFieldInserted) {
            s.FFieldInserted = false;
            s.rds = rdsSkip;
        } else {
            s.rds = rdsNorm;
        }
        return rtf_ec_OK;
    case 15:
        s.rds = rdsNorm;
        s.FInNestTableProps = true;
        return rtf_ec_OK;
    case 16:
    case 18:
        return StartHeaderFooter(rtf_hf_Header);
    case 17:
    case 19:
        return StartHeaderFooter(rtf_hf_Footer);
    case 20:
        return StartNote();
    case 21:
    case 22:
        s.rds = s.rds == rdsPN ? (Idx == 21 ? rdsPNTextAfter : rdsPNTextBefore) : rdsSkip;
        return rtf_ec_OK;
    case 23:
        // Gathered apart from the paragraph; CloseGroup copies it there when the group ends.
        FMarkerProps = std::make_unique<TDVRTFMarkerProperties>();
        s.rds = rdsPN;
        return rtf_ec_OK;
    case 24:
        FCurPNSecLvl = Param;
        s.rds = rdsPNSecLvl;
        return rtf_ec_OK;
    case 25:
        FListTable.clear();
        s.rds = rdsListTable;
        return rtf_ec_OK;
    case 26:
        if (s.rds == rdsListTable) {
            FListTable.Add(std::make_unique<TDVRTFList97>());
            s.rds = rdsList;
        } else {
            s.rds = rdsSkip;
        }
        return rtf_ec_OK;
    case 27:
        if (s.rds == rdsList)
            s.rds = rdsListName;
        return rtf_ec_OK;
    case 28:
        // A level belongs to the list added last, so it is accepted only directly inside a list.
        if (s.rds == rdsList && !FListTable.empty()) {
            FListTable.back()->Levels.push_back(std::make_unique<TDVRTFListLevel97>());
            s.rds = rdsListLevel;
        } else {
            s.rds = rdsSkip;
        }
        return rtf_ec_OK;
    case 29:
    case 30:
        s.rds = s.rds == rdsListLevel ? (Idx == 29 ? rdsListLevelText : rdsListLevelNumbers) : rdsSkip;
        return rtf_ec_OK;
    case 31:
        FListOverrideTable.clear();
        s.rds = rdsLOTable;
        return rtf_ec_OK;
    case 32:
        if (s.rds == rdsLOTable) {
            FListOverrideTable.Add(std::make_unique<TDVRTFListOverride97>());
            s.rds = rdsLO;
        } else {
            s.rds = rdsSkip;
        }
        return rtf_ec_OK;
    case 33:
        if (s.rds == rdsLO && !FListOverrideTable.empty()) {
            FListOverrideTable.back()->Levels.emplace_back();
            s.rds = rdsLOLevel;
        } else {
            s.rds = rdsSkip;
        }
        return rtf_ec_OK;
    case 34:
        // Without a handler for objects the group is read as normal text, so its content is not
        // lost.
        if (Owner.OnNewObject) {
            FObject = std::make_unique<TDVRTFObject>();
            s.rds = rdsObject;
        } else {
            s.rds = rdsNorm;
        }
        return rtf_ec_OK;
    case 35:
        if (s.rds == rdsObject) {
            s.rds = rdsObjData;
            ObjectInserted = false;
            // Hex reading starts afresh, at the first digit of a byte.
            PicHexStrt = true;
            PicHexVal = 0;
        } else {
            s.rds = rdsSkip;
        }
        return rtf_ec_OK;
    case 36:
        // The visible result stands in for the object only when the object itself was not
        // inserted.
        s.rds = ObjectInserted ? rdsSkip : rdsNorm;
        return rtf_ec_OK;
    case 37:
        s.rds = rdsUpr;
        return rtf_ec_OK;
    // Destinations without a case of their own are skipped with all their content.
    default:
        s.rds = rdsSkip;
        return rtf_ec_OK;
    }
}

// Called by CloseGroup while the state of the ending group is still in force, so the cases can use
// what was gathered in it.
TDVRTFErrorCode TDVRTFReader::TImpl::FinishDestination(TRTFrds Dest)
{
    switch (Dest) {
    case rdsFontTable:
        // Done when the table is complete: the character set may be given before or after the
        // name.
        FFontTable.RemoveCharsetSuffixes();
        // The default font is looked up again in the new table.
        FRTFState.DefFontIndex = -1;
        return rtf_ec_OK;
    case rdsPict:
        return FinishPicture();
    case rdsObject:
        FObject.reset();
        return rtf_ec_OK;
    case rdsObjData:
        return FinishObjectData();
    case rdsFldInst:
        return FinishFieldInstruction();
    case rdsField:
        return FinishField();
    case rdsBmkStart:
        if (Owner.OnBookmarkStart)
            Owner.OnBookmarkStart(Owner, FRTFState.FBmkStartName);
        FRTFState.FBmkStartName.clear();
        return rtf_ec_OK;
    case rdsListLevelText:
        if (TDVRTFListLevel97* level = LastListLevel()) {
            // The first character is the length of the text after it; an empty text stays empty.
            if (!level->Text.isEmpty())
                level->Text.truncate(1 + level->Text.at(0).unicode());
        }
        return rtf_ec_OK;
    default:
        return rtf_ec_OK;
    }
}

// Stores or delivers one byte of content by the current destination; destinations without a case
// drop it. Replacement characters are skipped by the callers, not here.
TDVRTFErrorCode TDVRTFReader::TImpl::HandleByte(unsigned char b)
{
    TDVRTFErrorCode ec = rtf_ec_OK;
    TDVRTFReaderState& s = FRTFState;
    const bool binary = s.ris == risBin;
    switch (s.rds) {
    case rdsNorm:
        if ((b == 10 || b == 13) && Owner.OnUpdateMarker) {
            UpdateMarkerFromChars();
            ec = OutputChar(b, true, true);
            UpdateMarkerFromChars();
        } else {
            ec = OutputChar(b, true, true);
        }
        break;
    case rdsFontTable:
        // Bytes before the first font name no font: they are dropped.
        if (b != ';' && !FFontTable.empty())
            FFontTable.back().Name += Owner.AnsiToUnicode(QByteArray(1, char(b)), Owner.DefCodePage);
        break;
    case rdsColorTable:
        // The semicolon closes the current colour and opens the next.
        if (b == ';')
            FColorTable.Add();
        break;
    case rdsStyleSheetEntry:
        if (b != ';' && !FStyleSheet.empty())
            FStyleSheet.back()->Name += char(b);
        break;
    case rdsPict:
        // Picture data comes either as raw binary bytes or as hex digits in the text.
        ec = binary ? AppendPictureByte(b) : ReadHexPictureData(b);
        break;
    case rdsObjData:
        ec = HandleObjectDataByte(b, binary);
        break;
    case rdsBmkStart:
        s.FBmkStartName += Owner.AnsiToUnicode(QByteArray(1, char(b)), Owner.GetCurrentCodePage());
        break;
    case rdsFldInst:
        AppendFieldCode(Owner.AnsiToUnicode(QByteArray(1, char(b)), Owner.GetCurrentCodePage()));
        break;
    case rdsShapePropertyName:
        // Keeps at most 16 bytes of a property name.
        if (ShapePropertyName.size() < 16)
            ShapePropertyName += char(b);
        break;
    case rdsPNTextAfter:
        if (FMarkerProps)
            FMarkerProps->TextAfter += char(b);
        break;
    case rdsPNTextBefore:
        if (FMarkerProps)
            FMarkerProps->TextBefore += char(b);
        break;
    case rdsListName:
        if (!FListTable.empty())
            FListTable.back()->Name += char(b);
        break;
    case rdsListLevelText:
        if (TDVRTFListLevel97* level = LastListLevel())
            level->Text += Owner.AnsiToUnicode(QByteArray(1, char(b)), Owner.GetCurrentCodePage());
        break;
    case rdsListLevelNumbers:
        if (TDVRTFListLevel97* level = LastListLevel())
            level->Numbers += char(b);
        break;
    default:
        break;
    }
    // Counted for skipped destinations too, so normal parsing resumes right behind the data: a
    // count of 3 reaches 0 with the third byte.
    if (binary && --cbBin < 1)
        s.ris = risNorm;
    return ec;
}

// Handles a character given by its Unicode number. Where it is taken, SkipNext makes the parser
// pass over the replacement characters after it; where it is not, they are read in its place.
TDVRTFErrorCode TDVRTFReader::TImpl::HandleUnicodeChar(int Param)
{
    // The number is written as a signed 16-bit value: -4051 stands for 61485, which is U+F02D.
    const char16_t c = char16_t(Param & 0xFFFF);
    TDVRTFReaderState& s = FRTFState;
    switch (s.rds) {
    case rdsNorm:
        // SkipNext is left alone, so the replacement characters are read as the text.
        if (!Owner.OnNewUnicodeText)
            return rtf_ec_OK;
        SkipNext = s.SkipAnsiCount;
        return HandleWideChar(c);
    case rdsFontTable:
    case rdsBmkStart:
    case rdsFldInst:
    case rdsListLevelText:
        SkipNext = s.SkipAnsiCount;
        return HandleWideChar(c);
    // The character is ignored here without any skipping; a style name, for one, is built from the
    // replacement characters.
    case rdsColorTable:
    case rdsStyleSheetEntry:
    case rdsPict:
    case rdsObject:
    case rdsPN:
    case rdsPNSecLvl:
    case rdsList:
    case rdsListLevel:
    case rdsLO:
    case rdsLOLevel:
    case rdsSkip:
    case rdsUpr:
        return rtf_ec_OK;
    case rdsPNTextAfter:
    case rdsPNTextBefore:
        // Symbol fonts keep their characters at U+F000 to U+F0FF, where the low byte is the
        // character's code: U+F0B7 gives byte B7.
        if (FMarkerProps && FMarkerProps->FontIndex >= 0 && FMarkerProps->FontIndex < FFontTable.Count()
            && FFontTable[size_t(FMarkerProps->FontIndex)].Name.compare(QLatin1String("Symbol"), Qt::CaseInsensitive) == 0
            && (c >> 8) == 0xF0) {
            SkipNext = s.SkipAnsiCount;
            return HandleByte(static_cast<unsigned char>(c & 0xFF));
        }
        [[fallthrough]];
    default:
        if (s.SkipAnsiCount >= 1) {
            SkipNext = s.SkipAnsiCount;
            // These destinations hold bytes, so the character is converted to the document's code
            // page. The bytes go straight to HandleByte and are not affected by the skip count set
            // above.
            const QByteArray bytes = Owner.UnicodeToAnsi(QString(QChar(c)));
            for (char b : bytes) {
                const TDVRTFErrorCode ec = HandleByte(static_cast<unsigned char>(b));
                if (ec != rtf_ec_OK)
                    return ec;
            }
        }
        return rtf_ec_OK;
    }
}

TDVRTFErrorCode TDVRTFReader::TImpl::HandleWideChar(char16_t c)
{
    TDVRTFReaderState& s = FRTFState;
    switch (s.rds) {
    case rdsNorm:
        SyncTableNesting(true);
        if (Owner.OnNewUnicodeText) {
            // Byte text and wide text wait in separate buffers; the bytes came first, so they are
            // delivered before a wide character is added.
            if (!Text.isEmpty()) {
                const TDVRTFErrorCode ec = FlushPending();
                if (ec != rtf_ec_OK)
                    return ec;
            }
            // A zero character is not stored, but the pending bytes have still been delivered.
            if (c != 0)
                TextW += QChar(c);
        }
        return rtf_ec_OK;
    case rdsFontTable:
        if (!FFontTable.empty() && c != ';')
            FFontTable.back().Name += QChar(c);
        return rtf_ec_OK;
    case rdsBmkStart:
        s.FBmkStartName += QChar(c);
        return rtf_ec_OK;
    case rdsFldInst:
        AppendFieldCode(QStringView(&c, 1));
        return rtf_ec_OK;
    case rdsListLevelText:
        if (TDVRTFListLevel97* level = LastListLevel())
            level->Text += QChar(c);
        return rtf_ec_OK;
    default:
        return rtf_ec_OK;
    }
}

// All groups share one buffer, and each state marks its own part by start and length, so saving a
// state does not copy the text.
void TDVRTFReader::TImpl::AppendFieldCode(QStringView Code)
{
    TDVRTFReaderState& s = FRTFState;
    // What closed groups left behind this group's instruction goes.
    FieldCodeBuffer.truncate(s.FFieldCodeStart + s.FFieldCodeLength);
    // Checked before the text is added; the exception ends the read with rtf_ec_Exception.
    if (s.FFieldCodeLength + Code.size() > RTFMaxFieldCodeLength)
        throw std::length_error("Field instruction longer than " + std::to_string(RTFMaxFieldCodeLength) + " characters");
    FieldCodeBuffer += Code;
    s.FFieldCodeLength += int(Code.size());
}

void TDVRTFReader::TImpl::ClearFieldCode()
{
    // The enclosing groups' instructions end at or before this one's end, so they stay.
    TDVRTFReaderState& s = FRTFState;
    // A part with start 0 and length 5 becomes an empty one at 5, and the 5 characters before it
    // are untouched.
    s.FFieldCodeStart += s.FFieldCodeLength;
    s.FFieldCodeLength = 0;
}

// Remembers recent lookups, one word per slot. A word that falls on an occupied slot replaces the
// old one, so a clash costs only a new lookup.
int TRTFKeywordCache::Find(QByteArrayView Keyword)
{
    const qsizetype length = Keyword.size();
    // Empty words have no first letter to hash, and long ones do not fit a slot; both are looked
    // up directly.
    if (length == 0 || length > qsizetype(sizeof(TSlot::Word)))
        return FindRTFKeyword(Keyword);
    const unsigned char first = static_cast<unsigned char>(Keyword[0]);
    const unsigned char last = static_cast<unsigned char>(Keyword[length - 1]);
    // The mask keeps the slot within 0 to 255: "b" gives 98 * 7 + 98 * 31 + 13 = 3737, which is
    // slot 153.
    TSlot& slot = FSlots[size_t((first * 7 + last * 31 + length * 13) & 0xFF)];
    // Different words may share a slot, so length and letters are compared in full.
    if (slot.Length == length && std::equal(slot.Word, slot.Word + length, Keyword.data()))
        return slot.Index;
    // The result -1 is stored as well, so repeated unknown words are also answered from the slot.
    slot.Index = FindRTFKeyword(Keyword);
    slot.Length = int(length);
    memcpy(slot.Word, Keyword.data(), size_t(length));
    return slot.Index;
}

// ---- field arguments ----

QString TDVRTFReader::GetFieldCommandValue(const QString& s)
{
    int start = 0, length = 0;
    return GetFieldCommandValueEx(s, start, length, true);
}

// Finds the first argument after the field's name. StartIndex counts from 1 and, like Len,
// includes the quotes, while the returned value lacks them: HYPERLINK "a b" gives 11, 5 and the
// value a b. Without an argument both are 0 and the value is empty.
QString TDVRTFReader::GetFieldCommandValueEx(const QString& s, int& StartIndex, int& Len, bool IgnorePrefixes)
{
    StartIndex = 0;
    Len = 0;
    if (s.size() <= 1)
        return {};
    int start = -1;
    for (int i = 1; i < s.size(); ++i) {
        const QChar c = s[i];
        // Unless prefixes are ignored, a switch before the argument means that there is none.
        if (c == QLatin1Char('\\') && !IgnorePrefixes)
            return {};
        // An argument starts right after a space. In REF \h abc the backslash is passed over, h
        // does not follow a space, and so abc is found.
        if (c != QLatin1Char(' ') && c != QLatin1Char('\\') && s[i - 1] == QLatin1Char(' ')) {
            start = i;
            break;
        }
    }
    if (start < 0)
        return {};
    int end = s.size();
    if (s[start] == QLatin1Char('"')) {
        // The end is a quote followed by a space, so spaces inside the quotes belong to the value.
        // Starting 2 behind the opening quote keeps it from being taken for the closing one, and
        // still finds the end of an empty pair.
        for (int i = start + 2; i < s.size(); ++i)
            if (s[i] == QLatin1Char(' ') && s[i - 1] == QLatin1Char('"')) {
                end = i;
                break;
            }
    } else {
        const int space = s.indexOf(QLatin1Char(' '), start);
        if (space >= 0)
            end = space;
    }
    StartIndex = start + 1;
    Len = end - start;
    QString value = s.mid(start, Len);
    if (value.size() > 1 && value.startsWith(QLatin1Char('"')))
        value = value.mid(1, value.size() - 2);
    return value;
}
