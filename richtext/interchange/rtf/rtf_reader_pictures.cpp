// How the RTF reader takes pictures, embedded objects and the picture, symbol and sequence fields.
#include "richtext/interchange/rtf/rtf_picture_decoding.h"
#include "richtext/interchange/rtf/rtf_reader_impl.h"
#include "richtext/model/graphics/graphic.h"
#include "richtext/model/graphics/picture_file.h"
#include "richtext/model/text/text_routines.h"

#include <QDir>
#include <QLocale>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <stdexcept>
#include <string_view>
#include <utility>

namespace {

// Decoded bytes are moved to the picture in blocks of this size, and the limit on picture data is
// tested once for each block.
constexpr int HexBufferSize = 65536;

} // namespace

// Returns the place of Keyword in Words, or -1. ChangeShapeDestination tests these numbers, so the
// order of the list must not change without it.
int RTFShapeWord(QByteArrayView Keyword)
{
    static constexpr std::string_view Words[] = {"shpinst", "sp", "sn", "sv", "shprslt"};
    if (Keyword.isEmpty() || Keyword[0] != 's')
        return -1;
    const std::string_view word(Keyword.data(), size_t(Keyword.size()));
    for (int i = 0; i < int(std::size(Words)); ++i)
        if (word == Words[i])
            return i;
    return -1;
}

// Follows a frame inwards step by step: shpinst gives rdsShape, sp gives rdsShapeProperty, sn
// collects the name, and sv then leads to rdsShapePicture if that name is pib. A word met out of
// this order is skipped when it is starred or directly inside a shape; otherwise the state stays
// as it is.
TDVRTFErrorCode TDVRTFReader::TImpl::ChangeShapeDestination(int Idx, bool Starred)
{
    // Of a shape only the picture of a picture frame (its property pib) is read, as a picture at the
    // place of the shape; when it was taken, the shape's result, which shows the same, is skipped.
    // Other shapes are skipped as before.
    TDVRTFReaderState& s = FRTFState;
    const bool inShape = s.rds == rdsShape || s.rds == rdsShapeProperty;
    if (Idx == 0 && s.rds == rdsNorm && Owner.OnNewPicture) {
        s.rds = rdsShape;
        ShapePictureInserted = false;
    } else if (Idx == 1 && s.rds == rdsShape) {
        s.rds = rdsShapeProperty;
    } else if (Idx == 2 && s.rds == rdsShapeProperty) {
        ShapePropertyName.clear();
        s.rds = rdsShapePropertyName;
    } else if (Idx == 3 && s.rds == rdsShapeProperty) {
        s.rds = ShapePropertyName == "pib" ? rdsShapePicture : rdsSkip;
    } else if (Idx == 4 && ShapePictureInserted) {
        // Used up here, so one inserted picture hides one result and the result of a later shape
        // is still read.
        ShapePictureInserted = false;
        s.rds = rdsSkip;
    } else if (Starred || inShape) {
        // Elsewhere these are unknown words.
        s.rds = rdsSkip;
    }
    return rtf_ec_OK;
}

// Opens a picture; a second one before FinishPicture is an error. Without an OnNewPicture handler
// FPicture stays null, and the data is still read through but dropped.
TDVRTFErrorCode TDVRTFReader::TImpl::StartPicture()
{
    if (FPictureOpen)
        return rtf_ec_InvalidPicture;
    if (Owner.OnNewPicture) {
        FPicture = std::make_unique<TDVRTFPicture>();
        FPicture->ShpPict = FRTFState.rds == rdsShpPict;
    }
    // Has to be read before rds is overwritten below, as does the test for rdsShpPict above.
    FPictureOfShape = FRTFState.rds == rdsShapePicture;
    FRTFState.rds = rdsPict;
    FPictureOpen = true;
    FPictureStart = FGroupStart;
    PicHexStrt = true;
    PicHexVal = 0;
    return rtf_ec_OK;
}

TDVRTFErrorCode TDVRTFReader::TImpl::AppendPictureByte(unsigned char b)
{
    if (!FPicture)
        return rtf_ec_OK;
    // Testing before the append lets the data reach RTFMaxPictureBytes exactly but never pass it.
    if (FPicture->Data.size() >= RTFMaxPictureBytes)
        return rtf_ec_InvalidPicture;
    FPicture->Data.append(char(b));
    return rtf_ec_OK;
}

