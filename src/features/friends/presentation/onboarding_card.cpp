#include "features/friends/presentation/onboarding_card.h"

#include "core/navigation/navigator.h"
#include "core/utils/open_external.h"
#include "core/widgets/feedback.h"
#include "features/friends/application/onboarding_controller.h"

#include <QVariantMap>

namespace pelm {

void OnboardingCardModel::onStart()
{
    m_onboarding = container().guard(onboardingProvider);
    if (const auto onboarding = m_onboarding.lock())
        connect(onboarding.get(), &OnboardingController::stateChanged, this, &ScreenModel::changed);
    emit changed();
}

std::optional<Onboarding> OnboardingCardModel::checklist() const
{
    const auto onboarding = m_onboarding.lock();
    if (!onboarding)
        return std::nullopt;
    return onboarding->state().value;
}

bool OnboardingCardModel::shown() const
{
    const auto held = checklist();
    return held && held->shouldShow();
}

QString OnboardingCardModel::summaryOf(const Onboarding &onboarding)
{
    // "шагов" stays as it is whatever the number: the sentence reads as a
    // count of steps, not as a noun agreeing with it.
    const QString total = QString::number(onboarding.steps.size());
    return total + QStringLiteral(" шагов, чтобы лента ожила. Сделано ") + QString::number(onboarding.doneCount)
           + QStringLiteral(" из ") + total + QLatin1Char('.');
}

double OnboardingCardModel::progressOf(const Onboarding &onboarding)
{
    if (onboarding.steps.isEmpty())
        return 0;
    return std::clamp(double(onboarding.doneCount) / double(onboarding.steps.size()), 0.0, 1.0);
}

QString OnboardingCardModel::summary() const
{
    const auto held = checklist();
    return held ? summaryOf(*held) : QString();
}

double OnboardingCardModel::progress() const
{
    const auto held = checklist();
    return held ? progressOf(*held) : 0;
}

QVariantList OnboardingCardModel::steps() const
{
    QVariantList out;
    const auto held = checklist();
    if (!held)
        return out;
    for (const OnboardingStep &step : held->steps) {
        // A done step needs no hint on how to do it.
        out.append(QVariantMap{{QStringLiteral("key"), step.key},
                               {QStringLiteral("title"), step.title},
                               {QStringLiteral("hint"), step.done ? QString() : step.hint},
                               {QStringLiteral("done"), step.done}});
    }
    return out;
}

void OnboardingCardModel::openStep(int index)
{
    const auto held = checklist();
    if (!held || index < 0 || index >= held->steps.size())
        return;
    const OnboardingStep step = held->steps.at(index);
    if (step.key == QLatin1String("avatar") || step.key == QLatin1String("profile"))
        navigator().push(QStringLiteral("/profile/edit"));
    else if (step.key == QLatin1String("friends"))
        navigator().go(QStringLiteral("/friends"));
    else if (step.key == QLatin1String("post"))
        navigator().push(QStringLiteral("/compose"));
    else if (step.key == QLatin1String("communities"))
        navigator().push(QStringLiteral("/communities"));
    else if (!step.url || step.url->trimmed().isEmpty())
        showSnack(this, onSiteText, ToastTone::info);
    else
        openExternal(this, webAddress(*step.url));
}

void OnboardingCardModel::dismiss()
{
    runDismiss();
}

Job<void> OnboardingCardModel::startDismissal()
{
    // The checklist belongs to the session: once it ended nothing is sent.
    const auto onboarding = m_onboarding.lock();
    if (!onboarding)
        throw JobCancelled();
    return onboarding->dismiss();
}

Job<void> OnboardingCardModel::runDismiss()
{
    try {
        co_await startDismissal();
    } catch (...) {
        if (!isCancellation(std::current_exception()))
            showError(this, std::current_exception());
    }
}

} // namespace pelm
