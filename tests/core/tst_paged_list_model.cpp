// The paged list model: generations, page merging, fetch gating, failures
// and single-row updates, driven as a controller drives it.
#include "core/models/count_moves.h"
#include "core/models/paged_list_model.h"
#include "core/models/record_count_moves.h"
#include "core/network/api_exception.h"

#include <QAbstractItemModelTester>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTest>

#include <stdexcept>

using namespace pelm;

namespace {

QVariant valueFor(qint64 id, const QString &text = {})
{
    return QVariantMap{{QStringLiteral("name"), text.isEmpty() ? QStringLiteral("row %1").arg(id) : text}};
}

QList<PagedListModel::Row> rowsOf(const QString &ids)
{
    QList<PagedListModel::Row> rows;
    for (const QString &id : ids.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        if (!id.trimmed().isEmpty())
            rows.append({id.trimmed().toLongLong(), valueFor(id.trimmed().toLongLong())});
    }
    return rows;
}

QString idsOf(const PagedListModel &model)
{
    QStringList out;
    for (int row = 0; row < model.rowCount(); ++row)
        out << model.data(model.index(row), PagedListModel::IdRole).toString();
    return out.join(QLatin1Char(','));
}

// The flags a view follows, in a fixed order; "idle" when none is set.
QString flagsOf(const PagedListModel &model)
{
    QStringList out;
    if (model.loading())
        out << QStringLiteral("loading");
    if (model.refreshing())
        out << QStringLiteral("refreshing");
    if (model.loadingMore())
        out << QStringLiteral("loadingMore");
    if (model.atEnd())
        out << QStringLiteral("atEnd");
    if (model.empty())
        out << QStringLiteral("empty");
    if (!model.errorText().isEmpty())
        out << QStringLiteral("error");
    if (!model.loadMoreErrorText().isEmpty())
        out << QStringLiteral("moreError");
    // Rows that wait for a first page, whose records must be kept meanwhile.
    QStringList waiting;
    for (const qint64 id : model.waitingIds())
        waiting << QString::number(id);
    if (!waiting.isEmpty())
        out << QStringLiteral("waiting:") + waiting.join(QLatin1Char(','));
    return out.isEmpty() ? QStringLiteral("idle") : out.join(QLatin1Char(' '));
}

// A model with its load requests recorded as "generation/page" (first and
// older pages), "generation/before:id" when an older page has a row to
// page from, and "generation/after:id" for newer rows. A checked one runs
// under the item-model checker.
struct Fixture {
    PagedListModel model;
    std::optional<QAbstractItemModelTester> tester;
    QStringList requests;
    QList<ListCursor> cursors;

