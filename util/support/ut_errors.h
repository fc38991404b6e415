// The utility library's error classes: a base and the kinds its units raise.
#pragma once

#include <QString>

#include <cstdint>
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

// A failed system call: the system's error code and text ahead of the library's message,
// as "Win32 error: <system text> (<code>)", a line break and the message.
class EUtWin32Error : public EUtError
{
public:
    // The error code is the system's last one (errno).
    explicit EUtWin32Error(const QString& message);
    EUtWin32Error(int lastError, const QString& message);

    std::uint32_t LastError() const { return FLastError; }
    const QString& LastErrorMsg() const { return FLastErrorMsg; }

private:
    EUtWin32Error(int lastError, const QString& systemMessage, const QString& message);

    std::uint32_t FLastError;
    QString FLastErrorMsg;
};

// A named mutex that cannot be created or opened.
class EUtMutexError : public EUtWin32Error
{
public:
    using EUtWin32Error::EUtWin32Error;
};

// A shared memory block that cannot be opened under the name given.
class ESharedMemError : public EUtError
{
public:
    using EUtError::EUtError;
};
