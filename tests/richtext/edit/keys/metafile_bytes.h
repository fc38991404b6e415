// The bytes of a smallest enhanced metafile (its header and end record), as pasted metafiles arrive.
#pragma once

#include <QByteArray>
#include <QtEndian>

// A metafile whose frame is Width x Height in 0.01 mm.
inline QByteArray EnhancedMetafileBytes(int Width, int Height)
{
    QByteArray bytes(108, '\0');
    auto* p = reinterpret_cast<uchar*>(bytes.data());
    qToLittleEndian<quint32>(1, p);
    qToLittleEndian<quint32>(88, p + 4);
    qToLittleEndian<qint32>(Width, p + 32);
    qToLittleEndian<qint32>(Height, p + 36);
    qToLittleEndian<quint32>(0x464D4520, p + 40);
    qToLittleEndian<quint32>(0x10000, p + 44);
    qToLittleEndian<quint32>(108, p + 48);
    qToLittleEndian<quint32>(2, p + 52);
    qToLittleEndian<quint32>(14, p + 88);
    qToLittleEndian<quint32>(20, p + 92);
    return bytes;
}
