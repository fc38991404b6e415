// Exact UTF-8 decoding of stored text: a leading U+FEFF is a character, not a mark to drop.
#pragma once

#include <QByteArrayView>
#include <QString>

// The text of UTF-8 bytes, every character kept, a leading U+FEFF included, so that
// text -> UTF-8 -> text gives the text back. Malformed bytes become U+FFFD.
QString Utf8ToText(QByteArrayView bytes);
