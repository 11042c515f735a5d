#pragma once

#include "core/models/people.h"
#include "core/presentation/screen_model.h"
#include "core/providers/provider_container.h"
#include "core/utils/job.h"

#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace pelm {

class OnboardingController;

// The checklist "С чего начать" near the top of the feed: a new user's first
// steps as the service sends them, each opening the page where it is done.
// It shows only while a checklist is at hand (the one loaded, or the one
// loaded before while a reload runs or after it failed) and that checklist
// is to be shown.
class OnboardingCardModel : public pelm::ScreenModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool shown READ shown NOTIFY changed)
    // "5 шагов, чтобы лента ожила. Сделано 2 из 5."
    Q_PROPERTY(QString summary READ summary NOTIFY changed)
    // The done part, 0 to 1.
    Q_PROPERTY(double progress READ progress NOTIFY changed)
    // {key, title, hint (empty for a done step), done} per step, in the
    // service's order.
    Q_PROPERTY(QVariantList steps READ steps NOTIFY changed)

public:
    static inline const QString onSiteText = QStringLiteral("Этот шаг пока делается на сайте");

    using ScreenModel::ScreenModel;

    // The checklist at hand, if any.
    std::optional<Onboarding> checklist() const;
    bool shown() const;
    QString summary() const;
    double progress() const;
    QVariantList steps() const;

    static QString summaryOf(const Onboarding &onboarding);
    static double progressOf(const Onboarding &onboarding);

    // Opens the step of that place in the list.
    Q_INVOKABLE void openStep(int index);
    // "Скрыть список": the card goes at once and comes back when the service
    // refuses.
    Q_INVOKABLE void dismiss();

protected:
    void onStart() override;

private:
    Job<void> startDismissal();
    Job<void> runDismiss();

    Guarded<OnboardingController> m_onboarding;
};

} // namespace pelm
