// Pictures kept by the model: a graphic with a stored class name, and the registry that makes them by name.
#pragma once

#include <QImage>
#include <QIODevice>
#include <QString>

#include <functional>
#include <memory>

class TDVGraphic
{
public:
    virtual ~TDVGraphic() = default;
    // The stored class name ("TBitmap", ...).
    virtual QString ClassName() const = 0;
    virtual int Width() const = 0;
    virtual int Height() const = 0;
    virtual bool Empty() const = 0;
    // The stream form; loading raises std::runtime_error when the data is not such a picture.
    virtual void SaveToStream(QIODevice& stream) const = 0;
    virtual void LoadFromStream(QIODevice& stream) = 0;
    virtual std::unique_ptr<TDVGraphic> Clone() const = 0;
    bool Transparent = false;
};

// A bitmap held as an image, stored in the BMP file form.
class TDVBitmapGraphic : public TDVGraphic
{
public:
    TDVBitmapGraphic() = default;
    explicit TDVBitmapGraphic(QImage image) : FImage(std::move(image)) { }
    QString ClassName() const override { return QStringLiteral("TBitmap"); }
    int Width() const override { return FImage.width(); }
    int Height() const override { return FImage.height(); }
    bool Empty() const override { return FImage.isNull(); }
    void SaveToStream(QIODevice& stream) const override;
    void LoadFromStream(QIODevice& stream) override;
    std::unique_ptr<TDVGraphic> Clone() const override;
    const QImage& Image() const { return FImage; }

private:
    QImage FImage;
};

using TDVGraphicFactory = std::function<std::unique_ptr<TDVGraphic>()>;
// Registers (or replaces) the class made for a stored name; "TBitmap" is registered from the start.
void DVRegisterGraphicClass(const QString& className, TDVGraphicFactory factory);
// A new graphic of a registered class, or null for an unknown name.
std::unique_ptr<TDVGraphic> DVCreateGraphic(const QString& className);
// Same class, same size and byte-identical stream forms (both null counts as equal).
bool DVGraphicsEqual(const TDVGraphic* a, const TDVGraphic* b);
