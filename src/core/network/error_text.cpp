/*
 * Reduces a failure to one text: the exception overload only extracts a message, and the string
 * overload makes the choice.
 */
#include "core/network/error_text.h"

#include "core/network/api_exception.h"

namespace pelm {

QString errorText(const QString &message, const QString &fallback)
{
    if (!message.trimmed().isEmpty())
        return message;
    if (!fallback.trimmed().isEmpty())
        return fallback;
    return kGenericErrorText;
}

QString errorText(std::exception_ptr error, const QString &fallback)
{
    if (error) {
        try {
            std::rethrow_exception(error);
        } catch (const ApiException &apiError) {
            return errorText(apiError.message, fallback);
        } catch (...) {
        }
    }
    // A null pointer and any exception other than ApiException end here, with an empty message.
    return errorText(QString(), fallback);
}

} // namespace pelm
