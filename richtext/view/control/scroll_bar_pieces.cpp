#include "richtext/view/control/scroll_bar_pieces.h"

#include <QPainter>
#include <QScrollBar>
#include <QStyle>

#include <algorithm>

namespace {

constexpr QStyle::SubControls BaseControls = QStyle::SC_ScrollBarGroove | QStyle::SC_ScrollBarAddPage
    | QStyle::SC_ScrollBarSubPage | QStyle::SC_ScrollBarFirst | QStyle::SC_ScrollBarLast;
constexpr QStyle::SubControls ArrowControls = QStyle::SC_ScrollBarAddLine | QStyle::SC_ScrollBarSubLine;

bool IsHorizontal(const QStyleOptionSlider& Option) { return Option.orientation == Qt::Horizontal; }

// The length of R along the bar.
int AlongTheBar(const QRect& R, const QStyleOptionSlider& Option)
{
    return IsHorizontal(Option) ? R.width() : R.height();
}

// The bar's thickness: the room a handle's painting may take beyond either end of it.
int Thickness(const QStyleOptionSlider& Option)
{
    return IsHorizontal(Option) ? Option.rect.height() : Option.rect.width();
}

// Option with other sub-controls.
QStyleOptionSlider WithControls(const QStyleOptionSlider& Option, QStyle::SubControls Controls)
{
    QStyleOptionSlider option = Option;
    option.subControls = Controls;
    return option;
}

// Option with another range and position, its page kept.
QStyleOptionSlider WithRange(const QStyleOptionSlider& Option, int Maximum, int Position)
{
    QStyleOptionSlider option = Option;
    option.minimum = 0;
    option.maximum = Maximum;
    option.sliderPosition = Position;
    option.sliderValue = Position;
    return option;
}

// What the style paints of Option's sub-controls, over Background, on an image of the bar's size
// moved by Shift.
QImage Rendered(const QStyleOptionSlider& Option, const QScrollBar& Bar, QSize Size, QPoint Shift, const QColor& Background)
{
    QImage image(Size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Background);
    QPainter painter(&image);
    painter.translate(Shift);
    Bar.style()->drawComplexControl(QStyle::CC_ScrollBar, &Option, &painter, &Bar);
    return image;
}

} // namespace

TScrollBarPieces::TKey TScrollBarPieces::KeyOf(const QStyleOptionSlider& Option, const QScrollBar& Bar)
{
    TKey key;
    key.Style = Bar.style();
    key.Rect = Option.rect;
    key.Orientation = Option.orientation;
    key.State = int(Option.state);
    key.Direction = Option.direction;
    key.UpsideDown = Option.upsideDown;
    key.Palette = Option.palette.cacheKey();
    key.PixelRatio = Bar.devicePixelRatioF();
    return key;
}

QRect TScrollBarPieces::HandleRoom(const QStyleOptionSlider& Option, const QScrollBar& Bar) const
{
    const QRect handle = Bar.style()->subControlRect(QStyle::CC_ScrollBar, &Option, QStyle::SC_ScrollBarSlider, &Bar);
    const int room = Thickness(Option);
    return IsHorizontal(Option) ? handle.adjusted(-room, 0, room, 0) : handle.adjusted(0, -room, 0, room);
}

bool TScrollBarPieces::Paint(QPainter& Painter, const QStyleOptionSlider& Option, const QScrollBar& Bar)
{
    const TKey key = KeyOf(Option, Bar);
    if (key.PixelRatio != 1 || Option.minimum >= Option.maximum || Option.rect.isEmpty())
        return false;
    if (FKey != key) {
        FKey = key;
        FSeen = false;
        FExact = false;
        FBase = QImage();
        FHandle = QImage();
        return false;
    }
    if (!FSeen) {
        FSeen = true;
        FExact = Make(Option, Bar);
    }
    if (!FExact)
        return false;
    if (AlongTheBar(HandleRoom(Option, Bar), Option) > AlongTheBar(FHandleRoom, Option))
        return false;
    Compose(Painter, Option, Bar);
    return true;
}

bool TScrollBarPieces::Make(const QStyleOptionSlider& Option, const QScrollBar& Bar)
{
    const QSize size = Option.rect.size();
    const bool horizontal = IsHorizontal(Option);
    FBase = Rendered(WithControls(Option, BaseControls), Bar, size, QPoint(), Qt::transparent);
    // The longest handle: a range of one under a page longer than anything, at its start; painted
    // on an image longer by the room at either end, so that its room lies wholly in the image.
    QStyleOptionSlider longest = WithControls(WithRange(Option, 1, 0), QStyle::SC_ScrollBarSlider);
    longest.pageStep = 1 << 24;
    const int room = Thickness(Option);
    const QPoint shift = horizontal ? QPoint(room, 0) : QPoint(0, room);
    FHandle = Rendered(longest, Bar, size + (horizontal ? QSize(2 * room, 0) : QSize(0, 2 * room)), shift, Qt::transparent);
    FHandleRoom = HandleRoom(longest, Bar).translated(shift);

    // The pieces must give what the style paints: for this bar, a short handle at the end and a
    // middling one in the middle, over a clear background and an opaque one.
    const int page = std::max(1, Option.pageStep);
    const QStyleOptionSlider checks[] = {Option, WithRange(Option, 20 * page, 20 * page), WithRange(Option, 2 * page, page)};
    for (const QStyleOptionSlider& check : checks) {
        if (AlongTheBar(HandleRoom(check, Bar), check) > AlongTheBar(FHandleRoom, check))
            return false;
        for (const QColor background : {QColor(Qt::transparent), QColor(96, 128, 160)}) {
            QImage composed(size, QImage::Format_ARGB32_Premultiplied);
            composed.fill(background);
            {
                QPainter painter(&composed);
                Compose(painter, check, Bar);
            }
            if (composed != Rendered(check, Bar, size, QPoint(), background))
                return false;
        }
    }
    return true;
}

void TScrollBarPieces::Compose(QPainter& Target, const QStyleOptionSlider& Option, const QScrollBar& Bar) const
{
    Target.drawImage(QPoint(0, 0), FBase);
    // The handle's room is the first half of the longest handle's room and the last half.
    const QRect room = HandleRoom(Option, Bar);
    const int first = AlongTheBar(room, Option) / 2, last = AlongTheBar(room, Option) - first;
    if (IsHorizontal(Option)) {
        Target.drawImage(QPoint(room.left(), 0), FHandle, QRect(FHandleRoom.left(), 0, first, FHandle.height()));
        Target.drawImage(QPoint(room.left() + first, 0), FHandle,
            QRect(FHandleRoom.right() + 1 - last, 0, last, FHandle.height()));
    } else {
        Target.drawImage(QPoint(0, room.top()), FHandle, QRect(0, FHandleRoom.top(), FHandle.width(), first));
        Target.drawImage(QPoint(0, room.top() + first), FHandle,
            QRect(0, FHandleRoom.bottom() + 1 - last, FHandle.width(), last));
    }
    const QStyleOptionSlider arrows = WithControls(Option, ArrowControls);
    Bar.style()->drawComplexControl(QStyle::CC_ScrollBar, &arrows, &Target, &Bar);
}