    explicit Fixture(bool checked = true)
    {
        if (checked)
            tester.emplace(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QObject::connect(&model, &PagedListModel::loadRequested, &model,
                         [this](quint64 generation, const ListCursor &cursor) {
                             cursors << cursor;
                             if (cursor.kind == ListCursor::Kind::newer)
                                 requests << QStringLiteral("%1/after:%2").arg(generation).arg(cursor.afterId.value_or(0));
                             else
                                 requests << QStringLiteral("%1/%2").arg(generation).arg(cursor.page);
                         });
    }

    // Runs the steps of a scenario as a controller and a view would:
    //   change N (the row N takes the value "изменено" where it stands),
    //   empty (known to hold nothing, without a load), refresh, retry, more (loadMore), near and far (the view's one
    //   trigger: at the paging end, and away from it), at N (the view N px
    //   from that end), clear,
    //   manual (no paging by scrolling), prepend N, append N, remove N,
    //   merging (a refresh keeps older rows), newer (ask for newer rows),
    //   newer G: ids (their answer), local N (a row of ours on its way),
    //   rekey A B (the local row A became the service's B),
    //   page G: ids      page 1 or the next one under generation G, the last
    //   page+ G: ids     the same, with more to come
    //   fail G           a failure under G
    // and "stale " before page/page+/fail when the answer must be dropped.
    // Gives a description of the first step that misbehaved, else nothing.
    QString run(const QStringList &steps)
    {
        for (const QString &step : steps) {
            QString rest = step;
            const bool stale = rest.startsWith(QLatin1String("stale "));
            if (stale)
                rest.remove(0, 6);
            const QString verb = rest.section(QLatin1Char(' '), 0, 0);
            const QString argument = rest.section(QLatin1Char(' '), 1);
            std::optional<bool> accepted;
            if (verb == QLatin1String("refresh"))
                model.refresh();
            else if (verb == QLatin1String("retry"))
                model.retry();
            else if (verb == QLatin1String("more"))
                model.loadMore();
            else if (verb == QLatin1String("near"))
                model.scrolled(0);
            else if (verb == QLatin1String("far"))
                model.scrolled(5000);
            else if (verb == QLatin1String("at"))
                model.scrolled(argument.toDouble());
            else if (verb == QLatin1String("clear"))
                model.clear();
            else if (verb == QLatin1String("empty"))
                model.startEmpty();
            else if (verb == QLatin1String("manual"))
                model.setPagingDistance(0);
            else if (verb == QLatin1String("prepend"))
                model.prepend({argument.toLongLong(), valueFor(argument.toLongLong())});
            else if (verb == QLatin1String("append"))
                model.append({argument.toLongLong(), valueFor(argument.toLongLong())});
            else if (verb == QLatin1String("remove"))
                model.remove(argument.toLongLong());
            else if (verb == QLatin1String("change"))
                model.update(argument.toLongLong(), valueFor(argument.toLongLong(), QStringLiteral("изменено")));
            else if (verb == QLatin1String("merging"))
                model.setRefreshMerges(true);
            else if (rest == QLatin1String("newer"))
                model.loadNewer();
            else if (verb == QLatin1String("newer")) {
                const quint64 generation = argument.section(QLatin1Char(':'), 0, 0).toULongLong();
                accepted = model.applyNewer(generation, rowsOf(argument.section(QLatin1Char(':'), 1)));
            } else if (verb == QLatin1String("local"))
                model.insertLocal({argument.toLongLong(), valueFor(argument.toLongLong())});
            else if (verb == QLatin1String("rekey"))
                model.rekey(argument.section(QLatin1Char(' '), 0, 0).toLongLong(),
                            {argument.section(QLatin1Char(' '), 1, 1).toLongLong(),
                             valueFor(argument.section(QLatin1Char(' '), 1, 1).toLongLong())});
            else if (verb == QLatin1String("page") || verb == QLatin1String("page+")) {
                const quint64 generation = argument.section(QLatin1Char(':'), 0, 0).toULongLong();
                accepted = model.applyPage(generation, rowsOf(argument.section(QLatin1Char(':'), 1)),
                                           verb == QLatin1String("page+"));
            } else if (verb == QLatin1String("fail"))
                accepted = model.fail(argument.toULongLong(), QStringLiteral("Нет соединения с сервером."));
            else
                return QStringLiteral("unknown step: ") + step;
            if (accepted && *accepted == stale)
                return QStringLiteral("%1: %2").arg(step, stale ? QStringLiteral("applied") : QStringLiteral("dropped"));
        }
        return {};
    }
};

void addScenarioColumns()
{
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QString>("ids");
    QTest::addColumn<QString>("flags");
    QTest::addColumn<QStringList>("requests");
}

// The rows holding the value "изменено", in the list's order.
QString changedOf(const PagedListModel &model)
{
    QStringList out;
    for (int row = 0; row < model.rowCount(); ++row) {
        if (model.data(model.index(row), PagedListModel::ItemRole).toMap().value(QStringLiteral("name")).toString()
            == QStringLiteral("изменено"))
            out << model.data(model.index(row), PagedListModel::IdRole).toString();
    }
    return out.join(QLatin1Char(','));
}

void checkScenario(bool checked = true)
{
    QFETCH(QStringList, steps);
    QFETCH(QString, ids);
    QFETCH(QString, flags);
    QFETCH(QStringList, requests);
    Fixture f(checked);
    const QString problem = f.run(steps);
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
    QCOMPARE(idsOf(f.model), ids);
    QCOMPARE(flagsOf(f.model), flags);
    QCOMPARE(f.requests, requests);
}

} // namespace

class TestPagedListModel : public QObject {
    Q_OBJECT

private slots:
    void generations_data()
    {
        addScenarioColumns();
        QTest::newRow("first load") << QStringList{"refresh"} << "" << "loading" << QStringList{"1/1"};
        QTest::newRow("page 1 arrives")
            << QStringList{"refresh", "page+ 1: 1,2"} << "1,2" << "idle" << QStringList{"1/1"};
        QTest::newRow("of two loads the newest wins")
            << QStringList{"refresh", "refresh", "stale page 1: 1,2", "page 2: 3"} << "3" << "atEnd"
            << QStringList{"1/1", "2/1"};
        QTest::newRow("the older answer arriving last is still dropped")
            << QStringList{"refresh", "refresh", "page 2: 3", "stale page 1: 1,2"} << "3" << "atEnd"
            << QStringList{"1/1", "2/1"};
        QTest::newRow("a next page after a reload is not appended")
            << QStringList{"refresh", "page+ 1: 1,2", "more", "refresh", "stale page+ 1: 3,4"} << "1,2" << "refreshing"
            << QStringList{"1/1", "1/2", "2/1"};
        QTest::newRow("the reload then replaces the list")
            << QStringList{"refresh", "page+ 1: 1,2", "more", "refresh", "stale page+ 1: 3,4", "page+ 2: 5"} << "5"
            << "idle" << QStringList{"1/1", "1/2", "2/1"};
        QTest::newRow("an older failure is dropped")
            << QStringList{"refresh", "refresh", "stale fail 1"} << "" << "loading" << QStringList{"1/1", "2/1"};
        QTest::newRow("answers after clear are dropped")
            << QStringList{"refresh", "page+ 1: 1,2", "more", "clear", "stale page 1: 3", "stale fail 1"} << ""
            << "idle" << QStringList{"1/1", "1/2"};
        QTest::newRow("an answer nobody waits for is dropped")
            << QStringList{"refresh", "page+ 1: 1,2", "stale page 1: 3"} << "1,2" << "idle" << QStringList{"1/1"};
        QTest::newRow("a next page continues the count")
            << QStringList{"refresh", "page+ 1: 1", "more", "page+ 1: 2", "more"} << "1,2" << "loadingMore"
            << QStringList{"1/1", "1/2", "1/3"};
        QTest::newRow("a reload counts pages from 1 again")
            << QStringList{"refresh", "page+ 1: 1", "more", "page+ 1: 2", "refresh", "page+ 2: 1", "more"} << "1"
            << "loadingMore" << QStringList{"1/1", "1/2", "2/1", "2/2"};
    }
    void generations() { checkScenario(); }

    void merging_data()
    {
        addScenarioColumns();
        QTest::newRow("a next page drops ids already shown")
            << QStringList{"refresh", "page+ 1: 1,2,3", "more", "page 1: 3,4,2,5"} << "1,2,3,4,5" << "atEnd"
            << QStringList{"1/1", "1/2"};
        QTest::newRow("repeats within a page count once")
            << QStringList{"refresh", "page+ 1: 1,1,2", "more", "page 1: 4,4"} << "1,2,4" << "atEnd"
            << QStringList{"1/1", "1/2"};
        QTest::newRow("a page of nothing new still moves on")
            << QStringList{"refresh", "page+ 1: 1,2", "more", "page+ 1: 2", "more"} << "1,2" << "loadingMore"
            << QStringList{"1/1", "1/2", "1/3"};
        QTest::newRow("page 1 replaces every loaded page")
            << QStringList{"refresh", "page+ 1: 1,2", "more", "page+ 1: 3,4", "refresh", "page+ 2: 9,2"} << "9,2"
            << "idle" << QStringList{"1/1", "1/2", "2/1"};
        QTest::newRow("page 1 may reorder")
            << QStringList{"refresh", "page 1: 1,2,3,4", "refresh", "page 2: 4,2,5,1"} << "4,2,5,1" << "atEnd"
            << QStringList{"1/1", "2/1"};
        QTest::newRow("prepend puts a new row on top")
            << QStringList{"refresh", "page 1: 1,2", "prepend 7"} << "7,1,2" << "atEnd" << QStringList{"1/1"};
        QTest::newRow("prepend of a present id moves it up")
            << QStringList{"refresh", "page 1: 1,2,3", "prepend 3"} << "3,1,2" << "atEnd" << QStringList{"1/1"};
        QTest::newRow("a prepended id is not appended again")
            << QStringList{"refresh", "page+ 1: 1,2", "prepend 5", "more", "page 1: 5,3"} << "5,1,2,3" << "atEnd"
            << QStringList{"1/1", "1/2"};
        QTest::newRow("append puts a new row last")
            << QStringList{"refresh", "page 1: 1,2", "append 7"} << "1,2,7" << "atEnd" << QStringList{"1/1"};
        QTest::newRow("append of a present id moves it down")
            << QStringList{"refresh", "page 1: 1,2,3", "append 1"} << "2,3,1" << "atEnd" << QStringList{"1/1"};
        QTest::newRow("append to an empty list ends its emptiness")
            << QStringList{"refresh", "page 1: ", "append 4"} << "4" << "atEnd" << QStringList{"1/1"};
        QTest::newRow("an appended id is not appended again by the next page")
            << QStringList{"refresh", "page+ 1: 1,2", "append 5", "more", "page 1: 5,3"} << "1,2,5,3" << "atEnd"
            << QStringList{"1/1", "1/2"};
        // A page asked for before its owner put a row in cannot speak of it.
        QTest::newRow("a row put first while page 1 reloads outlives that page")
            << QStringList{"refresh", "page 1: 9,8", "refresh", "prepend 20", "page 2: 9,8"} << "20,9,8" << "atEnd"
            << QStringList{"1/1", "2/1"};
        QTest::newRow("so does one put last")
            << QStringList{"refresh", "page 1: 1,2", "refresh", "append 7", "page 2: 1,2"} << "1,2,7" << "atEnd"
            << QStringList{"1/1", "2/1"};
        QTest::newRow("and one put first while a merging reload runs")
            << QStringList{"merging", "refresh", "page+ 1: 9,8", "refresh", "prepend 20", "page+ 2: 9,8"} << "20,9,8"
            << "idle" << QStringList{"1/1", "2/1"};
        QTest::newRow("a row put in before the reload was asked for is the page's to drop")
            << QStringList{"refresh", "page 1: 9,8", "prepend 20", "refresh", "page 2: 9,8"} << "9,8" << "atEnd"
            << QStringList{"1/1", "2/1"};
        QTest::newRow("remove by id")
            << QStringList{"refresh", "page 1: 1,2,3", "remove 2", "remove 9"} << "1,3" << "atEnd"
            << QStringList{"1/1"};
        QTest::newRow("removing the last row empties the list")
            << QStringList{"refresh", "page 1: 4", "remove 4"} << "" << "atEnd empty" << QStringList{"1/1"};
    }
    void merging() { checkScenario(); }

