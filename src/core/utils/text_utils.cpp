/*
 * Forwards QML calls to the free formatting functions and to PostText, keeping no state between
 * calls. A tap on a post therefore parses the text again to find the run that its anchor points
 * to.
 */
#include "core/utils/text_utils.h"

#include "core/navigation/navigator.h"

#include "core/utils/open_external.h"
#include "core/utils/post_text.h"
#include "core/utils/text_format.h"

#include <cmath>

namespace pelm {

TextUtils::TextUtils(QObject *parent)
    : QObject(parent)
{
}

QString TextUtils::humanTime(const QDateTime &t) const
{
    return pelm::humanTime(t);
}

QString TextUtils::humanFuture(const QDateTime &t) const
{
    return pelm::humanFuture(t);
}

QString TextUtils::fullDateTime(const QDateTime &t) const
{
    return pelm::fullDateTime(t);
}

QString TextUtils::plural(double n, const QString &one, const QString &few, const QString &many) const
{
    // QML numbers arrive as doubles; the fraction is dropped towards zero, so 1.9 counts as 1.
    return pelm::plural(qint64(std::trunc(n)), one, few, many);
}

bool TextUtils::openExternal(const QString &url) const
{
    return pelm::openExternal(this, url);
}

QString TextUtils::postTextStyled(const QString &text, const QColor &linkColor) const
{
    return PostText::toStyledText(PostText::parse(text), linkColor);
}

bool TextUtils::activatePostLink(const QString &text, const QString &href) const
{
    bool ok = false;
    const qsizetype index = href.toLongLong(&ok);
    if (!ok)
        return false;
    // The index fits only if `text` is the same string that was styled, because parsing it again
    // yields the same runs in order.
    const auto spans = PostText::parse(text);
    if (index < 0 || index >= spans.size())
        return false;
    return PostText::activate(spans.at(index), ProviderContainer::instance().read(navigatorProvider));
}

} // namespace pelm
