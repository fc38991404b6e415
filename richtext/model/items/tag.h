// Item tags: an integer, or a string when the document's options say tags are strings.
#pragma once

#include <QString>

// Laid out string first, so that an item can put small fields in the room after the flag.
class TDVTag
{
public:
    TDVTag() = default;
    TDVTag(int Value) : FInt(Value) { }
    static TDVTag FromString(const QString& Value)
    {
        TDVTag t;
        t.FStr = Value;
        t.FHasString = true;
        return t;
    }
    int IntValue() const { return FInt; }
    // String tags: whether the item has one (an empty string is a tag too).
    bool HasString() const { return FHasString; }
    QString StringValue() const { return FStr; }
    bool operator==(const TDVTag&) const = default;

private:
    // Null without a string tag.
    QString FStr;
    int FInt = 0;
    bool FHasString = false;
};

// A tag is a value: the copy is independent of the original.
inline TDVTag DVCopyTag(const TDVTag& Tag, bool /*TagsArePChars*/)
{
    return Tag;
}

// Integer tags: equal values. String tags: both absent, or both present
// with equal strings (case-sensitive).
inline bool DVAreTagsEqual(const TDVTag& Tag1, const TDVTag& Tag2, bool TagsArePChars)
{
    if (!TagsArePChars)
        return Tag1.IntValue() == Tag2.IntValue();
    if (Tag1.HasString() != Tag2.HasString())
        return false;
    return !Tag1.HasString() || Tag1.StringValue() == Tag2.StringValue();
}