    // An answer asked before a local change cannot know of it and undoes
    // none of it: a row put in stays where it was put (with its value), a
    // row taken out stays out, a row given a new value keeps it, whether
    // the answer is the first page, a reload, a poll or an older page. A
    // change made while the list was never loaded keeps the failure (and
    // its retry) or the placeholders shown, and joins the first page that
    // lands.
    void localChangesOutliveOlderAnswers_data()
    {
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QString>("ids");
        QTest::addColumn<QString>("changed");
        QTest::addColumn<QString>("flags");
        const QStringList loaded{"refresh", "page+ 1: 9,8,7"};
        const QStringList reloading = loaded + QStringList{"refresh"};
        const QStringList polling = loaded + QStringList{"newer"};
        const QStringList paging = loaded + QStringList{"more"};
        const QStringList failed{"refresh", "fail 1"};

        QTest::newRow("first page, added") << QStringList{"refresh", "prepend 20", "page 1: 9,8"} << "20,9,8" << ""
                                           << "atEnd";
        QTest::newRow("first page, removed") << QStringList{"refresh", "remove 9", "page 1: 9,8"} << "8" << ""
                                             << "atEnd";
        QTest::newRow("first page, changed") << QStringList{"refresh", "change 9", "page 1: 9,8"} << "9,8" << "9"
                                             << "atEnd";
        QTest::newRow("first page on its way shows no row of its own yet")
            << QStringList{"refresh", "prepend 20"} << "" << "" << "loading waiting:20";

        QTest::newRow("reload, added") << reloading + QStringList{"prepend 20", "page+ 2: 9,8,7"} << "20,9,8,7" << ""
                                       << "idle";
        QTest::newRow("reload, a held row moved up with a new value")
            << reloading + QStringList{"prepend 7", "change 7", "page+ 2: 9,8,7"} << "7,9,8" << "7" << "idle";
        QTest::newRow("reload, removed") << reloading + QStringList{"remove 8", "page+ 2: 9,8,7"} << "9,7" << ""
                                         << "idle";
        QTest::newRow("reload, changed") << reloading + QStringList{"change 8", "page+ 2: 9,8,7"} << "9,8,7" << "8"
                                         << "idle";
        QTest::newRow("reload, removed, then changed: it stays out")
            << reloading + QStringList{"remove 8", "change 8", "page+ 2: 9,8,7"} << "9,7" << "" << "idle";
        QTest::newRow("a change before the reload was asked is the reload's to undo")
            << loaded + QStringList{"change 8", "remove 9", "refresh", "page+ 2: 9,8,7"} << "9,8,7" << "" << "idle";

        QTest::newRow("poll, removed") << polling + QStringList{"remove 9", "newer 1: 10,9"} << "10,8,7" << ""
                                       << "idle";
        QTest::newRow("poll, changed") << polling + QStringList{"change 9", "newer 1: 10,9"} << "10,9,8,7" << "9"
                                       << "idle";
        QTest::newRow("poll, moved up") << polling + QStringList{"prepend 7", "change 7", "newer 1: 10,7"}
                                        << "10,7,9,8" << "7" << "idle";

        QTest::newRow("older page, removed") << paging + QStringList{"remove 7", "page 1: 7,6"} << "9,8,6" << ""
                                             << "atEnd";

        QTest::newRow("failed first load, added: the failure stays")
            << failed + QStringList{"prepend 20"} << "" << "" << "error waiting:20";
        QTest::newRow("failed first load, added, retried")
            << failed + QStringList{"prepend 20", "retry", "page 2: 9,8"} << "20,9,8" << "" << "atEnd";
        QTest::newRow("failed first load, added, retried: the page holds it")
            << failed + QStringList{"append 20", "retry", "page 2: 20,9"} << "20,9" << "" << "atEnd";
        QTest::newRow("failed first load, added and taken out")
            << failed + QStringList{"prepend 20", "remove 20", "retry", "page 2: 9"} << "9" << "" << "atEnd";
        QTest::newRow("failed first load, added and changed")
            << failed + QStringList{"prepend 20", "change 20", "retry", "page 2: 9"} << "20,9" << "20" << "atEnd";

        // A list known to hold nothing (a conversation not made yet) shows
        // what is put in at once; a failed load after it keeps it.
        QTest::newRow("known empty, added") << QStringList{"empty", "prepend 20"} << "20" << "" << "atEnd";
        QTest::newRow("known empty, added, reloaded and failed")
            << QStringList{"empty", "prepend 20", "refresh", "fail 2"} << "20" << "" << "atEnd error";
        QTest::newRow("known empty, added, reloaded: the page holds it")
            << QStringList{"empty", "prepend 20", "refresh", "page 2: 20"} << "20" << "" << "atEnd";
    }
    void localChangesOutliveOlderAnswers()
    {
        QFETCH(QStringList, steps);
        QFETCH(QString, ids);
        QFETCH(QString, changed);
        QFETCH(QString, flags);
        Fixture f;
        const QString problem = f.run(steps);
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
        QCOMPARE(idsOf(f.model), ids);
        QCOMPARE(changedOf(f.model), changed);
        QCOMPARE(flagsOf(f.model), flags);
    }

