// Properties read and written by name: items and the objects inside them (table cells) offer them to undoable edits.
#pragma once

#include <QString>

class IDVNamedProperties
{
public:
    virtual ~IDVNamedProperties() = default;
    // False when the object has no integer (respectively string) property of that name.
    virtual bool GetIntProperty(const QString& Name, int& Value) const = 0;
    virtual bool SetIntProperty(const QString& Name, int Value) = 0;
    virtual bool GetStrProperty(const QString& Name, QString& Value) const = 0;
    virtual bool SetStrProperty(const QString& Name, const QString& Value) = 0;
};
