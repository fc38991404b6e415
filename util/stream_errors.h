// Errors of the stream and file forms of the utility components.
#pragma once

#include <QString>

#include <stdexcept>

// Base of every stream and file error.
class EStreamError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// A file that is missing or cannot be opened as asked: "Cannot open file "<name>". <reason>".
class EFOpenError : public EStreamError
{
public:
    EFOpenError(const QString& fileName, const QString& reason)
        : EStreamError(QStringLiteral("Cannot open file \"%1\". %2").arg(fileName, reason).toStdString())
    {
    }
};

// A stream that yields fewer bytes than it announces: "Stream read error".
class EReadError : public EStreamError
{
public:
    EReadError() : EStreamError("Stream read error") {}
};

// A stream that takes fewer bytes than it was given: "Stream write error".
class EWriteError : public EStreamError
{
public:
    EWriteError() : EStreamError("Stream write error") {}
};
