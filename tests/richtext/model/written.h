// What a writer of the model writes, captured as bytes.
#pragma once

#include <QBuffer>
#include <QByteArray>

#include <functional>

inline QByteArray Written(const std::function<void(QIODevice&)>& write)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    write(buffer);
    return bytes;
}