    // A conversation pages by id: older pages before its oldest row, polls
    // after its newest; rows of ours still on their way never count.
    void cursors_data()
    {
        addScenarioColumns();
        QTest::newRow("an older page asks before the oldest row")
            << QStringList{"refresh", "page+ 1: 9,8,7", "more"} << "9,8,7" << "loadingMore" << QStringList{"1/1", "1/2"};
        QTest::newRow("a poll asks after the newest row")
            << QStringList{"refresh", "page+ 1: 9,8,7", "newer"} << "9,8,7" << "idle"
            << QStringList{"1/1", "1/after:9"};
        QTest::newRow("newer rows go on top in their order")
            << QStringList{"refresh", "page+ 1: 9,8", "newer", "newer 1: 12,11,10"} << "12,11,10,9,8" << "idle"
            << QStringList{"1/1", "1/after:9"};
        QTest::newRow("rows held take their new value where they stand")
            << QStringList{"refresh", "page+ 1: 9,8", "newer", "newer 1: 10,9"} << "10,9,8" << "idle"
            << QStringList{"1/1", "1/after:9"};
        QTest::newRow("one poll at a time")
            << QStringList{"refresh", "page+ 1: 9", "newer", "newer"} << "9" << "idle" << QStringList{"1/1", "1/after:9"};
        QTest::newRow("no poll before the first page")
            << QStringList{"newer", "refresh", "newer"} << "" << "loading" << QStringList{"1/1"};
        QTest::newRow("a poll beside an older page")
            << QStringList{"refresh", "page+ 1: 9,8", "more", "newer", "newer 1: 10", "page+ 1: 7"} << "10,9,8,7"
            << "idle" << QStringList{"1/1", "1/2", "1/after:9"};
        QTest::newRow("a refresh drops the poll on its way")
            << QStringList{"refresh", "page+ 1: 9", "newer", "refresh", "stale newer 1: 10", "page 2: 9"} << "9"
            << "atEnd" << QStringList{"1/1", "1/after:9", "2/1"};
        QTest::newRow("a row put first by its owner moves no cursor")
            << QStringList{"refresh", "page+ 1: 9,8", "prepend 20", "newer"} << "20,9,8" << "idle"
            << QStringList{"1/1", "1/after:9"};
        QTest::newRow("rows written meanwhile go below it, by their ids")
            << QStringList{"refresh", "page+ 1: 9,8", "prepend 20", "newer", "newer 1: 20,15,11"} << "20,15,11,9,8"
            << "idle" << QStringList{"1/1", "1/after:9"};
        QTest::newRow("the next poll asks after the newest the service gave")
            << QStringList{"refresh", "page+ 1: 9,8", "prepend 20", "newer", "newer 1: 15", "newer"} << "20,15,9,8"
            << "idle" << QStringList{"1/1", "1/after:9", "1/after:15"};
        QTest::newRow("newer rows stay below rows of ours")
            << QStringList{"refresh", "page+ 1: 9,8", "local -5", "newer", "newer 1: 10"} << "-5,10,9,8" << "idle"
            << QStringList{"1/1", "1/after:9"};
        QTest::newRow("a poll skips a row of ours")
            << QStringList{"refresh", "page+ 1: 9,8", "local -5", "newer"} << "-5,9,8" << "idle"
            << QStringList{"1/1", "1/after:9"};
        QTest::newRow("a row of ours becomes the service's in place")
            << QStringList{"refresh", "page+ 1: 9,8", "local -5", "rekey -5 10"} << "10,9,8" << "idle"
            << QStringList{"1/1"};
        QTest::newRow("when a poll brought it first, the row of ours goes")
            << QStringList{"refresh", "page+ 1: 9", "local -5", "newer", "newer 1: 10", "rekey -5 10"} << "10,9"
            << "idle" << QStringList{"1/1", "1/after:9"};
        QTest::newRow("a row of ours outlives a refresh")
            << QStringList{"refresh", "page+ 1: 9,8", "local -5", "refresh", "page+ 2: 10,9,8"} << "-5,10,9,8" << "idle"
            << QStringList{"1/1", "2/1"};
        QTest::newRow("a merging refresh keeps the older rows")
            << QStringList{"merging", "refresh", "page+ 1: 9,8", "more", "page+ 1: 7,6", "refresh", "page+ 2: 10,9,8"}
            << "10,9,8,7,6" << "idle" << QStringList{"1/1", "1/2", "2/1"};
        QTest::newRow("and drops the rows gone from its page")
            << QStringList{"merging", "refresh", "page+ 1: 9,8,7", "more", "page+ 1: 6", "refresh", "page+ 2: 9,7"}
            << "9,7,6" << "idle" << QStringList{"1/1", "1/2", "2/1"};
        QTest::newRow("a merging refresh without overlap replaces")
            << QStringList{"merging", "refresh", "page+ 1: 9,8", "refresh", "page+ 2: 30,29"} << "30,29" << "idle"
            << QStringList{"1/1", "2/1"};
    }
    void cursors() { checkScenario(); }

