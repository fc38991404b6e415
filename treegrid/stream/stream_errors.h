// The error of a stream whose content cannot be read: too short, or holding values out of range.
#pragma once

#include <stdexcept>

class EReadError : public std::runtime_error
{
public:
    EReadError() : std::runtime_error("Stream read error") {}
    explicit EReadError(const char* message) : std::runtime_error(message) {}
};