// Pairs hex digits into bytes, the first digit giving the high half: 4 and then A make 0x40 | 0x0A
// = 0x4A. Whole blocks go to FPicture through flush, which fails when the limit would be passed. A
// last digit without a partner is dropped.
TDVRTFErrorCode TDVRTFReader::TImpl::ReadHexPictureData(unsigned char First)
{
    // Runs from this byte to the first backslash or brace; line breaks and stray bytes are skipped,
    // so no byte starts a run twice.
    QByteArray buffer;
    buffer.reserve(HexBufferSize);
    auto flush = [&]() {
        if (!FPicture) {
            buffer.clear();
            return true;
        }
        if (FPicture->Data.size() + buffer.size() > RTFMaxPictureBytes)
            return false;
        FPicture->Data.append(buffer);
        buffer.clear();
        return true;
    };
    PicHexStrt = true;
    unsigned char ch = First;
    for (;;) {
        const int digit = RTFHexDigit(ch);
        if (digit >= 0) {
            if (PicHexStrt) {
                PicHexVal = digit << 4;
                PicHexStrt = false;
            } else {
                buffer.append(char(PicHexVal | digit));
                PicHexStrt = true;
                if (buffer.size() == HexBufferSize && !flush())
                    return rtf_ec_InvalidPicture;
            }
        } else if (ch == '\\' || ch == '{' || ch == '}') {
            // The backslash or brace belongs to the RTF around the data, so it is given back for
            // the parser to read next.
            UnreadByte();
            break;
        }
        if (AtEndOfInput())
            break;
        ch = ReadByte();
    }
    PicHexStrt = true;
    return flush() ? rtf_ec_OK : rtf_ec_InvalidPicture;
}

void TDVRTFReader::TImpl::ChangePictureProperty(int Idx, int Param)
{
    TDVRTFPicture* pict = FPicture.get();
    if (!pict)
        return;
    switch (Idx) {
    case 88: pict->PicW = Param; break;
    case 89: pict->PicH = Param; break;
    case 90: pict->PicScaleX = Param; break;
    case 91: pict->PicScaleY = Param; break;
    case 92: pict->PicWGoalTw = Param; break;
    case 93: pict->PicHGoalTw = Param; break;
    case 94: pict->WBMWidthBytes = Param; break;
    case 95: pict->WBMBitsPixel = Param; break;
    case 96: pict->WBMPlanes = Param; break;
    // An index outside 0 to 7 is drawn to the nearest end, so 9 gives rtf_pict_DDB. The header
    // room for a bitmap is added only while Data is empty, so a repeated type word neither clears
    // data already read nor adds the room twice.
    case 97: {
        const TDVRTFPictureType types[] = {rtf_pict_EMF, rtf_pict_PNG, rtf_pict_JPEG, rtf_pict_MacPict,
                                           rtf_pict_PmMetafile, rtf_pict_WMF, rtf_pict_DIB, rtf_pict_DDB};
        pict->PicType = types[qBound(0, Param, 7)];
        // A bitmap's data starts after the room for its file header.
        if (pict->PicType == rtf_pict_DIB && pict->Data.isEmpty())
            pict->Data = QByteArray(14, '\0');
        break;
    }
    case 98:
        pict->PicType = rtf_pict_WMF;
        // Modes 2 to 8 are kept; anything else becomes 1, so both 0 and 9 give 1.
        pict->MetafileMapMode = Param >= 2 && Param <= 8 ? Param : 1;
        break;
    case 99: pict->MetafileWithBitmap = Param != 0; break;
    default: break;
    }
}

