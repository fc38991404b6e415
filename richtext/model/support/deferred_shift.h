// A move of the tail of an indexed list (every element from an index to the end) kept until the elements are read.
#pragma once

#include <algorithm>
#include <climits>

// The list calls Take before it hands element Index out, Add to move a tail, and Inserted/Removed
// when its indices change; Apply(i, Delta) adds a move to element i. TDelta has += and a zero value.
template <typename TDelta> class TDVDeferredShift
{
public:
    bool Covers(int Index) const { return Index >= FFrom; }
    // The move element Index still lacks.
    TDelta PendingAt(int Index) const { return Covers(Index) ? FDelta : TDelta{}; }

    // Gives the elements up to Index the kept move.
    template <typename TApply> void Take(int Index, int Count, const TApply& Apply)
    {
        const int last = std::min(Index, Count - 1);
        for (int i = FFrom; i <= last; ++i)
            Apply(i, FDelta);
        FFrom = last + 1;
        if (FFrom >= Count)
            Reset();
    }
    template <typename TApply> void TakeAll(int Count, const TApply& Apply)
    {
        if (FFrom != INT_MAX)
            Take(Count - 1, Count, Apply);
    }

    // Moves the elements from From on by Delta. A move above the kept one either goes at once to
    // the elements up to it, or the kept one goes at once to the elements below it and the new one
    // is kept from From: the shorter way.
    template <typename TApply> void Add(int From, const TDelta& Delta, int Count, const TApply& Apply)
    {
        if (FFrom < From)
            Take(From - 1, Count, Apply);
        if (FFrom != INT_MAX && FFrom - From > Count - FFrom)
            TakeAll(Count, Apply);
        if (FFrom == INT_MAX) {
            FFrom = From;
            FDelta = Delta;
            return;
        }
        for (int i = From; i < FFrom; ++i)
            Apply(i, Delta);
        FDelta += Delta;
    }

    // N new elements stand at Index now (Count elements before): they never take the kept move.
    template <typename TApply> void Inserted(int Index, int N, int Count, const TApply& Apply)
    {
        if (Index > FFrom)
            Take(Index - 1, Count, Apply);
        if (FFrom != INT_MAX)
            FFrom += N;
    }
    // N elements left from Index (Count elements remain); the caller gave them the move they needed.
    void Removed(int Index, int N, int Count)
    {
        if (FFrom != INT_MAX && Index < FFrom)
            FFrom -= N;
        if (FFrom >= Count)
            Reset();
    }
    void Reset()
    {
        FFrom = INT_MAX;
        FDelta = TDelta{};
    }

private:
    int FFrom = INT_MAX;
    TDelta FDelta{};
};
