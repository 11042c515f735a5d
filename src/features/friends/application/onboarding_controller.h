#pragma once

#include "core/models/async_value.h"
#include "core/models/live_value.h"
#include "core/models/people.h"
#include "core/providers/provider_container.h"
#include "core/utils/job.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace pelm {

class FriendsRepository;

// The new account's checklist, fetched once per session and again when the
// feed is pulled or a relationship changed.
class OnboardingController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The checklist comes from onboardingProvider.")

public:
    explicit OnboardingController(FriendsRepository &repository, QObject *parent = nullptr);

    const AsyncValue<Onboarding> &state() const { return m_checklist.state(); }

    // Fetches again without a loading step: the checklist shown stays until
    // the answer comes; a failure becomes the state. Never fails.
    Job<void> reload();
    // Hides the checklist for good: at once, and back when the service
    // refuses (the failure passes on). Sent even before the checklist came.
    // A fetch on its way, asked for before, still brings it hidden.
    Job<void> dismiss();

signals:
    void stateChanged();

private:
    FriendsRepository &m_repository;
    LiveValue<Onboarding> m_checklist;
};

// Per account, for the whole session.
extern const Provider<OnboardingController> onboardingProvider;

// The catalogue of interests, fetched once per session; a failure stays
// until `reload` (the picker's retry).
class InterestsController : public QObject {
    Q_OBJECT
public:
    explicit InterestsController(FriendsRepository &repository, QObject *parent = nullptr);

    const AsyncValue<QList<Interest>> &state() const { return m_interests.state(); }
    Job<void> reload();

signals:
    void stateChanged();

private:
    FriendsRepository &m_repository;
    LiveValue<QList<Interest>> m_interests;
};

// Per account, for the whole session.
extern const Provider<InterestsController> interestsProvider;

} // namespace pelm