// Offers a picture to the handler at Position. Picture is null when the graphic did not come from
// picture data in the RTF. A refusal leaves Position alone, so a pending paragraph start goes to
// whatever comes next; an exception from the handler ends in rtf_ec_Aborted.
TDVRTFErrorCode TDVRTFReader::TImpl::OfferPicture(TDVRTFPicture* Picture, std::unique_ptr<TDVGraphic>& Graphic,
                                                  const QString& FileName, bool& Inserted)
{
    Inserted = false;
    try {
        Owner.OnNewPicture(Owner, Picture, Graphic, Position, FileName, Inserted);
    } catch (...) {
        return rtf_ec_Aborted;
    }
    if (Inserted)
        Position = rtf_ts_ContinuePara;
    return rtf_ec_OK;
}

// Closes the picture opened by StartPicture: sends the text before it, builds the graphic and
// offers both. The open flag, the shape flag and FPicture are taken out of the reader first, so an
// early error leaves nothing behind for the next picture.
TDVRTFErrorCode TDVRTFReader::TImpl::FinishPicture()
{
    FPictureOpen = false;
    const bool ofShape = std::exchange(FPictureOfShape, false);
    std::unique_ptr<TDVRTFPicture> picture = std::move(FPicture);
    TDVRTFReaderState& s = FRTFState;
    TDVRTFErrorCode ec = OutputChar(0, false, true);
    // If the field has already offered the picture from its file, the one in its result would show
    // the same thing twice and is dropped.
    if (ec == rtf_ec_OK && !s.FFieldPictureIncluded && picture) {
        std::unique_ptr<TDVGraphic> graphic;
        try {
            graphic = DVRTFMakePictureGraphic(*picture, Owner.PixelsPerInch, Owner.ExtractMetafileBitmaps);
        } catch (const EInvalidGraphic& e) {
            // Damaged or too large to be shown: offered without its graphic (it shows as the
            // invalid picture), the rest of the document is read.
            Owner.Messages << QString::fromStdString(e.what())
                    + QStringLiteral(" (the picture at byte %1 of the RTF data)").arg(FPictureStart);
        } catch (const std::exception&) {
            ec = rtf_ec_InvalidPicture;
        }
        if (ec == rtf_ec_OK) {
            if (graphic)
                DVAfterImportGraphic(*graphic);
            s.ParaProps.Finalize();
            SyncTableNesting(true);
            bool inserted = false;
            ec = OfferPicture(picture.get(), graphic, QString(), inserted);
            // ShapePictureInserted makes ChangeShapeDestination skip the shape's result, so it
            // must reflect the handler's answer and not merely that a picture was found.
            if (picture->ShpPict)
                ShpPictInserted = inserted;
            if (ofShape)
                ShapePictureInserted = inserted;
            // When the picture in the result is refused, the graphic that the field's file load
            // marked invalid is offered as a fallback.
            if (ec == rtf_ec_OK && !inserted && s.FInvalidFieldPicture) {
                s.ParaProps.Finalize();
                DVAfterImportGraphic(*s.FInvalidFieldPicture);
                ec = OfferPicture(nullptr, s.FInvalidFieldPicture, QString(), inserted);
            }
        }
    }
    s.FInvalidFieldPicture.reset();
    return ec;
}

void TDVRTFReader::TImpl::ChangeObjectProperty(int Idx, int Param)
{
    if (!FObject)
        return;
    // The type is bounded before the cast so that it does not go past rtf_obj_OCX.
    if (Idx == 100)
        FObject->ObjType = TDVRTFObjectType(qBound(0, Param, int(rtf_obj_OCX)));
    else if (Idx == 101)
        FObject->WidthTw = Param;
    else if (Idx == 102)
        FObject->HeightTw = Param;
}

// Adds one byte of object data, taken as it is when Binary is set and otherwise as a hex digit.
// The half-built byte waits in PicHexVal between calls, in the same fields that pictures use.
// Unlike ReadHexPictureData, a byte that is no hex digit is an error here.
TDVRTFErrorCode TDVRTFReader::TImpl::HandleObjectDataByte(unsigned char b, bool Binary)
{
    if (!FObject)
        return rtf_ec_OK;
    if (FObject->Data.size() >= RTFMaxPictureBytes)
        return rtf_ec_InvalidPicture;
    if (Binary) {
        FObject->Data.append(char(b));
        return rtf_ec_OK;
    }
    const int digit = RTFHexDigit(b);
    if (digit < 0)
        return rtf_ec_InvalidPicture;
    if (PicHexStrt) {
        PicHexVal = digit << 4;
        PicHexStrt = false;
    } else {
        FObject->Data.append(char(PicHexVal | digit));
        PicHexStrt = true;
    }
    return rtf_ec_OK;
}

