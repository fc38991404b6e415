/*
 * Keeps bitmaps in BMP form and makes graphics from their stored class names. Loading code asks
 * the registry for an empty object by name, then fills it through LoadFromStream. Comparison goes
 * the other way, writing both graphics to memory and matching the bytes.
 */
#include "richtext/model/support/graphic.h"

#include <QBuffer>
#include <QByteArray>
#include <QImageReader>
#include <QImageWriter>

#include <map>
#include <stdexcept>

namespace {

// Pictures read from files are refused beyond this many pixels a side.
constexpr int MaxPictureSide = 16384;

// A local static is built on the first call, so registration also works from static initialisers
// in other units.
std::map<QString, TDVGraphicFactory>& Registry()
{
    static std::map<QString, TDVGraphicFactory> registry{
        {QStringLiteral("TBitmap"), [] { return std::make_unique<TDVBitmapGraphic>(); }}};
    return registry;
}

QByteArray StreamForm(const TDVGraphic& graphic)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    graphic.SaveToStream(buffer);
    return bytes;
}

} // namespace

void TDVBitmapGraphic::SaveToStream(QIODevice& stream) const
{
    // An empty bitmap writes no bytes at all.
    if (FImage.isNull())
        return;
    QImageWriter writer(&stream, "BMP");
    if (!writer.write(FImage))
        throw std::runtime_error("Bitmap cannot be written");
}

void TDVBitmapGraphic::LoadFromStream(QIODevice& stream)
{
    QImageReader reader(&stream, "BMP");
    // The size is asked for before decoding, so an oversized picture is refused before its pixels
    // are read.
    const QSize size = reader.size();
    if (!size.isValid() || size.width() > MaxPictureSide || size.height() > MaxPictureSide)
        throw std::runtime_error("Bitmap image is not valid");
    // Decoding into a local image leaves FImage as it was when reading fails.
    QImage image;
    if (!reader.read(&image))
        throw std::runtime_error("Bitmap image is not valid");
    FImage = std::move(image);
}

std::unique_ptr<TDVGraphic> TDVBitmapGraphic::Clone() const
{
    auto copy = std::make_unique<TDVBitmapGraphic>(FImage);
    // The constructor takes only the image, so the flag is copied separately.
    copy->Transparent = Transparent;
    return copy;
}

void DVRegisterGraphicClass(const QString& className, TDVGraphicFactory factory)
{
    Registry()[className] = std::move(factory);
}

std::unique_ptr<TDVGraphic> DVCreateGraphic(const QString& className)
{
    const auto it = Registry().find(className);
    return it == Registry().end() ? nullptr : it->second();
}

// Null and empty graphics count as equal whatever their class. The cheap tests come first, so
// encoding happens only when class and size agree. Transparent is not compared.
bool DVGraphicsEqual(const TDVGraphic* a, const TDVGraphic* b)
{
    const bool emptyA = !a || a->Empty(), emptyB = !b || b->Empty();
    if (emptyA || emptyB)
        return emptyA == emptyB;
    return a->ClassName() == b->ClassName() && a->Width() == b->Width() && a->Height() == b->Height()
        && StreamForm(*a) == StreamForm(*b);
}
