#pragma once

// One settings page over a fresh application container, a signed-in session
// and the fake service, driven through object names.
#include "support/screen_fixture.h"

namespace pelm::testing {

inline Json settingsUser(std::optional<const char *> email, std::optional<bool> verified = true)
{
    Json user{{"id", 7}, {"name", "Анна Смирнова"}};
    if (email)
        user["email"] = *email;
    if (verified)
        user["is_email_verified"] = *verified;
    return user;
}

struct SettingsFixture : ScreenFixture {
    explicit SettingsFixture(const Json &user = settingsUser("anna@example.ru"),
                             const std::function<void(ProviderContainer &)> &prepare = {})
        : ScreenFixture(user, prepare)
    {
    }
};

} // namespace pelm::testing
