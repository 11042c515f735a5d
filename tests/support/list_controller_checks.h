#pragma once

// What the tests of the paged list controllers (photos, reels) read alike:
// the pages a list asked the service for, its rows as one line, and the
// paging every such list owes its screens, whatever it lists.
#include "support/fake_service.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QTest>

#include <functional>

namespace pelm::testing {

// The "page" of every "GET" of `path`, in order: "1,2,1".
inline QString pagesAsked(const FakeService &service, const QString &path)
{
    QStringList out;
    for (const LoggedRequest &request : service.requestsTo(QStringLiteral("GET"), path))
        out << request.queryValue(QStringLiteral("page"));
    return out.join(QLatin1Char(','));
}

// Rows by id, as one line: "3,2,1".
template<class Row>
QString idsOf(const QList<Row> &rows)
{
    QStringList out;
    for (const Row &row : rows)
        out << QString::number(row.id);
    return out.join(QLatin1Char(','));
}

// A reload (`reload`) while a further page is on its way drops that page:
// the list never shows it on top of the fresh first page, and the next page
// asked for is page 2 again, not 3; at the last page nothing more is asked
// for. `list` shows page 1 of `path`, whose page 2 answers late; `fresh`
// answers {1, 2}, {3, 4}, {5} at once. `Fixture` reads the list: its ids
// (ids) and whether nothing of it is on its way (idle).
template<class Fixture, class List>
void checkReloadDuringPaging(Fixture &f, const QString &path, List &list, const Handler &fresh,
                             const std::function<void()> &reload)
{
    list.loadMore(); // page 2, slow
    QTRY_COMPARE(f.service.count(QStringLiteral("GET"), path), 2);
    QVERIFY(list.state().isLoadingMore);
    f.service.on(QStringLiteral("GET"), path, fresh);
    reload();
    QTRY_VERIFY(Fixture::idle(list));
    QTest::qWait(400); // the slow page arrives, for nobody
    QCOMPARE(Fixture::ids(list), QStringLiteral("1,2"));
    QCOMPARE(list.meta().currentPage, 1);

    list.loadMore();
    QTRY_VERIFY(Fixture::idle(list) && Fixture::ids(list) == QLatin1String("1,2,3,4"));
    list.loadMore();
    QTRY_VERIFY(Fixture::idle(list) && Fixture::ids(list) == QLatin1String("1,2,3,4,5"));
    QCOMPARE(pagesAsked(f.service, path), QStringLiteral("1,2,1,2,3"));
    QVERIFY(!list.state().hasMore());
    list.loadMore();
    QTest::qWait(50);
    QCOMPARE(f.service.count(QStringLiteral("GET"), path), 5);
}

} // namespace pelm::testing
