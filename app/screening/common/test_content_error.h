// Test content that cannot be used to run a test (missing statements or sentences, a broken block).
#pragma once

#include <QString>

#include <stdexcept>

class ETestContentError : public std::runtime_error
{
public:
    explicit ETestContentError(const QString& Message) : std::runtime_error(Message.toStdString()) {}
    QString Text() const { return QString::fromStdString(what()); }
};
