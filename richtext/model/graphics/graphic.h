// Pictures kept by the model: a small family keyed by stored class names, and the registry that makes them by name.
#pragma once

#include "platform/colors.h"
#include "richtext/model/graphics/bmp_codec.h"

#include <QByteArray>
#include <QImage>
#include <QIODevice>
#include <QString>

#include <functional>
#include <memory>

class TDVGraphic
{
public:
    virtual ~TDVGraphic() = default;
    // The stored class name ("TBitmap", "TJPEGImage", "TIcon", "TMetafile").
    virtual QString ClassName() const = 0;
    virtual int Width() const = 0;
    virtual int Height() const = 0;
    virtual bool Empty() const = 0;
    // The stream form. Loading reads the rest of the stream and raises EInvalidGraphic (a
    // std::runtime_error) when it is not such a picture, leaving the graphic as it was.
    virtual void SaveToStream(QIODevice& stream) const = 0;
    virtual void LoadFromStream(QIODevice& stream) = 0;
    virtual std::unique_ptr<TDVGraphic> Clone() const = 0;
    // Takes the picture of another graphic; false when this class cannot hold it.
    virtual bool Assign(const TDVGraphic& Source) = 0;
    // The picture to draw; a null image when there is none to show (an empty graphic, a metafile).
    virtual QImage ToImage() const = 0;
    bool Transparent = false;
};

// How the transparent colour of a bitmap is chosen: the bottom-left pixel, or TransparentColor.
enum TDVTransparentMode { tmAuto, tmFixed };

// A bitmap held as an image, stored in the BMP file form by our own codec. A bitmap read from a
// stream writes back exactly the bytes it was read from until its picture changes. An image beyond
// the picture limits is refused (EInvalidGraphic), so that every bitmap reads back as it is written.
class TDVBitmapGraphic : public TDVGraphic
{
public:
    TDVBitmapGraphic() = default;
    explicit TDVBitmapGraphic(QImage image);
    QString ClassName() const override { return QStringLiteral("TBitmap"); }
    int Width() const override { return FImage.width(); }
    int Height() const override { return FImage.height(); }
    bool Empty() const override { return FImage.isNull(); }
    void SaveToStream(QIODevice& stream) const override;
    void LoadFromStream(QIODevice& stream) override;
    std::unique_ptr<TDVGraphic> Clone() const override;
    bool Assign(const TDVGraphic& Source) override;
    QImage ToImage() const override;
    const QImage& Image() const { return FImage; }
    // Raises EInvalidGraphic for an image beyond the limits, leaving the graphic as it was.
    void SetImage(const QImage& Value);
    // The distance in bytes between two scan lines of the stream form.
    int BytesPerScanLine() const;

    TDVTransparentMode TransparentMode = tmAuto;
    TColor TransparentColor = clDefault;
    // The colour shown as transparent: TransparentColor, or in tmAuto the bottom-left pixel.
    TColor ActualTransparentColor() const;

private:
    QImage FImage;
    QByteArray FStreamForm;
};

// A JPEG picture kept as its file bytes and decoded when read.
class TDVJPEGGraphic : public TDVGraphic
{
public:
    TDVJPEGGraphic() = default;
    QString ClassName() const override { return QStringLiteral("TJPEGImage"); }
    int Width() const override { return FImage.width(); }
    int Height() const override { return FImage.height(); }
    bool Empty() const override { return FData.isEmpty(); }
    void SaveToStream(QIODevice& stream) const override;
    void LoadFromStream(QIODevice& stream) override;
    std::unique_ptr<TDVGraphic> Clone() const override;
    // Any other picture is encoded with the default quality.
    bool Assign(const TDVGraphic& Source) override;
    QImage ToImage() const override { return FImage; }
    const QByteArray& Data() const { return FData; }
    // Raises EInvalidGraphic for data that is not a readable JPEG file.
    void SetData(const QByteArray& Data);

private:
    QByteArray FData;
    QImage FImage;
};

