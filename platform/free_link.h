// A pointer to an object of another owner that reads null once the object is destroyed, for objects that are not QObjects (QPointer's counterpart).
#pragma once

#include <memory>

// Owned by an object that others may point to: it goes with the object, and every TFreeLink
// made to the object reads null from then on. A copy of the object is another object, so a
// copied notifier is a new one.
class TFreeNotifier
{
public:
    TFreeNotifier() = default;
    TFreeNotifier(const TFreeNotifier&) : TFreeNotifier() {}
    TFreeNotifier& operator=(const TFreeNotifier&) { return *this; }

    std::weak_ptr<const void> Token() const { return FAlive; }

private:
    std::shared_ptr<const void> FAlive = std::make_shared<char>();
};

// A pointer to a T that owns a TFreeNotifier reached through T::FreeNotifier(); not owning.
template <class T>
class TFreeLink
{
public:
    TFreeLink() = default;
    TFreeLink(T* object) { *this = object; }

    TFreeLink& operator=(T* object)
    {
        FObject = object;
        FAlive = object ? object->FreeNotifier().Token() : std::weak_ptr<const void>();
        return *this;
    }

    // The object, or null once it was destroyed.
    T* Get() const { return FAlive.expired() ? nullptr : FObject; }
    operator T*() const { return Get(); }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }

private:
    T* FObject = nullptr;
    std::weak_ptr<const void> FAlive;
};
