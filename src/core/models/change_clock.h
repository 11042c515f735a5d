#pragma once

#include <QtGlobal>

namespace pelm {

// Orders the user's local changes and the loads asked around them, across
// every list and cache: a load asked at `now()` was asked before every
// change stamped later by `tick()`, and its answer, which cannot know of
// them, undoes none of them. Everything runs on the UI thread.
class ChangeClock {
public:
    // The moment a load is asked.
    static quint64 now() { return counter(); }
    // Stamps a local change: later than every load asked so far.
    static quint64 tick() { return ++counter(); }

private:
    static quint64 &counter()
    {
        static quint64 value = 0;
        return value;
    }
};

} // namespace pelm
