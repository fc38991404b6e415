// The utility library's error classes: a base and the kinds its units raise.
#pragma once

#include <QString>

#include <stdexcept>

// Base of every error of the utility library; carries only its message.
class EUtError : public std::runtime_error
{
public:
    explicit EUtError(const QString& message) : std::runtime_error(message.toStdString()) {}
};

// A broken internal assumption of the library.
class EUtInternalError : public EUtError
{
public:
    using EUtError::EUtError;
};

// A version block that cannot be read, or a query it cannot answer.
class EUtFileVersionInfoError : public EUtError
{
public:
    using EUtError::EUtError;
};
