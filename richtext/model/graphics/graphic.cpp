/*
 * Holds bitmaps, JPEG pictures, icons and metafiles as their stored bytes together with what was
 * learnt from them, a decoded image or, for metafiles, only sizes. Loading collects the rest of a
 * stream, checks or decodes it, and only then replaces the old contents, so a refused picture
 * leaves the graphic as it was. Saving writes the kept bytes back unchanged; only a bitmap set
 * from an image has none and is encoded on demand. A registry maps class names to factories, and
 * the free functions build on it and on in-memory streams to create, copy out, load and compare
 * graphics.
 */
#include "richtext/model/graphics/graphic.h"

#include "richtext/model/graphics/jpeg_codec.h"

#include <QBuffer>
#include <QImageReader>
#include <QtEndian>

#include <map>

namespace {

// The header before a Windows metafile that gives its size on paper.
constexpr qsizetype PlaceableHeaderSize = 22;

// Built on first call, so that a registration made while other static objects are being set up
// finds the four built-in kinds already there.
std::map<QString, TDVGraphicFactory>& GraphicRegistry()
{
    static std::map<QString, TDVGraphicFactory> registry{
        {QStringLiteral("TBitmap"), [] { return std::make_unique<TDVBitmapGraphic>(); }},
        {QStringLiteral("TJPEGImage"), [] { return std::make_unique<TDVJPEGGraphic>(); }},
        {QStringLiteral("TIcon"), [] { return std::make_unique<TDVIconGraphic>(); }},
        {QStringLiteral("TMetafile"), [] { return std::make_unique<TDVMetafileGraphic>(); }}};
    return registry;
}

// A metafile whose header gives its length: the data must hold that many bytes, and its records,
// each of a size within them, must run to an end record. A metafile of no length given is taken
// as its header describes it.
void CheckEnhancedMetafileRecords(const QByteArray& Data)
{
    const auto* p = reinterpret_cast<const uchar*>(Data.constData());
    const long long length = qFromLittleEndian<quint32>(p + 48);
    if (length == 0)
        return;
    if (length > Data.size())
        throw EInvalidGraphic("Metafile is not valid: its data ends before what its header describes");
    constexpr quint32 EndRecord = 14;
    // Walks from record to record, starting with the header, which is itself one. With a header of
    // 88 bytes and an end record of 20, length is 108: pos goes 0, 88, and the end record fits
    // exactly. The minimum size of 8 keeps pos moving, so the loop cannot hang.
    for (long long pos = 0; pos + 8 <= length;) {
        const quint32 type = qFromLittleEndian<quint32>(p + pos);
        const long long size = qFromLittleEndian<quint32>(p + pos + 4);
        if (size < 8 || size % 4 != 0 || size > length - pos)
            throw EInvalidGraphic("Metafile is not valid: a record at byte " + std::to_string(pos) + " does not fit its data");
        if (type == EndRecord)
            return;
        pos += size;
    }
    throw EInvalidGraphic("Metafile is not valid: its records end without an end record");
}

// The same for a Windows metafile after its placeable header (sizes in 16-bit words).
void CheckWindowsMetafileRecords(const QByteArray& Data, qsizetype Start)
{
    const auto* p = reinterpret_cast<const uchar*>(Data.constData()) + Start;
    const long long available = Data.size() - Start;
    // The length is counted in words, and doubling it in 64 bits keeps a large value from wrapping
    // round to a small one.
    const long long length = 2LL * qFromLittleEndian<quint32>(p + 6);
    if (length == 0)
        return;
    if (length > available)
        throw EInvalidGraphic("Metafile is not valid: its data ends before what its header describes");
    constexpr quint16 EndRecord = 0;
    // The first record follows the header, whose own length in words is at byte 2: 9 words put it
    // at byte 18. The smallest record is 3 words, a 4-byte size and a 2-byte function number,
    // hence the 6.
    for (long long pos = 2LL * qFromLittleEndian<quint16>(p + 2); pos + 6 <= length;) {
        const long long size = 2LL * qFromLittleEndian<quint32>(p + pos);
        if (size < 6 || size > length - pos)
            throw EInvalidGraphic("Metafile is not valid: a record at byte " + std::to_string(Start + pos) + " does not fit its data");
        if (qFromLittleEndian<quint16>(p + pos + 4) == EndRecord)
            return;
        pos += size;
    }
    throw EInvalidGraphic("Metafile is not valid: its records end without an end record");
}

QByteArray ReadPictureRest(QIODevice& stream)
{
    // Refuses an oversized file before reading any of it. A sequential device cannot tell its size
    // ahead, so the loop checks the total again before each piece is added.
    if (!stream.isSequential() && stream.size() - stream.pos() > DVMaxPictureBytes)
        throw EInvalidGraphic("Picture data is too large");
    QByteArray bytes;
    while (true) {
        const QByteArray piece = stream.read(0x10000);
        if (piece.isEmpty())
            break;
        if (bytes.size() + piece.size() > DVMaxPictureBytes)
            throw EInvalidGraphic("Picture data is too large");
        bytes += piece;
    }
    return bytes;
}

void WriteAll(QIODevice& stream, const QByteArray& bytes)
{
    if (stream.write(bytes) != bytes.size())
        throw EInvalidGraphic("Picture cannot be written");
}

} // namespace

