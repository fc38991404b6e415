/*
 * Turns extra item properties into "name=value" lines, looking each name up in a table indexed by
 * the property's enum value.
 */
#include "richtext/model/storage/dvf_extra_properties.h"

#include "richtext/model/storage/dvf_routines.h"

#include <array>

namespace {

// The order must follow TDVExtraItemProperty: dvepImageWidth is 3 and finds "width", so a value of
// 120 is written as "width=120". A new property needs its name at the same position.
constexpr std::array<const char*, dvepVisible + 1> IntNames{"", "vshift", "vshiftabs", "width", "height",
    "transparent", "tmode", "tcolor", "minheightonpage", "spacing", "resizable", "unremovable", "nohtmlsize",
    "ainterval", "visible"};

constexpr std::array<const char*, dvespImageFileName + 1> StrNames{"", "hint", "alt", "filename"};

} // namespace

QByteArray DVFExtraIntPropertyName(TDVExtraItemProperty Prop)
{
    // Values outside the table give an empty name, as dvepUnknown does.
    return Prop >= 0 && size_t(Prop) < IntNames.size() ? QByteArray(IntNames[size_t(Prop)]) : QByteArray();
}

QByteArray DVFExtraStrPropertyName(TDVExtraItemStrProperty Prop)
{
    return Prop >= 0 && size_t(Prop) < StrNames.size() ? QByteArray(StrNames[size_t(Prop)]) : QByteArray();
}

void DVFWriteExtraIntProperty(QIODevice& Stream, TDVExtraItemProperty Prop, int Value)
{
    DVFWriteLine(Stream, DVFExtraIntPropertyName(Prop) + "=" + QByteArray::number(Value));
}

void DVFWriteExtraStrProperty(QIODevice& Stream, TDVExtraItemStrProperty Prop, const QString& Value)
{
    DVFWriteLine(Stream, DVFExtraStrPropertyName(Prop) + "=" + DVFEncodeString(Value));
}
