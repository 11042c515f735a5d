/*
 * Drives the shown colour set from the theme mode. Setters, the store's signal and palette changes
 * of the application all end in refreshBrightness(), which picks light or dark and either sets the
 * palette at once or lets an animation blend from m_from to m_to. With a store, setMode() only
 * hands the mode over and the change comes back through the signal; without one it is applied
 * directly. setApplicationStore() must run before QML first asks create() for the singleton, since
 * the store is looked up just then.
 */
#include "theme/theme.h"

#include <algorithm>

#include "theme/theme_mode_store.h"

#include <QCoroTask>
#include <QEvent>
#include <QEasingCurve>
#include <QGuiApplication>
#include <QPalette>
#include <QVariantAnimation>

namespace pelm {

namespace {

constexpr int transitionMs = 200;

// "light" or "dark" as they are; anything else is "system".
QString normalisedMode(const QString &mode)
{
    if (mode == QLatin1String("light") || mode == QLatin1String("dark"))
        return mode;
    return QStringLiteral("system");
}

} // namespace

// The styles are set once here and not changed later, which the CONSTANT properties rely on.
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

QFont TextStyles::font(int pixelSize, int weight, qreal letterSpacing)
{
    QFont f(Theme::fontFamily());
    f.setPixelSize(pixelSize);
    f.setWeight(QFont::Weight(weight));
    if (letterSpacing != 0)
        f.setLetterSpacing(QFont::AbsoluteSpacing, letterSpacing);
    return f;
}

QColor Theme::alpha(const QColor &color, qreal alpha)
{
    QColor shaded = color;
    shaded.setAlphaF(std::clamp(alpha, 0.0, 1.0));
    return shaded;
}

Theme::Theme(ThemeModeStore *store, QObject *parent) : QObject(parent), m_store(store)
{
    // Must exist before the first apply(), because refreshBrightness() stops it without a null
    // check.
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

    if (m_store) {
        connect(m_store, &ThemeModeStore::modeNameChanged, this, [this](const QString &mode) { apply(mode, true); });
        // The first look appears without a transition, as there is no earlier one to blend from.
        apply(m_store->modeName(), false);
    } else {
        apply(m_mode, false);
    }
    if (auto *app = QCoreApplication::instance())
        app->installEventFilter(this);
}

Theme::~Theme() = default;

namespace {
// One shared slot, returned by reference so that the setter can replace what create() reads; it is
// built on first use.
std::function<ThemeModeStore *()> &applicationStore()
{
    static std::function<ThemeModeStore *()> store;
    return store;
}
} // namespace

void Theme::setApplicationStore(std::function<ThemeModeStore *()> store)
{
    applicationStore() = std::move(store);
}

Theme *Theme::create(QQmlEngine *, QJSEngine *)
{
    const auto &store = applicationStore();
    // An empty function is not called and gives a theme that keeps its mode to itself.
    return new Theme(store ? store() : nullptr);
}

void Theme::setMode(const QString &mode)
{
    const QString normal = normalisedMode(mode);
    if (!m_store) {
        apply(normal, true);
        return;
    }
    // The store applies the mode at once and answers through modeNameChanged;
    // storing it may fail without taking the new look away.
    m_store->storeModeName(normal);
}

void Theme::setModeImmediately(const QString &mode)
{
    // Bypasses the store, so the mode shown here is not saved.
    apply(normalisedMode(mode), false);
}

void Theme::toggle()
{
    // Goes by m_dark and not by the mode: "system" shown as dark becomes "light".
    setMode(m_dark ? QStringLiteral("light") : QStringLiteral("dark"));
}

bool Theme::systemPrefersDark()
{
    // qGuiApp would cast a plain QCoreApplication (tools, tests) blindly.
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return false;
    // Lightness runs from 0 to 1; a window colour of #202020 has about 0.13 and counts as dark.
    return QGuiApplication::palette().color(QPalette::Window).lightnessF() < 0.5;
}

bool Theme::eventFilter(QObject *watched, QEvent *event)
{
    // A filter on the application object sees the events of other objects too, hence the check on
    // watched. An explicit mode ignores the platform's palette.
    if (watched == QCoreApplication::instance() && event->type() == QEvent::ApplicationPaletteChange && m_mode == QStringLiteral("system"))
        refreshBrightness(true);
    return QObject::eventFilter(watched, event);
}

void Theme::apply(const QString &mode, bool animate)
{
    if (mode != m_mode) {
        m_mode = mode;
        emit modeChanged();
    }
    // Runs even for an unchanged mode: the system brightness may differ by now, and a call without
    // animation cuts a running transition short.
    refreshBrightness(animate);
}

void Theme::refreshBrightness(bool animate)
{
    bool dark = m_mode == QStringLiteral("dark");
    if (m_mode == QStringLiteral("system"))
        dark = systemPrefersDark();
    const AppColors &target = dark ? AppColors::dark() : AppColors::light();
    // isDark switches at once, while the colours may still be blending towards the new set.
    if (dark != m_dark) {
        m_dark = dark;
        emit isDarkChanged();
    }
    // Stopped first, or a later step of the old transition would overwrite the palette set below.
    m_animation->stop();
    // Skips a transition with nothing to show, such as "system" to "light" while the light set is
    // already up.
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
