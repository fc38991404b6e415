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

std::map<QString, TDVGraphicFactory>& Registry()
{
    static std::map<QString, TDVGraphicFactory> registry{
        {QStringLiteral("TBitmap"), [] { return std::make_unique<TDVBitmapGraphic>(); }}};
    return registry;
}

QByteArray StreamForm(const TDVGraphic& Graphic)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    Graphic.SaveToStream(buffer);
    return bytes;
}

} // namespace

void TDVBitmapGraphic::SaveToStream(QIODevice& Stream) const
{
    if (FImage.isNull())
        return;
    QImageWriter writer(&Stream, "BMP");
    if (!writer.write(FImage))
        throw std::runtime_error("Bitmap cannot be written");
}

void TDVBitmapGraphic::LoadFromStream(QIODevice& Stream)
{
    QImageReader reader(&Stream, "BMP");
    const QSize size = reader.size();
    if (!size.isValid() || size.width() > MaxPictureSide || size.height() > MaxPictureSide)
        throw std::runtime_error("Bitmap image is not valid");
    QImage image;
    if (!reader.read(&image))
        throw std::runtime_error("Bitmap image is not valid");
    FImage = std::move(image);
}

std::unique_ptr<TDVGraphic> TDVBitmapGraphic::Clone() const
{
    auto copy = std::make_unique<TDVBitmapGraphic>(FImage);
    copy->Transparent = Transparent;
    return copy;
}

void DVRegisterGraphicClass(const QString& ClassName, TDVGraphicFactory Factory)
{
    Registry()[ClassName] = std::move(Factory);
}

std::unique_ptr<TDVGraphic> DVCreateGraphic(const QString& ClassName)
{
    const auto it = Registry().find(ClassName);
    return it == Registry().end() ? nullptr : it->second();
}

bool DVGraphicsEqual(const TDVGraphic* A, const TDVGraphic* B)
{
    const bool emptyA = !A || A->Empty(), emptyB = !B || B->Empty();
    if (emptyA || emptyB)
        return emptyA == emptyB;
    return A->ClassName() == B->ClassName() && A->Width() == B->Width() && A->Height() == B->Height()
        && StreamForm(*A) == StreamForm(*B);
}
