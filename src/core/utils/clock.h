#pragma once

#include <QDateTime>

#include <functional>

namespace pelm {

// The current time as the text helpers see it. Tests put a fixed instant in
// place of the system clock; an empty function restores it.
QDateTime currentTime();
void setClockForTesting(std::function<QDateTime()> clock);

} // namespace pelm
