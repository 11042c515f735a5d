/*
 * Sorts a failed request into text above the form and text under its fields, and takes a record
 * form from loading through filling to saving. The banner and the fields draw on the same current
 * error and are split by the keys now shown. In a record form, follow() fills the fields once,
 * which makes state() ready for good; runSave() then waits for a save and navigates by the
 * FormExit it returns.
 */
#include "features/communities/presentation/forms/community_form_base.h"

#include "core/network/error_text.h"
#include "core/presentation/screen_model.h"
#include "core/widgets/feedback.h"
#include "core/widgets/text_limit.h"

namespace pelm {

CommunityFormBase::CommunityFormBase(QStringList fieldKeys, QString fallback, QObject *parent)
    : FormModel(std::move(fieldKeys), std::move(fallback), parent)
{
}

QString CommunityFormBase::bannerText() const
{
    const ApiException *error = currentError();
    if (!error)
        return {};
    // A missing status differs from 422 too, so a local failure leaves here and its text shows
    // above the form as well as under its field.
    if (error->statusCode != 422)
        return errorText(error->message);
    const QStringList shown = shownKeys();
    QStringList orphans;
    bool placed = false;
    if (error->errors) {
        for (auto it = error->errors->constBegin(); it != error->errors->constEnd(); ++it) {
            // A key without a usable first message counts as neither placed nor orphaned; if there
            // are only such keys, the general message at the end is shown.
            if (it->isEmpty() || it->first().trimmed().isEmpty())
                continue;
            // With only `title` shown and the errors title: "a", avatar: "b", file: "b", the
            // banner reads "b" once and "a" stays under its field.
            if (shown.contains(it.key()))
                placed = true;
            else if (!orphans.contains(it->first()))
                orphans << it->first();
        }
    }
    if (!orphans.isEmpty())
        return orphans.join(QLatin1Char('\n'));
    return placed ? QString() : errorText(error->message);
}

QVariantMap CommunityFormBase::errors() const
{
    QVariantMap out;
    for (const QString &key : shownKeys()) {
        const QString message = errorFor(key);
        // Keys without a message are left out, so a key's presence in the map means there is text
        // to show.
        if (!message.isEmpty())
            out.insert(key, message);
    }
    return out;
}

QString CommunityFormBase::errorFor(const QString &key) const
{
    return fieldError({}, key);
}

ApiException CommunityFormBase::localFailure(const QString &key, const QString &text)
{
    return ApiException(text, std::nullopt, std::nullopt, std::nullopt, QMap<QString, QStringList>{{key, {text}}});
}

void CommunityFormBase::refuse(const QString &key, const QString &text)
{
    m_error = localFailure(key, text);
    emit changed();
}

void CommunityFormBase::replaceWith(const QString &location)
{
    Navigator &moves = navigator();
    // The form's page has to go before the new one is pushed, or going back would land on the form
    // again. With nothing to pop, the location is opened directly.
    if (moves.pop())
        moves.push(location);
    else
        moves.go(location);
}

CommunityRecordForm::CommunityRecordForm(QStringList fieldKeys, QString fallback, QString newTitle, QString editTitle,
                                         QObject *parent, QString loadingTitle)
    : CommunityFormBase(std::move(fieldKeys), std::move(fallback), parent),
      m_newTitle(std::move(newTitle)),
      m_editTitle(std::move(editTitle)),
      m_loadingTitle(std::move(loadingTitle))
{
}

void CommunityRecordForm::setSlug(const QString &slug)
{
    if (m_slug == slug)
        return;
    m_slug = slug;
    emit routeChanged();
    emit changed();
}

QVariant CommunityRecordForm::recordIdValue() const
{
    return m_id ? QVariant(*m_id) : QVariant();
}

void CommunityRecordForm::setRecordId(const QVariant &id)
{
    // Cleared first, so a value that does not convert, such as "abc", leaves no id instead of
    // keeping the previous one.
    m_id = std::nullopt;
    if (id.isValid() && !id.isNull()) {
        bool ok = false;
        const qint64 number = id.toLongLong(&ok);
        if (ok)
            m_id = number;
    }
    emit routeChanged();
    emit changed();
}

void CommunityRecordForm::follow()
{
    // The flag is set before fill(), so a nested call cannot fill twice, and a later reload of the
    // record does not overwrite what the user has typed since.
    if (!m_filled && recordLoad().held) {
        m_filled = true;
        fill();
        emit fieldsChanged();
    }
    emit changed();
}

int CommunityRecordForm::state() const
{
    if (!isEdit() || m_filled)
        return PageState::ready;
    const RecordLoad load = recordLoad();
    // A failure counts only while no record is held. Before the record was asked for both flags
    // are false, which reads as loading.
    if (load.failed && !load.held)
        return PageState::failed;
    return PageState::loading;
}

QString CommunityRecordForm::loadError() const
{
    if (state() != PageState::failed)
        return {};
    return errorText(recordLoad().error, loadFailedText);
}

QString CommunityRecordForm::headerTitle() const
{
    if (!isEdit())
        return m_newTitle;
    if (!m_loadingTitle.isEmpty() && state() != PageState::ready)
        return m_loadingTitle;
    return m_editTitle;
}

void CommunityRecordForm::keepText(QString &field, const QString &value, int maxLength)
{
    const QString kept = TextLimit::fitted(field, value, maxLength);
    // Text cut back to what the field already holds changes nothing and sends no signal.
    if (field == kept)
        return;
    field = kept;
    emit fieldsChanged();
}

Job<void> CommunityRecordForm::runSave(Job<FormExit> saving, QString done)
{
    m_saving = true;
    m_error.reset();
    emit changed();
    try {
        const FormExit exit = co_await saving;
        // Saving ends before the snack and the move, since the navigation may take this form's
        // page away.
        m_saving = false;
        emit changed();
        showSnack(this, done);
        switch (exit.move) {
        case FormExit::Move::replace:
            replaceWith(exit.location);
            break;
        case FormExit::Move::reset:
            navigator().go(exit.location);
            break;
        case FormExit::Move::back:
            navigator().back(exit.location);
            break;
        }
        // Nothing of the form is touched after the navigation; the lines below the catch block
        // serve the failed save, which stays on the form with its error.
        co_return;
    } catch (...) {
        fail(std::current_exception());
    }
    m_saving = false;
    emit changed();
}

} // namespace pelm