    void pagingTrigger_data()
    {
        addScenarioColumns();
        QTest::newRow("not before page 1")
            << QStringList{"near", "more", "refresh", "near", "more"} << "" << "loading" << QStringList{"1/1"};
        QTest::newRow("the view asks once while a page loads")
            << QStringList{"refresh", "page+ 1: 1", "near", "near", "more"} << "1" << "loadingMore"
            << QStringList{"1/1", "1/2"};
        QTest::newRow("away from the end it does not ask")
            << QStringList{"refresh", "page+ 1: 1", "far"} << "1" << "idle" << QStringList{"1/1"};
        // Lists that keep the default page within 600 px of their end.
        QTest::newRow("600 px from the end it asks")
            << QStringList{"refresh", "page+ 1: 1", "at 600"} << "1" << "loadingMore" << QStringList{"1/1", "1/2"};
        QTest::newRow("601 px from the end it does not")
            << QStringList{"refresh", "page+ 1: 1", "at 601"} << "1" << "idle" << QStringList{"1/1"};
        QTest::newRow("not while page 1 reloads")
            << QStringList{"refresh", "page+ 1: 1", "refresh", "near", "more"} << "1" << "refreshing"
            << QStringList{"1/1", "2/1"};
        QTest::newRow("not at the end")
            << QStringList{"refresh", "page 1: 1", "near", "more"} << "1" << "atEnd" << QStringList{"1/1"};
        QTest::newRow("not after a failed first load")
            << QStringList{"refresh", "fail 1", "near", "more"} << "" << "error" << QStringList{"1/1"};
        QTest::newRow("after a failed next page a view standing still asks nothing more")
            << QStringList{"refresh", "page+ 1: 1", "near", "fail 1", "near", "near"} << "1" << "moreError"
            << QStringList{"1/1", "1/2"};
        QTest::newRow("nor one settling away from the end")
            << QStringList{"refresh", "page+ 1: 1", "at 100", "fail 1", "at 300"} << "1" << "moreError"
            << QStringList{"1/1", "1/2"};
        QTest::newRow("the next scroll towards the end asks again")
            << QStringList{"refresh", "page+ 1: 1", "at 100", "fail 1", "at 300", "at 250"} << "1" << "loadingMore"
            << QStringList{"1/1", "1/2", "1/2"};
        QTest::newRow("and so does each after another failure")
            << QStringList{"refresh", "page+ 1: 1", "at 100", "fail 1", "at 90", "fail 1", "at 80"} << "1"
            << "loadingMore" << QStringList{"1/1", "1/2", "1/2", "1/2"};
        QTest::newRow("as does coming back from beyond the zone")
            << QStringList{"refresh", "page+ 1: 1", "near", "fail 1", "far", "near"} << "1" << "loadingMore"
            << QStringList{"1/1", "1/2", "1/2"};
        QTest::newRow("the footer's button asks at once")
            << QStringList{"refresh", "page+ 1: 1", "near", "fail 1", "more"} << "1" << "loadingMore"
            << QStringList{"1/1", "1/2", "1/2"};
        QTest::newRow("a list under a button never asks by itself")
            << QStringList{"manual", "refresh", "page+ 1: 1", "near", "more"} << "1" << "loadingMore"
            << QStringList{"1/1", "1/2"};
        QTest::newRow("a reload supersedes a next page")
            << QStringList{"refresh", "page+ 1: 1", "more", "refresh"} << "1" << "refreshing"
            << QStringList{"1/1", "1/2", "2/1"};
    }
    void pagingTrigger() { checkScenario(false); }

    void failures_data()
    {
        addScenarioColumns();
        QTest::newRow("a failed first load")
            << QStringList{"refresh", "fail 1"} << "" << "error" << QStringList{"1/1"};
        QTest::newRow("retry after it shows the placeholders again")
            << QStringList{"refresh", "fail 1", "retry"} << "" << "loading" << QStringList{"1/1", "2/1"};
        QTest::newRow("a failed next page keeps the rows")
            << QStringList{"refresh", "page+ 1: 1,2", "more", "fail 1"} << "1,2" << "moreError"
            << QStringList{"1/1", "1/2"};
        QTest::newRow("its retry asks for the same page")
            << QStringList{"refresh", "page+ 1: 1,2", "more", "fail 1", "more", "page 1: 3"} << "1,2,3" << "atEnd"
            << QStringList{"1/1", "1/2", "1/2"};
        QTest::newRow("a failed reload keeps the rows")
            << QStringList{"refresh", "page+ 1: 1,2", "refresh", "fail 2"} << "1,2" << "error"
            << QStringList{"1/1", "2/1"};
        QTest::newRow("the next reload of them refreshes in place")
            << QStringList{"refresh", "page+ 1: 1,2", "refresh", "fail 2", "refresh"} << "1,2" << "refreshing"
            << QStringList{"1/1", "2/1", "3/1"};
        QTest::newRow("a reload clears a failed next page")
            << QStringList{"refresh", "page+ 1: 1", "more", "fail 1", "refresh", "page+ 2: 1"} << "1" << "idle"
            << QStringList{"1/1", "1/2", "2/1"};
    }
    void failures() { checkScenario(); }

    void emptyState_data()
    {
        addScenarioColumns();
        QTest::newRow("nothing loaded yet is not empty") << QStringList{} << "" << "idle" << QStringList{};
        QTest::newRow("an empty page 1") << QStringList{"refresh", "page 1: "} << "" << "atEnd empty"
                                         << QStringList{"1/1"};
        QTest::newRow("stays while it refreshes")
            << QStringList{"refresh", "page 1: ", "refresh"} << "" << "refreshing atEnd empty" << QStringList{"1/1", "2/1"};
        QTest::newRow("a failed reload of it shows the failure")
            << QStringList{"refresh", "page 1: ", "refresh", "fail 2"} << "" << "atEnd error"
            << QStringList{"1/1", "2/1"};
        QTest::newRow("a retry of that shows the placeholders")
            << QStringList{"refresh", "page 1: ", "refresh", "fail 2", "retry"} << "" << "loading atEnd"
            << QStringList{"1/1", "2/1", "3/1"};
        QTest::newRow("a prepended row ends it")
            << QStringList{"refresh", "page 1: ", "prepend 3"} << "3" << "atEnd" << QStringList{"1/1"};
        QTest::newRow("a failed first load is not empty")
            << QStringList{"refresh", "fail 1"} << "" << "error" << QStringList{"1/1"};
        QTest::newRow("clear forgets it")
            << QStringList{"refresh", "page 1: ", "clear"} << "" << "idle" << QStringList{"1/1"};
    }
    void emptyState() { checkScenario(); }

    void failureTexts_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("text");
        QTest::newRow("the service's message") << 0 << "Слишком много запросов.";
        QTest::newRow("any other failure") << 1 << "Что-то пошло не так. Попробуйте ещё раз.";
        QTest::newRow("a blank message") << 2 << "Что-то пошло не так. Попробуйте ещё раз.";
    }

    void failureTexts()
    {
        QFETCH(int, kind);
        QFETCH(QString, text);
        for (const bool nextPage : {false, true}) {
            Fixture f;
            QVERIFY(f.run({"refresh"}).isEmpty());
            if (nextPage)
                QVERIFY(f.run({"page+ 1: 1", "more"}).isEmpty());
            const quint64 generation = f.model.generation();
            if (kind == 0)
                f.model.fail(generation, std::make_exception_ptr(ApiException(QStringLiteral("Слишком много запросов."), 429)));
            else if (kind == 1)
                f.model.fail(generation, std::make_exception_ptr(std::runtime_error("socket closed")));
            else
                f.model.fail(generation, QStringLiteral("  "));
            QCOMPARE(nextPage ? f.model.loadMoreErrorText() : f.model.errorText(), text);
        }
    }

