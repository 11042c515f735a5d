#pragma once

#include "core/navigation/navigator.h"

#include <QStringList>

namespace pelm::testing {

// Stands in for the router in tests of screens and helpers: remembers every
// move as "push /x", "go /x", "pop" or "branch N" and keeps a page count,
// so `canPop` answers as a stack would.
class RecordingNavigator : public Navigator {
public:
    QStringList moves;
    int depth = 1;
    int branch = 0;

    void go(const QString &location) override { record(QStringLiteral("go ") + location, 1); }
    void push(const QString &location) override { record(QStringLiteral("push ") + location, depth + 1); }
    bool pop() override
    {
        if (depth <= 1)
            return false;
        record(QStringLiteral("pop"), depth - 1);
        return true;
    }
    void goBranch(int index) override
    {
        branch = index;
        record(QStringLiteral("branch ") + QString::number(index), 1);
    }
    bool canPop() const override { return depth > 1; }
    int currentBranch() const override { return branch; }
    QString location() const override { return m_location; }
    // The pages are told apart by their depth.
    quint64 topPageKey() const override { return quint64(depth); }

    QString last() const { return moves.isEmpty() ? QString() : moves.last(); }

private:
    void record(const QString &move, int newDepth)
    {
        moves << move;
        depth = newDepth;
        const auto space = move.indexOf(QLatin1Char(' '));
        if (space > 0 && !move.startsWith(QLatin1String("branch")))
            m_location = move.mid(space + 1);
        emit changed();
    }
    QString m_location;
};

// Puts a recording navigator into the container in place of the router.
inline RecordingNavigator &recordNavigation(ProviderContainer &container)
{
    return static_cast<RecordingNavigator &>(
        container.overrideWith(navigatorProvider, std::unique_ptr<Navigator>(new RecordingNavigator)));
}

} // namespace pelm::testing
