#pragma once

#include <QImage>
#include <QPoint>

#include <algorithm>
#include <cstdlib>
#include <utility>

namespace pelm::testing {

// The largest difference of any channel between two pictures of one size
// and format (premultiplied ones compared as they are stored), and the
// first pixel where it is.
inline std::pair<int, QPoint> worstDifference(const QImage &shown, const QImage &expected)
{
    int worst = 0;
    QPoint where;
    for (int y = 0; y < shown.height(); ++y) {
        for (int x = 0; x < shown.width(); ++x) {
            const QRgb a = shown.pixel(x, y);
            const QRgb b = expected.pixel(x, y);
            const int d = std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                                    std::abs(qBlue(a) - qBlue(b)), std::abs(qAlpha(a) - qAlpha(b))});
            if (d > worst) {
                worst = d;
                where = QPoint(x, y);
            }
        }
    }
    return {worst, where};
}

} // namespace pelm::testing
