#pragma once

#include "core/network/api_exception.h"
#include "core/presentation/form_model.h"

#include "core/utils/job.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <exception>
#include <optional>

namespace pelm {

// What the community, discussion and event forms share: the service's word
// on a field shows under that field, anything else above the form. A
// rejection (422) that names a key no field of the form shows (the avatar's
// file, a key this form does not have) goes above the form too, so that no
// refusal is swallowed; one that names no key at all shows its message there.
class CommunityFormBase : public pelm::FormModel {
    Q_OBJECT
    QML_NAMED_ELEMENT(CommunityFormBase)
    QML_UNCREATABLE("A form declares its own model.")
    // Field key to the message shown under it; only keys that have one.
    Q_PROPERTY(QVariantMap errors READ errors NOTIFY changed)

public:
    CommunityFormBase(QStringList fieldKeys, QString fallback, QObject *parent = nullptr);

    QString bannerText() const override;
    QVariantMap errors() const;
    Q_INVOKABLE QString errorFor(const QString &key) const;

    // A check of the form's own that failed: its text above the form and
    // under the field of `key`, as if the service had said it.
    static ApiException localFailure(const QString &key, const QString &text);

protected:
    // The keys that have a field on screen now; all of them unless a form
    // hides some (the address of a community that does not exist yet).
    virtual QStringList shownKeys() const { return fieldKeys(); }
    void refuse(const QString &key, const QString &text);
    // This form's page gives way to `location`'s: the way back leads where
    // it led from the form.
    void replaceWith(const QString &location);
};

// Where a form leads once its record is saved.
struct FormExit {
    enum class Move {
        replace, // the location takes the form's place (a new record)
        reset,   // the location alone is left to go back from (the old address leads nowhere now)
        back,    // back to what was under the form, else the location
    };
    QString location;
    Move move = Move::back;
};

// A form that opens a new record of a community (a community, a discussion,
// an event) or edits one: the record to edit loads first and fills the
// fields once, and only then is the form ready. Saving shows the button
// spinning; the form then leads where the save says (FormExit).
class CommunityRecordForm : public pelm::CommunityFormBase {
    Q_OBJECT
    QML_NAMED_ELEMENT(CommunityRecordForm)
    QML_UNCREATABLE("A form declares its own model.")
    Q_PROPERTY(QString slug READ slug WRITE setSlug NOTIFY routeChanged)
    Q_PROPERTY(bool isEdit READ isEdit NOTIFY routeChanged)
    // PageState of the record to edit; ready at once for a new one.
    Q_PROPERTY(int state READ state NOTIFY changed)
    Q_PROPERTY(QString loadError READ loadError NOTIFY changed)
    Q_PROPERTY(QString headerTitle READ headerTitle NOTIFY changed)
    Q_PROPERTY(bool saving READ saving NOTIFY changed)

public:
    static inline const QString loadFailedText = QStringLiteral("Не удалось загрузить.");

    // `newTitle` and `editTitle` head the form for a new record and for an
    // edited one; `loadingTitle`, when given, heads it while the record to
    // edit loads or has failed to.
    CommunityRecordForm(QStringList fieldKeys, QString fallback, QString newTitle, QString editTitle,
                        QObject *parent = nullptr, QString loadingTitle = {});

    bool busy() const override { return saving(); }

    QString slug() const { return m_slug; }
    void setSlug(const QString &slug);
    // A record to edit was named: by its id, unless a form says otherwise.
    virtual bool isEdit() const { return m_id.has_value(); }
    int state() const;
    QString loadError() const;
    QString headerTitle() const;
    virtual bool saving() const { return m_saving; }

signals:
    void routeChanged();
    void fieldsChanged();

protected:
    // How the record to edit stands; all false before it was asked for.
    struct RecordLoad {
        bool held = false;
        bool failed = false;
        std::exception_ptr error;
    };
    virtual RecordLoad recordLoad() const = 0;
    // Copies the record held into the fields; called once.
    virtual void fill() = 0;
    // Fills the fields the first time the record is held; every change of
    // the record's state is a change of the form's.
    void follow();

    // The record's id as the route gives it: a number, else none.
    QVariant recordIdValue() const;
    void setRecordId(const QVariant &id);
    std::optional<qint64> recordId() const { return m_id; }
    // `value` cut to `maxLength` into `field`, told when it changed.
    void keepText(QString &field, const QString &value, int maxLength);

    // Shows the form saving until `saving` ends; its answer is where to go
    // then. On success shows `done` and goes there; a failure shows on the
    // form. Start `saving` from the form's handler, not from a job of the
    // form: a job started inside another is called off with it, and so would
    // be what a creation starts for the account (the lists it loads again)
    // once the form is closed.
    Job<void> runSave(Job<FormExit> saving, QString done);

private:
    QString m_newTitle;
    QString m_editTitle;
    QString m_loadingTitle;
    QString m_slug;
    std::optional<qint64> m_id;
    bool m_filled = false;
    bool m_saving = false;
};

} // namespace pelm