TDVRTFErrorCode TDVRTFReader::TImpl::FinishObjectData()
{
    TDVRTFErrorCode ec = OutputChar(0, false, true);
    if (ec != rtf_ec_OK || !FObject)
        return ec;
    FRTFState.ParaProps.Finalize();
    // The handler is given the earlier answer as its starting value, and leaving it alone keeps
    // that answer.
    bool inserted = ObjectInserted;
    try {
        Owner.OnNewObject(Owner, *FObject, Position, inserted);
    } catch (...) {
        return rtf_ec_Aborted;
    }
    ObjectInserted = inserted;
    Position = rtf_ts_ContinuePara;
    return rtf_ec_OK;
}

// Each of the three looks for its own keyword at the start of the field code and returns rtf_ec_OK
// if it is not there, so at most one acts. An error stops the chain.
TDVRTFErrorCode TDVRTFReader::TImpl::FinishFieldInstruction()
{
    TDVRTFErrorCode ec = DoIncludePicture();
    if (ec == rtf_ec_OK)
        ec = DoSymbol();
    if (ec == rtf_ec_OK)
        ec = DoSeq();
    return ec;
}

// Runs at the end of a field. If the graphic set aside by DoIncludePicture is still held, it gets
// its last chance to be offered here; then the field's code and flags are cleared so that they do
// not leak into the next field.
TDVRTFErrorCode TDVRTFReader::TImpl::FinishField()
{
    TDVRTFReaderState& s = FRTFState;
    TDVRTFErrorCode ec = rtf_ec_OK;
    if (Owner.OnNewPicture && s.FInvalidFieldPicture) {
        s.ParaProps.Finalize();
        DVAfterImportGraphic(*s.FInvalidFieldPicture);
        // The handler should see the field code of the context around this field, not of the one
        // that is ending.
        if (!SaveList.empty())
            s.TakeFieldCode(*SaveList.back());
        SyncTableNesting(true);
        bool inserted = false;
        ec = OfferPicture(nullptr, s.FInvalidFieldPicture, QString(), inserted);
    }
    ClearFieldCode();
    s.FFieldPictureIncluded = false;
    s.FInvalidFieldPicture.reset();
    return ec;
}

// Asks the import handler first and falls back to reading the file itself, with the graphic class
// chosen from the path. A null result means that no picture could be had; a damaged file also
// leaves a message, while an unreadable one does not.
std::unique_ptr<TDVGraphic> TDVRTFReader::TImpl::LoadFieldPicture(const QString& Path, bool& Invalid)
{
    Invalid = false;
    std::unique_ptr<TDVGraphic> graphic;
    if (Owner.OnImportPicture) {
        Owner.OnImportPicture(Owner, Path, graphic, Invalid);
        if (graphic)
            return graphic;
    }
    const QString className = DVGraphicClassOfFile(Path);
    if (className.isEmpty())
        return nullptr;
    const std::optional<QByteArray> data = DVReadPictureFile(Path);
    if (!data)
        return nullptr;
    graphic = DVCreateGraphic(className);
    if (!graphic)
        return nullptr;
    try {
        DVLoadGraphicFromBytes(*graphic, *data);
    } catch (const EInvalidGraphic& e) {
        // The field's result is read in its place.
        Owner.Messages << Path + QStringLiteral(": ") + QString::fromStdString(e.what());
        return nullptr;
    } catch (const std::exception&) {
        return nullptr;
    }
    return graphic;
}