void TDVBitmapGraphic::SaveToStream(QIODevice& stream) const
{
    // An empty bitmap writes nothing, and LoadFromStream turns no bytes back into an empty bitmap.
    if (FImage.isNull())
        return;
    WriteAll(stream, FStreamForm.isEmpty() ? DVWriteBMP(FImage) : FStreamForm);
}

void TDVBitmapGraphic::LoadFromStream(QIODevice& stream)
{
    QByteArray bytes = ReadPictureRest(stream);
    if (bytes.isEmpty()) {
        FImage = QImage();
        FStreamForm.clear();
        return;
    }
    // Decoded into a local first: if DVReadBMP throws, the old image and its stored bytes still
    // belong together.
    QImage image = DVReadBMP(bytes);
    FImage = std::move(image);
    FStreamForm = std::move(bytes);
}

std::unique_ptr<TDVGraphic> TDVBitmapGraphic::Clone() const
{
    auto copy = std::make_unique<TDVBitmapGraphic>(FImage);
    // Has to follow the construction, because the constructor goes through SetImage, which clears
    // the stored bytes.
    copy->FStreamForm = FStreamForm;
    copy->Transparent = Transparent;
    copy->TransparentMode = TransparentMode;
    copy->TransparentColor = TransparentColor;
    return copy;
}

bool TDVBitmapGraphic::Assign(const TDVGraphic& Source)
{
    if (const auto* bitmap = dynamic_cast<const TDVBitmapGraphic*>(&Source)) {
        FImage = bitmap->FImage;
        FStreamForm = bitmap->FStreamForm;
        Transparent = bitmap->Transparent;
        TransparentMode = bitmap->TransparentMode;
        TransparentColor = bitmap->TransparentColor;
        return true;
    }
    // Any other kind is taken over as pixels. A null image from a source that is not empty means
    // that it has no pixel form; the call then fails with this bitmap unchanged.
    const QImage image = Source.ToImage();
    if (image.isNull() && !Source.Empty())
        return false;
    SetImage(image);
    return true;
}

QImage TDVBitmapGraphic::ToImage() const
{
    if (!Transparent || FImage.isNull())
        return FImage;
    QImage image = FImage.convertToFormat(QImage::Format_ARGB32);
    // The key colour has full alpha, so each pixel is compared with its own alpha forced to 255.
    // Matches become 0, wholly transparent; the work is done on a copy and FImage keeps its
    // colours.
    const QRgb key = ToQColor(ActualTransparentColor()).rgb();
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x)
            if ((line[x] | 0xFF000000u) == key)
                line[x] = 0;
    }
    return image;
}

TDVBitmapGraphic::TDVBitmapGraphic(QImage image)
{
    SetImage(image);
}