    // Page 1 replaces the list in place: a row that stays is never removed,
    // so its delegate survives a pull-to-refresh.
    void reloadKeepsRowsThatStay()
    {
        Fixture f;
        QVERIFY(f.run({"refresh", "page 1: 1,2,3,4"}).isEmpty());
        const QPersistentModelIndex two = f.model.index(1);
        const QPersistentModelIndex three = f.model.index(2);
        QSignalSpy resets(&f.model, &QAbstractItemModel::modelReset);
        QSignalSpy changed(&f.model, &QAbstractItemModel::dataChanged);
        f.model.refresh();
        QVERIFY(f.model.applyPage(f.model.generation(),
                                  {{0, valueFor(0)}, {2, valueFor(2)}, {3, valueFor(3, "renamed")}, {5, valueFor(5)}},
                                  false));
        QCOMPARE(idsOf(f.model), QStringLiteral("0,2,3,5"));
        QCOMPARE(resets.count(), 0);
        QCOMPARE(two.row(), 1);
        QCOMPARE(three.row(), 2);
        // Only the row whose value changed repaints.
        QCOMPARE(changed.count(), 1);
        QCOMPARE(changed.first().at(0).toModelIndex().row(), 2);
        QCOMPARE(f.model.data(three, PagedListModel::ItemRole).toMap().value("name").toString(), QStringLiteral("renamed"));
    }

    // A list over a cache of records holds ids only; one changed record
    // repaints its one row for the roles that changed.
    void oneItemChangedRepaintsOneRow_data()
    {
        QTest::addColumn<qint64>("id");
        QTest::addColumn<bool>("onlyTitle");
        QTest::addColumn<int>("row");
        QTest::newRow("one role") << qint64(20) << true << 1;
        QTest::newRow("every role") << qint64(30) << false << 2;
        QTest::newRow("an id the list lacks") << qint64(99) << true << -1;
    }

    void oneItemChangedRepaintsOneRow()
    {
        QFETCH(qint64, id);
        QFETCH(bool, onlyTitle);
        QFETCH(int, row);
        QHash<qint64, QString> cache{{10, "a"}, {20, "b"}, {30, "c"}, {99, "z"}};
        Fixture f;
        const int titleRole = f.model.addRole("title", [&cache](qint64 key, const QVariant &) { return cache.value(key); });
        QCOMPARE(f.model.addRole("title", [&cache](qint64 key, const QVariant &) { return cache.value(key); }), titleRole);
        QCOMPARE(f.model.roleNames().value(titleRole), QByteArray("title"));
        f.model.refresh();
        QVERIFY(f.model.applyPage(f.model.generation(), {{10, {}}, {20, {}}, {30, {}}}, false));

        QSignalSpy changed(&f.model, &QAbstractItemModel::dataChanged);
        QSignalSpy state(&f.model, &PagedListModel::stateChanged);
        cache[id] = QStringLiteral("new");
        f.model.itemChanged(id, onlyTitle ? QList<int>{titleRole} : QList<int>{});
        QCOMPARE(state.count(), 0);
        if (row < 0) {
            QCOMPARE(changed.count(), 0);
            return;
        }
        QCOMPARE(changed.count(), 1);
        QCOMPARE(changed.first().at(0).toModelIndex().row(), row);
        QCOMPARE(changed.first().at(1).toModelIndex().row(), row);
        const auto roles = changed.first().at(2).value<QList<int>>();
        if (onlyTitle)
            QCOMPARE(roles, QList<int>{titleRole});
        else
            QCOMPARE(roles, (QList<int>{PagedListModel::ItemRole, titleRole}));
        QCOMPARE(f.model.data(f.model.index(row), titleRole).toString(), QStringLiteral("new"));
    }

    void updateReplacesOneRowsValue()
    {
        Fixture f;
        QVERIFY(f.run({"refresh", "page 1: 1,2,3"}).isEmpty());
        QSignalSpy changed(&f.model, &QAbstractItemModel::dataChanged);
        QVERIFY(f.model.update(2, valueFor(2, "edited"), {PagedListModel::ItemRole}));
        QVERIFY(!f.model.update(7, valueFor(7)));
        QCOMPARE(changed.count(), 1);
        QCOMPARE(changed.first().at(0).toModelIndex().row(), 1);
        QCOMPARE(changed.first().at(2).value<QList<int>>(), QList<int>{PagedListModel::ItemRole});
        QCOMPARE(f.model.value(2).toMap().value("name").toString(), QStringLiteral("edited"));
        QCOMPARE(f.model.data(f.model.index(1), PagedListModel::IdRole).toLongLong(), 2);
    }

    void stateIsAnnouncedOnlyWhenItChanges()
    {
        Fixture f(false);
        QSignalSpy state(&f.model, &PagedListModel::stateChanged);
        f.model.refresh();
        QCOMPARE(state.count(), 1);
        f.model.refresh(); // still loading: nothing new to show
        QCOMPARE(state.count(), 1);
        QVERIFY(f.model.applyPage(f.model.generation(), rowsOf("1,2"), true));
        QCOMPARE(state.count(), 2);
        f.model.loadMore();
        f.model.loadMore();
        QCOMPARE(state.count(), 3);
    }

    // The first page asked for later goes out once, from the event loop,
    // and not at all when a load began first.
    void aLaterFirstPage()
    {
        Fixture f(false);
        f.model.refreshLater();
        f.model.refreshLater();
        QVERIFY(f.requests.isEmpty());
        QTRY_COMPARE(f.requests, QStringList{"1/1"});
        QTest::qWait(10);
        QCOMPARE(f.requests, QStringList{"1/1"});

        Fixture g(false);
        g.model.refreshLater();
        g.model.clear();
        QTest::qWait(10);
        QVERIFY(g.requests.isEmpty());
    }

    // The cursor names the rows the service gave at either end, whatever
    // rows of ours stand on top.
    void cursorIdsSkipRowsOfOurs()
    {
        Fixture f;
        QVERIFY(f.run({"refresh", "page+ 1: 9,8,7", "local -1", "local -2", "more", "page+ 1: 6", "newer"}).isEmpty());
        QCOMPARE(f.cursors.size(), 3);
        QCOMPARE(f.cursors.at(1).kind, ListCursor::Kind::older);
        QCOMPARE(f.cursors.at(1).beforeId, std::optional<qint64>(7));
        QCOMPARE(f.cursors.at(2).kind, ListCursor::Kind::newer);
        QCOMPARE(f.cursors.at(2).afterId, std::optional<qint64>(9));
        QCOMPARE(f.model.status(-2), RowStatus::sending);
        QCOMPARE(f.model.data(f.model.index(0), PagedListModel::StatusRole).toInt(), int(RowStatus::sending));
    }