// Handles INCLUDEPICTURE and IMPORT fields. When no picture can be loaded it returns rtf_ec_OK
// without setting FFieldPictureIncluded, so a picture in the field's result can still be used.
TDVRTFErrorCode TDVRTFReader::TImpl::DoIncludePicture()
{
    if (!Owner.OnNewPicture)
        return rtf_ec_OK;
    TDVRTFReaderState& s = FRTFState;
    QString code = s.FieldCode().trimmed();
    if (code.startsWith(QLatin1Char('\\')))
        code.remove(0, 1);
    if (code.left(14).toUpper() != QLatin1String("INCLUDEPICTURE") && code.left(6).toUpper() != QLatin1String("IMPORT"))
        return rtf_ec_OK;
    QString name = TDVRTFReader::GetFieldCommandValue(code);
    name.replace(QLatin1String("\\\\"), QLatin1String("\\"));
    if (name.isEmpty())
        return rtf_ec_OK;
    QString path = name;
    // A name with a colon may be a URL or start with a drive letter, so it is not joined to
    // BasePath. With BasePath /docs, img/a.png becomes /docs/img/a.png.
    if (!QDir::isAbsolutePath(name) && !name.contains(QLatin1Char(':')) && !Owner.BasePath.isEmpty())
        path = QDir(Owner.BasePath).filePath(name);
    std::unique_ptr<TDVGraphic> graphic;
    bool invalid = false;
    try {
        graphic = LoadFieldPicture(path, invalid);
        // The decoded spelling is tried second and replaces the first attempt only if it yields a
        // graphic, so an invalid first graphic is kept when the retry finds nothing.
        if (!graphic || invalid) {
            const QString decoded = DVDecodeURL(path, true);
            if (decoded != path) {
                bool decodedInvalid = false;
                if (std::unique_ptr<TDVGraphic> other = LoadFieldPicture(decoded, decodedInvalid)) {
                    graphic = std::move(other);
                    invalid = decodedInvalid;
                    path = decoded;
                }
            }
        }
    } catch (const std::exception&) {
        return rtf_ec_OK;
    }
    if (!graphic)
        return rtf_ec_OK;
    // Not offered yet: FinishPicture prefers a picture from the field's result, and FinishField
    // takes this one if it is still there.
    if (invalid) {
        s.FInvalidFieldPicture = std::move(graphic);
        return rtf_ec_OK;
    }
    SyncTableNesting(true);
    s.ParaProps.Finalize();
    DVAfterImportGraphic(*graphic);
    // While the handler runs, the field code is that of the context around the field.
    TDVRTFReaderState own;
    own.TakeFieldCode(s);
    if (SaveList.size() >= 2)
        s.TakeFieldCode(*SaveList[SaveList.size() - 2]);
    bool inserted = false;
    const TDVRTFErrorCode ec = OfferPicture(nullptr, graphic, path, inserted);
    // The instruction's own code goes back before control returns, because DoSymbol and DoSeq read
    // it next.
    s.TakeFieldCode(own);
    Position = rtf_ts_ContinuePara;
    s.FFieldPictureIncluded = true;
    return ec;
}

// Turns a SYMBOL field into one character in its own font and size. For SYMBOL 183 \f "Symbol" \s
// 10 the keyword is cut off, 183 is the text before the first space, the font is what stands in
// quotes after \f, and 10 follows \s. Without both switches or the quotes nothing is sent; a bad
// number throws.
TDVRTFErrorCode TDVRTFReader::TImpl::DoSymbol()
{
    TDVRTFReaderState& s = FRTFState;
    QString code = s.FieldCode().trimmed();
    if (code.left(6).toUpper() != QLatin1String("SYMBOL"))
        return rtf_ec_OK;
    code = code.mid(7);
    const int space = code.indexOf(QLatin1Char(' '));
    if (space < 0)
        return rtf_ec_OK;
    bool ok = false;
    const int character = code.left(space).toInt(&ok);
    if (!ok)
        throw std::invalid_argument("SYMBOL field without a character code");
    const int fontSwitch = code.indexOf(QLatin1String("\\f "));
    const int sizeSwitch = code.indexOf(QLatin1String("\\s "));
    if (fontSwitch < 0 || sizeSwitch < 0)
        return rtf_ec_OK;
    const int open = code.indexOf(QLatin1Char('"'), fontSwitch + 3);
    const int close = open < 0 ? -1 : code.indexOf(QLatin1Char('"'), open + 1);
    if (close < 0)
        return rtf_ec_OK;
    QString sizeText = code.mid(sizeSwitch + 3).trimmed();
    const int sizeEnd = sizeText.indexOf(QLatin1Char(' '));
    if (sizeEnd >= 0)
        sizeText.truncate(sizeEnd);
    // The C locale keeps the point as decimal sign whatever the user's settings. The bound of 1e6
    // keeps the later conversion to int in range, ahead of the clamp to RTFMaxFontSize.
    const double size = QLocale::c().toDouble(sizeText, &ok);
    if (!ok || !std::isfinite(size) || std::fabs(size) > 1e6)
        throw std::invalid_argument("SYMBOL field without a font size");
    TDVRTFCharProperties& chars = s.CharProps;
    const int oldSize = chars.Size;
    chars.FontName = code.mid(open + 1, close - open - 1);
    chars.Size = std::clamp(int(std::nearbyint(size)), -RTFMaxFontSize, RTFMaxFontSize);
    // Keeping the low 16 bits lets negative codes work: -3913 becomes 0xF0B7.
    const char16_t unit = char16_t(character & 0xFFFF);
    if (unit < 256)
        Text += char(unit);
    else if (Owner.OnNewUnicodeText)
        TextW += QChar(unit);
    // The flush must come while the symbol's font and size are still set, since the handler may
    // read them; only then are they put back.
    const TDVRTFErrorCode ec = FlushPending();
    chars.Size = oldSize;
    chars.FontName.clear();
    return ec;
}

