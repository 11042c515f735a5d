/*
 * Keeps the state of one submission and turns its failure into texts. begin() clears the old
 * failure, fail() stores a new one and finish() ends the busy state; bannerText() and fieldError()
 * work out their texts from currentError() on each read, so a subclass that overrides it redirects
 * both.
 */
#include "core/presentation/form_model.h"

namespace pelm {

FormModel::FormModel(QStringList fieldKeys, QString fallback, QObject *parent)
    : ScreenModel(parent), m_fieldKeys(std::move(fieldKeys)), m_fallback(std::move(fallback))
{
}

QString FormModel::bannerText() const
{
    const ApiException *error = currentError();
    return error ? bannerMessage(*error, m_fieldKeys) : QString();
}

QString FormModel::fieldError(const QString &local, const QString &key) const
{
    if (!local.isEmpty())
        return local;
    const ApiException *error = currentError();
    return error ? fieldMessage(*error, key) : QString();
}

void FormModel::begin()
{
    emit releaseFocus();
    m_busy = true;
    m_error.reset();
    emit changed();
}

// Emits nothing itself: the views reread the texts at the next changed(), so call it before
// finish().
void FormModel::fail(std::exception_ptr error)
{
    // An answer without words of its own is worded by the form.
    m_error = ApiException::fromFailure(error, m_fallback);
}

void FormModel::finish()
{
    m_busy = false;
    emit changed();
}

void FormModel::setText(QString &field, const QString &value)
{
    if (field == value)
        return;
    field = value;
    emit changed();
}

void FormModel::setFlag(bool &field, bool value)
{
    if (field == value)
        return;
    field = value;
    emit changed();
}

namespace FormChecks {

bool isBlank(const QString &text)
{
    return text.trimmed().isEmpty();
}

QString email(const QString &text)
{
    return isBlank(text) ? QStringLiteral("Введите e-mail") : QString();
}

QString password(const QString &text)
{
    // Unlike the e-mail, not trimmed: a password of spaces counts as entered.
    return text.isEmpty() ? QStringLiteral("Введите пароль") : QString();
}

QString newPassword(const QString &text)
{
    // Counts UTF-16 units, spaces included: 7 are refused, 8 pass.
    return text.size() < 8 ? QStringLiteral("Пароль от 8 знаков") : QString();
}

QString confirmation(const QString &password, const QString &repeated)
{
    return repeated != password ? QStringLiteral("Пароли не совпадают") : QString();
}

} // namespace FormChecks

} // namespace pelm
