/*
 * Turns a theme mode into the light or dark colour set and fades the palette towards it. Modes
 * come from the notifier, from direct calls or from a change of the system palette, and all of
 * them end in refreshBrightness, which settles the dark flag and then sets the target colours or
 * starts the animation. Each animation step blends m_from with m_to, so both must be filled before
 * the start. The fonts of TextStyles do not depend on the mode.
 */
#include "app/theme/theme.h"

#include "core/providers/provider_container.h"
#include "core/providers/root_providers.h"
#include "core/settings/theme_mode_notifier.h"

#include <QCoroTask>
#include <QEvent>
#include <QEasingCurve>
#include <QGuiApplication>
#include <QPalette>
#include <QVariantAnimation>

namespace pelm {

namespace {

constexpr int transitionMs = 200;

// The trip through the enum and back leaves one spelling per mode, because the mode is later
// compared as a plain string.
QString normalisedMode(const QString &mode)
{
    return themeModeName(themeModeFromName(mode));
}

} // namespace

TextStyles::TextStyles(QObject *parent) : QObject(parent)
{
    m_displaySmall = font(24, QFont::Bold, -0.4);
    m_headlineSmall = font(24, QFont::Bold, -0.4);
    m_titleLarge = font(20, QFont::DemiBold);
    m_titleMedium = font(16, QFont::DemiBold);
    m_titleSmall = font(14, QFont::DemiBold);
    m_bodyLarge = font(16);
    m_bodyMedium = font(14);
    m_bodySmall = font(12);
    m_labelLarge = font(14, QFont::Medium);
    m_labelMedium = font(12, QFont::DemiBold);
    m_labelSmall = font(11, QFont::DemiBold);
}

// Spacing is in pixels on top of the font's own; a negative value such as -0.4 draws the letters
// together.
QFont TextStyles::font(int pixelSize, int weight, qreal letterSpacing)
{
    QFont f(Theme::fontFamily());
    f.setPixelSize(pixelSize);
    f.setWeight(QFont::Weight(weight));
    if (letterSpacing != 0)
        f.setLetterSpacing(QFont::AbsoluteSpacing, letterSpacing);
    return f;
}

Theme::Theme(ThemeModeNotifier *notifier, QObject *parent) : QObject(parent), m_notifier(notifier)
{
    m_animation = new QVariantAnimation(this);
    m_animation->setStartValue(0.0);
    m_animation->setEndValue(1.0);
    m_animation->setDuration(transitionMs);
    m_animation->setEasingCurve(QEasingCurve::Linear);
    connect(m_animation, &QVariantAnimation::valueChanged, this,
            [this](const QVariant &value) {
                // The last step shows the target itself: a blend at 1 still
                // carries the faded-out shadows of the longer list.
                const qreal t = value.toReal();
                m_palette.setSet(t >= 1 ? m_to : m_from.lerp(m_to, t));
            });

    // The first look appears without a fade. The animation must exist by now, since
    // refreshBrightness stops it even when nothing is to be animated.
    if (m_notifier) {
        connect(m_notifier, &ThemeModeNotifier::stateChanged, this,
                [this](ThemeMode mode) { apply(themeModeName(mode), true); });
        apply(themeModeName(m_notifier->state()), false);
    } else {
        apply(m_mode, false);
    }
    if (auto *app = QCoreApplication::instance())
        app->installEventFilter(this);
}

Theme::~Theme() = default;

Theme *Theme::create(QQmlEngine *, QJSEngine *)
{
    return new Theme(&ProviderContainer::instance().read(themeModeProvider));
}

void Theme::setMode(const QString &mode)
{
    const QString normal = normalisedMode(mode);
    if (!m_notifier) {
        apply(normal, true);
        return;
    }
    // The notifier applies the mode at once and answers through stateChanged;
    // storing it may fail without taking the new look away.
    m_notifier->set(themeModeFromName(normal));
}

// Goes past the notifier, so the mode shown here may differ from the notifier's until it next
// reports a state.
void Theme::setModeImmediately(const QString &mode)
{
    apply(normalisedMode(mode), false);
}

// Decides by what is shown, not by the mode: under "system" with a dark look the result is an
// explicit "light".
void Theme::toggle()
{
    setMode(m_dark ? QStringLiteral("light") : QStringLiteral("dark"));
}

bool Theme::systemPrefersDark()
{
    // qGuiApp would cast a plain QCoreApplication (tools, tests) blindly.
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return false;
    return QGuiApplication::palette().color(QPalette::Window).lightnessF() < 0.5;
}

bool Theme::eventFilter(QObject *watched, QEvent *event)
{
    // A filter on the application object receives the events of every object in its thread, hence
    // the test of the receiver first.
    if (watched == QCoreApplication::instance() && event->type() == QEvent::ApplicationPaletteChange && m_mode == QStringLiteral("system"))
        refreshBrightness(true);
    return QObject::eventFilter(watched, event);
}

void Theme::apply(const QString &mode, bool animate)
{
    // modeChanged goes out before the dark flag and the palette are updated, so its listeners
    // still see the old brightness.
    if (mode != m_mode) {
        m_mode = mode;
        emit modeChanged();
    }
    refreshBrightness(animate);
}

void Theme::refreshBrightness(bool animate)
{
    bool dark = m_mode == QStringLiteral("dark");
    if (m_mode == QStringLiteral("system"))
        dark = systemPrefersDark();
    const AppColors &target = dark ? AppColors::dark() : AppColors::light();
    if (dark != m_dark) {
        m_dark = dark;
        emit isDarkChanged();
    }
    // Stopping first keeps a running fade from painting over colours that are set directly below.
    m_animation->stop();
    if (!animate || m_palette.set() == target) {
        m_palette.setSet(target);
        return;
    }
    // A change during a running transition starts from the colours shown now.
    m_from = m_palette.set();
    m_to = target;
    m_animation->start();
}

} // namespace pelm
