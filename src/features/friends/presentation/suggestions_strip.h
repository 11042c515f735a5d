#pragma once

#include "core/models/paged_list_model.h"
#include "core/models/user.h"
#include "core/presentation/screen_model.h"
#include "core/providers/provider_container.h"
#include "core/utils/job.h"

#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

namespace pelm {

class SuggestionsController;

// "Кого добавить": the people the service suggests, in a strip among the
// feed's posts, each with a button that sends a friend request. The strip
// holds the suggestions while it is there; it shows only while a list of
// them is at hand (the one loaded, or the one loaded before while a reload
// runs or after it failed) and holds somebody.
class SuggestionsStripModel : public pelm::ScreenModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool shown READ shown NOTIFY changed)
    // The suggested people (a row's `item` is a pelm::User).
    Q_PROPERTY(pelm::PagedListModel *people READ people NOTIFY changed)

public:
    using ScreenModel::ScreenModel;

    bool shown() const;
    PagedListModel *people() const;

    // The muted line of a card: the mutual friends when there are any, else
    // the handle, else nothing.
    static QString lineOf(const User &user);
    Q_INVOKABLE QString line(const QVariant &user) const { return lineOf(user.value<User>()); }

    // The person's profile; nothing for a person without a user name.
    Q_INVOKABLE void openProfile(const QVariant &user);
    // A friend request: the card leaves at once and comes back when the
    // service refuses.
    Q_INVOKABLE void add(const QVariant &user);
    // "Все": the friends section.
    Q_INVOKABLE void showAll();

protected:
    void onStart() override;

private:
    Job<void> runAdd(User user);

    Handle<SuggestionsController> m_suggestions;
};

} // namespace pelm
