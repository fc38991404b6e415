// The style collections of DVF streams (text, paragraph and list styles) as a compact stream of named, typed properties that starts with the byte 14.
#pragma once

#include <QByteArray>

#include <functional>
#include <memory>

class TCustomDVInfos;
class TDVGraphic;
class TImageList;

// What reading a collection asks of the document it is read for.
struct TDVStyleStreamContext
{
    // The image list that a list level names by its tag (none: the level keeps none).
    std::function<TImageList*(int Tag)> ImageListNeeded;
    // Told about every property the reader does not know; reading goes on without it.
    std::function<void()> UnknownProperty;
    // What stands in for a picture that cannot be decoded (a list level's); without it, such a
    // picture fails the reading.
    std::function<std::unique_ptr<TDVGraphic>()> InvalidPicture;
};

// The first byte of a stored collection.
inline constexpr char DVStyleCollectionMark = 14;

// Every property of every style of a text, paragraph or list style collection.
QByteArray DVStyleCollectionToBytes(const TCustomDVInfos& Styles);
// Replaces the styles of Styles by the stored ones. Bytes that are not such a collection raise
// EDocViewError "Invalid DVF format" (Styles may then hold part of what was read).
void DVStyleCollectionFromBytes(const QByteArray& Bytes, TCustomDVInfos& Styles, const TDVStyleStreamContext& Context);
