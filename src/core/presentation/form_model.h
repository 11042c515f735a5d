#pragma once

#include "core/network/api_exception.h"
#include "core/presentation/screen_model.h"

#include <QString>
#include <QStringList>

#include <exception>
#include <optional>

namespace pelm {

// A screen with a form: the checks run when the user submits, a failure of
// the service shows under the field it names (for a rejection of the
// fields) or in the banner above them (anything else), and the submit
// button spins while the request runs.
class FormModel : public pelm::ScreenModel {
    Q_OBJECT
    QML_NAMED_ELEMENT(FormModelBase)
    QML_UNCREATABLE("A screen declares its own form.")
    Q_PROPERTY(bool busy READ busy NOTIFY changed)
    Q_PROPERTY(bool showBanner READ showBanner NOTIFY changed)
    Q_PROPERTY(QString bannerText READ bannerText NOTIFY changed)
public:
    // `fieldKeys`: the service's field names that have a place on the form;
    // `fallback`: the text of a failure that is not the service's.
    FormModel(QStringList fieldKeys, QString fallback, QObject *parent = nullptr);

    virtual bool busy() const { return m_busy; }
    virtual QString bannerText() const;
    bool showBanner() const { return !bannerText().isEmpty(); }

signals:
    // The screen drops the keyboard focus before a form is sent.
    void releaseFocus();

protected:
    // The failure the form shows; the form's own unless a subclass keeps it
    // elsewhere (the session's, for the account screens).
    virtual const ApiException *currentError() const { return m_error ? &*m_error : nullptr; }
    const QStringList &fieldKeys() const { return m_fieldKeys; }
    // The local check when it failed, else the service's word on the key.
    QString fieldError(const QString &local, const QString &key) const;
    // Busy on, the last failure cleared, the keyboard focus released.
    void begin();
    // Keeps the failure; one that is not the service's becomes the fallback.
    void fail(std::exception_ptr error);
    void finish();
    void setText(QString &field, const QString &value);
    void setFlag(bool &field, bool value);

    std::optional<ApiException> m_error;

private:
    QStringList m_fieldKeys;
    QString m_fallback;
    bool m_busy = false;
};

// The checks that several forms share, each with its one text.
namespace FormChecks {
// "Введите e-mail" for a blank address.
QString email(const QString &text);
// "Введите пароль" for an empty password.
QString password(const QString &text);
// "Пароль от 8 знаков" for a new password shorter than 8.
QString newPassword(const QString &text);
// "Пароли не совпадают" when the repetition differs.
QString confirmation(const QString &password, const QString &repeated);
bool isBlank(const QString &text);
} // namespace FormChecks

} // namespace pelm
