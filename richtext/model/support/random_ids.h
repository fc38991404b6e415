// Random identities of list styles and style templates, from a source that tests can replace.
#pragma once

#include <functional>

// A value in 0 .. 0x7FFFFFFE from the current source.
int DVRandomId();
// Replaces the source (an empty function restores the system's); answers the previous one.
std::function<int()> DVSetRandomIdSource(std::function<int()> source);

// Uses a source for one scope (tests), restoring the previous one after it.
class TDVRandomIdScope
{
public:
    explicit TDVRandomIdScope(std::function<int()> source) : FSaved(DVSetRandomIdSource(std::move(source))) { }
    ~TDVRandomIdScope() { DVSetRandomIdSource(std::move(FSaved)); }
    TDVRandomIdScope(const TDVRandomIdScope&) = delete;
    TDVRandomIdScope& operator=(const TDVRandomIdScope&) = delete;

private:
    std::function<int()> FSaved;
};
