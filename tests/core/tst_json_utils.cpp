#include "core/models/json_utils.h"
#include <QTest>
class TestJsonUtils : public QObject { Q_OBJECT
private slots:
    void placeholder() { QCOMPARE(pelm::parseInt(pelm::Json(7)).value(), 7); }
};
QTEST_GUILESS_MAIN(TestJsonUtils)
#include "tst_json_utils.moc"
