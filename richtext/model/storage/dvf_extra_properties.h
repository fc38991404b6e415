// Extra properties of document items and their DVF lines ("name=value").
#pragma once

#include <QByteArray>
#include <QIODevice>
#include <QString>

// Integer properties an item may support.
enum TDVExtraItemProperty {
    dvepUnknown,
    dvepVShift,
    dvepVShiftAbs,
    dvepImageWidth,
    dvepImageHeight,
    dvepTransparent,
    dvepTransparentMode,
    dvepTransparentColor,
    dvepMinHeightOnPage,
    dvepSpacing,
    dvepResizable,
    dvepDeleteProtect,
    dvepNoHTMLImageSize,
    dvepAnimationInterval,
    dvepVisible
};

// String properties an item may support.
enum TDVExtraItemStrProperty { dvespUnknown, dvespHint, dvespAlt, dvespImageFileName };

// The names used in DVF ("vshift", "hint", ...); empty for the unknown ones.
QByteArray DVFExtraIntPropertyName(TDVExtraItemProperty Prop);
QByteArray DVFExtraStrPropertyName(TDVExtraItemStrProperty Prop);

// "name=value" and CR LF; a string value is written in the DVF string form.
void DVFWriteExtraIntProperty(QIODevice& Stream, TDVExtraItemProperty Prop, int Value);
void DVFWriteExtraStrProperty(QIODevice& Stream, TDVExtraItemStrProperty Prop, const QString& Value);
