/*
 * Turns the held colour set into values QML can bind to: setSet() swaps the set and announces it,
 * and the list getters build fresh variants from it at each read.
 */
#include "theme/theme_palette.h"

namespace pelm {

QVariantList shadowsToVariant(const ShadowList &shadows)
{
    QVariantList out;
    for (const BoxShadow &shadow : shadows)
        out.append(shadow.toVariant());
    return out;
}

ThemePalette::ThemePalette(QObject *parent) : QObject(parent), m_set(AppColors::light())
{
}

void ThemePalette::setSet(const AppColors &set)
{
    // An equal set stops here, so a repeated call neither emits changed() nor makes bindings
    // re-evaluate.
    if (set == m_set)
        return;
    m_set = set;
    emit changed();
}

QVariantList ThemePalette::cardShadow() const
{
    return shadowsToVariant(m_set.cardShadow());
}

QVariantList ThemePalette::floatingShadow() const
{
    return shadowsToVariant(m_set.floatingShadow());
}

QVariantList ThemePalette::ownBubbleGradient() const
{
    return {m_set.ownBubbleGradient()[0], m_set.ownBubbleGradient()[1]};
}

QVariantList ThemePalette::otherBubbleGradient() const
{
    return {m_set.otherBubbleGradient()[0], m_set.otherBubbleGradient()[1]};
}

} // namespace pelm
