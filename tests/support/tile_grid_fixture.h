#pragma once

// What the tests of the tile grids (a gallery's photos, reel posters) share:
// a signed-in screen whose moves are recorded, pages of tiles as the service
// sends them, and the row of tiles a width makes.
#include "support/fake_service.h"
#include "support/screen_fixture.h"

#include <functional>

namespace pelm::testing {

struct TileGridFixture : ScreenFixture {
    RecordingNavigator &moves = recordMoves();

    explicit TileGridFixture(const Json &viewer) : ScreenFixture(viewer) {}
};

// Page `page` of a list of `lastPage` pages of `perPage` records, each made
// by `record` from its id; the ids count from 1 on the first page.
inline Json tilesPage(int page, int lastPage, int perPage, const std::function<Json(int id)> &record)
{
    Json data = Json::array();
    for (int i = 0; i < perPage; ++i)
        data.push_back(record((page - 1) * perPage + i + 1));
    return Json{{"data", data},
                {"meta", {{"current_page", page}, {"last_page", lastPage}, {"per_page", perPage}, {"total", lastPage * perPage}}}};
}

// `columns` tiles `tile` wide and 4 apart fill a grid `width` wide but for
// 12 at each side, to within a pixel a column.
inline bool tilesFillTheRow(int columns, qreal tile, qreal width)
{
    const qreal row = columns * tile + (columns - 1) * 4;
    return tile > 0 && row <= width - 24 && row > width - 24 - columns;
}

// An answer that never comes: a list asking for it stays on its first load.
inline FakeResponse neverAnswered()
{
    FakeResponse answer;
    answer.silent = true;
    return answer;
}

} // namespace pelm::testing
