/*
 * Holds one process-wide animator factory in an atomic, null until the setter stores one.
 */
#include "richtext/model/items/item_animator.h"

#include <atomic>

namespace {

std::atomic<TDVAnimatorFactory> AnimatorFactory{nullptr};

} // namespace

void DVSetAnimatorFactory(TDVAnimatorFactory Factory) { AnimatorFactory = Factory; }
TDVAnimatorFactory DVAnimatorFactory() { return AnimatorFactory; }
