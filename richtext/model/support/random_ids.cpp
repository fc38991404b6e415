/*
 * Identities come from one process-wide replaceable function; while it is empty Qt's global
 * generator serves, and either result is folded into 0 .. 0x7FFFFFFE.
 */
#include "richtext/model/support/random_ids.h"

#include <QRandomGenerator>

namespace {

std::function<int()>& CurrentSource()
{
    static std::function<int()> source;
    return source;
}

} // namespace

int DVRandomId()
{
    const int value = CurrentSource() ? CurrentSource()() : int(QRandomGenerator::global()->bounded(0x7FFFFFFF));
    return value < 0 ? 0 : value % 0x7FFFFFFF;
}

std::function<int()> DVSetRandomIdSource(std::function<int()> source)
{
    std::function<int()> saved = std::move(CurrentSource());
    CurrentSource() = std::move(source);
    return saved;
}
