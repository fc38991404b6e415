// RTF as a reader that skips a destination reads it: the text without that destination's groups.
#pragma once

#include <QByteArray>
#include <QList>

// Rtf without its groups that start with Destination (as "{\*\nesttableprops"), each of which goes
// to Removed, whole and in order, when given.
QByteArray RtfWithoutGroups(const QByteArray& Rtf, const QByteArray& Destination, QList<QByteArray>* Removed = nullptr);