void TDVBitmapGraphic::SetImage(const QImage& Value)
{
    if (!Value.isNull())
        DVCheckPictureSize(Value.width(), Value.height());
    FImage = Value;
    // The stored bytes describe the previous image; if they stayed, SaveToStream would write that
    // one.
    FStreamForm.clear();
}

int TDVBitmapGraphic::BytesPerScanLine() const
{
    if (!FStreamForm.isEmpty() && FStreamForm.size() >= 30) {
        const auto* p = reinterpret_cast<const uchar*>(FStreamForm.constData());
        const long long bits = qFromLittleEndian<quint16>(p + 28);
        const long long width = FImage.width();
        return int(((width * bits + 31) / 32) * 4);
    }
    // With no stored bytes, the answer is the row length DVWriteBMP would use on saving.
    return DVBMPBytesPerScanLine(FImage);
}

TColor TDVBitmapGraphic::ActualTransparentColor() const
{
    // A fixed colour counts only if one was really chosen; otherwise the bottom left pixel
    // decides, so the result can change with the image.
    if (TransparentMode == tmFixed && TransparentColor != clDefault)
        return TransparentColor;
    if (FImage.isNull())
        return clNone;
    const QRgb p = FImage.pixel(0, FImage.height() - 1);
    return RGBColor(qRed(p), qGreen(p), qBlue(p));
}

void TDVJPEGGraphic::SaveToStream(QIODevice& stream) const
{
    WriteAll(stream, FData);
}

void TDVJPEGGraphic::LoadFromStream(QIODevice& stream)
{
    SetData(ReadPictureRest(stream));
}

void TDVJPEGGraphic::SetData(const QByteArray& Data)
{
    // Decoding comes before either field is set, so an exception from it leaves the old picture
    // whole. Empty data makes the graphic empty.
    QImage image = Data.isEmpty() ? QImage() : DVDecodeJPEG(Data);
    FData = Data;
    FImage = std::move(image);
}

std::unique_ptr<TDVGraphic> TDVJPEGGraphic::Clone() const
{
    auto copy = std::make_unique<TDVJPEGGraphic>();
    copy->FData = FData;
    copy->FImage = FImage;
    return copy;
}

bool TDVJPEGGraphic::Assign(const TDVGraphic& Source)
{
    if (const auto* jpeg = dynamic_cast<const TDVJPEGGraphic*>(&Source)) {
        FData = jpeg->FData;
        FImage = jpeg->FImage;
        return true;
    }
    const QImage image = Source.ToImage();
    // An empty source empties this graphic and succeeds, while a source that has content but no
    // pixel form is refused.
    if (image.isNull())
        return Source.Empty() ? (SetData({}), true) : false;
    // Goes through SetData so that FImage shows the picture as the encoded bytes give it, not the
    // source before encoding.
    SetData(DVEncodeJPEG(image));
    return true;
}

void TDVIconGraphic::SaveToStream(QIODevice& stream) const
{
    WriteAll(stream, FData);
}

void TDVIconGraphic::LoadFromStream(QIODevice& stream)
{
    SetData(ReadPictureRest(stream));
}

void TDVIconGraphic::SetData(const QByteArray& Data)
{
    if (Data.isEmpty()) {
        FData.clear();
        FImage = QImage();
        return;
    }
    // The directory: reserved 0, type 1 (icon), then 16-byte entries that must lie in the data.
    const auto* p = reinterpret_cast<const uchar*>(Data.constData());
    if (Data.size() < 6 || qFromLittleEndian<quint16>(p) != 0 || qFromLittleEndian<quint16>(p + 2) != 1)
        throw EInvalidGraphic("Icon image is not valid");
    const int count = qFromLittleEndian<quint16>(p + 4);
    if (count == 0 || 6LL + 16LL * count > Data.size())
        throw EInvalidGraphic("Icon image is not valid");
    int best = -1, bestArea = -1;
    for (int i = 0; i < count; ++i) {
        const uchar* e = p + 6 + 16 * i;
        const long long size = qFromLittleEndian<quint32>(e + 8), offset = qFromLittleEndian<quint32>(e + 12);
        // Offset is tested first, so the subtraction cannot go below zero. One bad entry refuses
        // the whole icon, even if another would be shown.
        if (offset > Data.size() || size > Data.size() - offset)
            throw EInvalidGraphic("Icon image is not valid");
        // A side of 0 stands for 256, which does not fit a byte: a 32 x 32 entry has area 1024 and
        // a 0 x 0 one 65536. On equal areas the earlier entry stays.
        const int area = (e[0] ? e[0] : 256) * (e[1] ? e[1] : 256);
        if (area > bestArea) {
            best = i;
            bestArea = area;
        }
    }
    QBuffer buffer;
    buffer.setData(Data);
    buffer.open(QIODevice::ReadOnly);
    DVAllowPictureAllocations();
    QImageReader reader(&buffer, "ico");
    reader.jumpToImage(best);
    QImage image;
    if (!reader.read(&image) || image.isNull())
        throw EInvalidGraphic("Icon image is not valid");
    // Checks the size that was really decoded, not the one the directory gave.
    DVCheckPictureSize(image.width(), image.height());
    FData = Data;
    FImage = std::move(image);
}

