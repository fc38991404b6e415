// Base of the utility library's non-visual components: an object with an optional owner.
#pragma once

#include <QObject>

// The owner (may be nullptr) frees the component with itself.
class TUtComponent : public QObject
{
public:
    explicit TUtComponent(QObject* owner = nullptr) : QObject(owner) {}
};