    // The delegate of a row of ours stays when the service's copy takes its
    // place, and a refresh that merges keeps the delegates of the rows that
    // stay, above and below its page.
    void rowsKeepTheirPlaceAcrossRekeysAndMerges()
    {
        Fixture f;
        QVERIFY(f.run({"merging", "refresh", "page+ 1: 9,8", "more", "page+ 1: 7,6", "local -1"}).isEmpty());
        const QPersistentModelIndex mine = f.model.index(0);
        const QPersistentModelIndex six = f.model.index(4);
        QSignalSpy removed(&f.model, &QAbstractItemModel::rowsRemoved);
        QSignalSpy changed(&f.model, &QAbstractItemModel::dataChanged);
        QVERIFY(f.model.rekey(-1, {10, valueFor(10)}));
        QCOMPARE(removed.count(), 0);
        QCOMPARE(mine.row(), 0);
        QCOMPARE(f.model.data(mine, PagedListModel::IdRole).toLongLong(), 10);
        QCOMPARE(f.model.status(10), RowStatus::none);
        QVERIFY(changed.last().at(2).value<QList<int>>().contains(PagedListModel::IdRole));

        f.model.refresh();
        QVERIFY(f.model.applyPage(f.model.generation(), rowsOf("11,10,9,8"), true));
        QCOMPARE(idsOf(f.model), QStringLiteral("11,10,9,8,7,6"));
        QCOMPARE(removed.count(), 0);
        QCOMPARE(mine.row(), 1);
        QCOMPARE(six.row(), 5);
    }

    // Search: people, communities and posts stay together; a further page
    // adds to the end of each.
    void aFurtherPageAddsToEachSection()
    {
        Fixture f;
        f.model.setSections([](qint64 id, const QVariant &) { return int(id / 100); });
        QVERIFY(f.run({"refresh", "page+ 1: 1,2,101,201,202", "more", "page 1: 3,102,103,203"}).isEmpty());
        QCOMPARE(idsOf(f.model), QStringLiteral("1,2,3,101,102,103,201,202,203"));
        QVERIFY(f.run({"refresh", "page+ 2: 1,201", "more", "page 2: 101,4"}).isEmpty());
        QCOMPARE(idsOf(f.model), QStringLiteral("1,4,101,201"));
    }

    // Rows put at either end, moved, taken and merged in any order keep
    // every id findable at its row, as a plain list of the same steps does.
    void rowsStayFindableInAnyOrderOfChanges()
    {
        Fixture f;
        QList<qint64> mirror;
        QRandomGenerator random(7);
        f.model.refresh();
        QVERIFY(f.model.applyPage(f.model.generation(), rowsOf("1,2,3"), true));
        mirror = {1, 2, 3};
        for (int step = 0; step < 2000; ++step) {
            const qint64 id = random.bounded(1, 60);
            switch (random.bounded(4)) {
            case 0:
                f.model.prepend({id, {}});
                mirror.removeAll(id);
                mirror.prepend(id);
                break;
            case 1:
                f.model.append({id, {}});
                mirror.removeAll(id);
                mirror.append(id);
                break;
            case 2:
                f.model.remove(id);
                mirror.removeAll(id);
                break;
            default:
                if (!mirror.isEmpty()) {
                    // A merge of a page that ends at a row held.
                    const qint64 anchor = mirror.at(random.bounded(int(mirror.size())));
                    const qint64 fresh = id + 100;
                    QList<PagedListModel::Row> page{{anchor, {}}};
                    if (fresh != anchor)
                        page.prepend({fresh, {}});
                    f.model.setRefreshMerges(true);
                    f.model.refresh();
                    QVERIFY(f.model.applyPage(f.model.generation(), page, true));
                    QList<qint64> below = mirror.mid(mirror.indexOf(anchor) + 1);
                    below.removeAll(fresh);
                    mirror = (fresh != anchor ? QList<qint64>{fresh, anchor} : QList<qint64>{anchor}) + below;
                }
                break;
            }
            QCOMPARE(f.model.ids(), mirror);
            for (int row = 0; row < mirror.size(); ++row)
                QCOMPARE(f.model.rowOf(mirror.at(row)), std::optional<int>(row));
        }
    }

    // A total the service counts (comments, members, photos) counts each
    // change of the user's once, however a load of it falls around the
    // change's request: asked before it goes out, while it is out, or after
    // its answer, landing before or after that answer. The service makes
    // the change as the request arrives; a total of 5 with the rows 1..5
    // is shown to begin with, and the change adds the row 6 or takes the
    // row 3 out.
    //   ask    a load is asked      send    the change's request goes out
    //   land   the load lands       answer  the change's answer lands
    // `seen` says whether the load's answer knows of the change (it was
    // read after the service made it); by default, when it was asked after
    // the request went out.
    void totalsCountEachChangeOnce_data()
    {
        QTest::addColumn<int>("delta");
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<bool>("seen");
        QTest::addColumn<QList<qint64>>("shown");
        const QStringList before{"ask", "send", "land", "answer"};
        const QStringList beforeLandsAfter{"ask", "send", "answer", "land"};
        const QStringList during{"send", "ask", "land", "answer"};
        const QStringList duringLandsAfter{"send", "ask", "answer", "land"};
        const QStringList after{"send", "answer", "ask", "land"};
        // The total shown after each step.
        QTest::newRow("added; asked before, lands before the answer") << 1 << before << false << QList<qint64>{5, 5, 5, 6};
        QTest::newRow("added; asked before, lands after it") << 1 << beforeLandsAfter << false << QList<qint64>{5, 5, 6, 6};
        QTest::newRow("added; asked while out, lands before the answer") << 1 << during << true << QList<qint64>{5, 5, 6, 6};
        QTest::newRow("added; asked while out, lands after it") << 1 << duringLandsAfter << true << QList<qint64>{5, 5, 6, 6};
        QTest::newRow("added; asked after the answer") << 1 << after << true << QList<qint64>{5, 6, 6, 6};
        QTest::newRow("taken out; asked before, lands before the answer") << -1 << before << false << QList<qint64>{5, 5, 5, 4};
        QTest::newRow("taken out; asked before, lands after it") << -1 << beforeLandsAfter << false << QList<qint64>{5, 5, 4, 4};
        QTest::newRow("taken out; asked while out, lands before the answer") << -1 << during << true << QList<qint64>{5, 5, 4, 4};
        QTest::newRow("taken out; asked while out, lands after it") << -1 << duringLandsAfter << true << QList<qint64>{5, 5, 4, 4};
        QTest::newRow("taken out; asked after the answer") << -1 << after << true << QList<qint64>{5, 4, 4, 4};
        // Its rows tell of a load the service answered before it made the
        // change, though asked after the request went out.
        QTest::newRow("taken out; asked while out, read before the service made it")
            << -1 << during << false << QList<qint64>{5, 5, 5, 4};
        QTest::newRow("taken out; asked while out, read before it, lands after the answer")
            << -1 << duringLandsAfter << false << QList<qint64>{5, 5, 4, 4};
    }
    void totalsCountEachChangeOnce()
    {
        QFETCH(int, delta);
        QFETCH(QStringList, steps);
        QFETCH(bool, seen);
        QFETCH(QList<qint64>, shown);
        const qint64 changed = delta > 0 ? 6 : 3;
        QList<qint64> rows{1, 2, 3, 4, 5};
        CountMoves moves;
        qint64 total = moves.on(5, ChangeClock::now(), rows);
        quint64 sentAt = 0;
        quint64 askedAt = 0;
        QList<qint64> totals;
        for (const QString &step : steps) {
            if (step == QLatin1String("send")) {
                sentAt = CountMoves::sent();
            } else if (step == QLatin1String("ask")) {
                askedAt = ChangeClock::now();
            } else if (step == QLatin1String("answer")) {
                total += moves.landed(sentAt, delta, changed);
            } else {
                QList<qint64> answered = rows;
                if (seen && delta > 0)
                    answered.prepend(changed);
                else if (seen)
                    answered.removeOne(changed);
                total = moves.on(5 + (seen ? delta : 0), askedAt, answered);
            }
            totals << total;
        }
        QCOMPARE(totals, shown);
    }

