#pragma once

#include "core/presentation/screen_model.h"

#include <QtQml/qqmlregistration.h>

namespace pelm {

// A screen model whose work waits until its view is shown: a tab not yet
// chosen asks the service for nothing. onShown() runs once, when the model
// has started and `active` is on, whichever comes last; turning `active`
// off afterwards keeps what was taken.
class DeferredScreenModel : public pelm::ScreenModel {
    Q_OBJECT
    QML_NAMED_ELEMENT(DeferredScreenModelBase)
    QML_UNCREATABLE("A screen declares its own model.")
    Q_PROPERTY(bool active READ active WRITE setActive NOTIFY activeChanged)

public:
    using ScreenModel::ScreenModel;

    bool active() const { return m_active; }
    void setActive(bool active);

signals:
    void activeChanged();

protected:
    // Take the lists and follow them; runs once.
    virtual void onShown() = 0;

private:
    void onStart() final;
    void showOnce();

    bool m_started = false;
    bool m_active = true;
    bool m_shown = false;
};

} // namespace pelm