std::unique_ptr<TDVGraphic> TDVIconGraphic::Clone() const
{
    auto copy = std::make_unique<TDVIconGraphic>();
    copy->FData = FData;
    copy->FImage = FImage;
    return copy;
}

// Takes only another icon; for anything else it returns false and keeps its contents.
bool TDVIconGraphic::Assign(const TDVGraphic& Source)
{
    const auto* icon = dynamic_cast<const TDVIconGraphic*>(&Source);
    if (!icon)
        return false;
    FData = icon->FData;
    FImage = icon->FImage;
    return true;
}

void TDVMetafileGraphic::SaveToStream(QIODevice& stream) const
{
    WriteAll(stream, FData);
}

void TDVMetafileGraphic::LoadFromStream(QIODevice& stream)
{
    SetData(ReadPictureRest(stream));
}

void TDVMetafileGraphic::SetData(const QByteArray& Data)
{
    const auto* p = reinterpret_cast<const uchar*>(Data.constData());
    const int ppi = 96;
    if (Data.isEmpty()) {
        *this = TDVMetafileGraphic();
        return;
    }
    if (Data.size() >= 88 && qFromLittleEndian<quint32>(p) == 1 && qFromLittleEndian<quint32>(p + 40) == 0x464D4520) {
        // Enhanced: the frame rectangle (bytes 24..39) in 0.01 mm.
        const long long left = qFromLittleEndian<qint32>(p + 24), top = qFromLittleEndian<qint32>(p + 28);
        const long long right = qFromLittleEndian<qint32>(p + 32), bottom = qFromLittleEndian<qint32>(p + 36);
        // The corners are widened to 64 bits before the subtraction, so extreme ones cannot
        // overflow, and the upper bound keeps the results within int. 2540 units are an inch, so a
        // frame 5080 wide gives 192 pixels at 96 per inch.
        const long long mmw = right - left, mmh = bottom - top;
        if (mmw <= 0 || mmh <= 0 || mmw > 10000000 || mmh > 10000000)
            throw EInvalidGraphic("Metafile is not valid");
        CheckEnhancedMetafileRecords(Data);
        FEnhanced = true;
        FMMWidth = int(mmw);
        FMMHeight = int(mmh);
        FWidth = int(mmw * ppi / 2540);
        FHeight = int(mmh * ppi / 2540);
        Inch = 0;
    } else if (Data.size() >= 40 && qFromLittleEndian<quint32>(p) == 0x9AC6CDD7) {
        // Placeable: the bounding box in units of Inch per inch, then a metafile header.
        const long long left = qFromLittleEndian<qint16>(p + 6), top = qFromLittleEndian<qint16>(p + 8);
        const long long right = qFromLittleEndian<qint16>(p + 10), bottom = qFromLittleEndian<qint16>(p + 12);
        const long long inch = qFromLittleEndian<quint16>(p + 14);
        const long long w = right - left, h = bottom - top;
        if (inch == 0 || w <= 0 || h <= 0)
            throw EInvalidGraphic("Metafile is not valid");
        CheckWindowsMetafileRecords(Data, PlaceableHeaderSize);
        FEnhanced = false;
        Inch = int(inch);
        // With 1440 units per inch, a box 2880 wide is 2 inches: 192 pixels and 5080 hundredths of
        // a millimetre.
        FWidth = int(w * ppi / inch);
        FHeight = int(h * ppi / inch);
        FMMWidth = int(w * 2540 / inch);
        FMMHeight = int(h * 2540 / inch);
    } else {
        throw EInvalidGraphic("Metafile is not valid");
    }
    // Reached only when the checks have passed, so the bytes and the sizes set above describe the
    // same metafile.
    FData = Data;
}

