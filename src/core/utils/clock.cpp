/*
 * Gives the time from a replacement clock when one is installed, otherwise from the system; one
 * replacement serves all callers.
 */
#include "core/utils/clock.h"

namespace pelm {

namespace {

std::function<QDateTime()> &clockOverride()
{
    static std::function<QDateTime()> clock;
    return clock;
}

} // namespace

QDateTime currentTime()
{
    const auto &clock = clockOverride();
    return clock ? clock() : QDateTime::currentDateTime();
}

void setClockForTesting(std::function<QDateTime()> clock)
{
    clockOverride() = std::move(clock);
}

} // namespace pelm
