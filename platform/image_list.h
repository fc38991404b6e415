// A list of equally sized images with transparency, drawn normally, disabled, blended or with an overlay.
#pragma once

#include "platform/colors.h"
#include "platform/free_link.h"

#include <QImage>
#include <QVector>
#include <array>
#include <functional>
#include <map>

class TCanvas;

// How an image is drawn.
enum class TDrawingStyle { dsNormal, dsTransparent, dsFocus, dsSelected };

class TImageList
{
public:
    TImageList(int width = 16, int height = 16);
    // Tells every listener that the list goes away.
    ~TImageList();
    TImageList(const TImageList&) = delete;
    TImageList& operator=(const TImageList&) = delete;

    int Width() const { return FWidth; }
    int Height() const { return FHeight; }
    // Changing the size clears the list.
    void SetSize(int width, int height);
    int Count() const { return static_cast<int>(FImages.size()); }
    // The list's own blend colour, for callers that blend with it (clDefault: the highlight colour).
    TColor BlendColor = clDefault;
    // A number the application gives the list (documents store it to find the list again).
    int Tag = 0;

    // Adds an image (cut or padded to the list's size); pixels of maskColor become
    // transparent unless maskColor is clNone. Answers the new index.
    int AddMasked(const QImage& image, TColor maskColor);
    int Add(const QImage& image) { return AddMasked(image, clNone); }
    // Adds every image of a horizontal strip of square cells (the list takes the strip's height
    // as its size when it is empty); answers how many were added.
    int AddStrip(const QImage& strip, TColor maskColor);
    void Delete(int index);
    void Clear();
    // The image at an index (ARGB32), or a null image.
    QImage Image(int index) const;

    // Overlay slots 0..14 (overlay numbers 1..15) name images drawn on top of others.
    static constexpr int OverlayCount = 15;
    void SetOverlay(int slot, int imageIndex);
    int Overlay(int slot) const;

    void Draw(TCanvas& canvas, int x, int y, int index, bool enabled = true) const;
    // Mixed half and half with the blend colour (clNone: drawn normally; clDefault: the
    // highlight colour); a disabled image is mixed from its disabled look.
    void DrawBlended(TCanvas& canvas, int x, int y, int index, TColor blendColor, bool enabled = true) const;
    // The image, then the image of an overlay slot on top.
    void DrawOverlay(TCanvas& canvas, int x, int y, int index, int overlaySlot, bool enabled = true) const;

    // A listener told about every change and, when given, once when the list is destroyed
    // (after which the list must not be used); the answer identifies it for removal.
    int AddChangeListener(std::function<void()> listener, std::function<void()> destroyed = {});
    void RemoveChangeListener(int id);

    static QImage DisabledImage(const QImage& image);

    // What a TFreeLink to the list follows.
    const TFreeNotifier& FreeNotifier() const { return FFreeNotifier; }

private:
    void Changed();
    static constexpr std::array<int, OverlayCount> FilledOverlays()
    {
        std::array<int, OverlayCount> a{};
        a.fill(-1);
        return a;
    }

    int FWidth;
    int FHeight;
    QVector<QImage> FImages;
    std::array<int, OverlayCount> FOverlays = FilledOverlays();
    struct TListener
    {
        std::function<void()> Changed;
        std::function<void()> Destroyed;
    };
    std::map<int, TListener> FListeners;
    int FNextListener = 1;
    TFreeNotifier FFreeNotifier;
};