std::unique_ptr<TDVGraphic> TDVMetafileGraphic::Clone() const
{
    return std::make_unique<TDVMetafileGraphic>(*this);
}

bool TDVMetafileGraphic::Assign(const TDVGraphic& Source)
{
    const auto* metafile = dynamic_cast<const TDVMetafileGraphic*>(&Source);
    if (!metafile)
        return false;
    *this = *metafile;
    return true;
}

// A name already registered gets the new factory, so a built-in kind can be replaced.
void DVRegisterGraphicClass(const QString& className, TDVGraphicFactory factory)
{
    GraphicRegistry()[className] = std::move(factory);
}

std::unique_ptr<TDVGraphic> DVCreateGraphic(const QString& className)
{
    // The name must match exactly, case included; an unknown one gives a null pointer that the
    // caller has to test for.
    const auto it = GraphicRegistry().find(className);
    return it == GraphicRegistry().end() ? nullptr : it->second();
}

QByteArray DVGraphicStreamForm(const TDVGraphic& Graphic)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    Graphic.SaveToStream(buffer);
    return bytes;
}

void DVLoadGraphicFromBytes(TDVGraphic& Graphic, const QByteArray& Bytes)
{
    QBuffer buffer;
    buffer.setData(Bytes);
    buffer.open(QIODevice::ReadOnly);
    Graphic.LoadFromStream(buffer);
}

bool DVGraphicsEqual(const TDVGraphic* a, const TDVGraphic* b)
{
    // A null pointer and an empty graphic count as the same, whatever the class.
    const bool emptyA = !a || a->Empty(), emptyB = !b || b->Empty();
    if (emptyA || emptyB)
        return emptyA == emptyB;
    // The cheap comparisons come first, as the last one writes both graphics out in full. It
    // compares stored bytes, so equal pixels kept in different BMP forms differ, while bitmaps
    // that differ only in their transparency settings are equal.
    return a->ClassName() == b->ClassName() && a->Width() == b->Width() && a->Height() == b->Height()
        && DVGraphicStreamForm(*a) == DVGraphicStreamForm(*b);
}

// Gives a new graphic without the sample's contents, or null if its class name is not registered.
std::unique_ptr<TDVGraphic> DVCreateGraphicOfClass(const TDVGraphic& Sample)
{
    return DVCreateGraphic(Sample.ClassName());
}

namespace {

TDVAfterImportGraphicHook& AfterImportGraphicHook()
{
    static TDVAfterImportGraphicHook hook;
    return hook;
}

} // namespace

// Replaces the earlier hook; passing an empty one turns the call after import off.
void DVSetAfterImportGraphicHook(TDVAfterImportGraphicHook Hook)
{
    AfterImportGraphicHook() = std::move(Hook);
}

void DVAfterImportGraphic(TDVGraphic& Graphic)
{
    if (AfterImportGraphicHook())
        AfterImportGraphicHook()(Graphic);
}

// A bitmap follows its own flag and a JPEG picture is opaque; every other kind, including classes
// registered later, counts as transparent.
bool DVIsGraphicTransparent(const TDVGraphic& Graphic)
{
    if (dynamic_cast<const TDVBitmapGraphic*>(&Graphic))
        return Graphic.Transparent;
    return !dynamic_cast<const TDVJPEGGraphic*>(&Graphic);
}

void DVApplyPaletteToGraphic(TDVGraphic&, const void*) { }