// An icon file, read through Qt's icon reader; the largest image of the file is shown.
class TDVIconGraphic : public TDVGraphic
{
public:
    QString ClassName() const override { return QStringLiteral("TIcon"); }
    int Width() const override { return FImage.width(); }
    int Height() const override { return FImage.height(); }
    bool Empty() const override { return FData.isEmpty(); }
    void SaveToStream(QIODevice& stream) const override;
    void LoadFromStream(QIODevice& stream) override;
    std::unique_ptr<TDVGraphic> Clone() const override;
    // Only another icon can be taken.
    bool Assign(const TDVGraphic& Source) override;
    QImage ToImage() const override { return FImage; }
    void SetData(const QByteArray& Data);

private:
    QByteArray FData;
    QImage FImage;
};

// A Windows metafile (enhanced or placeable) kept as opaque bytes: stored and exported unchanged,
// never drawn (it shows as the invalid-picture mark).
class TDVMetafileGraphic : public TDVGraphic
{
public:
    QString ClassName() const override { return QStringLiteral("TMetafile"); }
    int Width() const override { return FWidth; }
    int Height() const override { return FHeight; }
    bool Empty() const override { return FData.isEmpty(); }
    void SaveToStream(QIODevice& stream) const override;
    void LoadFromStream(QIODevice& stream) override;
    std::unique_ptr<TDVGraphic> Clone() const override;
    bool Assign(const TDVGraphic& Source) override;
    QImage ToImage() const override { return {}; }
    // Raises EInvalidGraphic unless the bytes start with an enhanced-metafile header or a
    // placeable metafile header.
    void SetData(const QByteArray& Data);
    const QByteArray& Data() const { return FData; }

    bool Enhanced() const { return FEnhanced; }
    // Size in 0.01 mm.
    int MMWidth() const { return FMMWidth; }
    int MMHeight() const { return FMMHeight; }
    // Units per inch of a placeable metafile (0 when not given).
    int Inch = 0;

private:
    QByteArray FData;
    bool FEnhanced = false;
    int FWidth = 0;
    int FHeight = 0;
    int FMMWidth = 0;
    int FMMHeight = 0;
};

using TDVGraphicFactory = std::function<std::unique_ptr<TDVGraphic>()>;
// Registers (or replaces) the class made for a stored name; "TBitmap", "TJPEGImage", "TIcon" and
// "TMetafile" are registered from the start.
void DVRegisterGraphicClass(const QString& className, TDVGraphicFactory factory);
// A new graphic of a registered class, or null for an unknown name.
std::unique_ptr<TDVGraphic> DVCreateGraphic(const QString& className);
// Same class, same size and byte-identical stream forms (both null counts as equal).
bool DVGraphicsEqual(const TDVGraphic* a, const TDVGraphic* b);
// The stream form as bytes.
QByteArray DVGraphicStreamForm(const TDVGraphic& Graphic);
// Loads a graphic from bytes (the rest of its stream); raises like LoadFromStream.
void DVLoadGraphicFromBytes(TDVGraphic& Graphic, const QByteArray& Bytes);

// A new empty graphic of the same class as Sample (how copies of pictures start); null when the
// class is not registered.
std::unique_ptr<TDVGraphic> DVCreateGraphicOfClass(const TDVGraphic& Sample);
// Importers hand every graphic they made to this hook; it does nothing until one is set.
using TDVAfterImportGraphicHook = std::function<void(TDVGraphic& Graphic)>;
void DVSetAfterImportGraphicHook(TDVAfterImportGraphicHook Hook);
void DVAfterImportGraphic(TDVGraphic& Graphic);

// A bitmap answers its Transparent property, a JPEG picture false, any other graphic true.
bool DVIsGraphicTransparent(const TDVGraphic& Graphic);
// Palettes do not exist on true-colour displays: nothing to do.
void DVApplyPaletteToGraphic(TDVGraphic& Graphic, const void* LogPalette);