    // Records carry their counts one by one: a move lands on the record it
    // names, by when the answer that brought that record was asked; a page's
    // row that the list changed since it asked keeps its count; an absent
    // count stays absent; a moved count stays within 0 and the ceiling.
    void recordsCountEachMoveOnce()
    {
        struct Item {
            qint64 id = 0;
            qint64 count = 0;
            std::optional<qint64> maybe;
        };
        CountedRecords<Item> counts(&Item::count, 10);
        const quint64 firstAsked = ChangeClock::now();
        const quint64 sent = CountMoves::sent();
        const quint64 secondAsked = ChangeClock::now();
        QCOMPARE(counts.on({1, 4}, firstAsked).count, 4);
        QCOMPARE(counts.on({2, 5}, secondAsked).count, 5);
        QCOMPARE(counts.landed(1, sent, 1), qint64(1));
        QCOMPARE(counts.landed(2, sent, 1), qint64(0));
        QCOMPARE(counts.on({1, 4}, firstAsked).count, 5);
        QCOMPARE(counts.on({1, 5}, ChangeClock::now()).count, 5);
        QCOMPARE(counts.moved({3, 9}, 5).count, 10);
        QCOMPARE(counts.moved({3, 40}, -1).count, 9);
        QCOMPARE(counts.moved({3, 1}, -4).count, 0);

        CountedRecord<Item, std::optional<qint64>> maybe(&Item::maybe, 10);
        const quint64 before = ChangeClock::now();
        QCOMPARE(maybe.landed(CountMoves::sent(), 1), qint64(1));
        QCOMPARE(maybe.on({1, 0, std::nullopt}, before).maybe, std::nullopt);
        QCOMPARE(maybe.on({1, 0, 7}, before).maybe, std::optional<qint64>(8));

        PagedListModel model;
        model.refresh();
        QVERIFY(model.applyPage(model.generation(), rowsOf("1,2"), false));
        model.refresh();
        const quint64 asked = ChangeClock::now();
        const quint64 again = CountMoves::sent();
        counts.landed(1, again, 1);
        counts.landed(2, again, 1);
        model.update(1, valueFor(1, QStringLiteral("changed")));
        QList<Item> page{{1, 4}, {2, 4}};
        counts.onPage(page, asked, model, [asked](const Item &) { return asked; });
        QCOMPARE(page[0].count, 4);
        QCOMPARE(page[1].count, 5);
    }

    // Once a change's answer has landed, a load asked after it counts it
    // whatever its rows hold (the item may be back by then); a change shown
    // before its answer keeps reading the rows until it lands, and a
    // refusal takes it back off only a total that went without it.
    void movesAfterTheirAnswer()
    {
        const QList<qint64> all{1, 2, 3, 4, 5};
        CountMoves moves;
        QCOMPARE(moves.on(5, ChangeClock::now(), all), 5);
        // 3 taken out; back again before the next load.
        const quint64 removed = CountMoves::sent();
        QCOMPARE(moves.landed(removed, -1, 3), qint64(-1));
        QCOMPARE(moves.on(5, ChangeClock::now(), all), 5);

        // 2 taken out before the service answers: a load that still lists it
        // goes without it, one asked after the answer counts the service's.
        const quint64 shown = CountMoves::sent();
        QCOMPARE(moves.shown(shown, -1, 2), qint64(-1));
        QCOMPARE(moves.on(5, ChangeClock::now(), all), 4);
        moves.answered(shown);
        QCOMPARE(moves.on(5, ChangeClock::now(), all), 5);

        // 4 taken out, listed again by a load, then refused: nothing to undo
        // on a total that counts it.
        const quint64 refused = CountMoves::sent();
        QCOMPARE(moves.shown(refused, -1, 4), qint64(-1));
        QCOMPARE(moves.on(5, ChangeClock::now(), all), 4);
        QCOMPARE(moves.undone(refused), qint64(1));
        QCOMPARE(moves.on(5, ChangeClock::now(), all), 5);
        // And on one that counts it already.
        const quint64 counted = CountMoves::sent();
        QCOMPARE(moves.shown(counted, -1, 4), qint64(-1));
        QCOMPARE(moves.on(4, ChangeClock::now(), {1, 2, 3, 5}), 4);
        QCOMPARE(moves.undone(counted), qint64(0));
    }

    void rolesForDelegates()
    {
        PagedListModel model;
        const auto names = model.roleNames();
        QCOMPARE(names.value(PagedListModel::IdRole), QByteArray("id"));
        QCOMPARE(names.value(PagedListModel::ItemRole), QByteArray("item"));
        QCOMPARE(names.value(PagedListModel::StatusRole), QByteArray("status"));
        QCOMPARE(model.addRole("id", {}), int(PagedListModel::IdRole));
        // A list whose delegates take the record from elsewhere.
        QCOMPARE(model.addRole("item", [](qint64 id, const QVariant &) { return QVariant(id * 2); }),
                 int(PagedListModel::ItemRole));
        model.refresh();
        QVERIFY(model.applyPage(model.generation(), {{21, {}}}, false));
        QCOMPARE(model.data(model.index(0), PagedListModel::ItemRole).toLongLong(), 42);
        QVERIFY(!model.data(model.index(0), Qt::DisplayRole).isValid());
        QVERIFY(!model.data(model.index(5), PagedListModel::IdRole).isValid());
    }
};

QTEST_MAIN(TestPagedListModel)
#include "tst_paged_list_model.moc"
