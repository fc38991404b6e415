/*
 * Builds an image list once for a set of pictures and returns the same pointer for later equal
 * requests. A hash finds candidates and a full comparison decides. Entries are never removed, so
 * callers must not delete the list they get.
 */
#include "richtext/model/graphics/shared_image_list.h"

#include "platform/image_list.h"

#include <QHash>

#include <memory>
#include <vector>

namespace {

struct TSharedList
{
    QList<QImage> Images;
    bool MaskCorner = false;
    int Tag = 0;
    std::unique_ptr<TImageList> List;
};

} // namespace

TImageList* DVSharedImageList(const QList<QImage>& Images, bool MaskCorner, int Tag)
{
    static std::vector<TSharedList> lists;
    // Holds positions in lists, not addresses, because the vector moves its entries as it grows.
    static QMultiHash<size_t, size_t> index;
    size_t key = qHashMulti(size_t(MaskCorner), Tag);
    for (const QImage& image : Images)
        key = qHashMulti(key, image.width(), image.height(), QByteArrayView(image.constBits(), image.sizeInBytes()));
    for (auto it = index.constFind(key); it != index.cend() && it.key() == key; ++it) {
        const TSharedList& shared = lists[it.value()];
        if (shared.MaskCorner == MaskCorner && shared.Tag == Tag && shared.Images == Images)
            return shared.List.get();
    }
    const QSize size = Images.isEmpty() ? QSize(16, 16) : Images.front().size();
    auto list = std::make_unique<TImageList>(size.width(), size.height());
    list->Tag = Tag;
    for (const QImage& image : Images) {
        // A null image has no pixel to read; 0 gives alpha 0, so it is added with clNone.
        const QRgb corner = image.isNull() ? 0 : image.pixel(0, 0);
        // A picture with transparency of its own keeps it.
        const bool mask = MaskCorner && qAlpha(corner) == 255;
        list->AddMasked(image, mask ? RGBColor(qRed(corner), qGreen(corner), qBlue(corner)) : clNone);
    }
    // The size before push_back is the new entry's position, so this line must come first.
    index.insert(key, lists.size());
    lists.push_back({Images, MaskCorner, Tag, std::move(list)});
    return lists.back().List.get();
}