TDVRTFErrorCode TDVRTFReader::TImpl::DoSeq()
{
    if (!Owner.OnNewSeq)
        return rtf_ec_OK;
    TDVRTFReaderState& s = FRTFState;
    QString code = s.FieldCode().trimmed();
    if (code.left(3).toUpper() != QLatin1String("SEQ"))
        return rtf_ec_OK;
    int start = 0, length = 0;
    const QString name = TDVRTFReader::GetFieldCommandValueEx(code, start, length, true);
    // The name is taken out so that the searches below see only the switches and not text inside
    // the name.
    if (start > 0)
        code.remove(start - 1, length);
    code.remove(0, 3);
    TDVRTFSeqType type = rtf_seqDecimal;
    const std::pair<const char*, TDVRTFSeqType> formats[] = {{"alphabetic", rtf_seqLowerAlpha},
        {"ALPHABETIC", rtf_seqUpperAlpha}, {"roman", rtf_seqLowerRoman}, {"ROMAN", rtf_seqUpperRoman}};
    bool found = false;
    for (const char* marker : {"\\* ", "\\*"}) {
        const int at = code.indexOf(QLatin1String(marker));
        if (at < 0)
            continue;
        // The comparison respects case, which is what tells roman from ROMAN. For SEQ Figure \*
        // ROMAN \r 3 the type becomes rtf_seqUpperRoman and the numbering restarts at 3.
        const QString rest = code.mid(at + int(strlen(marker)));
        for (const auto& [word, kind] : formats)
            if (rest.contains(QLatin1String(word))) {
                type = kind;
                found = true;
                break;
            }
        if (found)
            break;
    }
    bool reset = false;
    int startFrom = 0;
    const int restart = code.indexOf(QLatin1String("\\r "));
    if (restart >= 0) {
        int i = restart + 3;
        QString digits;
        // isDigit also accepts digits of other scripts, so the second test keeps to ASCII.
        while (i < code.size() && code[i].isDigit() && code[i].unicode() < 128)
            digits += code[i++];
        if (!digits.isEmpty()) {
            bool ok = false;
            startFrom = digits.toInt(&ok);
            // A number too large for int makes toInt fail, and the sequence then runs on without a
            // restart.
            reset = ok;
        }
    }
    s.ParaProps.Finalize();
    try {
        Owner.OnNewSeq(Owner, Position, name, type, reset, startFrom);
    } catch (...) {
        return rtf_ec_Aborted;
    }
    Position = rtf_ts_ContinuePara;
    // The result of the field is skipped: the sequence stands in for it.
    s.FFieldInserted = true;
    // The enclosing group is marked too, since the flag has to outlast the group of the
    // instruction.
    if (!SaveList.empty())
        SaveList.back()->FFieldInserted = true;
    return rtf_ec_OK;
}
