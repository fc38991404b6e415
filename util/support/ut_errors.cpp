/*
 * Builds a system error through a chain of constructors: errno first, then its text, fetched once
 * for both the message and LastErrorMsg.
 */
#include "util/support/ut_errors.h"

#include <cerrno>
#include <cstring>

EUtWin32Error::EUtWin32Error(const QString& message) : EUtWin32Error(errno, message)
{
}

EUtWin32Error::EUtWin32Error(int lastError, const QString& message)
    : EUtWin32Error(lastError, QString::fromLocal8Bit(std::strerror(lastError)), message)
{
}

// The four-text arg fills all places in one pass, so a "%1" inside a text stays.
EUtWin32Error::EUtWin32Error(int lastError, const QString& systemMessage, const QString& message)
    : EUtError(QStringLiteral("Win32 error: %1 (%2)%3%4")
                   .arg(systemMessage, QString::number(static_cast<std::uint32_t>(lastError)),
                        QStringLiteral("\n"), message)),
      FLastError(static_cast<std::uint32_t>(lastError)), FLastErrorMsg(systemMessage)
{
}
